// A value that can be watched. Presentation objects hold one for each of their properties.
#pragma once

#include <algorithm>
#include <concepts>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace stockade {

// A `Value` that has no operator== counts as changed on every Set.
//
// A watcher is one however often it is watched when it is an object's method, as `Watch<&Figure::Moved>(figure)`:
// the object and the method name it. A function given as itself has nothing to be told apart by, since C++ functions
// do not compare, so each `Watch` of one adds a watcher of its own, ended by the id that it returns.
template <class Value>
class Property {
 public:
  using Watcher = std::function<void(const Value&)>;

  // Absent until first set. Inside a watcher it is still the old value.
  const std::optional<Value>& Get() const { return value_; }

  // Tells the watchers of a changed value, and only then stores it.
  void Set(Value value) {
    if constexpr (std::equality_comparable<Value>) {
      if (value_ == value) return;
    }
    for (const Entry& entry : std::vector(watchers_)) {
      if (std::ranges::find(watchers_, entry.id, &Entry::id) != watchers_.end()) entry.watcher(value);
    }
    value_ = std::move(value);
  }

  // Returns the id to give to UnWatch.
  int Watch(Watcher watcher) { return add(std::move(watcher), std::nullopt); }

  // The object's method, called on it; a second watch of the same pair gives the id of the first.
  template <auto Method, class Object>
  int Watch(Object& object) {
    const Identity identity{&object, &methodTag_<Method>};
    const auto watched = std::ranges::find(watchers_, std::optional(identity), &Entry::identity);
    if (watched != watchers_.end()) return watched->id;
    return add([&object](const Value& value) { std::invoke(Method, object, value); }, identity);
  }

  void UnWatch(int id) {
    std::erase_if(watchers_, [id](const Entry& entry) { return entry.id == id; });
  }

 private:
  // One address for each method, which names it where its pointer, of a type of its class's own, could not. It is
  // not constant, so that the linker never folds two of them into one.
  template <auto Method>
  static inline char methodTag_ = 0;

  using Identity = std::pair<const void*, const void*>;

  struct Entry {
    int id;
    Watcher watcher;
    std::optional<Identity> identity;
  };

  int add(Watcher watcher, std::optional<Identity> identity) {
    return watchers_.emplace_back(++lastId_, std::move(watcher), identity).id;
  }

  std::optional<Value> value_;
  std::vector<Entry> watchers_;
  int lastId_ = 0;
};

}  // namespace stockade
