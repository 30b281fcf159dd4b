// The tutorial's chain of steps. Like every table it never changes: whoever needs a changed row copies it.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "config/table.h"
#include "config/tables/tutorial_scenes.h"
#include "foundation/constants/progress.h"
#include "foundation/geometry.h"

namespace stockade {

inline constexpr int kFirstGuideStep = 1000;
// The steward's gift of gold, on its step: the client adds it by itself, and the server pays it once the tutorial has
// gone past the step.
inline constexpr int kStewardsGiftStep = 1056;
inline constexpr int kStewardsGiftGold = 600;

// What an event is about: an id, or the name of a button or screen.
using GuideSubject = std::variant<int, std::string>;

// In the rules of the guides, a number or a subject of -1 takes any.
inline constexpr int kAnyGuideValue = -1;
bool isWildcard(const GuideSubject& subject);
// The same number, or any; an absent number never equals one.
bool numberMatches(int wanted, std::optional<int> given);

class Fields;
// An arrow's tag, which the data write as a name or, for a button of a menu, as its number; a number is kept as its
// digits.
void readGuideTag(Fields& in, std::optional<std::string>& tag);

// A second event that a step accepts.
struct GuideShortcut {
  GuideEvent guide_type{};
  GuideSubject type;
  std::optional<int> count;
  int next = 0;
};

// What the home map lets the player do.
struct GuideTouchRule {
  bool move = false;
  bool touch_all = false;
  std::vector<int> touch_type;  // sub types that may be tapped
};

// The building whose action bar opens.
struct GuideSelection {
  int build_type = 0;
  std::optional<ObjectState> status;
};

struct GuideArrow {
  std::string parent;
  std::optional<int> type;         // a sub type or object id, for the building parents
  std::optional<std::string> tag;  // a key of the home screen's buttons, a named part of the given screen, or a
                                   // button's number in a menu
  Point pos_begin;
  Point pos_end;
  std::optional<Point> ipad_pos_begin;
  std::optional<Point> ipad_pos_end;
  double rotate = 0;
  std::optional<Point> scroll_to;
  std::optional<Point> ipad_scroll_to;
};

void readFields(Fields& in, GuideArrow& row);

struct GuideTouchArea {
  Point pos;
  double radius = 0;
};

// To a building of a sub type, or to a point.
struct GuideMapMove {
  std::optional<int> build_type;
  std::optional<double> x;
  std::optional<double> y;
};

struct GuidePrompt {
  int type = 0;
  int level = 0;
};

struct GuideStepRow {
  int id = 0;
  int gid = 0;                       // the unit of saved progress, 1 to 127
  int next_id = 0;                   // 0 ends the tutorial
  std::optional<int> build_data_id;  // the scripted village from here on
  std::optional<int> commit_gid;

  GuideEvent guide_type{};           // the event that it waits for
  std::optional<GuideSubject> type;  // -1 for any
  int count = 0;                     // -1 for any
  std::optional<int> need_count;
  std::optional<GuideShortcut> skip_to;
  std::vector<GuideSubject> pass_type;  // let through without moving on
  bool lock_pass = false;               // moves on, but refuses the action
  GuideTouchRule build_touch;

  std::optional<std::vector<std::string>> home_icon;  // the only buttons left showing
  std::optional<int> dialogue;
  bool story = false;
  std::string arrow_res;
  std::optional<GuideArrow> arrow_pos;
  std::string touch_res;
  std::optional<GuideTouchArea> touch_area;
  std::optional<int> arrow_text;  // these three are entries of the text list s_guide_tips_text
  std::optional<int> tip_text;
  std::optional<int> err_tips;

  std::optional<GuideSelection> obj_attr;
  std::optional<int> battle_id;
  std::optional<GuideArmy> send_army;
  std::optional<int> to_shop_sub;
  std::optional<GuideMapMove> move_map_to;
  bool send_pvp_reward = false;
  bool click_sure_ok = false;
  std::optional<GuidePrompt> prompt;
  std::optional<Point> distort_pos;  // where a building bought in this step goes
};

namespace config {

const Table<GuideStepRow>& guide_config();

}  // namespace config
}  // namespace stockade
