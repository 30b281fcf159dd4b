/*
 * Builds a bar of troops, heroes and spells on a test stage, sends units or taps slots, and checks
 * what the scene shows against what the bar reports. The bar tells its choices through a callback
 * that appends to a vector in the fixture, so a test can compare their order, starting with the
 * choice made during construction. Slots are addressed by index: a troop or spell by its army
 * type, a hero by HERO_START plus its place in the list, counted from 1. Looks are checked by
 * frame name through the stage's sightings.
 */
#include <gmock/gmock.h>

#include "engine/actions/action.h"
#include "engine/controls/button.h"
#include "engine/graphics/sprite.h"
#include "foundation/constants/units.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/battle/hud/deploy_bar.h"
#include "tests/support/widgets/test_stage.h"
#include "tools/sight/sight.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using testing::ElementsAre;

constexpr int kCaptain = 1;  // Of the hero table.

class DeployBar : public testing::Test, protected TestStage {
 protected:
  // The heroes move into the fixture before the bar is made, so the list handed to the bar
  // outlives this call. A second call in the same test would overwrite that list.
  ui_choiceSoldierLayer_t& addBar(const ui_choiceSoldierLayer_t::Army& army, std::vector<tHero> heroes) {
    heroes_ = std::move(heroes);
    return scene().add(make<ui_choiceSoldierLayer_t>(army, heroes_, [this](int index) { chosen.push_back(index); }),
                       kBoard.at(0.5, 0));
  }
  // Counts pictures only, by exact frame name, so a label with the same text would not add to the
  // result.
  static auto countShown(std::string_view frame) {
    return std::ranges::count_if(lookAround(), [frame](const Sighting& seen) {
      return seen.kind == Sighting::Kind::Picture && seen.name == frame;
    });
  }

  // Indices in the order the bar told them; the constructor's own choice comes first whenever the
  // bar has a slot.
  std::vector<int> chosen;

 private:
  std::vector<tHero> heroes_;
};

TEST_F(DeployBar, TroopsHeroesAndSpellsFillSixSlotsAndAnEmptiedOneGreys) {
  auto& bar = addBar({{ARMY_ARCHER, {.type = ARMY_ARCHER, .lv = 1, .count = 3}},
                      {ARMY_BARBARIAN, {.type = ARMY_BARBARIAN, .lv = 1, .count = 1}},
                      {ARMY_GIANT, {.type = ARMY_GIANT, .lv = 1, .count = 2}},
                      {ARMY_SPELL_LIGHTNING, {.type = ARMY_SPELL_LIGHTNING, .lv = 1, .count = 1}}},
                     {{.HeroConfigId = kCaptain}, {.HeroConfigId = kCaptain}});
  frames(1);
  // The barbarians are listed second in the army, yet they are chosen first and told exactly once.
  EXPECT_THAT(chosen, ElementsAre(ARMY_BARBARIAN));  // Told before the bar was even made.
  // Three troops, one spell and two heroes take six of the nine places, so 9 - 6 = 3 stay dashed.
  EXPECT_EQ(countShown("battle/dashed_bg.png"), 3);
  // Both heroes have the same config id, so their slots can only be told apart by their place in
  // the list.
  EXPECT_TRUE(bar.slotButton(HERO_START + 2));
  // In sight the order is troops, heroes, spells, which differs from the order of the indices.
  EXPECT_LT(bar.slotButton(ARMY_GIANT)->x(), bar.slotButton(HERO_START + 1)->x());
  EXPECT_LT(bar.slotButton(HERO_START + 2)->x(), bar.slotButton(ARMY_SPELL_LIGHTNING)->x());

  Button& barbarians = *bar.slotButton(ARMY_BARBARIAN);
  // Endless actions on the button and on its last child never finish by themselves, so a total of
  // zero after the send shows that emptying the slot stopped both.
  barbarians.run(forever(rotateBy(1, 10)));
  barbarians.children().back()->run(forever(rotateBy(1, 10)));
  const auto sent = bar.sendSoldier(ARMY_BARBARIAN, 1);
  EXPECT_EQ(barbarians.actionCount() + barbarians.children().back()->actionCount(), 0) << "it stops as it empties";
  EXPECT_TRUE(sent.ok);
  EXPECT_EQ(sent.left, 0);
  EXPECT_TRUE(shows("0x"));
  EXPECT_FALSE(bar.slotButton(ARMY_BARBARIAN)->enabled());
  EXPECT_FALSE(bar.isCanSendSoldier(ARMY_BARBARIAN));
  // A refusal gives -1 as the number left, which keeps it apart from a successful send of the last
  // unit, which gives 0.
  const auto refused = bar.sendSoldier(ARMY_BARBARIAN, 1);
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.left, -1);

  // The lowest index, not the first in sight: spells come before heroes.
  for (const int index : {int{ARMY_ARCHER}, int{ARMY_GIANT}}) {
    while (bar.isCanSendSoldier(index)) bar.sendSoldier(index, 1);
  }
  // The troops are all spent by now, which leaves the spell and the two heroes to choose from.
  ASSERT_TRUE(bar.selectLowestFilled());
  EXPECT_EQ(chosen.back(), ARMY_SPELL_LIGHTNING);
  for (const int index : {int{ARMY_SPELL_LIGHTNING}, HERO_START + 1}) bar.sendSoldier(index, 1);
  EXPECT_TRUE(bar.tip().visible());  // One hero is still to come.
  bar.sendSoldier(HERO_START + 2, 1);
  EXPECT_TRUE(bar.isNoSoldier());
  EXPECT_FALSE(bar.tip().visible());
  EXPECT_FALSE(bar.selectLowestFilled());
}

