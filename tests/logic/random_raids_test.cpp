#include <gmock/gmock.h>

#include "logic/battle/battlefield.h"
#include "logic/battle/replay_feed.h"
#include "logic/components/character_combat.h"
#include "server/battle/refight.h"
#include "server/world/sample_raid.h"
#include "tests/logic/test_field.h"

namespace stockade {
namespace {

BattleLoot lootOnOffer(const battleData& battle) {
  BattleLoot loot;
  for (const ObjDataPtr& record : battle.buildingsData) {
    const BuildingRow& row = config::buildings().at(record->buildingId);
    const auto share = [&](CostType type, int stored) {
      const bool holdsIt = row.max_stored.amountOf(type) || row.resource_per_hour.amountOf(type);
      return holdsIt ? record->robbe_resource.value_or(stored) : 0;
    };
    loot.gold += share(COST_GOLD, record->gold_stored);
    loot.elixir += share(COST_ELIXIR, record->elixir_stored);
    loot.darkElixir += share(COST_DARKELIXIR, record->dark_elixir_stored);
  }
  return loot;
}

// Fails when an attacker that deals damage has neither moved nor struck for long, or strikes a building from afar.
class TroopWatch {
 public:
  void look(CLogicAvatar& avatar) {
    constexpr int kPatienceFrames = 20 * ONE_SECOND_FRAMES;  // Each former target that falls renews a pause.
    const int now = avatar.GetTickMgr().GetTotalTime();
    const auto& log = avatar.GetBattleRecorder().log().entries();
    for (; logged_ < log.size(); ++logged_) seen_[log[logged_].id].busyAt = now;

    for (const auto& [id, unit] : avatar.GetVillage().GetEnemyMap()) {
      Seen& seen = seen_[id];
      if (std::exchange(seen.position, unit->GetSubGridPosition()) != unit->GetSubGridPosition()) seen.busyAt = now;
      if (unit->GetDamage()->GetValue() < 0) continue;
      ASSERT_LT(now - seen.busyAt, kPatienceFrames) << "unit " << id << " of type " << unit->GetType() << " is stuck";
      if (unit->GetState() == OS_ATTACK) checkReach(*unit);
    }
  }

 private:
  struct Seen {
    Point position;
    int busyAt = 0;
  };

  static void checkReach(CLogicGameObject& unit) {
    constexpr double kSlack = 2;  // In tiles: the corner of the largest block is that far beyond its side.
    const int targetId = unit.GetComponent<CLogicCharacterCombatComponent>()->targetId().value_or(0);
    CLogicGameObject* target = unit.GetAvatar().GetGameObjectManager().GetObjectById(targetId);
    if (!target || !target->asBuilding()) return;
    const ArmyRow& row = unit.asHero() ? unit.asHero()->GetLogicData() : unit.asCharacter()->GetLogicData();
    const double reach = row.attack_range + target->asBuilding()->GetBlockSize().width / 2;
    ASSERT_LE((target->GetCenterGridPosition() - unit.GetCenterGridPosition()).length(), reach + kSlack)
        << unit.GetId();
  }

