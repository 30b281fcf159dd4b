// Shows the running tutorial step on the screens: the buttons it leaves, its arrow, touch marker and tip line, its
// dialogue or story, the touches that the home map lets through, and the battle it starts.
#pragma once

#include <optional>
#include <vector>

#include "engine/scene/ref.h"
#include "foundation/geometry.h"
#include "foundation/listener.h"
#include "screens/action_bar/action_bar_host.h"
#include "screens/home/home_listeners.h"
#include "screens/tutorial/target_guide_view.h"
#include "session/listeners/deploying.h"
#include "session/tutorial/guide_presenter.h"
#include "widgets/guides/guide_reports.h"

namespace stockade {

class Label;

class TutorialPresenter final : public GuidePresenter,
                                public HomeTouchRules,
                                public ActionBarWatcher,
                                public DeployListener {
 public:
  TutorialPresenter();

  void present(const GuideStepRow& step) override;
  void clickSureOk() override;
  void flashOnResource(const GuideStepRow& step) override;
  void showCount(const GuideStepRow& step, int count) override;
  void setGivenParent(const GuideParent* parent) override { givenParent_ = NodeParent::nodeOf(parent); }
  void restoreHome() override;
  void forgetMapPoint() override;
  void askForGuideSheet() override;
  void giveBackGuideSheet() override;
  void removeBattleHint() override;
  void removeTip() override;
  void openTraining() override;
  void selectAchievementGroup(int group) override;

  bool showTargetArrow(const TargetGuideArrow& place, std::optional<int> type, bool dragMap) override {
    return targets_.showArrow(place, type, dragMap);
  }
  void removeTargetArrow() override { targets_.removeArrow(); }
  void showTargetCount(int tip, int count, std::optional<int> size) override { targets_.showCount(tip, count, size); }
  void showTargetDialogue(int dialogue) override { targets_.showDialogue(dialogue); }
  void removeTargetDialogue() override { targets_.removeDialogue(); }
  void openVipTrial() override;
  const GuideParent* shownScreen(TargetObject screen) override;
  void showTargetWindowGuide() override;
  Node* targetArrow() const { return targets_.arrow(); }

  // An arrow at a button of the action bar goes up with each new bar, since the step is shown before the tap that
  // selected the building has raised one.
  void onBarRaised() override;
  // Once the slot that the drop step's hand and arrow ask for is empty, they go.
  void onSlotEmptied(int index) override;

  bool mayMoveBuildings() const override { return rules_.move; }
  bool mayTouchEverything() const override { return rules_.touch_all; }
  bool mayTouch(const obj_t& obj) const override;

  // Where an arrow of that kind goes; null when it is not in sight. A tag of the given screen may hold "{}" for the
  // value.
  Node* GetParentWithType(std::string_view kind, std::optional<int> value, std::string_view tag) const;

 private:
  void OpenNaming(const GuideStepRow& step);
  void SetHomeIcon(const std::optional<std::vector<std::string>>& keys);
  void ShowObjAttr(const GuideStepRow& step);
  void AddDialogue(const GuideStepRow& step);
  void AddStoryScene(const GuideStepRow& step);
  void AddArrow(const GuideStepRow& step);
  void AddTrainingCount(Node& pointed);
  void keepCountWithin();
  void SetTouchArea(const GuideStepRow& step);
  void AddTips(const GuideStepRow& step);
  void SetBuildingTouch(const GuideStepRow& step);
  void SendArmy(const GuideStepRow& step);
  void ToShopSub(const GuideStepRow& step);
  void MoveMap(const GuideStepRow& step);

  std::optional<GuideStepRow> shown_;  // The step on the screens, until the tutorial ends.
  GuideTouchRule rules_;
  Weak<Node> givenParent_;
  std::optional<NodeParent> shownScreen_;  // What shownScreen hands out, until it is asked again.
  Weak<Node> arrow_;
  Weak<Label> arrowLabel_;
  Weak<Label> trainingCount_;  // On the training screen, with the total as its child.
  Weak<Label> trainingTotal_;
  Rect countPanel_;
  Weak<Node> touchMarker_;
  Weak<Node> tip_;
  Weak<Node> dialogue_;
  Weak<Node> story_;
  Weak<Node> battleHint_;
  std::vector<Weak<Node>> hiddenInBattle_;  // The battle's icons and end button that a step's buttons list hid.
  TargetGuideView targets_{*this};
  Subscription presenting_ = Listeners<GuidePresenter>::add(*this);
  Subscription touchRules_;
  Subscription barWatch_ = Listeners<ActionBarWatcher>::add(*this);
  Subscription deployWatch_ = Listeners<DeployListener>::add(*this);
};

}  // namespace stockade
