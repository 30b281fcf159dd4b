// The chain of tutorial steps cut into its groups, and where in a group a player who left comes back.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "config/table.h"
#include "config/tables/tutorial_steps.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// Group id to its steps, in the order of the chain. Rows are copies: a running step is never a table's row.
using GuideGroups = std::map<int, std::vector<GuideStepRow>>;

// Follows `next_id` from the first step. A step met again is logged and put into its group once more, and ends the
// walk there, since such a chain would never end.
GuideGroups groupChain(const Table<GuideStepRow>& chain);

// Whether the village already shows what a step asks for, and how many steps that done step stands for.
struct StepCheck {
  bool done = false;
  int skip = 0;                // This one and the steps after it that count as done with it.
  bool opensTraining = false;  // The troops are only queued: the training screen must be shown to go on.
};

StepCheck checkStep(const GuideStepRow& step, const std::vector<ObjDataPtr>& buildings, bool hasName);

struct ResumePoint {
  int stepId = 0;
  bool opensTraining = false;
};

// The step after the last one whose effect the village shows, before the first checked step that it does not; the
// group's first step when none is done. Without a village, the first step.
ResumePoint resumePoint(const std::vector<GuideStepRow>& group, const std::vector<ObjDataPtr>* buildings, bool hasName,
                        const Table<GuideStepRow>& chain);

}  // namespace stockade
