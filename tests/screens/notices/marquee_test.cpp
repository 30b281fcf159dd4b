/*
 * Checks the strip that runs announcements across the home screen, by pushing packets and playing
 * game time. A pushed text first waits in global::marquee_msgs and leaves that queue when the
 * strip takes it as its current label. Whether it is taken depends on global state too: the home
 * has to be loaded and the player in it, with the waiting time over. So a case that wants a text
 * to start at once plays 8.5 seconds first. One case goes round the queue with insertStr2, which
 * puts texts straight on the strip.
 */
#include "screens/notices/marquee.h"

#include <cstdlib>
#include <filesystem>

#include "protocol/account/login_packets.h"
#include "session/account/profile.h"
#include "session/village/home.h"
#include "tests/support/screens/test_home_scene.h"

namespace stockade {
namespace {

class Marquee : public TestHomeScene {
 protected:
  Marquee() {
    // The queue is global and outlives the fixture: the last case here ends with a text still in
    // it.
    global::marquee_msgs.clear();
    enterHome();
  }

  void push(const std::string& words) {
    receive(MarqueeNoticePush{words});
    frames(1);
  }
  // What a text of this label takes to pass.
  static double passage(const Label& label) { return 15 * label.width() / ui_marquee_layer_t::kStrip.width + 15; }

  MarqueeFeed feed;
};

TEST_F(Marquee, ATextWaitsForTheHomeToStandEightSeconds) {
  global::ishomeLoaded = false;
  push("A first announcement");
  ASSERT_TRUE(ui_marquee_layer_t::instance());
  EXPECT_FALSE(ui_marquee_layer_t::instance()->nowMarqueeLabel());
  EXPECT_EQ(global::marquee_msgs.size(), 1u);
  play(8.5);  // The home scene's own call.
  ASSERT_TRUE(ui_marquee_layer_t::instance()->nowMarqueeLabel());
  play(4);
  EXPECT_TRUE(shows("A first announcement"));
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "marquee.png");
  EXPECT_TRUE(global::marquee_msgs.empty());
}

TEST_F(Marquee, TextsFollowOneAnotherAtOneSpeedAndTheStripFadesAfterTheLast) {
  play(8.5);
  push("One");
  push("Another, rather longer than the first one");
  ui_marquee_layer_t& marquee = *ui_marquee_layer_t::instance();
  const Label* first = marquee.nowMarqueeLabel();
  ASSERT_TRUE(first);
  // Taken as a number before time runs, since the label may be gone afterwards; later the pointer
  // is only compared. A label half the strip's width would need 15 * 0.5 + 15 = 22.5 seconds.
  const double firstPassage = passage(*first);
  play(firstPassage - 0.2);
  EXPECT_EQ(marquee.nowMarqueeLabel(), first);
  play(0.4);
  const Label* second = marquee.nowMarqueeLabel();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->text(), "Another, rather longer than the first one");
  // The second label has already run about 0.2 seconds here, so its passage ends about 0.2 seconds
  // into the fade.
  play(passage(*second));
  EXPECT_FALSE(marquee.nowMarqueeLabel());
  EXPECT_TRUE(marquee.isShrinking());
  play(2.1);
  EXPECT_FALSE(marquee.isShrinking());
  EXPECT_FALSE(marquee.isExpanded());
}

TEST_F(Marquee, ATextThatComesDuringTheFadeStartsAtItsEnd) {
  play(8.5);
  push("Before");
  ui_marquee_layer_t& marquee = *ui_marquee_layer_t::instance();
  play(passage(*marquee.nowMarqueeLabel()) + 0.2);
  ASSERT_TRUE(marquee.isShrinking());
  push("During the fade");
  EXPECT_FALSE(marquee.nowMarqueeLabel());
  play(2.1);
  ASSERT_TRUE(marquee.nowMarqueeLabel());
  EXPECT_EQ(marquee.nowMarqueeLabel()->text(), "During the fade");
}

TEST_F(Marquee, TheVariantSendsTextsTogetherOneBehindAnother) {
  ui_marquee_layer_t& marquee = ui_marquee_layer_t::ins();
  EXPECT_EQ(marquee.getAllMarqueeMaxX(), 0);
  marquee.insertStr2("First of two");
  const double firstEnd = marquee.getAllMarqueeMaxX();
  EXPECT_GT(firstEnd, ui_marquee_layer_t::kStrip.width);
  marquee.insertStr2("Second of two");
  EXPECT_GT(marquee.getAllMarqueeMaxX(), firstEnd);
  EXPECT_TRUE(global::marquee_msgs.empty());  // Neither waits in the queue.

  const auto isOnItsWay = [&marquee](std::string_view words) {
    return std::ranges::any_of(marquee.children(), [words](const Ref<Node>& child) {
      const auto* line = dynamic_cast<const Label*>(child.get());
      return line && line->text() == words;
    });
  };
  marquee.reActionTest();
  // Text 19 appears between 35.9 and 36.1 seconds, which fits one text every two seconds with the
  // first at once: 18 * 2 = 36.
  play(35.9);
  EXPECT_TRUE(isOnItsWay("Test announcement 18"));
  EXPECT_FALSE(isOnItsWay("Test announcement 19"));
  play(0.2);
  EXPECT_TRUE(isOnItsWay("Test announcement 19"));
}

TEST_F(Marquee, AwayFromHomeTextsKeepWaitingForTheNextHome) {
  play(8.5);
  global::isInHome = false;
  push("Later");
  EXPECT_FALSE(ui_marquee_layer_t::instance()->nowMarqueeLabel());
  EXPECT_EQ(global::marquee_msgs.size(), 1u);
}

}  // namespace
}  // namespace stockade
