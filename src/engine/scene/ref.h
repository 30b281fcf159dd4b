// How nodes are owned and referred to.
//
// A node lives while its parent or a Ref holds it, and then until the end of the frame, so a plain reference is good
// for the rest of any callback. Keep a pointer to your own children, a Weak to any other node, and a Ref only to a node
// that you take out of the tree and put back.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <utility>

namespace stockade {

// The count and the weak link behind Ref and Weak.
class Counted {
 public:
  Counted(const Counted&) = delete;
  Counted& operator=(const Counted&) = delete;
  virtual ~Counted();

  // Frees what has lost its last owner. The engine calls it after each frame.
  static void collect();

 protected:
  Counted() = default;

  // While retired, weak handles to this object are empty.
  void setRetired(bool retired);

 private:
  template <typename>
  friend class Ref;
  template <typename>
  friend class Weak;

  void retain() { ++owners_; }
  void release();
  const std::shared_ptr<bool>& presence();

  int owners_ = 1;  // The first one is handed to the Ref that make() returns.
  bool doomed_ = false;
  bool retired_ = false;
  std::shared_ptr<bool> presence_;
};

// An owner of a node.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : object_(object) {
    if (object_) static_cast<Counted*>(object_)->retain();
  }
  Ref(T& object) : Ref(&object) {}
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <typename U>
  requires std::convertible_to<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
  ~Ref() {
    if (object_) static_cast<Counted*>(object_)->release();
  }

  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref& other) const { return object_ == other.object_; }
  bool operator==(const T* other) const { return object_ == other; }

 private:
  template <typename U, typename... Args>
  friend Ref<U> make(Args&&... args);

  T* object_ = nullptr;
};

// Makes a node that is not in the tree yet.
template <typename T, typename... Args>
Ref<T> make(Args&&... args) {
  Ref<T> ref;
  ref.object_ = new T(std::forward<Args>(args)...);
  return ref;
}

[[noreturn]] void failOnEmptyHandle();

// A handle that is empty once its node has been cleaned up or freed. Following an empty one throws a ScriptError.
template <typename T>
class Weak {
 public:
  Weak() = default;
  Weak(std::nullptr_t) {}
  Weak(T* object) : object_(object), presence_(object ? static_cast<Counted*>(object)->presence() : nullptr) {}
  Weak(T& object) : Weak(&object) {}
  template <typename U>
  requires std::convertible_to<U*, T*> Weak(const Ref<U>& ref) : Weak(ref.get()) {}
  template <typename U>
  requires std::convertible_to<U*, T*> Weak(const Weak<U>& other) : Weak(other.get()) {}

  T* get() const { return presence_ && *presence_ ? object_ : nullptr; }
  T* operator->() const {
    if (!get()) failOnEmptyHandle();
    return object_;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { *this = {}; }

  // Removes the node from the tree if it is still there, and empties the handle.
  void remove() {
    if (T* node = std::exchange(*this, {}).get()) node->remove();
  }

 private:
  T* object_ = nullptr;
  std::shared_ptr<const bool> presence_;
};

}  // namespace stockade
