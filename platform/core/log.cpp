#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <vector>

namespace engine::log {
namespace {

struct State {
  std::mutex mutex;
  std::ofstream file;
  bool quiet = false;
  int nextId = 1;
  std::map<int, Listener> listeners;
};

State& state() {
  static State s;
  return s;
}

const char* prefix(Level level) {
  switch (level) {
    case Level::Info: return "";
    case Level::Warning: return "warning: ";
    case Level::Error: return "error: ";
  }
  return "";
}

}  // namespace

void write(Level level, std::string_view line) {
  State& s = state();
  std::vector<Listener> listeners;
  {
    std::lock_guard lock(s.mutex);
    if (!s.quiet) std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(line.size()), line.data());
    if (s.file.is_open()) {
      s.file << prefix(level) << line << '\n';
      s.file.flush();
    }
    for (auto& [id, l] : s.listeners) listeners.push_back(l);
  }
  for (auto& l : listeners) l(level, line);
}

void attachFile(const std::filesystem::path& file) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.file.close();
  s.file.open(file, std::ios::app);
}

void detachFile() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void setQuiet(bool quiet) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.quiet = quiet;
}

int addListener(Listener listener) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  int id = s.nextId++;
  s.listeners.emplace(id, std::move(listener));
  return id;
}

void removeListener(int id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.listeners.erase(id);
}

Capture::Capture() {
  id_ = addListener([this](Level, std::string_view line) { lines_.emplace_back(line); });
}

Capture::~Capture() { removeListener(id_); }

bool Capture::contains(std::string_view text) const {
  for (const auto& l : lines_)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace engine::log
