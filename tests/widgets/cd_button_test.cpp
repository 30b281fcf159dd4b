#include "widgets/controls/cd_button.h"

#include <gtest/gtest.h>

#include "tests/support/widgets/test_stage.h"

namespace stockade {
namespace {

constexpr double kOwnSeconds = 600;

class CdButton : public testing::Test, protected TestStage {
 protected:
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
  button.setBtnEnabled(false);
  play(kOwnSeconds);
  EXPECT_FALSE(button.enabled());  // No late completion turns it on again.
  button.clearCd();
  button.setBtnVisible(true);
  tapIt(button);
  EXPECT_EQ(taps, 1);
}

TEST_F(CdButton, ShowsEveryCountOnAPlateAsWideAsTheNumber) {
  ui_cd_button_t& button = make(std::nullopt, "home_icon_2/smallItemGround.png");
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
