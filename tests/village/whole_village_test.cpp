// Whole villages and raids, with every layer of the map at work. With STOCKADE_SHOTS set to a folder, they leave
// pictures there.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

#include <gmock/gmock.h>

#include "engine/graphics/texture.h"
#include "foundation/random.h"
#include "logic/battle/battlefield.h"
#include "logic/battle/recorder.h"
#include "logic/battle/replay_feed.h"
#include "server/world/sample_raid.h"
#include "session/village/home.h"
#include "tests/support/village/test_village.h"
#include "village/land/home_layout.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_state_control.h"

namespace stockade {
namespace {

WireBytes bytesOf(const CBattleRecorder& recorder) { return encode(BattleCheckRequest{recorder.log().report()}).body; }

class WholeVillage : public testing::Test, public TestVillage {
 protected:
  void keepShot(std::string_view name, Point tile, double zoom) {
    const char* folder = std::getenv("STOCKADE_SHOTS");
    if (!folder) return;
    lookAt(tile, zoom);
    shot(fmt::format("{}/{}.png", folder, name));
  }

  // Half-full stores, troops in the camps, a queue, two works and a hero.
  void settle(int townHallLevel) {
    global::homeData = {};
    global::homeData.buildingsData = server::battleRecordsOf(server::layOutVillage(townHallLevel, 3));
    global::homeData.maxBuildingId = global::homeData.buildingsData.back()->id;
    std::set<int> underWork{MORTAR_TYPE, CANNON_TYPE};
    for (const ObjDataPtr& record : global::homeData.buildingsData) {
      const BuildingRow& row = config::buildings().at(record->buildingId);
      if (config::nextLevelOf(row) && underWork.erase(row.sub_type)) {
        record->is_building = STATE_UPGRADING;
        record->left_build_time = config::nextLevelOf(row)->build_time * 2 / 3;
      } else if (row.sub_type == ARMYCAMP_TYPE) {
        record->extra_unit = {{ARMY_BARBARIAN, 3}, {std::min(townHallLevel + 1, 6 + record->id % 5), 1}};
        record->space_used = 8;
      } else if (row.sub_type == BARRACKS_TYPE) {
        record->unit = {{ARMY_BARBARIAN, 4}};
      } else if (row.sub_type == HERO_STATION) {
        const HeroRow& hero = *global::getHeroConfigByTypeAndLevel(1, townHallLevel);
        global::homeData.tHeros.push_back({"Ann", HERO_SELF, hero.id, 0, 100, 0, record->id});
      }
    }
  }

