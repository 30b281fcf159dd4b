/*
 * Builds fixed battle, home and replay data in memory, so that a scene can open with no server.
 * The battle cases turn a table, or number groups from the settings, into entries with running
 * ids. The replay case is written through small functions that each append one action to a log,
 * and its actions name buildings by id alone, so a building's id and the log must change together.
 * The clan and friend samples go to listeners, not into a scene.
 */
#include "screens/dev_tools/scene_cases.h"

#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "foundation/text/text_tools.h"
#include "platform/settings.h"
#include "screens/dev_tools/screen_cases.h"
#include "screens/map/map_scene.h"
#include "screens/map/scene_switch.h"
#include "session/clan/clan.h"
#include "session/friends/friends.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/older/replay_data_orgnizer.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/navigation/to_login.h"

namespace stockade::screen_cases {
namespace {

constexpr int kFrames = 30;  // Of a second, in which a replay's log keeps its times.
// The battle's end is logged at this time, so it must stay later than the last action of the
// replay, the damage at second 5.
constexpr double kReplaySeconds = 8;

// One row of the battle case's village. It holds no id: ids follow the order of the rows, so a row
// put in the middle shifts the ids of those after it and of the walls.
struct CaseBuilding {
  int buildingId;
  int x;
  int y;
  int gold;
  int elixir;
};

constexpr int kWall = 11601;
// Twelve rows, which with the 32 walls of wallRing make the village's 44 entries.
constexpr std::array kBattleBuildings{
    CaseBuilding{11701, 21, 18, 1000, 1000}, CaseBuilding{12801, 21, 18, 1000, 1000},
    CaseBuilding{10001, 21, 19, 0, 0},       CaseBuilding{11701, 19, 29, 0, 0},
    CaseBuilding{11501, 25, 25, 0, 0},       CaseBuilding{11401, 10, 5, 50, 50},
    CaseBuilding{11401, 5, 10, 500, 500},    CaseBuilding{10801, 10, 17, 500, 500},
    CaseBuilding{11601, 20, 20, 50, 50},     CaseBuilding{10101, 16, 15, 500, 500},
    CaseBuilding{10201, 20, 15, 500, 500},   CaseBuilding{10301, 24, 15, 500, 500},
};

// The ring of walls around the middle of the battle case's village, in the order in which it is built.
std::vector<GridCell> wallRing() {
  // Each run starts one tile past the corner that the run before it laid, so no tile comes twice:
  // 9 walls on x = 28, 8 on y = 23, 8 on x = 20 and 7 on y = 15.
  std::vector<GridCell> ring;
  for (int y = 15; y <= 23; ++y) ring.push_back({28, y});
  for (int x = 27; x >= 20; --x) ring.push_back({x, 23});
  for (int y = 22; y >= 15; --y) ring.push_back({20, y});
  for (int x = 21; x <= 27; ++x) ring.push_back({x, 15});
  return ring;
}

// Both battle cases build their entries here, so walls too carry the produced resource and the ten
// units; only id, kind, tile and stores differ.
ObjDataPtr battleEntry(int id, int buildingId, int x, int y, int gold, int elixir) {
  return std::make_shared<objData>(objData{.id = id,
                                           .buildingId = buildingId,
                                           .is_building = STATE_NORMAL,
                                           .x = x,
                                           .y = y,
                                           .gold_stored = gold,
                                           .elixir_stored = elixir,
                                           .producted_resource = 100,
                                           .unit = {{.unit_type = 20001, .unit_count = 10}}});
}

// Shared by both battle cases, which then differ only in mode, village and forces.
void setOpponent(battleData& battle) {
  battle.targetPlayerId = 123;
  battle.targetPlayerLv = 11;
  battle.targetPlayerName = "Ghost";
  battle.stakes = BattleStakes{.winCup = 20, .loseCup = 30};
}

ObjDataPtr homeEntry(int id, int buildingId, int x, int y) {
  return std::make_shared<objData>(objData{.id = id, .buildingId = buildingId, .x = x, .y = y});
}

replayAction action(PacketId type, double seconds, int id) {
  return {.type = type, .time = static_cast<int>(seconds * kFrames), .id = id};
}

ClanMember sampleMember(int playerId, std::string name, int level, int cups) {
  return {.playerId = playerId, .playerName = std::move(name), .playerLevel = level, .playerCups = cups};
}

}  // namespace

// One bad word drops its whole group, not just itself: "10001 20 20, 11401 x 12" yields the single
// group 10001, 20, 20. Text without a usable group yields an empty list.
std::vector<std::vector<int>> numberGroups(std::string_view text) {
  std::vector<std::vector<int>> groups;
  for (const std::string& piece : tools::split(text, ",")) {
    std::vector<int> numbers;
    bool allNumbers = true;
    for (const std::string& word : tools::split(trimmed(piece), " ")) {
      // An empty word, as between two blanks, is passed over before the number test, or extra
      // spacing would spoil the group.
      if (word.empty()) continue;
      const auto number = toInteger(word);
      allNumbers = allNumbers && number.has_value();
      if (number) numbers.push_back(*number);
    }
    if (allNumbers && !numbers.empty()) groups.push_back(std::move(numbers));
  }
  return groups;
}

// The size of a group is checked before its numbers are read by index. A village or army group
// needs three numbers and a hero group two; others are skipped without a message.
EffectLists effectListsFromSettings() {
  EffectLists lists;
  for (const auto& group : numberGroups(settings().g_tTestEffectVillage)) {
    if (group.size() == 3) lists.village.push_back({group[0], group[1], group[2]});
  }
  for (const auto& group : numberGroups(settings().g_tTestEffectArmy)) {
    if (group.size() == 3) lists.army.push_back({group[0], group[1], group[2]});
  }
  for (const auto& group : numberGroups(settings().g_tTestEffectHero)) {
    if (group.size() == 2) lists.heroes.push_back({group[0], group[1]});
  }
  return lists;
}

battleData createTestData() {
  battleData battle;
  battle.battleMode = BATTLE_MODE_PVP;
  setOpponent(battle);
  int id = kFirstCaseId;
  for (const auto& [buildingId, x, y, gold, elixir] : kBattleBuildings) {
    battle.buildingsData.push_back(battleEntry(id++, buildingId, x, y, gold, elixir));
  }
  // The walls go on from the ids of the table: the rows take -20000 to -19989, the walls -19988 to
  // -19957.
  for (const GridCell tile : wallRing()) battle.buildingsData.push_back(battleEntry(id++, kWall, tile.x, tile.y, 0, 0));
  constexpr int kTroops = 55;
  constexpr int kSpells = 20;
  // The army is keyed by type, so each entry's key and its type field must agree. Types 1 to 6 get
  // 55 each, types 101 to 103 get 20 each.
  for (int type = 1; type <= 6; ++type) battle.army[type] = {.type = type, .lv = 1, .count = kTroops};
  for (int type = 101; type <= 103; ++type) battle.army[type] = {.type = type, .lv = 1, .count = kSpells};
  return battle;
}

battleData createEffectTestData(const EffectLists& lists) {
  battleData battle;
  battle.battleMode = BATTLE_MODE_PVE;
  setOpponent(battle);
  int id = kFirstCaseId;
  for (const auto& [buildingId, x, y] : lists.village) {
    battle.buildingsData.push_back(battleEntry(id++, buildingId, x, y, 0, 0));
  }
  // A type that the settings list twice keeps only its last level and count.
  for (const auto& [type, level, count] : lists.army) battle.army[type] = {.type = type, .lv = level, .count = count};
  for (const auto& [heroId, haloId] : lists.heroes) {
    // The hit points come from the hero's army row, reached through the hero row. If either row is
    // missing, the hero still joins, with 0 hit points.
    const HeroRow* hero = config::hero_config().find(heroId);
    const ArmyRow* body = hero ? config::army_config().find(hero->army_id) : nullptr;
    battle.attHero.push_back(
        {.BelongType = 2, .HeroConfigId = heroId, .HaloConfigId = haloId, .hp = body ? body->hp : 0});
  }
  return battle;
}

homeData createHomeTestData() {
  homeData home;
  const std::array<std::array<int, 3>, 8> buildings{{{10001, 5, 5},
                                                     {10203, 10, 10},
                                                     {10203, 10, 15},
                                                     {10203, 5, 10},
                                                     {10001, 20, 20},
                                                     {10203, 15, 10},
                                                     {10203, 25, 20},
                                                     {10203, 20, 25}}};
  // The ids run from 1 to 8, below the id 10 from which the home case lets bought buildings go on.
  for (int id = 1; const auto& [buildingId, x, y] : buildings)
    home.buildingsData.push_back(homeEntry(id++, buildingId, x, y));
  return home;
}

void sendSoldier(std::vector<replayAction>& actions, double seconds, int unitId, int armyId, double x, double y) {
  replayAction& drop = actions.emplace_back(action(C2S_SEND_ARMY, seconds, unitId));
  drop.armyID = armyId;
  // An army id without a row still logs the drop, with type and level left at their defaults.
  if (const ArmyRow* row = config::army_config().find(armyId)) {
    drop.armyType = row->type_id;
    drop.armyLevel = row->lv;
  }
  drop.x = x;
  drop.y = y;
}

void changedTarget(std::vector<replayAction>& actions, double seconds, int unitId, int targetId,
                   std::vector<Point> path) {
  replayAction& change = actions.emplace_back(action(C2S_UPDATE_TARGET, seconds, unitId));
  change.targetID = targetId;
  change.path = std::move(path);
}

void show(std::vector<replayAction>& actions, double seconds, int objectId) {
  actions.push_back(action(C2S_SHOW_ONE, seconds, objectId));
}

void startAttack(std::vector<replayAction>& actions, double seconds, int unitId, double x, double y) {
  replayAction& attack = actions.emplace_back(action(C2S_ATTACK_TARGET, seconds, unitId));
  attack.x = x;
  attack.y = y;
}

void attackOut(std::vector<replayAction>& actions, double seconds, int unitId) {
  actions.push_back(action(C2S_ATTACK_OUT, seconds, unitId));
}

void damage(std::vector<replayAction>& actions, double seconds, int unitId, std::map<int, TargetEffect> targetsEffect) {
  actions.emplace_back(action(C2S_DAMAGE_TARGET, seconds, unitId)).targetsEffect = std::move(targetsEffect);
}

// The actions are appended in order of time, at frames 30, 60, 60, 120, 135 and 150, and the end
// follows at frame 240. The hall is building 101 and the one shown is 103, so both ids must stay
// in the village above the log.
replayData createReplayTestData() {
  replayData replay;
  replay.buildingsData = {homeEntry(101, 10001, 5, 5), homeEntry(102, 10203, 10, 10), homeEntry(103, 11801, 10, 15)};
  constexpr int kUnit = 1;
  constexpr int kHall = 101;
  std::vector<replayAction>& log = replay.actionsData;
  sendSoldier(log, 1.0, kUnit, 20101, 13, 13);
  changedTarget(log, 2.0, kUnit, kHall, {{14, 14}, {15, 15}, {15, 16}});
  show(log, 2.0, 103);
  startAttack(log, 4.0, kUnit, 14, 14);
  attackOut(log, 4.5, kUnit);
  damage(log, 5.0, kUnit, {{kHall, {.hp = -1000}}});
  // The end gives the replay its length; without it the scene would be over before the drop.
  log.push_back(action(C2S_BATTLE_END, kReplaySeconds, 0));
  return replay;
}

// The leader's id is that of the first member, 5001; the two must be changed together.
ClanDetails sampleClan() {
  return {.clanId = 9001,
          .clanName = "Sample Clan",
          .leaderId = 5001,
          .settings = {.clanIcon = 3,
                       .description = "A clan for trying things",
                       .joinType = CLAN_JOIN_ANYONE,
                       .joinCup = 100},
          .clanCups = 12000,
          .members = {sampleMember(5001, "Leader", 30, 2200), sampleMember(5002, "Elder", 25, 1800),
                      sampleMember(5003, "Member", 12, 900)}};
}

void showSampleClanSearch() {
  Listeners<ClanListener>::notify(&ClanListener::setSearchResult, std::vector{sampleClan()});
}

std::vector<friendData> sampleFriends() {
  constexpr int kFriends = 11;
  std::vector<friendData> friends;
  for (int i = 1; i <= kFriends; ++i) {
    // The fields vary with i to give a mixed list: odd friends are online, and friends 3, 6 and 9
    // can help. Friend 11 has id 6011, level 16 and 1100 cups.
    friends.push_back({.playerId = 6000 + i,
                       .playerName = fmt::format("Friend {:02}", i),
                       .playerLevel = 5 + i,
                       .playerCups = 100 * i,
                       .isOnline = i % 2,
                       .isMutualFriend = 1,
                       .friendValue = 10 * i,
                       .isCanHelp = i % 3 == 0 ? 1 : 0});
  }
  return friends;
}

// The list is updated before the listeners are told, as the call hands them no data.
void fillSampleFriends() {
  global::playerFriendsData.update(sampleFriends());
  Listeners<FriendListener>::notify(&FriendListener::setMyFriendData);
}

// The village is copied into the tap's handler, but the map and the recorder are held by reference
// and must outlive the button.
Ref<Node> replayButton(land_t& land, replay_data_orgnizer_t& recorder, const Battleground& village) {
  return button("Replay",
                [&land, &recorder, village] {
                  // The AIs stop and the recording ends before the actions are read, so that the
                  // log is complete when it is copied.
                  land.stopAllAIs();
                  recorder.endRecord();
                  auto replay = std::make_shared<replayData>();
                  // Assigning through the base copies only the Battleground part; the actions are
                  // then set on their own.
                  static_cast<Battleground&>(*replay) = village;
                  replay->actionsData = recorder.actionsData();
                  startScene(makeScreen(to::ReplayScene{replay}));
                },
                {.size = {140, 56}});
}

}  // namespace stockade::screen_cases
