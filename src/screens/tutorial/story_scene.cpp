/*
 * Fades in a black cover on a repeating timer, then swaps it for a black ground on which the
 * story's lines scroll. The timer drives fadeStep until the clock moves on; showLines then ends
 * the timer and builds the lines and the menu. The story is reported by the scroll's own sequence
 * or by a tap that cuts it short.
 */
#include "screens/tutorial/story_scene.h"

#include <algorithm>

#include "foundation/time/clock.h"
#include "session/account/profile.h"
#include "session/analytics.h"
#include "session/listeners/tutorial.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr int kOpacityStep = 50;
constexpr double kLineSize = 25;
constexpr double kBandShare = 0.3;
constexpr Size kTapArea{1050, 700};
// The tap area covers the lower screen, where the lines rise, and stays clear of the skip in the top corner.
constexpr double kTapAreaHeight = 200;
constexpr int kTapsBeforeHurry = 2;
constexpr int kDialogZ = 100;
constexpr int kScrollTag = 1;

void reportStory() { guide::Achieve(GUIDE_DIALOGUE, StoryScene::kStoryId); }

void askToSkip(Node& story) {
  auto& question = story.add(make<ui_confirm_t>(), kDialogZ);
  question.setContent(text("fresh_guide_skip_content"), 26, COLOR_WHITE);
  question.setButtonLabel(text("fresh_guide_skip_ok"), true, 26);
  question.setButtonLabel(text("iThinkAgain"), false);
  question.setButtonPriority(kTopmostPriority);
  question.setOkCallback([] {
    global::stat_skip_guide();
    Listeners<TutorialListener>::notify(&TutorialListener::SkipFreshGuide);
  });
}

}  // namespace

StoryScene::StoryScene() : startSecond_(gameClock().now()) {
  g_layer = this;
  cover_ = &add(make<ColorRect>(Color{0, 0, 0, 1}));
  fade_ = every(kFadeStep, [this] { fadeStep(); });
}

int StoryScene::coverOpacity() const { return cover_ ? cover_->opacity() : 255; }

void StoryScene::fadeStep() {
  cover_->setOpacity(opacity_);
  // Successive ticks show 1, 51, 101 and so on to 251, then stay at 255.
  opacity_ = std::min(255, opacity_ + kOpacityStep);
  // The clock ends the fade, not the opacity: the cover may still be partly clear when the lines
  // come.
  if (gameClock().now() == startSecond_) return;
  showLines();
}

void StoryScene::showLines() {
  // The timer must stop here, since fadeStep uses cover_ unchecked and it is null from now on.
  fade_.cancel();
  Listeners<NamingListener>::notify(&NamingListener::closeNaming);

  add(make<ColorRect>(COLOR_BLACK));
  lines_ = &add<Node>();
  // Added after the lines, so that it is drawn over them and hides their start.
  add(make<ColorRect>(COLOR_BLACK, Size{kBoard.width, kBoard.height * kBandShare}));
  cover_->remove();
  cover_ = nullptr;

  const std::vector<std::string>& story = textList("s_tStoryLines");
  double y = 0;
  for (auto line = story.rbegin(); line != story.rend(); ++line) {
    Label& shown =
        lines_->add(make<Label>(*line, TextStyle{.size = kLineSize}), {kBoard.width / 2, y}, anchor::kBottom);
    y += 2 * shown.height();
  }
  lines_->run(sequence(moveTo(kScrollTime, {0, kBoard.height / 2}), delay(kReadTime), call(reportStory)), kScrollTag);

  auto& menu = add<Menu>();
  menu.add(make<Button>(kTapArea, [this] { onTapArea(); }), {kBoard.width / 2, kTapAreaHeight});
  // The skip's plate is never seen: only who knows of its area finds it.
  menu.add(hiddenButton("skip_guide_word.png", [this] { askToSkip(*this); }), kBoard.at(0.03, 0.97), anchor::kTopLeft);
}

void StoryScene::onTapArea() {
  if (++taps_ <= kTapsBeforeHurry) return;
  // This also drops the report still waiting at the end of the scroll's sequence, which would
  // otherwise follow the one below.
  lines_->stopActions();
  reportStory();
}

}  // namespace stockade
