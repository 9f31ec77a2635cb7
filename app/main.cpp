#include "app/game_app.h"
#include "app/progress_command.h"
#include "app/sim.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The file tools need no window, store or data folder: they go before the game's options.
  if (!args.empty() && args[0] == "progress") return app::runProgressCommand({args.begin() + 1, args.end()});
  if (!args.empty() && args[0] == "sim") return app::sim::runSimCommand({args.begin() + 1, args.end()});
  return app::run(args);
}
