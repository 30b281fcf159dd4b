/*
 * Reads the target guides, each a list of steps with their arrows and rules. Steps, rules and
 * arrows may name a subject either by number or by word, and the reader keeps that difference for
 * the code that compares them.
 */
#include "config/tables/target_guides.h"

#include "config/reading/table_file.h"

namespace stockade {

// Text stays text, so a word such as "type" can be told from an id; anything else has to decode as
// an integer.
static void decode(const Json& json, GuideSubject& subject) {
  subject = json.kind == Json::Kind::Text ? GuideSubject(json.text) : GuideSubject(decoded<int>(json));
}

// A rule is written as a list: event, type, sub-type, jump, and anything in a fifth place to keep the arrow hidden.
static void decode(const Json& json, TargetGuideRule& rule) {
  // The values are known by place alone: [5, 2, "type", 0] is event 5, type 2, the guide's own
  // sub-type and jump 0.
  const std::vector<Json>& values = json.items();
  constexpr std::size_t kShortest = 4;
  constexpr std::size_t kLongest = 5;
  if (values.size() < kShortest || values.size() > kLongest) throw DataError("a rule has four or five values");
  rule.event = decoded<int>(values[0]);
  rule.type = decoded<int>(values[1]);
  decode(values[2], rule.subType);
  rule.jump = decoded<int>(values[3]);
  // Only the presence of a fifth value counts. It is not read, so even a 0 there makes the rule
  // quiet.
  rule.quiet = values.size() == kLongest;
}

void readFields(Fields& in, TargetGuideArrow& row) {
  in.need("parent", row.parent).maybe("type", row.type);
  // A tag may be a number or text, which the tutorial's reader turns into text in both cases.
  readGuideTag(in, row.tag);
  in.need("pos_begin", row.pos_begin).need("pos_end", row.pos_end);
  in.maybe("ipad_pos_begin", row.ipad_pos_begin).maybe("ipad_pos_end", row.ipad_pos_end);
  in.maybe("rotate", row.rotate).maybe("way", row.way).maybe("move_map_to", row.move_map_to);
}

// `next` has to be written even for a last step, although the struct starts it at the guide's end.
static void readFields(Fields& in, TargetGuideStep& row) {
  in.need("guide_type", row.guide_type).need("data_type", row.data_type).maybe("data_count", row.data_count);
  in.maybe("immediately", row.immediately).maybe("arrow_pos", row.arrow_pos).maybe("arrow_text", row.arrow_text);
  in.maybe("arrow_text_size", row.arrow_text_size).need("next", row.next).maybe("check", row.check);
  in.maybe("save_data", row.save_data).maybe("effect", row.effect).maybe("pack_goods_id", row.pack_goods_id);
  in.maybe("dialogue", row.dialogue);
}

static void readFields(Fields& in, TargetGuideRow& row) { in.need("id", row.id).need("steps", row.steps); }

namespace config {

const Table<TargetGuideRow>& target_guide_config() {
  return cached([] { return readTable<TargetGuideRow>("target_guide_config"); });
}

}  // namespace config
}  // namespace stockade
