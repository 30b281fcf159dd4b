// What the tutorial shows on the screens: arrows, tips, the dialogue and the story, the home map's touch rules and
// the scripted presses. The screens answer it; with nobody listening the steps run unseen.
#pragma once

#include "config/tables/tutorial_steps.h"

namespace stockade {

class Node;

class GuidePresenter {
 public:
  virtual ~GuidePresenter() = default;

  // Shows what the step has of its own: buttons, action bar, dialogue, story, arrow, touch marker, tip line, touch
  // rules, scripted battle, troops, shop category, map scroll and the flash of the elixir bar, on the screen that was
  // last reported with an event, if it still stands.
  virtual void present(const GuideStepRow& /*step*/) {}
  // Presses OK on the confirmation dialog that was last reported.
  virtual void clickSureOk() {}
  // Opens the training screen of a barracks, where troops still in training lead on.
  virtual void openTraining() {}
  // The arrow's label shows the count so far.
  virtual void showCount(const GuideStepRow& /*step*/, int /*count*/) {}
  // A screen was reported with an event: arrows of later steps may go on it.
  virtual void setGivenParent(Node* /*parent*/) {}
  // The tutorial is over or skipped: every button again, the home map's own touch rules, no dialogue.
  virtual void restoreHome() {}
  // Removes the battle hint, if one shows.
  virtual void removeBattleHint() {}
  // The deploy bar has run empty: the tip line goes.
  virtual void removeTip() {}
  // The achievements window, if open, selects a group.
  virtual void selectAchievementGroup(int /*group*/) {}
};

}  // namespace stockade
