#include <gmock/gmock.h>

#include "screens/battle/hud/battle_clock.h"
#include "tests/support/widgets/test_stage.h"

namespace stockade {
namespace {

class Clock : public testing::Test, protected TestStage {
 protected:
  BattleClock& start() {
    BattleClock& clock = scene().add(make<BattleClock>());
    clock.startScouting([] {}, [] {});
    return clock;
  }
  void playFrames(double seconds) { frames(static_cast<int>(seconds * 30)); }
};

// The last three seconds of scouting fly in large; the battle's end takes a figure in flight away with the count-down.
TEST_F(Clock, TheLargeFiguresGoWhenTheCountDownStops) {
  BattleClock& clock = start();
  playFrames(BattleClock::kScoutingSeconds - 3 + 0.2);
  EXPECT_TRUE(shows("battle/countdown_3.png"));
  playFrames(1);
  EXPECT_FALSE(shows("battle/countdown_3.png"));
  EXPECT_TRUE(shows("battle/countdown_2.png"));
  clock.stop();
  frames(1);
  EXPECT_FALSE(shows("battle/countdown_2.png"));
  playFrames(3);
  EXPECT_FALSE(shows("battle/countdown_1.png"));
}

}  // namespace
}  // namespace stockade
