// A player as the store keeps it: its text reads back as the player was, whatever the player holds.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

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

// The start parses record after record in one room: each reads as it would alone, a small one after a large one
// among them, and what the plain reading refuses is refused with the same words.
TEST(PlayerText, ARoomReadsEveryRecordAsThePlainReadingDoes) {
  const std::string veteran = toJson(presetPlayer(Preset::kVeteran));
  const std::string starter = toJson(presetPlayer(Preset::kStarter));
  const std::vector<std::string> texts{
      veteran,
      starter,
      veteran,
      R"({"id": 7, "level": 3, "level": 5, "unknown": [1, {"deep": null}], "cups": true})",
      R"({"troops": [[4000, 2], [4000, 9]], "profile": 5, "purse": [[1, 2.75]]})",
      R"({"level": "high"})",
      R"({"level": 3)",
      R"({"clock": null})",
      R"({"troops": [[4000]]})",
      R"({"buildings": {"id": 1}})",
      "{\"profile\": {\"name\": \"Bo\xff\"}}",
      "",
  };
  RecordRoom room;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 80));
    std::optional<Player> plain;
    std::string plainRefusal;
    try {
      plain = playerFromJson(text);
    } catch (const std::exception& error) {
      plainRefusal = error.what();
    }
    try {
      const Player inRoom = playerFromJson(text, room);
      EXPECT_EQ(std::optional(inRoom), plain) << plainRefusal;
    } catch (const std::exception& error) {
      EXPECT_FALSE(plain);
      EXPECT_EQ(error.what(), plainRefusal);
    }
  }
}

}  // namespace
}  // namespace stockade::server
