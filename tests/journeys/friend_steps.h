// The way to befriend a player by touches, from the friend screen: its search finds the player by name, and the
// card's pop-up adds the friend. The recommended players hold made-up chiefs too, and the one wanted may stand below
// the rows in sight.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

#include "config/text.h"
#include "tests/support/drive/journey.h"
#include "tools/drive/processes.h"

namespace stockade::friend_steps {

inline constexpr int kSearchBox = 1;

// As commands for a client in another process.
inline std::vector<std::string> befriendCommands(std::string_view name) {
  return {"tap " + inQuotes(text("ui_friend_t_search")),       fmt::format("fill {} {}", kSearchBox, inQuotes(name)),
          "tap " + inQuotes(text("ui_search_clans_t_search")), "tap " + inQuotes(name),
          "tap " + inQuotes(text("ui_friend_t_addFriend")),    "wait " + inQuotes(text("successAddFriend"))};
}

inline void befriend(Journey& game, std::string_view name) {
  game.tap(text("ui_friend_t_search"));
  game.fill(kSearchBox, name);
  game.tap(text("ui_search_clans_t_search"));
  // The results bear no add button; the regional edition words it as the pop-up's.
  game.waitUntil("the search's results", [&game] { return !game.shows(text("ui_search_friend_t_add_friend")); });
  game.tap(name);
  game.tap(text("ui_friend_t_addFriend"));
  game.waitFor(text("successAddFriend"));
}

}  // namespace stockade::friend_steps
