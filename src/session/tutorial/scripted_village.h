// The village that the tutorial plays in, in place of the one that the server holds, and the requests that it keeps
// from the server meanwhile.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "config/table.h"
#include "config/tables/tutorial_scenes.h"
#include "protocol/battle/campaign_packets.h"
#include "protocol/packet_ids.h"
#include "protocol/village/home_data.h"

namespace stockade {

// The rows of the village table up to a data id, merged field by field: a later row changes or adds fields of the
// buildings that earlier rows made, and its gems, hero, level and troop levels replace theirs.
struct ScriptedVillage {
  std::map<int, objData> buildings;  // By object id.
  std::optional<int> jewel;
  std::optional<GuideVillageHero> hero;
  std::optional<int> playerlv;
  std::optional<std::map<int, int>> armyLevel;
};

ScriptedVillage scriptedVillage(const Table<GuideVillageRow>& rows, int dataId);

// The scripted village's own object ids stay below this, and new buildings take the ids after it, or after those of
// what the tutorial bought where a later step holds them.
inline constexpr int kScriptedVillageTopId = 200;

// Puts the buildings, the research and the troop levels in place of the home data's. Gems, hero and level are the
// player's, and left to the caller.
void layScriptedVillage(const ScriptedVillage& village, homeData& home);

// Requests that would change the village on the server. The campaign progress among them is answered on the spot.
bool isHeldBack(PacketId id);

// The campaign as far as the saved group has come: stage 2 opens with group 7 and is won with group 11.
std::vector<pveProgressItem> scriptedCampaign(int savedGroup);

}  // namespace stockade
