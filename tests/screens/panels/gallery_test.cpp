// Every screen of a building or a unit, in both editions. It fails on a missing picture or text; with STOCKADE_SHOTS
// naming a folder, it leaves a picture of each there.
#include <cstdlib>

#include "foundation/platform_facts.h"
#include "protocol/clan/donation_packets.h"
#include "tests/screens/panels/test_panels.h"

namespace stockade {
namespace {

// One run per edition. The checks come from TestPanels, and look() only draws a frame and, when
// asked, saves it.
class PanelGallery : public TestPanels, public testing::WithParamInterface<int> {
 protected:
  void look(const std::string& name) {
    frames(1);
    // The edition number ends the file name, so the second edition's run does not overwrite the
    // first one's pictures.
    if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(fmt::format("{}/{}_{}.png", folder, name, GetParam()));
  }

  ScopedPlatformFacts edition{{.channel = GetParam()}};
};

TEST_P(PanelGallery, ShowsEveryBuilding) {
  // The town hall's rows are skipped in the loop below because the hall already stands here.
  std::vector<const objData*> records{&hall, &hut};
  for (const BuildingRow& row : config::buildings()) {
    // One row of each kind passes, the one at half its highest level: 7 gives level 3, and 1 gives
    // 0, which is raised to 1.
    if (row.level != std::max(row.max_level / 2, 1) || row.sub_type == TOWNHALL_TYPE) continue;
    if (row.type == BUILDING_TYPE_OBSTACLES || row.type == BUILDING_TYPE_TOMB || row.type == BUILDING_TYPE_NPC)
      continue;
    // Counts without the two records already in the list and sets nine to a row, four tiles apart:
    // place 10 lands on {4, 4}.
    const int place = static_cast<int>(records.size()) - 2;
    records.push_back(&put(row.sub_type, row.level, {place % 9 * 4, place / 9 * 4}));
  }
  showHome();
  player.VipLevel = 3;
  for (const objData* record : records) {
    const int subType = obj(*record).getBuildingType();
    open(to::BuildingInfo{record->id});
    // The castle's panel holds back its contents until this reply arrives.
    if (subType == ALLIANCE_CASTLE_TYPE) receive(CastleArmyReply{{{config::getArmyConfigID(ARMY_GIANT, 2), 2}}});
    look(fmt::format("building_{}", subType));
    // At the highest level there is no next row, so no upgrade to show.
    if (!obj(*record).nextConfig) continue;
    open(to::BuildingInfo{record->id, [](Cost) { return true; }});
    look(fmt::format("upgrade_{}", subType));
  }
}

TEST_P(PanelGallery, ShowsEveryQueueAndUnit) {
  objData& barracks = put(BARRACKS_TYPE, 8, {10, 10});
  barracks.unit = {{ARMY_GIANT, 2}, {ARMY_BARBARIAN, 12}, {ARMY_ARCHER, 5}, {ARMY_WIZARD, 1}, {ARMY_HEALER, 1}};
  objData& library = put(SPELLFACTORY_TYPE, 3, {28, 28});
  // The third number counts spells already made: two lightning spells are ready and none is left
  // to make.
  library.unit = {{ARMY_SPELL_CURE, 1}, {ARMY_SPELL_LIGHTNING, 0, 2}};
  const objData& laboratory = put(LABORATORY_TYPE, 3, {28, 10});
  put(ARMYCAMP_TYPE, 8, {10, 28});
  global::homeData.armyLevel = {{ARMY_ARCHER, 4}, {ARMY_GOBLIN, 9}};
  player.star_equip_army = {{.StarLuckId = 1}, {.StarLuckId = 31}, {.StarLuckId = 41}};
  showHome();
  player.VipLevel = 3;
  play(5);

  open(to::SpellProduction{library.id});
  look("spells");
  for (int type = ARMY_SPELL_LIGHTNING; type <= ARMY_SPELL_JUMP; ++type) {
    press(fmt::format("info_{}", type));
    look(fmt::format("unit_{}", type));
    // Goes back to the list, where the next info button is.
    tap("home_icon_2/comeback.png");
  }
  for (const int clan : {0, 1}) {
    player.clanId_ = clan;
    open(to::Training{barracks.id});
    look(fmt::format("training_{}", clan));
    press("tile_1");
  }
  // Runs on the training screen that the last round above left open.
  for (int type = ARMY_BARBARIAN; type <= ARMY_IRONCLAD; ++type) {
    press(fmt::format("info_{}", type));
    look(fmt::format("unit_{}", type));
    tap("home_icon_2/comeback.png");
  }

  open(to::Laboratory{laboratory.id});
  look("laboratory");
  press("tile_1");
  look("research_troop");
  tap("800");
  play(1);
  // Drags the list to the left, which brings the spell tiles within reach.
  drag({800, 300}, {200, 300});
  play(1);
  look("researching");
  press("tile_101");
  look("research_spell");
  // While the troop is being researched, the spell's page says so.
  EXPECT_TRUE(shows(text("being_upgraded")));
}

INSTANTIATE_TEST_SUITE_P(Editions, PanelGallery, testing::Values(1, 7));

}  // namespace
}  // namespace stockade
