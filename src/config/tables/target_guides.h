// The target guides: short chains of steps that point the way to an action once the tutorial is over. Each step waits
// for one reported action and points at the next thing to press; the screens report what the player does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "config/table.h"
#include "config/tables/tutorial_steps.h"
#include "foundation/geometry.h"

namespace stockade {

// Stands for the guide's own type where a step or a rule names a type.
inline constexpr std::string_view kGuideOwnType = "type";
// Ends the guide; the second also runs the action that its starter left with it.
inline constexpr int kGuideEnd = -1;
inline constexpr int kGuideEndWithAction = -2;

struct TargetGuideArrow {
  std::string parent;                // a kind of place, as the tutorial's arrows have
  std::optional<GuideSubject> type;  // a sub type or object id; "dynamic" for the guide's own type
  std::optional<std::string> tag;    // a key of the home screen's buttons, or a named part of the given screen
  Point pos_begin;
  Point pos_end;
  std::optional<Point> ipad_pos_begin;
  std::optional<Point> ipad_pos_end;
  std::optional<double> rotate;
  int way = 1;               // 1: the bouncing arrow; otherwise the moving hand
  bool move_map_to = false;  // drags the home map so that the parent comes to the middle
};

void readFields(Fields& in, TargetGuideArrow& row);

// Tried, in order, on an event that the step does not await.
struct TargetGuideRule {
  int event = -1;  // -1 for any
  int type = -1;
  GuideSubject subType = -1;  // -1 for any; "type" for the guide's own type
  int jump = 0;               // above 0: that step; 0: the arrow goes; below 0: the guide ends
  bool quiet = false;         // a jump that does not show the arrow of a step that waits for its turn
};

struct TargetGuideStep {
  int guide_type = -1;            // the awaited event, -1 for any
  GuideSubject data_type = -1;    // the awaited type: -1 for any, "type" for the guide's own
  std::optional<int> data_count;  // troops to count before the step passes
  bool immediately = false;
  std::optional<TargetGuideArrow> arrow_pos;
  std::optional<int> arrow_text;  // an entry of s_guide_tips_text, showing the count
  std::optional<int> arrow_text_size;
  int next = kGuideEnd;
  std::vector<TargetGuideRule> check;
  std::optional<std::vector<int>> save_data;  // saved as (1, first, second) when the step becomes current
  std::vector<std::string> effect;
  std::optional<int> pack_goods_id;
  std::optional<int> dialogue;
};

struct TargetGuideRow {
  int id = 0;
  std::vector<TargetGuideStep> steps;  // step n is steps[n - 1]
};

namespace config {

const Table<TargetGuideRow>& target_guide_config();

}  // namespace config
}  // namespace stockade
