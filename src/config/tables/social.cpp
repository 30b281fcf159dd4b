/*
 * Reads the invitation rewards and the clans' global values, and takes the trophy choices out of
 * the text of one global value. Two of the tables are keyed by a column other than `id`, which is
 * named when they are read.
 */
#include "config/tables/social.h"

#include "config/reading/list_text.h"
#include "config/reading/table_file.h"

namespace stockade {

static void readFields(Fields& in, InviteeLevelRow& row) {
  in.need("invitee_level", row.invitee_level).need("gem_num", row.gem_num).need("max_count", row.max_count);
}

static void readFields(Fields& in, InvitationRewardRow& row) { in.need("id", row.id).need("gem_num", row.gem_num); }

static void readFields(Fields& in, GlobalValueRow& row) {
  in.need("global_id", row.global_id).need("int_value", row.int_value).need("string_value", row.string_value);
}

namespace config {

const Table<InviteeLevelRow>& invitee_lvup_reward_config() {
  return cached([] { return readTable<InviteeLevelRow>("invitee_lvup_reward_config", "invitee_level"); });
}

const Table<InvitationRewardRow>& invitation_reward_config() {
  return cached([] { return readTable<InvitationRewardRow>("invitation_reward_config"); });
}

const Table<GlobalValueRow>& globalconfig() {
  return cached([] { return readTable<GlobalValueRow>("global_config", "global_id"); });
}

// The choices are one flat list in the text of global value 1, so that row has to exist.
std::vector<int> clanTrophyChoices() {
  const ListGroup list(globalconfig().at(1).string_value);
  std::vector<int> choices;
  // An item that is no whole number becomes 0 and keeps its place: 200, x, 400 gives 200, 0, 400.
  for (std::size_t i = 0; i < list.size(); ++i) choices.push_back(list.integer(i).value_or(0));
  return choices;
}

}  // namespace config
}  // namespace stockade
