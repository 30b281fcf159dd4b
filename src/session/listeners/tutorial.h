// The tutorial's say on what the player does. While there is no tutorial, everything is allowed.
#pragma once

#include <functional>
#include <optional>

#include "config/tables/tutorial_steps.h"
#include "foundation/constants/progress.h"
#include "foundation/geometry.h"
#include "protocol/packet_ids.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// What a report hands the tutorial to point at later: the screen, dialog or row that it comes from. The screens make
// it and read it back; the session hands it on while the report lasts and never looks into it.
class GuideParent {
 public:
  virtual ~GuideParent() = default;
};

// For a report that names what comes after its parent, and has none.
inline constexpr const GuideParent* kNoGuideParent = nullptr;

struct GuideReport {
  GuideEvent event{};
  std::optional<GuideSubject> subject;
  std::optional<int> count;
  const GuideParent* parent = nullptr;  // Of a plain report: the screen that it comes from.
  std::optional<Point> point;           // Of a counted report: the touch, in map coordinates.
};

struct GatherAnswer {
  bool allowed = true;
  std::optional<int> stillNeeded;  // When the report counts more than the step needs: the part that it does need.

  explicit operator bool() const { return allowed; }
};

struct TargetGuideReport {
  TargetGuideEvent event{};
  std::optional<int> type;
  std::optional<int> subType;  // Of a counted report: the count.
  const GuideParent* parent = nullptr;
};

class TutorialListener {
 public:
  virtual ~TutorialListener() = default;

  // The saved step has arrived with the login: start afresh from it. `finishType` 1 means that the tutorial is done.
  virtual void NewInstance(int /*finishType*/, int /*guideId*/, int /*buildId*/) {}
  // The village shows after the login: goes on with the saved step, or with the target guide.
  virtual void DoCur() {}
  virtual bool IsGuideOver() const { return true; }
  // Whether the home village's defences fight as in a battle.
  virtual bool IsBattleMode() const { return false; }
  virtual bool CanSkip() const { return false; }
  virtual void SkipFreshGuide() {}

  virtual bool Achieve(const GuideReport&) { return true; }
  virtual GatherAnswer GatherAchieve(const GuideReport&) { return {}; }
  virtual bool SendProtocal(PacketId) { return true; }
  virtual void GetBuildingsData() {}
  virtual void DistortBuildingPos(objData&) {}
  virtual void SoldierOut() {}
  virtual void MakeStarDivineData() {}

  virtual void StartTargetGuide(int /*guideId*/, std::optional<int> /*type*/, const GuideParent* /*parent*/,
                                bool /*notSaved*/) {}
  virtual void AchieveTargetGuide(const TargetGuideReport&) {}
  virtual void GatherTargetGuide(const TargetGuideReport&) {}
  virtual void CheckTargetGuide() {}
  virtual void FinishTargetGuide() {}
  virtual bool IsTargetGuide() const { return false; }
  virtual bool IsTargetGuideId(int /*guideId*/) const { return false; }
  virtual void SetCurTargetGuideFinishFun(std::function<void()> /*action*/) {}
};

namespace guide {

bool IsGuideOver();
bool IsBattleMode();

// Reports an action. False when the running step does not expect it, and the caller then does not carry it out.
bool Achieve(GuideEvent event, std::optional<GuideSubject> subject = {}, std::optional<int> count = {},
             const GuideParent* parent = nullptr);
// The same for troops trained, dropped, finished or killed.
GatherAnswer GatherAchieve(GuideEvent event, GuideSubject subject, int count, std::optional<Point> point = {});
// False for a request that must not reach the server while the village is scripted.
bool SendProtocal(PacketId id);
// Puts the scripted village in place of global::homeData's.
void GetBuildingsData();
// Moves a building that is being bought to where the step wants it.
void DistortBuildingPos(objData& building);
// The deploy bar has run empty.
void SoldierOut();
// Ends the scripted divination.
void MakeStarDivineData();

// Target guides point the way after the tutorial; they never refuse anything.
void StartTargetGuide(int guideId, std::optional<int> type = {}, const GuideParent* parent = nullptr,
                      bool notSaved = false);
void AchieveTargetGuide(TargetGuideEvent event, std::optional<int> type = {}, std::optional<int> subType = {},
                        const GuideParent* parent = nullptr);
void GatherTargetGuide(TargetGuideEvent event, int type, int count, const GuideParent* parent = nullptr);
void CheckTargetGuide();
void FinishTargetGuide();
// A guide runs, or waits to be started again.
bool IsTargetGuide();
bool IsTargetGuideId(int guideId);
// The running guide's end through a step that asks for it runs the action, once.
void SetCurTargetGuideFinishFun(std::function<void()> action);

}  // namespace guide
}  // namespace stockade