// A spent troop's level badge greys with its slot; a hero's badge keeps its colours, as it has no grey form.
TEST_F(DeployBar, ASpentHeroKeepsItsBadgeInColour) {
  constexpr int kThirdLevelCaptain = kCaptain + 2;
  auto& bar = addBar({{ARMY_GIANT, {.type = ARMY_GIANT, .lv = 2, .count = 1}}}, {{.HeroConfigId = kThirdLevelCaptain}});
  frames(1);
  bar.sendSoldier(ARMY_GIANT, 1);
  bar.sendSoldier(HERO_START + 1, 1);
  frames(1);
  // Each badge is kept with its grey flag once both units are spent. The match below wants exactly
  // these two in any order, so a missing or doubled badge fails as well.
  std::vector<std::pair<std::string, bool>> badges;
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "home_icon_2/star_bg.png" || seen.name == "home_icon_2/level.png")
      badges.emplace_back(seen.name, dynamic_cast<Sprite&>(*seen.node).grey());
  }
  EXPECT_THAT(badges, testing::UnorderedElementsAre(testing::Pair("home_icon_2/star_bg.png", true),
                                                    testing::Pair("home_icon_2/level.png", false)));
}

// A spent slot's box is the picture itself stretched over the slot and greyed; a live slot's keeps its corners.
TEST_F(DeployBar, ASpentSlotIsItsBoxStretchedAndGreyed) {
  auto& bar = addBar({{ARMY_ARCHER, {.type = ARMY_ARCHER, .lv = 1, .count = 2}},
                      {ARMY_GIANT, {.type = ARMY_GIANT, .lv = 1, .count = 1}}},
                     {});
  bar.sendSoldier(ARMY_GIANT, 1);
  frames(1);
  // Both slots use the same frame name, so a box is assigned to the spent slot by whether its
  // centre lies within these bounds.
  const Rect spent = bar.slotButton(ARMY_GIANT)->worldBounds();
  int boxes = 0;
  for (const Sighting& seen : lookAround()) {
    if (seen.name != "interface/train_box.png") continue;
    ++boxes;
    const auto& box = dynamic_cast<const Sprite&>(*seen.node);
    const Rect bounds = box.worldBounds();
    const bool isSpent = spent.contains(bounds.center());
    EXPECT_EQ(box.grey(), isSpent);
    // A null cast means a plain sprite rather than a nine-slice: the spent slot has the plain one,
    // the live slot the nine-slice.
    EXPECT_EQ(dynamic_cast<const NineSlice*>(&box) == nullptr, isSpent);
    EXPECT_NEAR(bounds.width, spent.width, 0.5);
    EXPECT_NEAR(bounds.height, spent.height, 0.5);
  }
  // Without this count the test would pass even if the loop had found no box at all.
  EXPECT_EQ(boxes, 2);
}

// Every slot starts open to a tap, even one that the army lists with none left; the bar holds its two sheets while it
// lives.
TEST_F(DeployBar, EverySlotStartsEnabledAndTheBarHoldsItsSheets) {
  const std::vector<std::string> sheets{g_res_prefix + "ui/clanIcon/clanIcon.plist",
                                        g_res_prefix + "ui/interface/interface.plist"};
  // The counters may already be above zero from earlier use, so the test compares against these
  // starting values and expects exactly one more of each.
  std::vector<int> asked, returned;
  for (const std::string& sheet : sheets) {
    asked.push_back(resmng::plistCount(sheet));
    returned.push_back(resmng::plistReturns(sheet));
  }
  auto& bar = addBar({{ARMY_ARCHER, {.type = ARMY_ARCHER, .lv = 1, .count = 0}},
                      {ARMY_GIANT, {.type = ARMY_GIANT, .lv = 1, .count = 2}}},
                     {});
  frames(1);
  EXPECT_TRUE(bar.slotButton(ARMY_ARCHER)->enabled());
  bar.slotButton(ARMY_GIANT)->tap();
  bar.slotButton(ARMY_ARCHER)->tap();
  // The first entry is the constructor's choice, which falls on the archers although their count
  // is 0; the other two are the taps.
  EXPECT_THAT(chosen, ElementsAre(ARMY_ARCHER, ARMY_GIANT, ARMY_ARCHER));
  for (std::size_t i = 0; i < sheets.size(); ++i) EXPECT_EQ(resmng::plistCount(sheets[i]), asked[i] + 1) << sheets[i];
  // The bar leaves the scene here and must not be used afterwards; a frame passes before the
  // returns are counted.
  scene().removeChildren();
  frames(1);
  for (std::size_t i = 0; i < sheets.size(); ++i)
    EXPECT_EQ(resmng::plistReturns(sheets[i]), returned[i] + 1) << sheets[i];
}

