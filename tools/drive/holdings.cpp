/*
 * Compares two looks at a player's holdings and puts what differs into words. The chat check stops
 * at the first message that is doubled or lost, while the other check gathers a line for each
 * differing subject. Neither changes what it is given, and no result, or an empty list, means that
 * no difference was found.
 */
#include "tools/drive/holdings.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace stockade {

std::optional<std::string> chatFault(const Holdings& held, const Holdings& shown, int mostInList) {
  for (const auto& [channel, list] : shown.chat) {
    // Sorted in a copy, since adjacent_find sees only neighbours and the check below needs the
    // list's own order, oldest first. Whole tuples are compared, so the same words sent at another
    // time are no double.
    std::vector<Said> sorted = list;
    std::ranges::sort(sorted);
    if (const auto twice = std::ranges::adjacent_find(sorted); twice != sorted.end())
      return fmt::format("the message \"{}\" twice in channel {}", std::get<3>(*twice), channel);
  }
  for (const auto& [channel, list] : held.chat) {
    const auto found = shown.chat.find(channel);
    // A channel that is not shown counts as an empty list, so its first held message is reported.
    const std::vector<Said> now = found == shown.chat.end() ? std::vector<Said>{} : found->second;
    const bool full = std::ssize(now) >= mostInList;
    for (const Said& said : list) {
      // With a full list whose oldest message has time 100, a held one of time 90 may be gone, but
      // one of time 100 must still show. `mostInList` must be above zero, or an empty list would
      // count as full and have no front.
      if (full && std::get<2>(said) < std::get<2>(now.front())) continue;
      if (std::ranges::find(now, said) == now.end())
        return fmt::format("the message \"{}\" of player {} in channel {}", std::get<3>(said), std::get<1>(said),
                           channel);
    }
  }
  return std::nullopt;
}

}  // namespace stockade

namespace stockade {
namespace {

template <typename Value>
void compare(std::vector<std::string>& faults, std::string_view subject, const Value& held, const Value& shown) {
  if (!(held == shown)) faults.push_back(fmt::format("{} {} where the client held {}", subject, shown, held));
}

}  // namespace

// Lists are compared in order, so the same friends in another order are a fault.
std::vector<std::string> holdingFaults(const Holdings& held, const Holdings& shown) {
  std::vector<std::string> faults;
  compare(faults, "gold, elixir and dark elixir", held.resources, shown.resources);
  compare(faults, "trophies", held.trophies, shown.trophies);
  compare(faults, "the army", held.army, shown.army);
  compare(faults, "the clan castle's troops", held.castleArmy, shown.castleArmy);
  compare(faults, "the bag", held.bag, shown.bag);
  compare(faults, "the mine's heaps", held.mineHeaps, shown.mineHeaps);
  compare(faults, "the bread", held.mineBread, shown.mineBread);
  compare(faults, "the bread given", held.breadGifts, shown.breadGifts);
  compare(faults, "arena points", held.arenaPoints, shown.arenaPoints);
  compare(faults, "the arena's log", held.arenaLog, shown.arenaLog);
  compare(faults, "the defence log", held.defences, shown.defences);
  compare(faults, "clan", held.clanId, shown.clanId);
  compare(faults, "the friends", held.friends, shown.friends);
  return faults;
}

}  // namespace stockade
