#pragma once
// When the system could not open a link (no browser, no mail program), a notice over the
// game says so and shows the address, so the player can type it elsewhere.
#include <cstddef>
#include <string>

#include "platform/core/ref.h"

namespace engine {

class Display;
class GameObject;
class Label;
class World;

class LinkNotice {
 public:
  static constexpr const char* kNoticeName = "LinkNotice";
  static constexpr const char* kAddressName = "LinkNoticeAddress";
  static constexpr const char* kCloseButtonName = "LinkNoticeOkButton";
  /// Above the review sheet, below the ad clip.
  static constexpr int kSortingOrder = 31500;

  void attach(World* world) { world_ = world; }
  /// Shows the newest link the display was told failed since the last call.
  void advance(Display& display);
  bool isShowing() const { return static_cast<bool>(notice_); }
  void close();

 private:
  void show(const std::string& link);

  World* world_ = nullptr;
  std::size_t seen_ = 0;
  Ref<GameObject> notice_;
  Ref<Label> address_;
};

}  // namespace engine
