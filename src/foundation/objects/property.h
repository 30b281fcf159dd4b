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
    for (const auto& [id, watcher] : std::vector(watchers_)) {
      if (std::ranges::find(watchers_, id, &Entry::first) != watchers_.end()) watcher(value);
    }
    value_ = std::move(value);
  }

  // Returns the id to give to UnWatch.
  int Watch(Watcher watcher) { return watchers_.emplace_back(++lastId_, std::move(watcher)).first; }

  void UnWatch(int id) {
    std::erase_if(watchers_, [id](const Entry& entry) { return entry.first == id; });
  }

 private:
  using Entry = std::pair<int, Watcher>;

  std::optional<Value> value_;
  std::vector<Entry> watchers_;
  int lastId_ = 0;
};

}  // namespace stockade
