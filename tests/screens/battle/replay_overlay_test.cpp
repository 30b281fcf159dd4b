#include "screens/battle/replay/replay_overlay.h"

#include <gmock/gmock.h>

#include "engine/controls/button.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/dev_tools/scene_cases.h"
#include "screens/dev_tools/screen_cases.h"
#include "screens/map/scene_switch.h"
#include "session/battle/battle_logs.h"
#include "tests/support/foundation/captured_log.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/navigator.h"
#include "widgets/pictures/avatar.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::Contains;

class ReplayOverlay : public testing::Test, protected TestStage {};

// Nothing in play adds the cover; a replay's end shows the scene's own buttons instead. Added, it still works.
TEST_F(ReplayOverlay, DimsTheBoardAndItsOneBareButtonPlaysTheSameReplayAgainAtOnce) {
  const std::string sheets[]{"ui/friends/friends.plist", "ui/building_command/building_command.plist",
                             "ui/building/battle_dead.plist", "ui/building/tombstone_1.plist",
                             "ui/clanIcon/clanIcon.plist"};
  const auto counts = [&] {
    std::vector<std::pair<int, int>> asked;
    for (const std::string& sheet : sheets)
      asked.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
    return asked;
  };
  const std::vector<std::pair<int, int>> before = counts();
  screen_cases::startTestCase("replay");
  frames(2);
  auto* first = dynamic_cast<ui_replay_battle_t*>(&engine().scene());
  ASSERT_TRUE(first);
  const std::shared_ptr<replayData> replay = first->replay();

  const ui_replay_layer_t& cover = nowSceneObj().add(make<ui_replay_layer_t>(replay));
  frames(1);
  EXPECT_EQ(cover.size(), kBoard);
  EXPECT_EQ(cover.worldBounds().origin(), (Point{0, 0}));
  EXPECT_EQ(cover.color(), COLOR_BLACK);
  EXPECT_EQ(cover.opacity(), 100);

  std::vector<Sighting> buttons;
  for (const Sighting& seen : lookAround()) {
    if (seen.kind == Sighting::Kind::Button && seen.node->isInside(cover)) buttons.push_back(seen);
  }
  ASSERT_THAT(buttons, testing::SizeIs(1));
  EXPECT_EQ(buttons.front().name, "home_icon_2/green_button.png") << "a caption would be its name";
  EXPECT_EQ(buttons.front().area.center(), kBoard.center());
  // Its one face serves in every state: it has no pressed face and no grey one.
  const auto& button = dynamic_cast<const Button&>(*buttons.front().node);
  EXPECT_FALSE(button.pressedFace());
  EXPECT_FALSE(button.disabledFace());

  CapturedLog log;
  engine().input().tap(kBoard.center());
  frames(1);
  auto* again = dynamic_cast<ui_replay_battle_t*>(&engine().scene());
  ASSERT_TRUE(again);
  EXPECT_NE(again, first);
  EXPECT_EQ(again->replay(), replay);
  EXPECT_THAT(log.lines, Contains("onReplay"));

  // Each scene asks for the sheets of its panels and of the fallen buildings, and the first has given them back.
  frames(1);
  const std::vector<std::pair<int, int>> after = counts();
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].first - before[i].first, 2) << sheets[i];
    EXPECT_EQ(after[i].second - before[i].second, 1) << sheets[i];
  }
}

const ui_avatar_node_t* avatarOf(const Node& root, int playerId) {
  if (const auto* avatar = dynamic_cast<const ui_avatar_node_t*>(&root); avatar && avatar->data().playerId == playerId)
    return avatar;
  for (const Ref<Node>& child : root.children()) {
    if (const ui_avatar_node_t* found = avatarOf(*child, playerId)) return found;
  }
  return nullptr;
}

// The defender's portrait is always in colour; the attacker's is grey unless the server found him online.
TEST_F(ReplayOverlay, TheAttackersPortraitIsGreyWhileHeIsAway) {
  constexpr int kAttacker = 71, kDefender = 72;
  for (const bool online : {false, true}) {
    auto replay = std::make_shared<replayData>(screen_cases::createReplayTestData());
    replay->attacker = {.playerId = kAttacker, .name = "Raider"};
    replay->defender = {.playerId = kDefender, .name = "Keeper"};
    replay->isOnline = online;
    replaceScene(makeScreen(to::ReplayScene{replay}));
    frames(2);
    const ui_avatar_node_t* attacker = avatarOf(engine().scene(), kAttacker);
    const ui_avatar_node_t* defender = avatarOf(engine().scene(), kDefender);
    ASSERT_TRUE(attacker && defender && attacker->face() && defender->face());
    EXPECT_EQ(attacker->face()->grey(), !online);
    EXPECT_FALSE(defender->face()->grey());
  }
}

// The log's row names its opponent before it asks for the replay: an attacker whom the replay does not name is that
// one.
TEST_F(ReplayOverlay, AnUnnamedAttackerIsTheOpponentOfTheLogsRow) {
  constexpr int kOpponent = 73;
  global::replayDefId = kOpponent;
  auto replay = std::make_shared<replayData>(screen_cases::createReplayTestData());
  replay->attacker = {.playerId = 0, .name = "Raider"};
  replay->defender = {.playerId = 72, .name = "Keeper"};
  replaceScene(makeScreen(to::ReplayScene{replay}));
  frames(2);
  EXPECT_TRUE(avatarOf(engine().scene(), kOpponent));
  global::replayDefId.reset();
}

}  // namespace
}  // namespace stockade
