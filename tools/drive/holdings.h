// What a player holds that a new login must bring back, as the soak compares it.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace stockade {

// A player's message of the chat: channel, sender, time and words. Calls for troops and their like change as they are
// answered, so they are left out.
using Said = std::tuple<int, int, int, std::string>;

struct Holdings {
  std::vector<std::tuple<int, int, int, int>> buildings;  // Id, row, tile.
  int gems = 0;
  int clanId = 0;
  std::vector<int> friends;
  std::map<int, std::vector<Said>> chat;  // Oldest first, by channel.
};

// A message that the client held and a new login does not show, or one that it shows twice. A list of `mostInList`
// messages has let the oldest go for the newest.
std::optional<std::string> chatFault(const Holdings& held, const Holdings& shown, int mostInList);

}  // namespace stockade
