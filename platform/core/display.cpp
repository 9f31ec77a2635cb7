#include "platform/core/display.h"

#include "platform/core/log.h"

namespace engine {

void Display::openURL(const std::string& link) {
  openedLinks.push_back(link);
  if (urlOpener) urlOpener(link);
  else log::info("open link: " + link);
}

}  // namespace engine