  std::map<int, Seen> seen_;
  std::size_t logged_ = 0;
};

class RandomRaid : public testing::TestWithParam<int> {
 protected:
  server::SampleRaid sample() const {
    const int level = 1 + GetParam() % 9;
    return server::makeSampleRaid({level, 8 * level + GetParam(), static_cast<std::uint64_t>(GetParam()), true});
  }
};

TEST_P(RandomRaid, EndsWithNobodyStuckAndNoMoreLootThanThereWas) {
  const auto [battle, drops] = sample();
  ReportList reports;
  HeadlessRaid raid(battle, drops, &reports);
  for (TroopWatch watch; raid.step();) ASSERT_NO_FATAL_FAILURE(watch.look(raid.avatar()));

  EXPECT_THAT(reports.order, testing::MatchesRegex("i+rci?"));
  const BattleOutcome outcome = raid.avatar().GetBattleRecorder().outcome();
  const BattleLoot offer = lootOnOffer(battle);
  EXPECT_TRUE(outcome.loot.gold <= offer.gold && outcome.loot.elixir <= offer.elixir &&
              outcome.loot.darkElixir <= offer.darkElixir);
  if (outcome.stars == 3) {
    EXPECT_EQ(outcome.loot, offer);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomRaid, testing::Range(0, 27));

TEST(Raids, TwoRunSideBySideAndLogTheSame) {
  const auto [battle, drops] = server::makeSampleRaid({5, 40, 3, true});
  HeadlessRaid first(battle, drops);
  HeadlessRaid second(battle, drops);
  for (bool goesOn = true; goesOn; second.step()) goesOn = first.step();
  EXPECT_TRUE(first.avatar().GetBattleRecorder().log().entries() ==
              second.avatar().GetBattleRecorder().log().entries());
}

// Plays the replay of the raid's log to well past its end, which it does not go beyond.
void playOut(CLogicAvatar& avatar, const std::vector<replayAction>& log) {
  for (int frame = 0; frame < log.back().time + 20; ++frame) avatar.StepFrame();
}

// The first drop may come at any frame of the ticks' cycle, and each later one at any frame after it: the replay
// finds from the log's ticks where the first came, and ends as the server's fight of the log, by which the raid was
// settled, every time it is viewed.
TEST(Raids, AReplayEndsAsTheServersFightOfItsLogWhateverFramesItsDropsCameAt) {
  for (const std::uint64_t seed : {5, 6, 7}) {
    for (int first = 0; first < kFramesPerTickCycle; ++first) {
      SCOPED_TRACE(testing::Message() << seed << " " << first);
      auto [battle, drops] = server::makeSampleRaid({4, 40, seed});
      for (RaidDrop& drop : drops) drop.frame += first;
      ReportList reports;
      HeadlessRaid(battle, drops, &reports).run();
      const server::Refought fought = server::refight(battle, reports.check);
      ASSERT_FALSE(fought.fault);
      const replayData replay{battle, {}, {}, {}, {}, reports.check};

      for (int viewing = 0; viewing < 2; ++viewing) {
        CLogicAvatar avatar(nullptr, VILLAGEMODE_REPLAY);
        layOutReplay(avatar, replay);
        playOut(avatar, reports.check);
        EXPECT_EQ(avatar.GetBattleRecorder().StatisticDamageProgress().share * 100, fought.outcome.damagePercent);
        EXPECT_EQ(avatar.GetBattleRecorder().loot(), fought.outcome.loot);
      }
    }
  }
}

// The defender's hero strolls about its station while the attacker looks the village over, and a replay, which brings
// it in where it stood at the first drop, plays the same battle.
TEST(Raids, AReplayWithADefendingHeroThatStrolledFirstGivesTheSameResult) {
  for (const int lookingOver : {0, 100, 200}) {  // Frames before the first drop.
    for (const std::uint64_t seed : {1, 2, 3, 4, 5, 6, 7}) {
      SCOPED_TRACE(testing::Message() << lookingOver << " " << seed);
      auto [battle, drops] = server::makeSampleRaid({6, 40, seed, true});
      ASSERT_THAT(battle.tHeros, testing::SizeIs(1));
      const int first = std::ranges::min(drops, {}, &RaidDrop::frame).frame;
      for (RaidDrop& drop : drops) drop.frame = (drop.frame - first) / 10 * 10 + lookingOver + 3;
      ReportList reports;
      const BattleOutcome outcome = HeadlessRaid(battle, drops, &reports).run();
      const replayData replay{battle, {}, {}, {}, {}, reports.check};

      CLogicAvatar avatar(nullptr, VILLAGEMODE_REPLAY);
      layOutReplay(avatar, replay);
      playOut(avatar, reports.check);
      EXPECT_EQ(avatar.GetBattleRecorder().StatisticDamageProgress().share * 100, outcome.damagePercent);
      EXPECT_EQ(avatar.GetBattleRecorder().loot(), outcome.loot);
    }
  }
}

TEST(Raids, ADropThatTheArmyDoesNotHoldIsRefused) {
  auto [battle, drops] = server::makeSampleRaid({1, 3, 1});
  drops.push_back(drops.front());
  EXPECT_THROW(HeadlessRaid(battle, drops).run(), ScriptError);
}

TEST(Raids, ACampaignVillagesMainBuildingIsWorthAStar) {
  battleData battle = server::makeSampleRaid({1, 1, 1}).battle;
  battle.buildingsData[0]->buildingId = buildingRowId(GOBLIN_MAIN_BUILDING_TYPE, 1);
  HeadlessRaid raid(battle, {{0, ARMY_BARBARIAN}});
  raid.step();
  kill(*raid.avatar().GetGameObjectManager().GetObjectById(battle.buildingsData[0]->id));
  EXPECT_EQ(raid.avatar().GetBattleRecorder().CountBattleStar(), 1);
}

}  // namespace
}  // namespace stockade