  // Drops and times out as a headless raid does.
  void fight(server::SampleRaid raid, int lastFrame = HeadlessRaid::kFightFrames * 2) {
    std::ranges::stable_sort(raid.drops, {}, &RaidDrop::frame);
    CLogicAvatar& avatar = showBattle(raid.battle).avatar();
    const auto now = [&] { return avatar.GetTickMgr().GetTotalTime(); };
    const auto isOver = [&] { return !above.calls.empty() && above.calls.back().starts_with("ShowBattleEnd"); };
    above.calls.clear();
    for (auto drop = raid.drops.begin(); !isOver() && now() < lastFrame; frames(1)) {
      if (now() - raid.drops.front().frame >= HeadlessRaid::kFightFrames) land().control().StopCurrentBattle(true);
      for (; drop != raid.drops.end() && drop->frame <= now(); ++drop) {
        if (drop->hero) {
          deployHero(avatar, raid.battle.attHero[*drop->hero], drop->tile);
        } else {
          deployTroop(avatar, raid.battle.army[drop->unitType], drop->tile);
        }
        avatar.GetBattleRecorder().SetBattleStarted();
      }
    }
  }
};

// Also with the defending heroes, who stroll until the first drop, which comes a while after the battle opens: the
// server, which fights the raid again, draws their strolls as the drawn raid does.
TEST_F(WholeVillage, ARaidGivesTheSameLogDrawnAndHeadless) {
  constexpr int kScoutingFrames = 97;
  for (const server::RaidRecipe& recipe : {server::RaidRecipe{3, 30, 1, false}, {6, 60, 2, true}, {9, 100, 3, true}}) {
    server::SampleRaid raid = server::makeSampleRaid(recipe);
    for (RaidDrop& drop : raid.drops) drop.frame += kScoutingFrames;
    HeadlessRaid headless(raid.battle, raid.drops);
    const BattleOutcome outcome = headless.run();

    fight(raid);
    const CBattleRecorder& drawn = land().control().GetBattleRecorder();
    EXPECT_EQ(drawn.outcome(), outcome);
    EXPECT_TRUE(bytesOf(drawn) == bytesOf(headless.avatar().GetBattleRecorder())) << recipe.townHallLevel;
  }
}

TEST_F(WholeVillage, AReplayIsDrawnAndLeadsHome) {
  const server::SampleRaid raid = server::makeSampleRaid({3, 30, 1, true});
  HeadlessRaid headless(raid.battle, raid.drops);
  headless.run();
  replayData replay{raid.battle};
  replay.actionsData = headless.avatar().GetBattleRecorder().log().report();
  const int standing = showReplay(replay).objects().targetBuildingCount();
  play(40);
  EXPECT_LT(land().objects().targetBuildingCount(), standing);
}

// The screens draw from the generator they share as they please: villagers and heroes talk, faces show, guns idle. A
// replay's defending heroes come in with its drops, already at war, and a hero at war never strolls, so nothing that
// the replayed battle does draws from it: the raid ends as it ended, however much the screens drew while it was
// watched. So do the defending castle's troops: the raid's ticks let them out, where the replay puts them down with its
// drops before the frame's ticks, and they strike as they struck.
TEST_F(WholeVillage, AReplayEndsAsItsRaidWhateverTheScreensDrew) {
  // The replay logs its drops on its own terms (the defenders' among them, which the raid's ticks put in), but every
  // blow, revival and unmasking of the raid again, at its frame.
  const auto blowsOf = [](const CBattleRecorder& recorder) {
    std::vector<replayAction> blows;
    std::ranges::copy_if(recorder.log().entries(), std::back_inserter(blows), &isOfTick);
    return blows;
  };
  constexpr int kScoutingFrames = 97;
  for (const server::RaidRecipe& recipe : {server::RaidRecipe{6, 60, 2, true}, {9, 100, 3, true}, {7, 120, 5, true}}) {
    server::SampleRaid raid = server::makeSampleRaid(recipe);
    ASSERT_FALSE(raid.battle.tHeros.empty());
    for (RaidDrop& drop : raid.drops) drop.frame += kScoutingFrames;
    HeadlessRaid headless(raid.battle, raid.drops);
    const BattleOutcome outcome = headless.run();
    const CBattleRecorder& fought = headless.avatar().GetBattleRecorder();
    replayData replay{raid.battle};
    replay.actionsData = fought.log().report();

    for (const int drawsAFrame : {0, 1, 7}) {
      SCOPED_TRACE(testing::Message() << recipe.townHallLevel << " " << drawsAFrame);
      CLogicAvatar& avatar = showReplay(replay).avatar();
      for (int frame = 0; frame < replay.actionsData.back().time + 20; ++frame) {
        for (int draw = 0; draw < drawsAFrame; ++draw) sharedRandom().between(1, 1000);
        frames(1);
      }
      CBattleRecorder& watched = avatar.GetBattleRecorder();
      EXPECT_EQ(watched.StatisticDamageProgress().share * 100, outcome.damagePercent);
      EXPECT_EQ(watched.CountBattleStar(), outcome.stars);
      EXPECT_EQ(watched.loot(), outcome.loot);
      // The defending heroes struck in the raid.
      const std::vector<replayAction> struck = blowsOf(fought);
      EXPECT_TRUE(std::ranges::any_of(struck, [&](const replayAction& blow) {
        return blow.type == C2S_DAMAGE_TARGET && std::ranges::any_of(replay.actionsData, [&](const replayAction& drop) {
                 return drop.type == C2S_SEND_HERO && drop.id < 0 && drop.id == blow.id;
               });
      }));
      // The defending castle's troops came out and struck in the raid too.
      EXPECT_TRUE(std::ranges::any_of(struck, [&](const replayAction& blow) {
        return blow.type == C2S_DAMAGE_TARGET && std::ranges::any_of(replay.actionsData, [&](const replayAction& drop) {
                 return drop.type == C2S_SEND_ARMY && drop.isDonate && drop.id < 0 && drop.id == blow.id;
               });
      }));
      EXPECT_TRUE(encode(BattleCheckRequest{blowsOf(watched)}).body == encode(BattleCheckRequest{struck}).body);
    }
  }
}

// A node's cleanup ends its timers, and a record is let go only when its map object, view and logic object are freed.
TEST_F(WholeVillage, LeavingLeavesNothingBehind) {
  const auto expectNothingLeft = [&](const std::vector<ObjDataPtr>& records) {
    std::vector<Weak<Node>> nodes{engine().scene()};
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      for (const Ref<Node>& child : nodes[i]->children()) nodes.emplace_back(child);
    }
    leave();
    EXPECT_TRUE(std::ranges::none_of(nodes, &Weak<Node>::get));
    EXPECT_TRUE(std::ranges::all_of(records, [](const ObjDataPtr& record) { return record.use_count() == 1; }));
    EXPECT_EQ(CGraphicObjectManager::current(), nullptr);
    EXPECT_EQ(Listeners<VillageListener>::current(), nullptr);
  };
  for (int round = 0; round < 50; ++round) {
    settle(9);
    round % 5 == 4 ? showVisit() : showHome();
    land().selection().touchAtObj(land().objects().getBuildingsByType(round % 3 ? WALL_TYPE : ARMYCAMP_TYPE).front());
    land().wallRow().setRowSelectedWalls(*land().selection().selectedObj());
    frames(round % 10 == 0 ? 70 : 3);
    // Every other one is replaced by the next map.
    if (round % 2 == 0) expectNothingLeft(global::homeData.buildingsData);
  }
  const server::SampleRaid raid = server::makeSampleRaid({9, 100, 3, true});
  fight(raid, 700);
  expectNothingLeft(raid.battle.buildingsData);
}

TEST_F(WholeVillage, ShowsHomesAndABattleWithAllTheirPictures) {
  settle(1);
  for (const int subType : {STONE2_TYPE, TRUNK3_TYPE, TRUNK5_TYPE}) put(subType, 1, {subType - 12, 31});
  put(TOMBSTONE_TYPE, 1, {13, 28});
  showHome();
  play(8);
  keepShot("starter", {22, 22}, 1);

  settle(9);
  showHome();
  play(8);
  keepShot("late", {22, 22}, 0.42);
  land().selection().touchAtObj(land().objects().getBuildingsByType(ARCHER_TOWER_TYPE).front());
  play(0.5);
  keepShot("late_near", land().selection().selectedObj()->getTilePos(), 1);

  fight(server::makeSampleRaid({7, 120, 5, true}), 800);
  land().guard().showGuardArea(GuardStyle::Battle, 0, false);
  keepShot("battle", {22, 22}, 0.5);
  land().guard().removeGuardArea();
  keepShot("battle_near", land().objects().atkSoldiers().begin()->second->getTilePos(), 1.2);
}

// What the village is read ahead from is what its first picture draws of its buildings and figures, at their levels.
TEST_F(WholeVillage, ItsPagesReadAheadAreThoseThatItsFirstPictureDraws) {
  settle(9);
  std::set<const Texture*> ahead, sheetsPages;
  for (const FrameCache::SheetAhead& sheet :
       pagesOfVillage(global::homeData.buildingsData, global::homeData.tHeros, global::homeData.armyLevel)) {
    EXPECT_FALSE(sheet.pages.empty()) << sheet.sheet;
    for (const FrameRef& frame : engine().frames().framesOf(sheet.sheet)) sheetsPages.insert(frame->texture.get());
    for (const std::size_t page : sheet.pages) {
      const auto& frames = engine().frames().framesOf(sheet.sheet);
      const auto on = std::ranges::find_if(frames, [&](const FrameRef& frame) {
        return engine().frames().pagesOf(sheet.sheet, frame->name) == std::vector{page};
      });
      if (on != frames.end()) ahead.insert((*on)->texture.get());
    }
  }
  showHome();
  lookAt({22, 22}, 0.42);
  engine().shot();
  std::set<const Texture*> drawn;
  for (const Texture* page : sheetsPages) {
    if (page->isRead()) drawn.insert(page);
  }
  EXPECT_FALSE(drawn.empty());
  EXPECT_TRUE(std::ranges::includes(ahead, drawn)) << "every page drawn of those sheets was read ahead";
  EXPECT_GE(drawn.size() * 4, ahead.size() * 3) << "and few that were not drawn";
}

}  // namespace
}  // namespace stockade
