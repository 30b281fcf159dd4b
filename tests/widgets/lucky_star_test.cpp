/*
 * Tests how lucky stars are written, drawn and explained, and how their picture sheets are
 * borrowed. The text tests turn ratios into percent labels. The popup tests open a StarInfoPopup
 * over a node of the scene and follow it until it closes. The sheet tests read the loader's
 * running counters, plistCount for asks and plistReturns for returns, before and after a star or a
 * StarSheets takes and gives back a sheet.
 */
#include <gmock/gmock.h>

#include "foundation/diagnostics/log.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/lucky_star.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

class LuckyStars : public testing::Test, protected TestStage {
 protected:
  // A star with values that are easy to find on screen: level 2, 20 of 120 experience and a ratio
  // of 0.05, shown as +5%. A test changes just what it is about.
  LuckyStarInfo info(std::string name, int id = 1) const {
    return {.name = std::move(name),
            .level = 2,
            .curExp = 20,
            .maxExp = 120,
            .effectType = 1,
            .effectRatio = 0.05,
            .id = id};
  }
};

TEST(StarBonusText, IsWholeOrHasOneDecimalAndAlwaysAPlus) {
  // The sign of the ratio is dropped, so -0.05 reads +5%. The decimal goes when the rounded tenth
  // is zero: 0.0999999 is 9.99999 percent and reads +10%, not +10.0%.
  for (const auto& [ratio, shown] :
       {std::pair{0.07, "+7%"}, std::pair{-0.05, "+5%"}, std::pair{0.025, "+2.5%"}, std::pair{0.29, "+29%"},
        std::pair{0.0075, "+0.8%"}, std::pair{0.0, "+0%"}, std::pair{0.0999999, "+10%"}, std::pair{0.1225, "+12.2%"},
        // True halves fall to the even tenth, as "%.1f" writes them; a half that a sum carries over goes up.
        std::pair{-0.0125, "+1.2%"}, std::pair{-0.0625, "+6.2%"}, std::pair{0.0145, "+1.5%"},
        std::pair{0.035, "+3.5%"}}) {
    EXPECT_EQ(starBonusText(ratio), shown) << ratio;
  }
}

TEST(WholePercentRaise, DropsTheFractionButNotForNoise) {
  // The fraction is cut off, not rounded: 12.5 gives 12 and 0.5 gives 0. A value within floating
  // point noise of a whole number counts as that number, so 6.999999999999999 gives 7 and not 6.
  for (const auto& [percent, whole] : {std::pair{6.999999999999999, 7}, std::pair{12.5, 12}, std::pair{0.5, 0},
                                       std::pair{10.999999999999998, 11}, std::pair{-3.0000000000000004, -3}}) {
    EXPECT_EQ(wholePercentRaise(percent), whole) << percent;
  }
}

// The label beside an attribute reads a raise as the star's own box does, whatever noise its sum carries.
TEST_F(LuckyStars, TheRaiseBesideAnAttributeReadsAsTheStarsOwnLabel) {
  // In doubles 0.1 + 0.2 is slightly more than 0.3, and the label must still read +30%.
  for (const auto& [ratio, shown] :
       {std::pair{0.07, "+7%"}, std::pair{0.1 + 0.2, "+30%"}, std::pair{0.125, "+12.5%"}}) {
    const StarBonus stars[] = {{STAR_EFFECT_DAMAGE_VALUE, ratio}};
    Node& attribute = scene().add(make<Node>(Size{80, 20}), {100, 100});
    const Label* raise = addExtLuckyStarAttrLabel(attribute, stars, STAR_EFFECT_DAMAGE_VALUE);
    ASSERT_NE(raise, nullptr);
    EXPECT_EQ(raise->text(), shown) << ratio;
  }
  // With no stars there is no raise to write, so the result is null and a caller has to check it.
  EXPECT_EQ(addExtLuckyStarAttrLabel(scene(), {}, STAR_EFFECT_DAMAGE_VALUE), nullptr);
}

