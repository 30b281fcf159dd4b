/*
 * Drives a button with a cool-down through virtual time and taps it in its different states. A
 * cool-down starts from a percentage already behind it, swallows taps while it sweeps, and gives
 * the button back at its end or when it is cleared. The fixture counts the taps that get through,
 * so a test that makes several buttons sets the count back to zero between them.
 */
#include "widgets/controls/cd_button.h"

#include <gmock/gmock.h>

#include "tests/support/widgets/test_stage.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr double kOwnSeconds = 600;

class CdButton : public testing::Test, protected TestStage {
 protected:
  // With no seconds the button has no time of its own. The namespace is spelled out below because
  // this method hides the free function of the same name.
  ui_cd_button_t& make(std::optional<double> seconds = kOwnSeconds, std::string background = "") {
    return scene().add(
        stockade::make<ui_cd_button_t>(seconds, ui_cd_button_t::Look{"gemstone_mine/leg.png", std::move(background)},
                                       [this] { ++taps; }),
        kBoard.center());
  }
  void tapIt(ui_cd_button_t& button) {
    input().tap(button.worldBounds().center());
    frames(1);
  }

  int taps = 0;
};

// A cool-down that starts with a share behind it lasts only for the rest.
TEST_F(CdButton, SweepsClockwiseOverWhatIsLeftOfItsTime) {
  // liveAfter is the part of the 600 seconds that remains: at 40 percent 600 * 0.6 = 360, at 75
  // percent 150. At 100 percent nothing remains, yet the button counts as cooling until time next
  // moves.
  struct Case {
    double percent;
    double liveAfter;
  };
  for (const Case c : {Case{0, kOwnSeconds}, Case{40, 360}, Case{75, 150}, Case{100, 0}}) {
    ui_cd_button_t& button = make();
    button.setCdWithPercent(c.percent);
    EXPECT_TRUE(button.isOnCd()) << c.percent;
    EXPECT_EQ(button.sweepPercent(), c.percent);
    tapIt(button);
    EXPECT_EQ(taps, 0);
    // Time stops one second short of the end and then runs 1.1 on, so the two checks lie on either
    // side of it: 359 and 360.1 seconds for the 40 percent case.
    if (c.liveAfter > 1) {
      play(c.liveAfter - 1);
      EXPECT_TRUE(button.isOnCd()) << c.percent;
      EXPECT_GT(*button.sweepPercent(), c.percent);
    }
    play(1.1);
    EXPECT_FALSE(button.isOnCd()) << c.percent;
    EXPECT_FALSE(button.sweepPercent());
    tapIt(button);
    EXPECT_EQ(taps, 1) << c.percent;
    taps = 0;
    button.remove();
  }
}

TEST_F(CdButton, AStartWhileCoolingAndAShortPauseLeaveItsOwnTimeAlone) {
  ui_cd_button_t& button = make(kOwnSeconds, "home_icon_2/smallItemGround.png");
  // The two seconds count for this one cool-down only. The start at 90 percent meets a running one
  // and is ignored, so the sweep stays at 0. Had the 2 replaced the button's own time, the last
  // start would be over long before 599 seconds.
  button.setCdWithTimeAndPercent(2, 0);
  button.setCdWithPercent(90);
  EXPECT_EQ(button.sweepPercent(), 0);
  play(2.1);
  EXPECT_FALSE(button.isOnCd());
  button.setCdWithPercent(0);
  play(kOwnSeconds - 1);
  EXPECT_TRUE(button.isOnCd());
}

TEST_F(CdButton, ClearingEndsTheCoolDownAndNothingFollowsAtItsEnd) {
  ui_cd_button_t& button = make();
  button.setCdWithPercent(0);
  button.setBtnVisible(false);
  play(10);
  button.clearCd();
  EXPECT_FALSE(button.isOnCd());
  EXPECT_TRUE(button.enabled());
  // Ten of the 600 seconds had passed at the clear, so the old end would fall within the next 600.
  // The button is switched off by hand to show whether anything still acts at that moment.
  button.setBtnEnabled(false);
  play(kOwnSeconds);
  EXPECT_FALSE(button.enabled());  // No late completion turns it on again.
  button.clearCd();
  button.setBtnVisible(true);
  tapIt(button);
  EXPECT_EQ(taps, 1);
}

// One picture in every state: held down, it stays as it is.
TEST_F(CdButton, ShowsNoPressEffect) {
  for (const std::string background : {"", "home_icon_2/smallItemGround.png"}) {
    ui_cd_button_t& button = make(kOwnSeconds, background);
    input().press(button.worldBounds().center());
    frames(1);
    EXPECT_TRUE(button.item().pressed()) << background;
    EXPECT_EQ(button.item().pressScale(), 1) << background;
    input().release(button.worldBounds().center());
    EXPECT_EQ(taps, 1) << background;
    taps = 0;
    button.remove();
  }
}

// Its pictures move within it, and a cool-down's coloured copy lies over each where it now stands.
TEST_F(CdButton, ThePicturesMoveWithinItAndTheSweepFollowsThem) {
  ui_cd_button_t& button = make(kOwnSeconds, "home_icon_2/smallItemGround.png");
  Node& content = *find("gemstone_mine/leg.png");
  Node& background = *find("home_icon_2/smallItemGround.png");
  button.setContentSpritePos({20, 30});
  button.setBgSpritePos({25, 35});
  EXPECT_EQ(content.position(), (Point{20, 30}));
  EXPECT_EQ(background.position(), (Point{25, 35}));
  // Both centres are taken after the moves and before the cool-down starts, in world space, so
  // that the overlays can be compared with them whatever their parent is.
  const Point contentAt = content.worldBounds().center();
  const Point backgroundAt = background.worldBounds().center();
  button.setCdWithPercent(0);
  std::vector<Point> overlays;
  for (const Ref<Node>& child : button.item().children()) {
    if (dynamic_cast<const ProgressSprite*>(child.get())) overlays.push_back(child->worldBounds().center());
  }
  EXPECT_THAT(overlays, UnorderedElementsAre(contentAt, backgroundAt));
}

TEST_F(CdButton, ShowsEveryCountOnAPlateAsWideAsTheNumber) {
  ui_cd_button_t& button = make(std::nullopt, "home_icon_2/smallItemGround.png");
  // A count of zero is shown like any other and does not hide the label.
  button.updateCount(0);
  EXPECT_TRUE(shows("0"));
  button.setCdWithPercent(0);  // Without a time of its own it has nothing to sweep.
  EXPECT_FALSE(button.isOnCd());
  button.updateCount(12345);
  EXPECT_TRUE(shows("12345"));
  EXPECT_FALSE(shows("0"));
}

}  // namespace
}  // namespace stockade
