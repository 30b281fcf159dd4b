/*
 * These tests open the information panels of buildings and units over a small village and check
 * what they show, hand over and hold on to. Most put records on the map, call showHome(), open a
 * destination and then look for texts, frames or nodes on the screen. Others call the functions
 * behind the panels directly with rows copied from the tables and changed, which leaves the shared
 * tables as they were. Opening and closing is also checked against the counters of requested and
 * returned picture sheets. The last, parameterised test lays out the bars of the whole data in two
 * editions.
 */
#include "engine/text/text_layout.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "protocol/clan/donation_packets.h"
#include "screens/info/building_figures.h"
#include "screens/info/building_pages.h"
#include "screens/info/panel_parts.h"
#include "screens/info/unit_figures.h"
#include "session/village/seals.h"
#include "tests/screens/panels/test_panels.h"
#include "village/view_model/building/building_portrait.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/level_title.h"

namespace stockade {
namespace {

using testing::ElementsAre;

using InfoPanels = TestPanels;

// The panel closes on the press whatever the callback answers. The answer only settles whether the
// action bar stays hidden: true keeps it away, false brings it back.
TEST_F(InfoPanels, TheUpgradeButtonHandsOverThePriceAndTheAnswerDecidesOnTheActionBar) {
  const objData& barracks = put(BARRACKS_TYPE, 1, {10, 10});
  showHome();
  for (const bool keepsBarAway : {true, false}) {
    // Fresh for each round, so that the check below also proves that one press makes one call.
    std::vector<Cost> paid;
    open(to::BuildingInfo{barracks.id, [&](Cost cost) {
                            paid.push_back(cost);
                            return keepsBarAway;
                          }});
    // The panel is titled with the level to be reached, 2, not the present one.
    EXPECT_TRUE(shows(levelTitle(obj(barracks).configData->name, 2)));
    EXPECT_TRUE(shows("unit_icon/troop_2.png"));
    press("upgradeButton_");
    EXPECT_THAT(paid, ElementsAre(Cost{COST_GOLD, 500}));
    EXPECT_FALSE(screen);
    EXPECT_EQ(hud.barHidden, keepsBarAway);
  }
}

// Lack of gold is only a warning, as the button stays enabled for the callback to deal with the
// price. A town hall that is too low blocks the upgrade itself.
TEST_F(InfoPanels, ShortGoldOnlyWarnsButALowTownHallDisablesTheButton) {
  const objData& dear = put(BARRACKS_TYPE, 4, {10, 10});
  const objData& barred = put(BARRACKS_TYPE, 7, {28, 10});
  showHome();
  const auto upgrade = [](Cost) { return true; };
  open(to::BuildingInfo{dear.id, upgrade});
  EXPECT_TRUE(shows(text("goldIsNotEnough")));
  EXPECT_TRUE(isRed("14,000"));
  EXPECT_TRUE(part("upgradeButton_").enabled());

  open(to::BuildingInfo{barred.id, upgrade});
  EXPECT_TRUE(shows(text("ui_shop_town_level", 6)));
  // Only the town hall is named when it bars the upgrade; the gold warning is left out.
  EXPECT_FALSE(shows(text("goldIsNotEnough")));
  EXPECT_FALSE(part("upgradeButton_").enabled());

  BuildingRow next = *obj(dear).nextConfig;
  // A price equal to all the gold in store still counts as affordable, so the limit itself is on
  // the good side.
  next.build_cost = {.gold = kGold};
  EXPECT_EQ(getUpgradeInfo(next, 5).result, INFO_UPGRADE_NORMAL);
  // A row without any price yields no cost at all, not a cost of zero.
  next.build_cost = {};
  EXPECT_EQ(getUpgradeInfo(next, 5).cost, std::nullopt);
}

TEST_F(InfoPanels, ShortDarkElixirIsCalledByItsName) {
  const objData& barracks = put(BARRACKS_TYPE, 1, {10, 10});
  showHome();
  // A copy is changed and hung on the building, so the shared table keeps its prices for the other
  // tests.
  BuildingRow next = *obj(barracks).nextConfig;
  next.build_cost = {.dark_elixir = 70};
  obj(barracks).nextConfig = &next;
  open(to::BuildingInfo{barracks.id, [](Cost) { return true; }});
  EXPECT_TRUE(shows(text("darkElixirIsNotEnough")));
  EXPECT_TRUE(shows("home_icon_2/dark_elixir.png"));
}

// A VIP player is told what the level saves, even of an upgrade that takes no time; others are told nothing.
TEST_F(InfoPanels, AnUpgradesTimeNamesWhatAnyVipLevelSaves) {
  const objData& barracks = put(BARRACKS_TYPE, 1, {10, 10});
  showHome();
  BuildingRow next = *obj(barracks).nextConfig;
  next.build_time = 0;
  obj(barracks).nextConfig = &next;
  // With a build time of 0 the saving is 0 seconds at any rate, so this one text fits whatever
  // share the level takes off.
  const std::string saving = text("ui_vip_reduce_time", tools::convertTimeSecondsToStr(0));
  for (const int level : {0, 3}) {
    player.VipLevel = level;
    open(to::BuildingInfo{barracks.id, [](Cost) { return true; }});
    EXPECT_EQ(shows(saving), level > 0) << level;
  }
}

// A collector's upgrade shows its production beside its capacity, as long as it has a capacity of gold.
TEST_F(InfoPanels, AProductionBarGoesWithTheCollectorsCapacity) {
  // The row serves as both the present and the next level, because only the presence of the bar
  // matters here.
  const auto bars = [](const ResourceMap& capacity, const ResourceMap& perHour) {
    BuildingRow row = config::getBuildingConfig(GOLDMINE_TYPE, 1);
    row.resource_max = capacity;
    row.resource_per_hour = perHour;
    std::vector<AttrBarType> types;
    for (const Attribute& bar : upgradeAttributes(row, row)) types.push_back(bar.type);
    return types;
  };
  // Capacity decides, not the rate: 500 of capacity with no production still gives the bar, while
  // a rate of 200 with no capacity gives none.
  EXPECT_THAT(bars({.gold = 500}, {}), testing::IsSupersetOf({BUILDING_ATTR_BAR_GOLD_PRODUCTION}));
  EXPECT_THAT(bars({}, {.gold = 200}), testing::Not(testing::Contains(BUILDING_ATTR_BAR_GOLD_PRODUCTION)));
}

// A camp's panel speaks for all camps together: soldiers of one kind are added up across them, and
// the room is that of both.
TEST_F(InfoPanels, ACampShowsTheWholeArmyAndFollowsIt) {
  objData& camp = put(ARMYCAMP_TYPE, 1, {10, 10});
  camp.extra_unit = {{ARMY_ARCHER, 3}, {ARMY_BARBARIAN, 2}};
  put(ARMYCAMP_TYPE, 2, {28, 10}).extra_unit = {{ARMY_ARCHER, 4}};
  showHome();
  // Matches the soldiers written into the camps by hand: 3 + 2 in the first and 4 in the second.
  player.usedPopulation_ = 9;
  open(to::BuildingInfo{camp.id});
  // Archers add up to 3 + 4 = 7, and the barbarians come first although the camp lists them
  // second.
  EXPECT_THAT(getAllUnits(obj(camp)), ElementsAre(ShownUnits{ARMY_BARBARIAN, 2}, ShownUnits{ARMY_ARCHER, 7}));
  EXPECT_TRUE(shows(text("ui_building_info_attr_troop_capacity", 9, 45)));

  // One more archer while the panel is open: the army goes from 9 to 10, and the archers' count
  // from 7 to 8.
  land().housing().addCampSoldier({}, ARMY_ARCHER, 1);
  play(0.6);
  EXPECT_TRUE(shows(text("ui_building_info_attr_troop_capacity", 10, 45)));
  // Stops the test here if the count is missing, since the search for the list below starts from
  // that label.
  ASSERT_TRUE(shows("x8"));

  // The list runs along the top of a view a fifth taller than it.
  const auto within = [](const Node* node, auto* kind) {
    // Climbs from the node itself towards the root and returns the first one of the wanted type.
    // The second argument is a null pointer that only carries the type. A null start skips the
    // loop and gives null.
    for (; node; node = node->parent()) {
      if (const auto* found = dynamic_cast<decltype(kind)>(node)) return found;
    }
    return decltype(kind){};
  };
  const auto* grid = within(find("x8"), static_cast<const ui_soldier_list_layer_t*>(nullptr));
  // If no list was found, this search gives null as well, so the one assertion below covers both.
  const auto* view = within(grid, static_cast<const ScrollView*>(nullptr));
  ASSERT_TRUE(grid && view);
  EXPECT_NEAR(view->height(), 1.2 * grid->height(), 0.01);
  EXPECT_NEAR(grid->worldBounds().top(), view->worldBounds().top(), 0.01);
}

TEST_F(InfoPanels, TheStateCardFitsAShortDescriptionWithoutAnEmptyPane) {
  const objData& collector = put(ELIXIRCOLLECTOR_TYPE, 1, {10, 10});
  const objData& camp = put(ARMYCAMP_TYPE, 1, {28, 10});
  showHome();
  open(to::BuildingInfo{collector.id});
  const Node* description = find(obj(collector).configData->description);
  ASSERT_TRUE(description);
  // The card is reached as the grandparent of the description's label, so another layer of nodes
  // between them would make this measure the wrong one.
  const Rect card = description->parent()->parent()->worldBounds();
  EXPECT_LT(card.height - description->height(), 60);  // Its margins, and no empty pane.

  // A camp's troops and description fill the card as they did.
  open(to::BuildingInfo{camp.id});
  const Node* campDescription = find(obj(camp).configData->description);
  ASSERT_TRUE(campDescription);
  // The same measure from the other side: the camp's card must stay tall, so the fitting applies
  // only where there is little to show.
  EXPECT_GT(campDescription->parent()->parent()->worldBounds().height, 200);
}

// The share is the description's width over the card's. It is widest for a collector, narrower for
// a cannon and narrowest for the hero station.
TEST_F(InfoPanels, TheDescriptionNarrowsUnderAWeaponsFactsAndMoreForTheHeroStation) {
  const objData& collector = put(ELIXIRCOLLECTOR_TYPE, 1, {10, 10});
  const objData& cannon = put(CANNON_TYPE, 1, {16, 10});
  const objData& station = put(HERO_STATION, 1, {22, 10});
  showHome();
  // The first pair is spelled out because the bare braces after it take their type from it.
  for (const auto& [building, share] : {std::pair{&collector, 0.95}, {&cannon, 0.85}, {&station, 0.7}}) {
    open(to::BuildingInfo{building->id});
    const Node* description = find(obj(*building).configData->description);
    ASSERT_TRUE(description) << share;
    const double card = description->parent()->parent()->worldBounds().width;
    // The tolerance is small enough to keep the three shares apart: 0.85 accepts 0.82 to 0.88,
    // well clear of 0.95 and 0.7.
    EXPECT_NEAR(description->worldBounds().width / card, share, 0.03) << share;
  }
}

// lastLevelRow() takes the table as a function from level to row, where null means that there is
// no such level. That lets the test cut a table off at any height.
TEST_F(InfoPanels, TheHighestLevelIsTheLastBeforeAGapAmongAHundred) {
  // Index 100 must exist too, so that the longest case below returns a real row for it.
  std::vector<BuildingRow> rows(101);
  for (int level = 0; level < 101; ++level) rows[level].level = level;
  const auto upTo = [&](int top) {
    return lastLevelRow([&rows, top](int level) { return level <= top ? &rows[level] : nullptr; });
  };
  // Level 0 has a row here and still does not count as a highest level.
  EXPECT_EQ(upTo(0), nullptr);
  EXPECT_EQ(upTo(1), &rows[1]);
  EXPECT_EQ(upTo(99), &rows[99]);
  EXPECT_EQ(upTo(100), nullptr);  // A table as long is taken for a broken one.
  // On real data the search must agree with the highest level that the rows themselves state.
  EXPECT_EQ(getMaxLevelConfig(GOLDMINE_TYPE)->level, config::getBuildingConfig(GOLDMINE_TYPE, 1).max_level);
}

TEST_F(InfoPanels, ABuildingsPanelHoldsItsThreeSheetsUntilItCloses) {
  const objData& barracks = put(BARRACKS_TYPE, 2, {10, 10});
  showHome();
  std::vector<std::string> sheets;
  for (const char* sheet :
       {"ui/building_command/building_info.plist", "ui/hero/hero_info.plist", "ui/interface/interface.plist"})
    sheets.push_back(g_res_prefix + sheet);
  // Reads one counter for the three sheets in order. The second argument is added to each, which
  // turns a reading taken now into the value expected later.
  const auto counts = [&](int (*count)(std::string_view), int more) {
    std::vector<int> found;
    for (const std::string& sheet : sheets) found.push_back(count(sheet) + more);
    return found;
  };
  // Must be read before the panel opens. The counters are compared by their growth, so what the
  // village has already requested does not matter.
  const std::vector<int> asked = counts(resmng::plistCount, 1), returned = counts(resmng::plistReturns, 1);
  open(to::BuildingInfo{barracks.id});
  // Exactly one request for each sheet; a second one would need a second return at closing.
  EXPECT_EQ(counts(resmng::plistCount, 0), asked);
  press("closeButton");
  EXPECT_FALSE(screen);
  EXPECT_EQ(counts(resmng::plistReturns, 0), returned);
}

// The panel asks the server for the castle's troops and shows its body only when the answer is in.
TEST_F(InfoPanels, TheCastleWaitsForItsTroopsAndASecondAnswerReplacesTheFirst) {
  const objData& castle = put(ALLIANCE_CASTLE_TYPE, 1, {10, 10});
  showHome();
  // Drops what was sent while the village was shown, so that the next look finds the panel's
  // request alone.
  takeSent();
  // Keeps the node, which the test removes by hand further down.
  Node* panel = openScreen(to::BuildingInfo{castle.id});
  EXPECT_THAT(takeSentIds(), ElementsAre(C2S_BUILDINGS_SEARCH_CASTLE_ARMY));
  EXPECT_FALSE(shows(obj(castle).configData->description));

  const int archer = config::getArmyConfigID(ARMY_ARCHER, 2);
  receive(CastleArmyReply{{{archer, 3}}});
  EXPECT_TRUE(shows("3 x"));
  receive(CastleArmyReply{{{archer, 4}}});
  EXPECT_FALSE(shows("3 x"));
  // The second answer stands alone: 4 of 10, where adding it to the first would have made 7.
  EXPECT_TRUE(shows(text("ui_building_info_attr_troop_capacity", 4, 10)));

  panel->remove();
  frames(1);
  // This answer comes after the panel is gone. Nothing is checked but that handling it does no
  // harm.
  receive(CastleArmyReply{});
}

TEST_F(InfoPanels, AStoragesPictureFillsInQuarters) {
  objData& storage = put(GOLDSTROAGE_TYPE, 1, {10, 10});
  showHome();
  // fillLevel() takes the amount from the building and the room from the row given, so a copy with
  // room for 1000 makes the shares easy to read.
  BuildingRow shown = *obj(storage).configData;
  shown.max_stored.gold = 1000;
  // The share goes to the nearest quarter, and a tie goes up: 600 of 1000 is nearer to 50 than to
  // 75, while 625 lies midway and gives 75. Above full it stays at 100.
  for (const auto& [stored, level] : {std::pair{0, 0}, {600, 50}, {625, 75}, {1000, 100}, {1400, 100}}) {
    storage.gold_stored = stored;
    EXPECT_EQ(fillLevel(obj(storage), shown), level) << stored;
  }

  // A store beyond its room shows the full picture, the fullest that there is.
  storage.gold_stored = 2 * obj(storage).configData->max_stored.gold.value_or(0);
  open(to::BuildingInfo{storage.id});
  EXPECT_TRUE(shows(fmt::format("{}/wait/layer2_capacity100_0_0001.png", obj(storage).configData->res)));
}

TEST_F(InfoPanels, EveryBuildingStandsOnTheSamePatchAndAOneTileOneShowsItsFinerPicture) {
  const objData& wall = put(WALL_TYPE, 3, {10, 10});
  const objData& flag = put(WHITE_FLAG, 1, {14, 10});
  const objData& barracks = put(BARRACKS_TYPE, 1, {18, 10});
  const objData& hall = put(TOWNHALL_TYPE, 1, {24, 10});
  showHome();
  // The map behind has patches of its own.
  const auto onPanel = [&](std::string_view frame) {
    // Climbs from the found node to the root; only a node that hangs below the open screen counts.
    for (const Node* node = find(frame); node; node = node->parent()) {
      if (node == screen.get()) return true;
    }
    return false;
  };
  // The wall's picture goes by its level, 3 here, while the flag's has no level in its name.
  for (const auto& [building, frame] : {std::pair{&wall, "portrait/wall_3.png"}, {&flag, "portrait/white_flag.png"}}) {
    open(to::BuildingInfo{building->id});
    EXPECT_TRUE(onPanel(frame)) << frame;
    EXPECT_TRUE(onPanel("grass_3_3.png")) << frame;
  }
  for (const objData* building : {&barracks, &hall}) {
    open(to::BuildingInfo{building->id});
    EXPECT_TRUE(onPanel("grass_3_3.png")) << obj(*building).configData->name;
  }
}

// A town hall's unlock cell shows a building of one or two tiles at 0.8 and the powder barrel at 0.6; the sky lantern
// stands as high as the room over the count, and a picture too big for its scale is made to fit.
TEST_F(InfoPanels, AnUnlockCellScalesABuildingByItsFootprintAndKind) {
  showHome();
  // The room for the picture in one of six cells: 0.893 * 798 / 6 - 33 is about 85.8 wide, and
  // 0.22 * 602 - 28 about 104.4 high.
  constexpr Size kRoom{0.893 * 798 / 6 - 17 - 16, 0.22 * 602 - 28};
  const auto pictureIn = [](int subType) {
    const calc::Allowance entry{.count = 1, .buildingId = config::getBuildingConfig(subType, 1).id};
    // The picture is the cell's first child. It is returned by value as a counted reference, so it
    // outlives the cell, which is freed when this statement ends.
    return createNewObjCellNode(&entry)->children().front();
  };
  for (const auto& [subType, scale] : {std::pair{WALL_TYPE, 0.8}, {MINE_TYPE, 0.8}, {SUPER_BOMB_TYPE, 0.6}}) {
    EXPECT_DOUBLE_EQ(pictureIn(subType)->scaleX(), scale) << subType;
  }
  // The lantern is scaled to the height of the room, not by a fixed factor.
  EXPECT_NEAR(pictureIn(AIR_TRAP_TYPE)->scaledSize().height, kRoom.height, 1e-9);
  for (const int subType : {GOLDMINE_TYPE, ARCHER_TOWER_TYPE, TOWNHALL_TYPE, HUTOFBUILDER_TYPE}) {
    const Size shown = pictureIn(subType)->scaledSize();
    EXPECT_LE(shown.width, kRoom.width + 1e-9) << subType;
    EXPECT_LE(shown.height, kRoom.height + 1e-9) << subType;
    // Fitting may only shrink: up to two tiles wide the scale is at most 0.8, and for anything
    // wider at most 0.55.
    EXPECT_LE(pictureIn(subType)->scaleX(), config::getBuildingConfig(subType, 1).width <= 2 ? 0.8 : 0.55);
  }
}

// A row without any picture shows the stand-in, whose sheet it asks for and gives back with the picture.
TEST_F(InfoPanels, AThumbnailWithoutAPictureHoldsTheStandInsSheet) {
  showHome();
  // The panel is opened only to have a screen to hang the picture on.
  open(to::BuildingInfo{hall.id});
  BuildingRow row = config::getBuildingConfig(BARRACKS_TYPE, 1);
  // A kind far beyond the builder's hut, the rest of the row staying that of a barracks.
  row.sub_type = static_cast<BuildingSubType>(HUTOFBUILDER_TYPE + 900);
  row.res = "";
  const std::string sheet = g_res_prefix + "otherImage/otherImage.plist";
  // Read before the picture is made, since making it is what requests the sheet.
  const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
  Node& picture = screen->add(buildingPicture(row));
  EXPECT_EQ(dynamic_cast<const Sprite&>(*picture.children().front()).frame()->name, "bullet_1.png");
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  // While the picture is alive the sheet is held: requested once, not yet returned.
  EXPECT_EQ(resmng::plistReturns(sheet), returned);
  picture.remove();
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

// A row that no picture can be found for is a fault of the data, which names the row in full.
TEST_F(InfoPanels, ABuildingWithoutAPictureNamesItsRow) {
  BuildingRow row = config::getBuildingConfig(BARRACKS_TYPE, 1);
  row.sub_type = static_cast<BuildingSubType>(HUTOFBUILDER_TYPE + 900);
  row.res = "";
  try {
    buildingPortrait(row, 0, {200, 200});
    // Without this line the test would pass when nothing is thrown.
    ADD_FAILURE() << "a picture was found";
  } catch (const ScriptError& error) {
    EXPECT_EQ(error.what(), config::serializedRow(row));
    // Guards the comparison above, which would also hold if the written-out row said nothing
    // useful. The name is still that of the copied barracks.
    EXPECT_THAT(error.what(), testing::HasSubstr("\"Barracks\""));
  }
}

TEST_F(InfoPanels, ATroopsFactsNameItsSplashAndWhatStarsAdd) {
  ArmyRow troop = config::getArmyConfig(ARMY_BARBARIAN, 1);
  // A missing radius and a radius of 0 both mean a single target; from 0.5 on the fact speaks of a
  // splash.
  for (const auto& [radius, key] : {std::pair{std::optional<double>(), "ui_army_info_range_one"},
                                    {0, "ui_army_info_range_one"},
                                    {0.5, "ui_army_info_range_zoom"}}) {
    troop.damage_range = radius;
    EXPECT_EQ(troopFacts(troop, {})[0][0].value, text(key));
  }

  troop.attack_speed = 1000;
  troop.speed = 1.5;
  // The two bonuses are written differently. A tenth of 1000 is added as the amount 100, while the
  // speed, 1.5 shown as 150, gets its fifth as 20% and not as 30.
  const StarBonus stars[] = {{STAR_EFFECT_DAMAGE_SPEED, 0.1}, {STAR_EFFECT_MOVE_SPEED, 0.2}};
  const std::vector<FactRow> facts = troopFacts(troop, stars);
  EXPECT_EQ(facts[1][1].value + facts[1][1].bonus, "1,000+100");  // Grouped, as amounts are everywhere.
  EXPECT_EQ(facts[2][1].value + facts[2][1].bonus, "150+20%");
}

TEST_F(InfoPanels, AUnitsUpgradeHandsOverThePriceThatItShowed) {
  showHome();
  std::vector<Cost> handed;
  open(to::UnitInfo{.unitType = ARMY_BARBARIAN, .level = 1, .onUpgrade = [&](Cost cost) { handed.push_back(cost); }});
  // Opened after the panel, so the price changes behind its back. The callback must still receive
  // the unsealed price that the player saw.
  seals::g_tOpenSealTime[SEAL_RESEARCH_PRICE] = 100;
  press("upgradeButton_");
  EXPECT_THAT(handed, ElementsAre(config::getCostTypeAndVal(config::getArmyConfig(ARMY_BARBARIAN, 2).upgrade_cost)));
}

// Both a troop and a spell are tried, because their panels bring different sheets.
TEST_F(InfoPanels, AUnitsPanelGivesBackTheSheetsThatItBrought) {
  showHome();
  const struct {
    int unit;
    std::vector<std::string> sheets;
  } cases[]{{ARMY_BARBARIAN,
             {"ui/building_command/building_info.plist", "ui/interface/interface.plist", "ui/friends/friends.plist"}},
            {ARMY_SPELL_LIGHTNING, {"ui/building_command/building_info.plist", "ui/hero/hero_info.plist"}}};
  for (const auto& [unit, sheets] : cases) {
    // A fresh reading at each call, of whichever counter is passed in.
    const auto counts = [&](int (*count)(std::string_view)) {
      std::vector<int> found;
      for (const std::string& sheet : sheets) found.push_back(count(g_res_prefix + sheet));
      return found;
    };
    const auto plusOne = [](std::vector<int> found) {
      for (int& count : found) ++count;
      return found;
    };
    const std::vector<int> asked = counts(resmng::plistCount), returned = counts(resmng::plistReturns);
    open(to::UnitInfo{.unitType = unit, .level = 1});
    EXPECT_EQ(counts(resmng::plistCount), plusOne(asked)) << unit;
    // Nothing may be returned while the panel still shows pictures from these sheets.
    EXPECT_EQ(counts(resmng::plistReturns), returned) << unit;
    press("backButton_");
    // Opened directly, the panel has no list to go back to, so its back button closes the screen.
    EXPECT_FALSE(screen) << unit;
    EXPECT_EQ(counts(resmng::plistReturns), plusOne(returned)) << unit;
  }
}

// Lists the bars of each spell in order, with the price last, and checks on the way that the
// figures of each bar fit together.
TEST_F(InfoPanels, EachSpellHasTheBarsOfItsEffect) {
  const auto typesOf = [](int spell) {
    std::vector<AttrBarType> types;
    for (const Attribute& bar : unitAttributes(config::getArmyConfig(spell, 1), &config::getArmyConfig(spell, 2))) {
      // These are expectations rather than assertions because a fatal assertion cannot stand in a
      // function that returns a value.
      EXPECT_GT(bar.current, 0);
      EXPECT_GE(bar.next, bar.current);
      // The present figure, the next level's and the maximum must not fall in that order, or the
      // bar would run past its end.
      EXPECT_GE(bar.maximum, bar.next);
      types.push_back(bar.type);
    }
    return types;
  };
  constexpr AttrBarType kPrice = ARMY_ATTR_BAR_TRAINNING_ELIXIR;
  EXPECT_THAT(typesOf(ARMY_SPELL_LIGHTNING), ElementsAre(ARMY_ATTR_BAR_DAMAGE_SECOND, kPrice));
  EXPECT_THAT(typesOf(ARMY_SPELL_CURE), ElementsAre(ARMY_ATTR_BAR_CURE_SECOND, kPrice));
  EXPECT_THAT(typesOf(ARMY_SPELL_WILD), ElementsAre(BUILDING_ATTR_BAR_WILD, BUILDING_ATTR_BAR_WILD_DAMAGE, kPrice));
  EXPECT_THAT(typesOf(ARMY_SPELL_JUMP), ElementsAre(BUILDING_ATTR_BAR_JUMP, kPrice));
}

// Repeats the layout check in each edition, whose facts hold for as long as the test object lives.
class AttributeTexts : public TestPanels, public testing::WithParamInterface<int> {
 protected:
  ScopedPlatformFacts edition{{.channel = GetParam()}};
};

// Each figure of our buildings, troops and spells reads at the bar's 18 points, and ends, with what stars add to it,
// inside the trough.
TEST_P(AttributeTexts, EveryFigureOfOurDataKeepsItsSizeInsideTheTrough) {
  std::vector<Attribute> attributes;
  for (const BuildingRow& row : config::buildings()) {
    // Null at the highest level, which has no upgrade to show.
    const BuildingRow* next = global::building_level_config(row.sub_type, row.level + 1);
    if (!next) continue;
    for (const Attribute& gain : upgradeAttributes(row, *next)) {
      attributes.push_back(gain);
      attributes.push_back({gain.type, gain.maximum, gain.maximum});  // The fullest that a building's facts show.
    }
  }
  for (const ArmyRow& unit : config::army_config()) {
    // The army table has other rows too, which are passed over here.
    if (!isTroopType(unit.type_id) && !isSpellType(unit.type_id)) continue;
    // Each unit is taken twice: as its facts alone and, if it has a next level, with the gain of
    // the upgrade.
    std::ranges::copy(unitAttributes(unit, nullptr), std::back_inserter(attributes));
    if (const ArmyRow* next = config::army_config().find(unit.next_lv_id)) {
      std::ranges::copy(unitAttributes(unit, next), std::back_inserter(attributes));
    }
  }
  const StarBonus stars[] = {
      {STAR_EFFECT_DAMAGE_VALUE, 0.125}, {STAR_EFFECT_DEFENSE_VALUE, 0.125}, {STAR_EFFECT_HEALTH_POINT, 0.125}};

  for (const Attribute& attribute : attributes) {
    AttributeBar& bar = scene().add(getAttrBar(AttributeBars::kBarSize, attribute));
    // Stars are added only to bars without a gain, as both would follow the figure.
    if (!attribute.next) bar.addStarAttrLabel(stars);
    const Label* words = nullptr;
    const ProgressBar* trough = nullptr;
    // The bar does not hand out its parts, so the label and the trough are picked from its
    // children by type.
    for (const Ref<Node>& child : bar.children()) {
      if (const auto* text = dynamic_cast<const Label*>(child.get())) words = text;
      if (const auto* fills = dynamic_cast<const ProgressBar*>(child.get())) trough = fills;
    }
    ASSERT_TRUE(words && trough);
    // Names the figure in any failure, as the loop runs over the whole data.
    SCOPED_TRACE(words->text());
    // Text that had been shrunk to fit would report a smaller size here.
    EXPECT_EQ(words->layout().textSize, 18);
    double end = words->worldBounds().right();
    // A star bonus is a child of the figure's label and stands beside it, so the text ends at
    // whichever edge lies farthest right.
    for (const Ref<Node>& bonus : words->children()) end = std::max(end, bonus->worldBounds().right());
    EXPECT_LE(end, trough->worldBounds().right());
    // Leaves the scene empty for the next bar, so that they do not pile up.
    bar.remove();
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, AttributeTexts, testing::Values(1, 7));

}  // namespace
}  // namespace stockade