TEST(StarFrames, ComeFromThePartOfTheIconBeforeItsFirstDot) {
  EXPECT_EQ(starStillFrame("lucky_star_4.plist"), "lucky_star_4_001.png");
  EXPECT_EQ(starStillFrame("lucky_star_4"), "lucky_star_4_001.png");
  // Only the part before the first dot counts, so "a.b.c" gives "a"; a name without a dot is taken
  // whole.
  EXPECT_EQ(starStillFrame("a.b.c"), "a_001.png");
}

TEST_F(LuckyStars, AnimateEveryPictureOfTheirSheet) {
  EXPECT_EQ(luckyStarFrames("lucky_star_2.plist").frames.size(), 8u);
  // An unknown sheet gives an animation without pictures, so callers must be ready for an empty
  // list.
  EXPECT_TRUE(luckyStarFrames("no_such_star.plist").frames.empty());
}

// A star's picture asks the counted loader for its sheet under "effects/" and gives it back when it goes, apart from
// what its screen holds; a sheet that is not there is reported.
TEST_F(LuckyStars, AStarsPictureHoldsItsSheetWhileItIsShown) {
  const std::string sheet = starSheetOf("lucky_star_2.plist");
  // Both numbers only count upwards: a return raises the second and leaves the first. The sheet is
  // balanced when both have grown by the same amount.
  const auto held = [&] { return std::pair(resmng::plistCount(sheet), resmng::plistReturns(sheet)); };
  const auto [asked, returned] = held();
  Sprite& star = scene().add(createAniByIcon("lucky_star_2.plist"), {100, 100});
  EXPECT_GT(star.width(), 0);
  EXPECT_TRUE(resmng::isPlistLoaded(sheet));
  EXPECT_EQ(held(), std::pair(asked + 1, returned));
  // The reference is not to be used after this; the checks that follow look at the sheet alone.
  star.remove();
  EXPECT_EQ(held(), std::pair(asked + 1, returned + 1));
  createAniByIcon("no_such_star.plist");
  // ElementsAre asks for exactly one report, so the sheets that were found must not have left any.
  EXPECT_THAT(takeMissing(), ElementsAre(HasSubstr("effects/no_such_star.plist")));
}

TEST_F(LuckyStars, ThePopupTogglesForOneStarAndIsReplacedForAnother) {
  Node& first = scene().add(make<Node>(Size{80, 80}), {100, 100});
  Node& second = scene().add(make<Node>(Size{80, 80}), {300, 100});
  StarInfoPopup popup;
  popup.showLuckyStarInfo(scene(), info("Dim Blade"), first);
  EXPECT_TRUE(shows("Dim Blade " + text("vm_building_t_level") + ":2"));
  EXPECT_TRUE(shows(text("astrologyLuckyStarExperience") + ": 20/120"));
  EXPECT_TRUE(shows(text("ui_hero_attribute_damageValue") + ": +5%"));
  popup.showLuckyStarInfo(scene(), info("Clear Shield"), second);
  EXPECT_FALSE(shows("Dim Blade " + text("vm_building_t_level") + ":2"));
  EXPECT_EQ(popup.item(), &second);
  // Asking again for the item whose popup is open closes it and clears item(). Asking for another
  // node, as above, replaces the popup instead.
  popup.showLuckyStarInfo(scene(), info("Clear Shield"), second);
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(popup.item(), nullptr);
}

TEST_F(LuckyStars, ThePopupGoesAfterFiveSecondsOrAtAnyTouchWhichGoesOnBeneath) {
  int tapped = 0;
  // The button covers the whole board, beneath the popup, so it counts a touch that the popup lets
  // through.
  scene().add(make<Button>(kBoard, [&tapped] { ++tapped; }), kBoard.center());
  Node& star = scene().add(make<Node>(Size{80, 80}), {100, 100});
  StarInfoPopup popup;
  popup.showLuckyStarInfo(scene(), info("Dim Blade"), star);
  // 4.9 seconds fall just short of the five and 0.2 more pass them, so the test does not hang on
  // the exact frame.
  play(4.9);
  EXPECT_TRUE(popup.isOpen());
  play(0.2);
  EXPECT_FALSE(popup.isOpen());

  popup.showLuckyStarInfo(scene(), info("Dim Blade"), star);
  engine().input().tap(kBoard.center());
  frames(1);
  EXPECT_FALSE(popup.isOpen());
  EXPECT_EQ(tapped, 1);
}

