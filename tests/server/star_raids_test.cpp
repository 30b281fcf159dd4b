// Worn lucky stars and blessings count in a raid, and the replay that the server keeps fights it the same way.
#include "logic/avatar.h"
#include "logic/battle/battlefield.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "server/world/presets.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/battle/client_simulation.h"
#include "session/village/home.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using namespace gamesvr;
using global::g_mainPlayer;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::SizeIs;
using testing::UnorderedElementsAre;

constexpr int kBlazingBlade = 201;
constexpr int kRadiantShield = 161;
constexpr int kClearHeart = 71;
constexpr int kBrightShield = 111;

// Each on a replay's tick, so that the replay drops them on the same frames.
std::vector<RaidDrop> onTheTick(const battleData& battle) {
  std::vector<RaidDrop> drops;
  // Heroes all drop on frame 3. They also take the first places in the list, which moves the
  // troops below to later frames.
  for (int i = 0; i < std::ssize(battle.attHero); ++i) drops.push_back({3, 0, {22, 0.5}, i});
  for (const auto& [type, entry] : battle.army) {
    // Ten frames a place, plus 3: with one hero at place 0, the first troop drops on frame 13 and
    // the second on 23.
    for (int i = 0; i < entry.count; ++i) drops.push_back({10 * static_cast<int>(drops.size()) + 3, type, {22, 0.5}});
  }
  return drops;
}

class StarRaids : public ServedGame {};

TEST_F(StarRaids, WornStarsAndBlessingsCountInTheRaidAndInItsReplay) {
  const int bobId = server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  server->edit("bob", [](Player& bob) {
    bob.level = 6;  // Opens the first blessing only.
    // Star 1 is worn on the buildings and star 2 is not worn, so only the first may turn up in
    // tDefStar.
    bob.stars.owned = {{1, kBrightShield, 0, 0, false, EQUIP_STAR_TYPE_BUILDING, 1}, {2, kBrightShield + 1}};
    // Set at level 3 but closed at Bob's level, so tDefWish below must hold the first blessing
    // alone, at level 1.
    bob.blessings.slots[2] = {global::getWishConfigByTypeAndLv(2, 3)->id, 0};
  });
  begin(Preset::kLate, [](Player& player) {
    player.troops = {{ARMY_GIANT, 6}};
    player.blessings.slots[1] = {global::getWishConfigByTypeAndLv(1, 8)->id, 0};
  });
  global::toOwnHome = false;
  send(packBuildingsVisit(bobId));
  comeHome();

  send(packRequestMultiBattle(ENTER_TYPE_FREE));
  const battleData battle = scenes.battle();
  // The expectations about the defender rest on Bob being the one matched, so another target ends
  // the test here.
  ASSERT_EQ(battle.targetPlayerName, "Bob");
  EXPECT_THAT(battle.tAttStar, UnorderedElementsAre(FieldsAre(kBlazingBlade, EQUIP_STAR_TYPE_HERO),
                                                    FieldsAre(kRadiantShield, EQUIP_STAR_TYPE_HERO),
                                                    FieldsAre(kClearHeart, EQUIP_STAR_TYPE_ARMY)));
  EXPECT_THAT(battle.tDefStar, ElementsAre(FieldsAre(kBrightShield, EQUIP_STAR_TYPE_BUILDING)));
  EXPECT_THAT(battle.tAttWish, SizeIs(3));
  EXPECT_EQ(battle.tAttWish.front(), global::getWishConfigByTypeAndLv(1, 8)->id);
  EXPECT_THAT(battle.tDefWish, ElementsAre(global::getWishConfigByTypeAndLv(1, 1)->id));

  const BattleOutcome outcome = HeadlessRaid(battle, onTheTick(battle), clientServices(nullptr).reports).run();
  settle();

  // Bob is the defender, and the raid is read back from his log. It was the only one against him,
  // hence a single entry.
  logIn("bob");
  ASSERT_THAT(global::battlelog, SizeIs(1));
  send(packRequestBattleReport(global::battlelog[0].time));
  const replayData& replay = scenes.replay();
  EXPECT_EQ(replay.tAttStar, battle.tAttStar);
  EXPECT_EQ(replay.tDefWish, battle.tDefWish);
  CLogicAvatar avatar(nullptr, VILLAGEMODE_REPLAY);
  layOutReplay(avatar, replay);
  const int end = replay.actionsData.back().time + 10;  // Past the end, where the replay stops by itself.
  // The replay is fought again frame by frame, so the recorder's figures come from the simulation
  // and not from the stored result.
  for (int frame = 0; frame < end; ++frame) avatar.StepFrame();
  // The share is a fraction and the outcome a percentage: 0.5 here is 50 there.
  EXPECT_EQ(avatar.GetBattleRecorder().StatisticDamageProgress().share * 100, outcome.damagePercent);
  EXPECT_EQ(avatar.GetBattleRecorder().loot(), outcome.loot);
  // The same gold a third time, now as the server wrote it into the defender's log.
  EXPECT_EQ(global::battlelog[0].gold, outcome.loot.gold);
}

}  // namespace
}  // namespace stockade::server
