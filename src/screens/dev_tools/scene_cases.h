// The developers' scene cases: fixed villages, armies and logs that open a battle, a home, a replay or the login
// screen with no server and no login.
#pragma once

#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/node.h"
#include "protocol/battle/battle_data.h"
#include "protocol/clan/clan_data.h"
#include "protocol/friends/friend_data.h"
#include "protocol/village/home_data.h"

namespace stockade {

class land_t;
class replay_data_orgnizer_t;

namespace screen_cases {

// The first building of a case's village takes this id, and each next one the id above.
inline constexpr int kFirstCaseId = -20000;

struct EffectBuilding {
  int buildingId = 0;
  int x = 0;
  int y = 0;
};
struct EffectArmy {
  int type = 0;
  int level = 0;
  int count = 0;
};
struct EffectHero {
  int heroConfigId = 0;
  int haloConfigId = 0;
};
// What the battle-effect case fights with, from the developer's settings.
struct EffectLists {
  std::vector<EffectBuilding> village;
  std::vector<EffectArmy> army;
  std::vector<EffectHero> heroes;
};

// Groups of whole numbers, the groups parted by "," and their numbers by blanks: "10001 20 20, 11401 12 12". Groups
// of another size, and words that are no numbers, are left out.
std::vector<std::vector<int>> numberGroups(std::string_view text);
EffectLists effectListsFromSettings();

// The 44 buildings, the nine army entries and no heroes of the battle case.
battleData createTestData();
battleData createEffectTestData(const EffectLists& lists);
// Eight buildings with two town halls.
homeData createHomeTestData();
// Three buildings and six actions, then the end of the battle.
replayData createReplayTestData();

// The replay case's log is written by these, each of which appends one action; `seconds` count from the first drop.
void sendSoldier(std::vector<replayAction>& actions, double seconds, int unitId, int armyId, double x, double y);
void changedTarget(std::vector<replayAction>& actions, double seconds, int unitId, int targetId,
                   std::vector<Point> path);
void show(std::vector<replayAction>& actions, double seconds, int objectId);
void startAttack(std::vector<replayAction>& actions, double seconds, int unitId, double x, double y);
void attackOut(std::vector<replayAction>& actions, double seconds, int unitId);
void damage(std::vector<replayAction>& actions, double seconds, int unitId, std::map<int, TargetEffect> targetsEffect);

// Pieces that nothing in the cases places, for a developer to call.
ClanDetails sampleClan();
// Puts the sample clan into the clan search's results, as the answer to a search would. The results are kept by the
// search panel that shows them, as no other screen reads them, so they reach the panel that is open.
void showSampleClanSearch();
std::vector<friendData> sampleFriends();
// Puts the eleven sample friends into the friend list.
void fillSampleFriends();
// A "Replay" entry: its tap stops the map's AIs, ends the recording, and replays what was recorded on the case's
// buildings.
Ref<Node> replayButton(land_t& land, replay_data_orgnizer_t& recorder, const Battleground& village);

}  // namespace screen_cases
}  // namespace stockade