TEST_F(LuckyStars, TheExperienceStarTellsWhatItGivesAndAStarWithoutBonusNoBonus) {
  Node& star = scene().add(make<Node>(Size{80, 80}), {100, 100});
  StarInfoPopup popup;
  LuckyStarInfo wisdom = info("Wisdom", kExperienceStarId);
  wisdom.AccExp = 30;
  // Type and ratio are optional. Emptied, they must leave out the bonus line, not show it as +0%.
  wisdom.effectType.reset();
  wisdom.effectRatio.reset();
  popup.showLuckyStarInfo(scene(), wisdom, star);
  // The star gives its row's init_exp plus what it has gathered, here 30.
  const int gives = config::star_luck_config().at(kExperienceStarId).init_exp + 30;
  EXPECT_TRUE(shows(text("mergeLuckyStarGetExp", gives)));
  EXPECT_FALSE(shows(text("astrologyLuckyStarExperience") + ": 20/120"));
  // Compared by its beginning, so a bonus line is caught whatever number follows.
  for (const std::string& shown : texts()) EXPECT_FALSE(shown.starts_with(text("ui_hero_attribute_damageValue")));
}

TEST_F(LuckyStars, SheetsFollowTheStarsShownAndGoBackOnce) {
  StarSheets sheets;
  // Three stars need two sheets, as the two dim ones share theirs. The lists are passed by
  // address.
  const std::vector<playerStar> dim{{.Id = 1, .StarLuckId = 1}, {.Id = 2, .StarLuckId = 2}};
  const std::vector<playerStar> radiant{{.Id = 3, .StarLuckId = 151}};
  sheets.updateEffectRes({&dim, &radiant});
  EXPECT_EQ(sheets.marks().size(), 2u);
  sheets.updateEffectRes({&radiant});
  EXPECT_FALSE(sheets.holds(starSheetOf("lucky_star_1.plist")));
  EXPECT_TRUE(sheets.holds(starSheetOf("lucky_star_4.plist")));
  const std::vector<playerStar> none;
  sheets.updateEffectRes({&none});
  // A mark stays after its sheet goes back and turns to false, so the two sheets are still listed
  // though neither is held.
  EXPECT_THAT(sheets.marks(), ElementsAre(Pair(starSheetOf("lucky_star_1.plist"), false),
                                          Pair(starSheetOf("lucky_star_4.plist"), false)));
}

// A sheet given back alone is given back only by a screen that holds it, and is asked for again when its star shows
// again.
TEST_F(LuckyStars, ASheetGivenBackAloneIsAskedForAgainWhenItsStarShows) {
  const StarRow& dim = config::star_luck_config().at(1);
  const std::string sheet = starSheetOf(dim.icon);
  const int before = resmng::plistCount(sheet);
  StarSheets sheets;
  // Giving back what this screen does not hold does nothing and leaves no mark.
  sheets.unloadEffectRes(dim);
  EXPECT_TRUE(sheets.marks().empty());
  sheets.addEffectRes(dim);
  // The second add finds the sheet held and does not ask again, so the count grows by one.
  sheets.addEffectRes(dim);
  EXPECT_EQ(resmng::plistCount(sheet), before + 1);
  sheets.unloadEffectRes(dim);
  sheets.unloadEffectRes(dim);
  EXPECT_THAT(sheets.marks(), ElementsAre(Pair(sheet, false)));
  const std::vector<playerStar> shown{{.Id = 1, .StarLuckId = dim.id}};
  sheets.updateEffectRes({&shown});
  EXPECT_TRUE(sheets.holds(sheet));
  // The sheet had gone back, so showing its star asks a second time; the returns between do not
  // lower this count.
  EXPECT_EQ(resmng::plistCount(sheet), before + 2);
}

}  // namespace
}  // namespace stockade
