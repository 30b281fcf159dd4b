// Clans, rankings, chat, friends and other players.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "widgets/navigation/navigator.h"

namespace stockade::to {

// The player's own clan, or the screen for joining one; or another clan.
struct Clan {
  bool actionBar = false;
  bool heroTab = false;       // The own clan opens on its heroes.
  std::optional<int> clanId;  // Another clan, to look at.
};
struct Rankings {
  bool actionBar = false;
};
struct Friends {
  bool actionBar = false;
  bool search = false;     // Straight onto the search for players.
  bool helpFirst = false;  // A friend who can be helped now is shown first.
};

// The chat screen places itself.
struct Chat {
  struct Partner {
    int playerId = 0;
    std::string playerName;
  };

  std::optional<int> channel;
  std::optional<Partner> partner;
  std::string presetText;
};

struct PlayerProfile {
  int playerId = 0;
  bool actionBar = false;
};

// The pop-up of what can be done with a player.
struct PlayerActions {
  int playerId = 0;
  std::string playerName;
  int clanId = 0;
  Point at;  // On the board.
  std::function<void()> visitClan;
  // A row of a clan's member list says which list and which row: the leader of the own clan may kick out and hand
  // over the lead there. The kind is that of the rows (3 another clan, 4 the own clan).
  int type = 0;
  int leaderId = 0;
  int index = 0;
};

}  // namespace stockade::to
