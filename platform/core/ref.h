#pragma once
// Weak references: a Ref reads null once its target is gone, so nothing in the game dangles.
#include <memory>

namespace engine {

class Trackable {
 public:
  Trackable() : cell_(std::make_shared<Trackable*>(this)) {}
  virtual ~Trackable() { *cell_ = nullptr; }
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;

  const std::shared_ptr<Trackable*>& trackingCell() const { return cell_; }

 protected:
  /// Called by the owner when the target is being torn down, before its destructor.
  void untrack() { *cell_ = nullptr; }

 private:
  std::shared_ptr<Trackable*> cell_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {
    if (target) cell_ = static_cast<const Trackable*>(target)->trackingCell();
  }
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return cell_ && *cell_ ? static_cast<T*>(*cell_) : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { cell_.reset(); }

 private:
  std::shared_ptr<Trackable*> cell_;
};

}  // namespace engine
