#pragma once
// The browser build's host: the page's animation frame runs the window's frame step, and what
// the page hears (the back gesture, the safe-area insets) reaches the runtime. Built only by
// emscripten (web/CMakeLists.txt).
#include <functional>
#include <string>

#include "platform/desktop/desktop_driver.h"

namespace engine {

class Runtime;

namespace web {

/// Opens the window's session and hands its frame to the browser's main loop. It does not
/// return: the page keeps the program, and all on the caller's stack, alive from here on.
[[noreturn]] void hostInBrowser(Runtime& runtime, DesktopOptions options, std::function<std::string()> probe);

}  // namespace web
}  // namespace engine
