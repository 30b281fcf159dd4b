#include <gmock/gmock.h>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/battle/hud/battle_clock.h"
#include "screens/battle/hud/battle_stars.h"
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

// The scouting's title stands alone until the first tick, which shows 29 and the seconds' unit.
TEST_F(Clock, TheScoutingShowsItsTimeFromTheFirstTick) {
  start();
  frames(1);
  EXPECT_TRUE(shows(text("thirdtySecWarmming")));
  EXPECT_FALSE(shows(std::to_string(BattleClock::kScoutingSeconds)));
  EXPECT_FALSE(shows(text("battleSec")));
  playFrames(1);
  EXPECT_TRUE(shows(std::to_string(BattleClock::kScoutingSeconds - 1)));
  EXPECT_TRUE(shows(text("battleSec")));
}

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

// Counts of 0, 1, 1 and 3: the first star flies at the second report, the third changes nothing, and the fourth sends
// stars 2 and 3 one after the other, 1.2 s each. A count that falls is a fault.
TEST_F(Clock, StarsOfTheBattleFlyInOneAtATimeAndThePercentageFollows) {
  BattleStars& stars = scene().add(make<BattleStars>(), Point{10, 176});
  frames(1);
  EXPECT_TRUE(shows("0%"));
  const auto earned = [this] {
    return static_cast<int>(std::ranges::count(texts(), text("ui_battle_add_star_tips_1")) +
                            std::ranges::count(texts(), text("ui_battle_add_star_tips_2")) +
                            std::ranges::count(texts(), text("ui_battle_add_star_tips_3")));
  };
  stars.updateNewStar(0);
  stars.updatePercentage(57);
  frames(1);
  EXPECT_TRUE(shows("57%"));
  EXPECT_EQ(earned(), 0);
  stars.updateNewStar(1);
  frames(1);
  EXPECT_TRUE(shows(text("ui_battle_add_star_tips_1")));
  stars.updateNewStar(1);
  playFrames(1.3);
  EXPECT_EQ(earned(), 0);
  stars.updateNewStar(3);
  frames(1);
  EXPECT_TRUE(shows(text("ui_battle_add_star_tips_2")));
  EXPECT_FALSE(shows(text("ui_battle_add_star_tips_3")));
  playFrames(1.25);
  EXPECT_TRUE(shows(text("ui_battle_add_star_tips_3")));
  playFrames(1.25);
  EXPECT_EQ(earned(), 0);
  EXPECT_THAT([&stars] { stars.updateNewStar(2); },
              testing::ThrowsMessage<ScriptError>(testing::HasSubstr("invalid _count star")));
}

// A fifth of the board by a tenth: slot i at a sixth of the width times i less 10, an eighth of the height up, its grey
// star standing there at a fifth of its size; the plate, 125 by 85, and the percentage over the middle slot.
TEST_F(Clock, TheStarSlotsAndThePercentageStandWhereTheDisplaysSizeSays) {
  const Point at{10, 176};
  BattleStars& stars = scene().add(make<BattleStars>(), at);
  EXPECT_DOUBLE_EQ(stars.width(), kBoard.width * 0.2);
  EXPECT_DOUBLE_EQ(stars.height(), kBoard.height * 0.1);
  std::vector<Rect> slots;
  const Node* plate = nullptr;
  const Node* percentage = nullptr;
  for (const Ref<Node>& child : stars.children()) {
    if (const auto* sprite = dynamic_cast<const Sprite*>(child.get());
        sprite && sprite->frame() && sprite->scaleX() == 0.2) {
      slots.push_back(sprite->worldBounds());
    } else if (child->width() == 125) {
      plate = child.get();
    } else if (child->width() < 125) {
      percentage = child.get();
    }
  }
  ASSERT_EQ(slots.size(), 3u);
  for (int slot = 1; slot <= 3; ++slot) {
    const Rect& bounds = slots[slot - 1];
    EXPECT_NEAR(bounds.center().x, at.x + stars.width() * slot / 6 - 10, 0.01) << slot;
    EXPECT_NEAR(bounds.y, at.y + stars.height() / 8, 0.01) << slot;
  }
  ASSERT_TRUE(plate && percentage);
  EXPECT_DOUBLE_EQ(plate->height(), 85);
  EXPECT_NEAR(plate->worldBounds().center().x, slots[1].center().x, 0.01);
  EXPECT_NEAR(plate->worldBounds().center().y, at.y + stars.height() * 9 / 16, 0.01);
  EXPECT_NEAR(percentage->worldBounds().center().x, slots[1].center().x, 0.01);
  EXPECT_NEAR(percentage->worldBounds().top(), at.y + stars.height(), 0.01);
}

}  // namespace
}  // namespace stockade
