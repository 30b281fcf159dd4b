// A part of a record that most of its kind leave at its default, such as a building's yield, which only collectors
// have: held apart and made only once it is set, so that those that never set it hold a pointer and not the part.
#pragma once

#include <memory>
#include <utility>

namespace stockade::server {

template <class Part>
class Lazy {
 public:
  Lazy() = default;
  Lazy(const Lazy& other) : part_(other.part_ ? std::make_unique<Part>(*other.part_) : nullptr) {}
  Lazy(Lazy&&) noexcept = default;
  Lazy& operator=(const Lazy& other) {
    if (this != &other) part_ = other.part_ ? std::make_unique<Part>(*other.part_) : nullptr;
    return *this;
  }
  Lazy& operator=(Lazy&&) noexcept = default;
  // A part at its default is not held.
  Lazy& operator=(Part part) {
    if (part == Part{}) {
      part_.reset();
    } else if (part_) {
      *part_ = std::move(part);
    } else {
      part_ = std::make_unique<Part>(std::move(part));
    }
    return *this;
  }

  // Reading leaves it as it is; changing it through these makes it.
  const Part& operator*() const { return part_ ? *part_ : kDefault; }
  const Part* operator->() const { return &**this; }
  Part& operator*() {
    if (!part_) part_ = std::make_unique<Part>();
    return *part_;
  }
  Part* operator->() { return &**this; }
  // To change a part only where it is held, making none: null where it is at its default.
  Part* ifHeld() { return part_.get(); }
  bool isHeld() const { return part_ != nullptr; }

  bool operator==(const Lazy& other) const { return **this == *other; }

 private:
  static inline const Part kDefault{};
  std::unique_ptr<Part> part_;
};

}  // namespace stockade::server
