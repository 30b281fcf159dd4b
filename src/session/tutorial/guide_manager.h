// The tutorial: one chain of steps that leads a new player through a scripted first village. Each step waits for
// one action of the player, which the screens report; while a step runs, nothing else that is reported is carried
// out, and the requests that would change the village on the server are held back. Only the group of the current
// step and the scripted village's data id are saved, on the server, in three signed bytes.
#pragma once

#include <optional>

#include "config/tables/target_guides.h"
#include "config/tables/tutorial_steps.h"
#include "foundation/listener.h"
#include "session/listeners/tutorial.h"
#include "session/player/records.h"
#include "session/tutorial/guide_chain.h"
#include "session/tutorial/target_guide.h"

namespace stockade {

class GuideManager final : public TutorialListener {
 public:
  explicit GuideManager(const Table<GuideStepRow>& chain = config::guide_config(),
                        const Table<TargetGuideRow>& targetGuides = config::target_guide_config());

  void NewInstance(int finishType, int guideId, int buildId) override;
  void DoCur() override;
  // Over is read from the saved group, not kept in a flag of its own: a flag set once would stay set through a second
  // login in the same run that brings a tutorial under way, and the home screen would then offer the bag and the
  // hidden buttons in the middle of it. A step's own prompt counts the tutorial as over while it is raised, so that
  // it shows.
  bool IsGuideOver() const override { return !savedGroup_ || raisingPrompt_; }
  bool CanSkip() const override { return savedGroup_ && savedBuildId_ > 0; }
  void SkipFreshGuide() override;

  bool Achieve(const GuideReport& report) override;
  GatherAnswer GatherAchieve(const GuideReport& report) override;
  bool SendProtocal(PacketId id) override;
  void GetBuildingsData() override;
  void DistortBuildingPos(objData& building) override;
  void SoldierOut() override;

  void MakeStarDivineData() override;

  // The target guides run only once the tutorial is over; a start before that does nothing.
  void StartTargetGuide(int guideId, std::optional<int> type, const GuideParent* parent, bool notSaved) override;
  void AchieveTargetGuide(const TargetGuideReport& report) override { targets_.achieve(report); }
  void GatherTargetGuide(const TargetGuideReport& report) override { targets_.gather(report); }
  void CheckTargetGuide() override { targets_.restart(); }
  void FinishTargetGuide() override { targets_.finish(); }
  bool IsTargetGuide() const override { return targets_.isSet(); }
  bool IsTargetGuideId(int guideId) const override { return targets_.isId(guideId); }
  void SetCurTargetGuideFinishFun(std::function<void()> action) override;

  // The defence buildings of the home village fight as in a battle while a group is saved.
  bool IsBattleMode() const override { return savedGroup_.has_value(); }
  const std::optional<GuideStepRow>& currentStep() const { return step_; }
  std::optional<int> savedGroup() const { return savedGroup_; }
  int savedBuildId() const { return savedBuildId_; }
  const TargetGuide& targetGuide() const { return targets_; }

 private:
  // The achievements as the server counts them, held while the tour plays at its own.
  struct HeldAchievements {
    std::map<int, std::map<int, AchieveRecord>> records;
    std::set<int> claimed;
  };

  struct Gathering {
    GuideEvent event{};
    std::optional<GuideSubject> subject;
    int count = 0;
  };

  void DoGuide(GuideStepRow step);
  // Shows the step: the part that needs the screens goes to the presenter.
  bool CheckBuyArmy(const GuideStepRow& step);
  void FinishAllGuide();
  void holdSheet();
  // Gives back the manager's use of the tutorial's sprite sheet, if it holds one.
  void Release();
  void holdAchievements();
  void giveBackAchievements();
  void SaveGuideData(int finishType, int guideId, int buildId);
  void SendRequestPVEProgress();
  void moveTo(const GuideStepRow* next, const GuideParent* parent);
  bool insideTouchArea(Point point) const;

  std::optional<int> savedGroup_;  // Absent once the tutorial is over.
  int savedBuildId_ = 0;
  std::optional<GuideStepRow> step_;
  GuideGroups groups_;
  std::optional<Gathering> gathering_;
  std::optional<GuideTouchArea> touchArea_;  // While the step shows its touch marker.
  bool onSkip_ = false;
  bool isUpGrade_ = false;
  bool raisingPrompt_ = false;
  bool holdsSheet_ = false;
  std::optional<HeldAchievements> heldAchievements_;

  const Table<GuideStepRow>& chain_;
  TargetGuide targets_;
  Subscription subscription_;
};

}  // namespace stockade
