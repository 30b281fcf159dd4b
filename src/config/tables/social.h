// The rewards for inviting friends, and the clans' entry requirements.
#pragma once

#include <string>
#include <vector>

#include "config/table.h"

namespace stockade {

// Gems for each invited friend who reaches a level.
struct InviteeLevelRow {
  int invitee_level = 0;
  int gem_num = 0;
  int max_count = 0;
};

struct InvitationRewardRow {
  int id = 0;  // the number of friends invited
  int gem_num = 0;
};

struct GlobalValueRow {
  int global_id = 0;
  int int_value = 0;
  std::string string_value;
};

namespace config {

const Table<InviteeLevelRow>& invitee_lvup_reward_config();  // its size is part of a packet's layout
const Table<InvitationRewardRow>& invitation_reward_config();
const Table<GlobalValueRow>& globalconfig();

// The trophy counts that a clan may ask of new members, in the order offered.
std::vector<int> clanTrophyChoices();

}  // namespace config
}  // namespace stockade
