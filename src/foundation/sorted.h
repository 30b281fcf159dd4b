// Helpers that keep the simulation's order of visiting things the same on every run.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace stockade {

// Inserts into a sorted list behind all equal elements. Returns the position, counted from 1.
template <class List, class Value, class Before = std::less<>>
std::size_t bininsert(List& list, Value&& value, Before before = {}) {
  const auto place = std::upper_bound(list.begin(), list.end(), value, before);
  const auto position = static_cast<std::size_t>(place - list.begin()) + 1;
  list.insert(place, std::forward<Value>(value));
  return position;
}

// Calls `visit(key, value)` for each key the map had at the start, in key order, with a pointer to the value the map
// holds for the key at that moment. The map may change meanwhile: keys that are added are not visited, and a key that
// has been removed is visited with a null value.
template <class Map, class Visit, class Before = std::less<>>
void sortedpairs(Map& map, Visit visit, Before before = {}) {
  std::vector<typename Map::key_type> keys;
  keys.reserve(map.size());
  for (const auto& entry : map) keys.push_back(entry.first);
  std::sort(keys.begin(), keys.end(), before);
  for (const auto& key : keys) {
    const auto entry = map.find(key);
    visit(key, entry != map.end() ? &entry->second : nullptr);
  }
}

}  // namespace stockade
