/*
 * Opens the VIP trial popup on a test stage, checks its texts and picture, taps its button, and
 * checks that a subscribed listener heard the guide event and that the popup's layer is gone.
 */
#include <gmock/gmock.h>

#include <vector>

#include "config/text.h"
#include "screens/tutorial/vip_trial.h"
#include "session/listeners/tutorial.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/dialogs/apply_popup.h"

namespace stockade {
namespace {

// Hears what the popup tells the target guide.
struct HeardGuide : TutorialListener {
  void AchieveTargetGuide(const TargetGuideReport& report) override { heard.push_back(report.event); }

  std::vector<TargetGuideEvent> heard;
  // Declared after heard, so the vector exists before an event can arrive and outlives the
  // subscription.
  Subscription subscription = Listeners<TutorialListener>::add(*this);
};

class VipTrialTest : public testing::Test, public TestStage {
 protected:
  HeardGuide guide;
};

TEST_F(VipTrialTest, TheTrialsButtonTellsTheGuideAndThePopupGoes) {
  openVipTrial();
  frames(1);
  EXPECT_TRUE(shows(text("guidemanager_receive_one_hour")));
  EXPECT_TRUE(shows("vip/vip_silver_word2.png"));
  EXPECT_TRUE(shows(text("guidemanager_try_time")));
  if (const char* folder = std::getenv("STOCKADE_SHOTS")) shot(std::filesystem::path(folder) / "vip_trial.png");

  tap("vip/vip_button_experience.png");
  frames(1);
  // Exactly one event: a second report would fail too.
  EXPECT_THAT(guide.heard, testing::ElementsAre(TARGET_GUIDE_APPLY_VIP));
  EXPECT_FALSE(ui_apply_layer_t::g_layer);
}

}  // namespace
}  // namespace stockade
