// What the tutorial shows on the screens: arrows, tips, the dialogue and the story, the home map's touch rules and
// the scripted presses. The screens answer it; with nobody listening the steps run unseen.
#pragma once

#include <optional>

#include "config/tables/target_guides.h"
#include "config/tables/tutorial_steps.h"
#include "foundation/constants/progress.h"
#include "session/listeners/tutorial.h"

namespace stockade {

class GuidePresenter {
 public:
  virtual ~GuidePresenter() = default;

  // Shows what the step has of its own: buttons, action bar, dialogue, story, arrow, touch marker, tip line, touch
  // rules, scripted battle, troops, shop category and map scroll, on the screen that was last reported with an event,
  // if it still stands.
  virtual void present(const GuideStepRow& /*step*/) {}
  // Presses OK on the confirmation dialog that was last reported.
  virtual void clickSureOk() {}
  // A step of the elixir's kind flashes the home screen's elixir bar, once its reward, dialog and prompt are through.
  virtual void flashOnResource(const GuideStepRow& /*step*/) {}
  // Opens the training screen of a barracks, where troops still in training lead on.
  virtual void openTraining() {}
  // The arrow's label shows the count so far.
  virtual void showCount(const GuideStepRow& /*step*/, int /*count*/) {}
  // A screen was reported with an event: arrows of later steps may go on it.
  virtual void setGivenParent(const GuideParent* /*parent*/) {}
  // The tutorial is over or skipped: every button again, the home map's own touch rules, no dialogue.
  virtual void restoreHome() {}
  // The tutorial is over: the point that a step scrolled the map to no longer centres the curtain.
  virtual void forgetMapPoint() {}
  // The tutorial's sprite sheet, asked for while the manager uses it and given back once for each ask.
  virtual void askForGuideSheet() {}
  virtual void giveBackGuideSheet() {}
  // Removes the battle hint, if one shows.
  virtual void removeBattleHint() {}
  // The deploy bar has run empty: the tip line goes.
  virtual void removeTip() {}
  // The achievements window, if open, selects a group.
  virtual void selectAchievementGroup(int /*group*/) {}

  // What a target guide shows. The arrow goes where `place` says, `type` standing for the arrow's own or the guide's
  // type; false when that place is not in sight. With `dragMap` the home map brings the place to the middle.
  virtual bool showTargetArrow(const TargetGuideArrow& /*place*/, std::optional<int> /*type*/, bool /*dragMap*/) {
    return false;
  }
  virtual void removeTargetArrow() {}
  // A label on the target guide's arrow: the text of `tip` with the count.
  virtual void showTargetCount(int /*tip*/, int /*count*/, std::optional<int> /*size*/) {}
  virtual void showTargetDialogue(int /*dialogue*/) {}
  virtual void removeTargetDialogue() {}
  // The popup that offers an hour of the VIP trial.
  virtual void openVipTrial() {}
  // The screen of that kind when it is open, for the guide that goes on there.
  virtual const GuideParent* shownScreen(TargetObject /*screen*/) { return nullptr; }
  // The target side window points at its target, if it shows one that is reached and no guide runs.
  virtual void showTargetWindowGuide() {}
};

// The presenter that the screens put up, or one that shows nothing while there is none.
GuidePresenter& guidePresenter();

}  // namespace stockade
