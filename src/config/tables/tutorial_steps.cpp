/*
 * Reads the tutorial's steps and the records nested in them, and holds the matching rules for what
 * a step waits for. Numbers have one wildcard value, while a subject may also be a word. The tag
 * and arrow readers have external linkage, and the target guides use the tag reader for their own
 * arrows.
 */
#include "config/tables/tutorial_steps.h"

#include "config/reading/table_file.h"

namespace stockade {

// A subject that holds text gives a null pointer here, so a word never counts as the wildcard.
bool isWildcard(const GuideSubject& subject) {
  const int* number = std::get_if<int>(&subject);
  return number && *number == kAnyGuideValue;
}

// The wildcard matches even when nothing is given. Otherwise an absent value matches no number:
// wanted 3 fails against an empty `given` and against 4, and passes against 3.
bool numberMatches(int wanted, std::optional<int> given) { return wanted == kAnyGuideValue || given == wanted; }

void readGuideTag(Fields& in, std::optional<std::string>& tag) {
  const Json* member = in.take("tag");
  // Without a tag in the row, `tag` stays as the caller had it.
  if (!member) return;
  // A number is stored as its decimal text, so 12 and "12" give the same tag and later code
  // compares only strings.
  tag = within(member->key,
               [&] { return member->kind == Json::Kind::Text ? member->text : std::to_string(decoded<int>(*member)); });
}

// The form of the value picks the alternative: "3" in quotes stays text and does not equal the
// number 3.
static void decode(const Json& json, GuideSubject& subject) {
  subject = json.kind == Json::Kind::Text ? GuideSubject(json.text) : GuideSubject(decoded<int>(json));
}

static void readFields(Fields& in, GuideShortcut& row) {
  in.need("guide_type", row.guide_type).need("type", row.type).maybe("count", row.count).need("next", row.next);
}

static void readFields(Fields& in, GuideTouchRule& row) {
  in.maybe("move", row.move).maybe("touch_all", row.touch_all).maybe("touch_type", row.touch_type);
}

static void readFields(Fields& in, GuideSelection& row) {
  in.need("build_type", row.build_type).maybe("status", row.status);
}

// `parent` and both ends of the arrow are required; the iPad positions, the turn and the scrolling
// are optional.
void readFields(Fields& in, GuideArrow& row) {
  in.need("parent", row.parent).maybe("type", row.type);
  readGuideTag(in, row.tag);
  in.need("pos_begin", row.pos_begin).need("pos_end", row.pos_end);
  in.maybe("ipad_pos_begin", row.ipad_pos_begin).maybe("ipad_pos_end", row.ipad_pos_end).maybe("rotate", row.rotate);
  in.maybe("scroll_to", row.scroll_to).maybe("ipad_scroll_to", row.ipad_scroll_to);
}

static void readFields(Fields& in, GuideTouchArea& row) { in.need("pos", row.pos).need("radius", row.radius); }

// The reader demands neither a building type nor coordinates, so whoever uses the row has to
// handle either being left out.
static void readFields(Fields& in, GuideMapMove& row) {
  in.maybe("build_type", row.build_type).maybe("x", row.x).maybe("y", row.y);
}

static void readFields(Fields& in, GuidePrompt& row) { in.need("type", row.type).need("level", row.level); }

// Every step has to write its id, gid, next_id, guide_type, count and build_touch. The rest may be
// left out and then keep the values that GuideStepRow starts with, so a new optional field needs a
// sensible starting value there as well as an entry here.
static void readFields(Fields& in, GuideStepRow& row) {
  in.need("id", row.id).need("gid", row.gid).need("next_id", row.next_id).maybe("build_data_id", row.build_data_id);
  in.maybe("commit_gid", row.commit_gid).need("guide_type", row.guide_type).maybe("type", row.type);
  in.need("count", row.count).maybe("need_count", row.need_count).maybe("skip_to", row.skip_to);
  in.maybe("pass_type", row.pass_type).maybe("lock_pass", row.lock_pass).need("build_touch", row.build_touch);
  in.maybe("home_icon", row.home_icon).maybe("dialogue", row.dialogue).maybe("story", row.story);
  in.maybe("arrow_res", row.arrow_res).maybe("arrow_pos", row.arrow_pos).maybe("touch_res", row.touch_res);
  in.maybe("touch_area", row.touch_area).maybe("arrow_text", row.arrow_text).maybe("tip_text", row.tip_text);
  in.maybe("err_tips", row.err_tips).maybe("obj_attr", row.obj_attr).maybe("battle_id", row.battle_id);
  in.maybe("send_army", row.send_army).maybe("to_shop_sub", row.to_shop_sub).maybe("move_map_to", row.move_map_to);
  in.maybe("send_pvp_reward", row.send_pvp_reward).maybe("click_sure_ok", row.click_sure_ok);
  in.maybe("prompt", row.prompt).maybe("distort_pos", row.distort_pos);
}

namespace config {

const Table<GuideStepRow>& guide_config() {
  return cached([] { return readTable<GuideStepRow>("guide_config"); });
}

}  // namespace config
}  // namespace stockade
