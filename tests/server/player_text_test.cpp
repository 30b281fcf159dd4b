// A player as the store keeps it: its text reads back as the player was, whatever the player holds.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

#include "server/store/player_json.h"
#include "server/world/presets.h"

namespace stockade::server {
namespace {

// Texts that need escaping, fractions that only a shortest form keeps whole, and every kind of preset and made-up
// village, with their maps, sets, lists and records within records.
TEST(PlayerText, EveryKindOfPlayerReadsBackAsItWasKept) {
  std::vector<Player> players;
  for (const Preset preset : {Preset::kStarter, Preset::kLate, Preset::kVeteran})
    players.push_back(presetPlayer(preset));
  players.push_back(robotWithId(robotId(9, 7)).value());
  players.front().profile.name = "Ann \"the\" \\ bold";
  players.front().profile.signature = "tab\there\nand a line \x01 \xc3\xa9t\xc3\xa9 \xe4\xbd\xa0";
  players.front().clock = 1'767'312'345.123456789;
  players.front().shieldLeft = 1.0 / 3;
  players.front().researchSpent = -2.5e-7;
  for (const Player& player : players) {
    const std::string text = toJson(player);
    EXPECT_TRUE(nlohmann::json::accept(text)) << text.substr(0, 200);
    EXPECT_EQ(playerFromJson(text), player) << text.substr(0, 200);
  }
}

// What players type need not be UTF-8: what is not is kept as the character that stands for it.
TEST(PlayerText, TypedTextThatIsNotUtf8IsKeptReplaced) {
  Player player = presetPlayer(Preset::kStarter);
  player.profile.name =
      "Bo\xff"
      "b";
  EXPECT_EQ(playerFromJson(toJson(player)).profile.name,
            "Bo\xef\xbf\xbd"
            "b");
}

}  // namespace
}  // namespace stockade::server
