// What a player holds that a new login must bring back, as the soak and the journeys compare it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace stockade {

// A player's message of the chat: channel, sender, time and words. Calls for troops and their like change as they are
// answered, so they are left out.
using Said = std::tuple<int, int, int, std::string>;

struct Holdings {
  std::vector<std::tuple<int, int, int, int>> buildings;  // Id, row, tile.
  int gems = 0;
  std::array<int, 3> resources{};  // Gold, elixir and dark elixir in the storages.
  int trophies = 0;
  // Unit or spell type to how many there are, made or still queued, so that training on between two looks moves
  // nothing: a made one is housed, or held back in its producer. The clan castle's by type and level.
  std::map<int, int> army;
  std::map<int, std::map<int, int>> castleArmy;
  std::map<int, int> bag;                       // Goods id to the count.
  std::map<int, int> mineHeaps;                 // Slot to kind, of the player's own mine.
  int mineBread = 0;                            // Given by friends and not yet eaten.
  std::vector<std::pair<int, int>> breadGifts;  // Giver and time.
  int arenaPoints = 0;
  std::vector<int> arenaLog;                             // The own challenges, by index.
  std::vector<std::tuple<int, int, int, int>> defences;  // Time, raider, gold and elixir taken.
  int clanId = 0;
  std::vector<int> friends;
  std::map<int, std::vector<Said>> chat;  // Oldest first, by channel.
};

// A message that the client held and a new login does not show, or one that it shows twice. A list of `mostInList`
// messages has let the oldest go for the newest.
std::optional<std::string> chatFault(const Holdings& held, const Holdings& shown, int mostInList);

// What a new login shows otherwise than the client held, one line a subject, chat and gems aside.
std::vector<std::string> holdingFaults(const Holdings& held, const Holdings& shown);

}  // namespace stockade
