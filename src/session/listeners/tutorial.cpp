/*
 * Turns the session's guide calls into calls on the TutorialListener. Questions go through ask,
 * whose first argument is the answer when no tutorial listens; announcements go through notify and
 * return nothing. These fallbacks match the listener's own virtual defaults, so keep both in step:
 * otherwise a tutorial that overrides nothing would answer differently from no tutorial.
 */
#include "session/listeners/tutorial.h"

#include <utility>

#include "foundation/listener.h"

namespace stockade::guide {

using Tutorial = Listeners<TutorialListener>;

bool IsGuideOver() { return Tutorial::ask(true, &TutorialListener::IsGuideOver); }
bool IsBattleMode() { return Tutorial::ask(false, &TutorialListener::IsBattleMode); }

bool Achieve(GuideEvent event, std::optional<GuideSubject> subject, std::optional<int> count,
             const GuideParent* parent) {
  return Tutorial::ask(true, &TutorialListener::Achieve, GuideReport{event, std::move(subject), count, parent});
}

GatherAnswer GatherAchieve(GuideEvent event, GuideSubject subject, int count, std::optional<Point> point) {
  // The empty braces give a GatherAnswer with allowed true and no stillNeeded, so without a
  // tutorial the whole count goes through. The null parent is there only to reach point, the field
  // after it.
  return Tutorial::ask({}, &TutorialListener::GatherAchieve,
                       GuideReport{event, std::move(subject), count, nullptr, point});
}

bool SendProtocal(PacketId id) { return Tutorial::ask(true, &TutorialListener::SendProtocal, id); }
void GetBuildingsData() { Tutorial::notify(&TutorialListener::GetBuildingsData); }
void DistortBuildingPos(objData& building) { Tutorial::notify(&TutorialListener::DistortBuildingPos, building); }
void SoldierOut() { Tutorial::notify(&TutorialListener::SoldierOut); }
void MakeStarDivineData() { Tutorial::notify(&TutorialListener::MakeStarDivineData); }

void StartTargetGuide(int guideId, std::optional<int> type, const GuideParent* parent, bool notSaved) {
  Tutorial::notify(&TutorialListener::StartTargetGuide, guideId, type, parent, notSaved);
}

void AchieveTargetGuide(TargetGuideEvent event, std::optional<int> type, std::optional<int> subType,
                        const GuideParent* parent) {
  Tutorial::notify(&TutorialListener::AchieveTargetGuide, TargetGuideReport{event, type, subType, parent});
}

void GatherTargetGuide(TargetGuideEvent event, int type, int count, const GuideParent* parent) {
  // The count travels in the subType field: type 3 with count 5 arrives as type 3, subType 5.
  Tutorial::notify(&TutorialListener::GatherTargetGuide, TargetGuideReport{event, type, count, parent});
}

void CheckTargetGuide() { Tutorial::notify(&TutorialListener::CheckTargetGuide); }

void FinishTargetGuide() { Tutorial::notify(&TutorialListener::FinishTargetGuide); }

bool IsTargetGuide() { return Tutorial::ask(false, &TutorialListener::IsTargetGuide); }

bool IsTargetGuideId(int guideId) { return Tutorial::ask(false, &TutorialListener::IsTargetGuideId, guideId); }

void SetCurTargetGuideFinishFun(std::function<void()> action) {
  Tutorial::notify(&TutorialListener::SetCurTargetGuideFinishFun, std::move(action));
}

}  // namespace stockade::guide