// A slot is the training box with its unit in the middle and its count on its upper edge; the selection frame covers
// it, and holding it changes nothing of its look.
TEST_F(DeployBar, ASlotIsATrainingBoxThatTheSelectionCoversAndAPressLeavesAlone) {
  auto& bar = addBar({{ARMY_GIANT, {.type = ARMY_GIANT, .lv = 1, .count = 9}}}, {{.HeroConfigId = kCaptain}});
  frames(1);
  EXPECT_EQ(countShown("interface/train_box.png"), 2);
  Button& giants = *bar.slotButton(ARMY_GIANT);
  const Rect slot = giants.worldBounds();
  EXPECT_NEAR(find("9x")->worldBounds().center().y, slot.top(), 1);
  EXPECT_NEAR(find("battle/unit_selected_bg.png")->worldBounds().center().x, slot.center().x, 0.5);
  EXPECT_NEAR(find("battle/unit_selected_bg.png")->worldBounds().width, slot.width, 0.5);

  input().press(slot.center());
  frames(1);
  // Asserted first, since a press that missed the button would also leave the scale at 1.
  ASSERT_TRUE(giants.pressed());
  EXPECT_EQ(giants.pressScale(), 1);
  input().release(slot.center());
}

TEST_F(DeployBar, ABarWithoutUnitsChoosesNothing) {
  auto& bar = addBar({}, {});
  EXPECT_THAT(chosen, testing::IsEmpty());
  EXPECT_TRUE(bar.isNoSoldier());
  EXPECT_FALSE(bar.isCanSendSoldier(ARMY_BARBARIAN));
  // With no slots, all nine places are dashed.
  EXPECT_EQ(countShown("battle/dashed_bg.png"), 9);
}

// Ten types are one more than the nine places, so no dashed place is left and the tip gives the
// text about dragging.
TEST_F(DeployBar, MoreThanNineSlotsScrollAndSayHow) {
  ui_choiceSoldierLayer_t::Army army;
  for (int type = ARMY_BARBARIAN; type < ARMY_BARBARIAN + 10; ++type) army[type] = {.type = type, .lv = 1, .count = 1};
  auto& bar = addBar(army, {});
  EXPECT_EQ(bar.tip().text(), text("chooseSoldierDraggingTips"));
  EXPECT_EQ(countShown("battle/dashed_bg.png"), 0);
}

// When the cards in view run out, the next one chosen comes into view: no troop is dropped from a card unseen.
TEST_F(DeployBar, TheChosenSlotComesIntoView) {
  constexpr int kSlots = 10;
  ui_choiceSoldierLayer_t::Army army;
  for (int type = ARMY_BARBARIAN; type < ARMY_BARBARIAN + kSlots; ++type)
    army[type] = {.type = type, .lv = 1, .count = 1};
  auto& bar = addBar(army, {});
  frames(1);
  const Rect view = bar.worldBounds();
  const int last = ARMY_BARBARIAN + kSlots - 1;
  EXPECT_GT(bar.slotButton(last)->worldBounds().right(), view.right()) << "beyond the bar's end at first";
  // Stops short of the last type, so nine of the ten slots are emptied and only the one beyond the
  // edge can be chosen.
  for (int type = ARMY_BARBARIAN; type < last; ++type) bar.sendSoldier(type, 1);
  ASSERT_TRUE(bar.selectLowestFilled());
  EXPECT_EQ(chosen.back(), last);
  // Gives the bar half a second to bring the slot into view before its edges are compared.
  play(0.5);
  EXPECT_LE(bar.slotButton(last)->worldBounds().right(), view.right());
  EXPECT_GE(bar.slotButton(last)->worldBounds().x, view.x);
}

TEST_F(DeployBar, AChoiceWithNobodyToTellIsAnError) {
  const ui_choiceSoldierLayer_t::Army army{{ARMY_ARCHER, {.type = ARMY_ARCHER, .lv = 1, .count = 1}}};
  const std::vector<tHero> heroes;
  // Made directly, because addBar always supplies a callback. The army has a unit, so there is a
  // choice to tell.
  EXPECT_THAT([&] { make<ui_choiceSoldierLayer_t>(army, heroes, nullptr); },
              testing::ThrowsMessage<ScriptError>(testing::HasSubstr("self.callbackMethod_ should not be nil")));
}

TEST_F(DeployBar, AUnitWithoutAnIconIsAnError) {
  // Static storage lets the lambda use the constant without capturing it, even where it is bound
  // by reference.
  static constexpr int kUnknownType = 50;
  EXPECT_THAT(
      [this] {
        addBar({{kUnknownType, {.type = kUnknownType, .lv = 3, .count = 1}}}, {});
      },
      testing::ThrowsMessage<ScriptError>(
          testing::HasSubstr("createItemNode error, _type:50, _lv:3, _isGray:false, _heroIcon:nil")));
}

}  // namespace
}  // namespace stockade
