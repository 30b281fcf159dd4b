/*
 * Builds small interface pieces and star bonuses against real config tables and checks what they
 * show or return: texts, world bounds, child nodes and sheet counts. Each test first makes a
 * `TestStage`, then either adds pieces to its scene and reads them back through the stage, or
 * looks at a piece's children directly. Two of the tests set `global::homeData` beforehand, as the
 * star sums and the unit levels are read from it. Pieces are told apart by picture name, by type
 * and by place among the children, so a change to the order of a badge's children breaks these
 * tests even where it looks the same.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/tables/heroes.h"
#include "config/text.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "session/village/home.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/pieces/attribute_bar.h"
#include "widgets/pieces/badges.h"
#include "widgets/pieces/unit_grid.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

using testing::ElementsAre;

TEST(StarBonus, BlessingsCountByTheirPlaceAndOnlyBesideStarData) {
  TestStage stage;
  const WishRow& wish = *global::getWishConfigByTypeAndLv(1, 10);
  global::homeData.tWish[1] = {1, wish.id};
  // An id of -1 in the second place is expected to add nothing: the effects checked at 0 below
  // stay 0 beside it.
  global::homeData.tWish[2] = {2, -1};
  const double damage = *wish.effect[0].nValue;
  EXPECT_EQ(getAttrByTy(STAR_EFFECT_DAMAGE_VALUE), damage);
  // The second effect of the wish counts towards speed with its sign turned, unlike the damage
  // above.
  EXPECT_EQ(getAttrByTy(STAR_EFFECT_DAMAGE_SPEED), -*wish.effect[1].nValue);
  for (const int effect : {0, 2, 3, 5, 6}) EXPECT_EQ(getAttrByTy(effect), 0) << effect;

  const StarBonus stars[] = {{STAR_EFFECT_DAMAGE_VALUE, 0.25}};
  EXPECT_EQ(getStarAttrByType(stars, STAR_EFFECT_DAMAGE_VALUE), 0.25 + damage);
  // Without star data the sum is 0, not `damage`, although the blessing is still set.
  EXPECT_EQ(getStarAttrByType({}, STAR_EFFECT_DAMAGE_VALUE), 0);
}

TEST(AttributeBar, ShowsAGainOrWhatStarsAdd) {
  TestStage stage;
  // The return type is spelled out because a plain lambda would return by value, and the bounds
  // read later must be those of the bar in the scene.
  const auto add = [&](const Attribute& attribute) -> AttributeBar& {
    return stage.scene().add(getAttrBar(Size{470, 50}, attribute));
  };
  const AttributeBar& hitPoints = add({ARMY_ATTR_BAR_HITPOINT, 100, 200, 140});
  // In doubles 0.29 * 100 is 28.999999999999996, so a text that cut the fraction off would read
  // 28%. The figures must be rounded to give 29% and a gain of 35 - 29 = 6.
  add({BUILDING_ATTR_BAR_WILD, 0.29 * 100, 100, 0.35 * 100});
  EXPECT_THAT(stage.texts(), testing::IsSupersetOf({"Hit points: 100 + 40", "Speed boost: 29% + 6%"}));
  // The text at 18 points; the icon at 0.8 of 50 by 51, its middle 30 from the bar's left edge.
  EXPECT_EQ(dynamic_cast<const Label&>(*stage.find("Hit points: 100 + 40")).style().size, 18);
  const Rect icon = stage.find("home_icon_2/HP.png")->worldBounds();
  EXPECT_NEAR(icon.center().x - hitPoints.worldBounds().x, 30, 0.01);
  EXPECT_NEAR(icon.width, 40, 0.01);
  EXPECT_NEAR(icon.height, 40.8, 0.01);
  // The node takes 0.9 of the height given; the trough keeps its own size, a seventh of the way in, its middle at 43 %
  // of the node's height, level with the icon; the text starts twice as far in, 12 above that middle.
  const Rect node = hitPoints.worldBounds();
  EXPECT_NEAR(node.height, 45, 0.01);
  // The trough is found by its type among the bar's direct children; one nested deeper would give
  // null and stop the test at the assertion below.
  const auto* trough = [&]() -> const ProgressBar* {
    for (const Ref<Node>& child : hitPoints.children()) {
      if (const auto* bar = dynamic_cast<const ProgressBar*>(child.get())) return bar;
    }
    return nullptr;
  }();
  ASSERT_TRUE(trough);
  const Rect bar = trough->worldBounds();
  EXPECT_NEAR(bar.width, 390, 0.01);
  EXPECT_NEAR(bar.height, 27, 0.01);
  EXPECT_NEAR(bar.x - node.x, 0.15 * 470, 0.01);
  EXPECT_NEAR(bar.center().y - node.y, 0.43 * 45, 0.01);
  EXPECT_NEAR(icon.center().y, bar.center().y, 0.01);
  const Rect words = stage.find("Hit points: 100 + 40")->worldBounds();
  // Twice 0.15 of 470 is 141 from the node's left edge, where the trough begins at 70.5.
  EXPECT_NEAR(words.x - node.x, 2 * 0.15 * 470, 0.01);
  // World y grows upwards, so a positive difference puts the text above the trough's middle.
  EXPECT_NEAR(words.center().y - bar.center().y, 12, 0.01);

  const StarBonus stars[] = {
      {STAR_EFFECT_DAMAGE_VALUE, 0.125}, {STAR_EFFECT_DEFENSE_VALUE, 0}, {STAR_EFFECT_HEALTH_POINT, 0.15}};
  EXPECT_EQ(add({ARMY_ATTR_BAR_DAMAGE_SECOND, 1, 2}).addStarAttrLabel(stars)->text(), "+12.5%");
  EXPECT_EQ(add({BUILDING_ATTR_BAR_HITPOINT, 1, 2}).addStarAttrLabel(stars)->text(), "+15%");
  // A bonus of 0 gives no label at all, rather than "+0%".
  EXPECT_FALSE(add({BUILDING_ATTR_BAR_DEFENSE_VALUE, 1, 2}).addStarAttrLabel(stars));
  // None of the three bonuses belongs to curing, so here too there is no label.
  EXPECT_FALSE(add({ARMY_ATTR_BAR_CURE_SECOND, 1, 2}).addStarAttrLabel(stars));
}

// The grey-capable square is one picture stretched whole, at the size of the one that keeps its rim.
TEST(LevelBadge, TheGreyCapableSquareIsStretchedWholeWhereTheOtherKeepsItsRim) {
  TestStage stage;
  const Ref<LevelBadge> plain = getLevelNode(3);
  const Ref<LevelBadge> greyable = getGrayLevelNode(3);
  // The first pair names its type, which the braced pairs after it take on.
  for (const auto& [one, other] : {std::pair{plain->plateBounds().x, greyable->plateBounds().x},
                                   {plain->plateBounds().y, greyable->plateBounds().y},
                                   {plain->plateBounds().width, greyable->plateBounds().width},
                                   {plain->plateBounds().height, greyable->plateBounds().height}})
    EXPECT_NEAR(one, other, 1e-9);
  const auto isNineSlice = [](const LevelBadge& badge) {
    return std::ranges::any_of(badge.children(),
                               [](const Ref<Node>& child) { return dynamic_cast<NineSlice*>(child.get()); });
  };
  EXPECT_TRUE(isNineSlice(*plain));
  EXPECT_FALSE(isNineSlice(*greyable));
}

// A hero's level of two digits stays inside the points of its star, and the star keeps to the corner of the icon that
// a one-digit level's fills.
TEST(LevelBadge, ALongLevelGrowsItsPlateAwayFromTheCorner) {
  TestStage stage;
  // Puts a badge with its bottom right corner at (500, 300) and returns the bounds of its first
  // child, the plate, and of its last, the number.
  const auto place = [&](Ref<LevelBadge> badge) -> std::pair<Rect, Rect> {
    Node& shown = stage.scene().add(std::move(badge), {500, 300}, anchor::kBottomRight);
    return {shown.children().front()->worldBounds(), shown.children().back()->worldBounds()};
  };
  struct Case {
    Ref<LevelBadge> one;
    Ref<LevelBadge> two;
    double share;  // Of the plate's width that its number may take.
  };
  for (Case& badges :
       std::vector<Case>{{getHeroLevelNode(7), getHeroLevelNode(70), 0.55}, {getLevelNode(7), getLevelNode(12), 0.8}}) {
    const auto [shortPlate, shortNumber] = place(badges.one);
    const auto [plate, number] = place(badges.two);
    // A number 22 wide needs a star of at least 22 / 0.55 = 40, but a square of only 22 / 0.8 =
    // 27.5.
    EXPECT_GE(plate.width, number.width / badges.share - 0.01);
    EXPECT_GE(plate.width, shortPlate.width);
    // Both badges hang from the same corner, so an equal right edge and an equal bottom mean that
    // the longer one grew to the left and upwards.
    EXPECT_NEAR(plate.right(), shortPlate.right(), 0.01);
    EXPECT_NEAR(plate.y, shortPlate.y, 0.01);
  }
}

TEST(LevelBadge, AUnitsSquareIsSlicedWithItsNumberAPointLeftOfAHerosStar) {
  TestStage stage;
  const Ref<LevelBadge> unit = getLevelNode(3);
  const Ref<LevelBadge> hero = getHeroLevelNode(3);
  ASSERT_EQ(unit->children().size(), 2U);
  const auto* square = dynamic_cast<const NineSlice*>(unit->children().front().get());
  ASSERT_TRUE(square);
  EXPECT_EQ(square->size(), (Size{30, 30}));
  // A scale of 1 shows that the 30 by 30 comes from slicing, not from stretching the picture.
  EXPECT_EQ(square->scaleX(), 1);
  EXPECT_EQ(square->position(), (Point{20, 10}));
  EXPECT_EQ(unit->children().back()->position(), (Point{19, 10}));
  EXPECT_EQ(hero->children().front()->position(), (Point{20, 10}));
  EXPECT_EQ(hero->children().back()->position(), (Point{20, 10}));
}

TEST(UnitGrid, SortsFillsUpWithHeroesAndRedrawsOnlyWhatChanges) {
  TestStage stage;
  global::homeData.armyLevel[ARMY_GIANT] = 3;
  const std::vector<ShownUnits> heroes{{ARMY_ATK_HERO, 1, 40}, {ARMY_DEF_HERO, 1, 50}};
  auto& grid = stage.scene().add<ui_soldier_list_layer_t>(std::vector<ShownUnits>{{ARMY_GIANT, 5}, {ARMY_ARCHER, 7}},
                                                          UnitGridOptions{3, true, kBattleSlots, heroes});
  // The archers come first though given second, and show level 1 as no level was set for them. Two
  // kinds of troops leave one of the three slots free, so the first hero fills it and the second,
  // of level 50, is left out.
  EXPECT_THAT(stage.texts(), ElementsAre("x7", "1", "x5", "3", "x1", "40"));

  // Held weakly, so that it tells whether the label outlives the reset; a strong reference would
  // itself keep the label alive.
  const Weak<Node> archers = stage.find("x7");
  grid.resetList({{ARMY_GIANT, 4}, {ARMY_ARCHER, 7}});
  EXPECT_TRUE(archers);
  // The new list brings no heroes, and those given at the start do not come back, yet the grid
  // keeps its three children.
  EXPECT_THAT(stage.texts(), ElementsAre("x7", "1", "x4", "3"));
  EXPECT_EQ(grid.children().size(), 3);
}

TEST(UnitGrid, GivesItsSheetBackWhenItGoes) {
  TestStage stage;
  const std::string sheet = g_res_prefix + "ui/settleCount/unit_bg.plist";
  // The counts may already hold what earlier tests asked for, so the checks compare against these
  // starting figures rather than against 0.
  const int asked = resmng::plistCount(sheet), returned = resmng::plistReturns(sheet);
  auto& grid = stage.scene().add<ui_soldier_list_layer_t>(std::vector<ShownUnits>{{ARMY_ARCHER, 7}}, UnitGridOptions{});
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  EXPECT_EQ(resmng::plistReturns(sheet), returned);
  // Removed while the stage still stands, so that the return counted next comes from the grid's
  // own going and not from the scene being torn down.
  grid.remove();
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

}  // namespace
}  // namespace stockade
