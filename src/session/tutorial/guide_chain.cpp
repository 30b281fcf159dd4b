/*
 * Sorts the tutorial's linked steps into groups and finds where in a group a returning player goes
 * on. checkStep() judges one step by the village, and resumePoint() walks the group with it until
 * a checked step is not done.
 */
#include "session/tutorial/guide_chain.h"

#include <set>

#include "foundation/diagnostics/log.h"
#include "session/tutorial/housed_troops.h"

namespace stockade {
namespace {

// The kinds that can stop the walk in resumePoint(); it passes over the others without moving the
// resume point.
bool isChecked(GuideEvent type) {
  switch (type) {
    case GUIDE_BUY_BUILDING:
    case GUIDE_FINISH_BUIDLING:
    case GUIDE_BUY_SOLDIER:
    case GUIDE_FINISH_SOLDIER:
    case GUIDE_UPGRADE_BUILDING:
    case GUIDE_NAMING:
      return true;
    default:
      return false;
  }
}

// A subject that is absent or not a number gives none, and then no building matches the step.
std::optional<int> numberOf(const std::optional<GuideSubject>& subject) {
  if (!subject) return std::nullopt;
  if (const int* number = std::get_if<int>(&*subject)) return *number;
  return std::nullopt;
}

// Enough of them, and at least one: a step that needs none is never done by the village alone.
bool reaches(int have, const GuideStepRow& step) { return have > 0 && have >= step.need_count.value_or(0); }

}  // namespace

// The chain ends at a next_id of 0 or less, at an id without a row, or at an id met before,
// without which a loop would never end.
GuideGroups groupChain(const Table<GuideStepRow>& chain) {
  GuideGroups groups;
  std::set<int> met;
  for (const GuideStepRow* row = chain.find(kFirstGuideStep); row; row = chain.find(row->next_id)) {
    groups[row->gid].push_back(*row);
    if (!met.insert(row->id).second) {
      cclog("重复 id {}", row->id);
      break;
    }
    if (row->next_id <= 0) break;
  }
  return groups;
}

StepCheck checkStep(const GuideStepRow& step, const std::vector<ObjDataPtr>& buildings, bool hasName) {
  const std::optional<int> type = numberOf(step.type);
  auto count = [&](auto&& accepts) {
    int found = 0;
    for (const ObjDataPtr& building : buildings) {
      if (building && accepts(*building)) ++found;
    }
    return found;
  };
  // A building without the field counts as normal, that is, as finished.
  const auto state = [](const objData& building) { return building.is_building.value_or(STATE_NORMAL); };

  switch (step.guide_type) {
    case GUIDE_UPGRADE_BUILDING: {
      const int started = count([&](const objData& b) {
        // An upgrade counts once begun or completed: for type 100, a building 100 that is not in
        // the normal state, or any building 101.
        return (type && b.buildingId == *type && state(b) != STATE_NORMAL) || (type && b.buildingId == *type + 1);
      });
      return {reaches(started, step), 1};
    }
    case GUIDE_BUY_BUILDING:
      return {reaches(count([&](const objData& b) { return type && b.buildingId == *type; }), step), 1};
    case GUIDE_FINISH_BUIDLING:
      return {
          reaches(count([&](const objData& b) { return type && b.buildingId == *type && state(b) == STATE_NORMAL; }),
                  step),
          1};
    case GUIDE_BUY_SOLDIER: {
      // With a count of 5, fewer than 5 troops in total leave the step undone; 5 with 3 ready pass
      // this step alone and ask for the training to open; 5 ready pass four steps at once.
      const HousedTroops troops = type ? housedTroops(buildings, *type) : HousedTroops{};
      if (troops.total() < step.count) return {};
      if (troops.ready >= step.count) return {true, 4};
      return {true, 1, true};
    }
    case GUIDE_FINISH_SOLDIER:
      // Not judged from the village here: the walk gets past this step when the skip of 4 from a
      // soldier purchase covers it.
      return {};
    case GUIDE_NAMING:
      return {hasName, 1};
    default:
      return {true, 0};
  }
}

ResumePoint resumePoint(const std::vector<GuideStepRow>& group, const std::vector<ObjDataPtr>* buildings, bool hasName,
                        const Table<GuideStepRow>& chain) {
  // An empty group gives the default point, and without a building list the group starts at its
  // first step.
  if (group.empty()) return {};
  ResumePoint point{group.front().id};
  if (!buildings) return point;

  std::optional<int> result;
  int stillDone = 0;  // Steps that a done check counts as done as well.
  for (const GuideStepRow& row : group) {
    // These rows are taken unchecked, whatever their kind: a skip of 4 covers the checked row and
    // the three after it.
    if (stillDone > 0) {
      result = row.next_id;
      --stillDone;
      continue;
    }
    if (!isChecked(row.guide_type)) continue;
    const StepCheck check = checkStep(row, *buildings, hasName);
    if (!check.done) break;
    result = row.next_id;
    stillDone = check.skip - 1;
    point.opensTraining = point.opensTraining || check.opensTraining;
  }
  if (!result) return {group.front().id};

  point.stepId = *result;
  // The lookup uses the whole chain, since the last row's next_id may lead into another group. One
  // such step is stepped over, not a run of them.
  if (const GuideStepRow* row = chain.find(point.stepId); row && row->guide_type == GUIDE_ADDSCENE) {
    point.stepId = row->next_id;
  }
  return point;
}

}  // namespace stockade
