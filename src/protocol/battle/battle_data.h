// Everything that a battle or a replay starts from, with its buildings and troops resolved against the tables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/world.h"
#include "protocol/battle/replay_action.h"
#include "protocol/photo_info.h"
#include "protocol/village/hero.h"
#include "protocol/village/obj_data.h"

namespace stockade {

// A lucky star that one side wears.
struct tStar {
  int StarLuckConfigId = 0;
  int EquipType = 0;

  void layout(auto& wire) {
    wire.i16(StarLuckConfigId);
    wire.i8(EquipType);
  }

  bool operator==(const tStar&) const = default;
};

// Troops or spells of one type that the attacker brings.
struct ArmyEntry {
  int type = 0;
  int lv = 0;
  int count = 0;
  std::vector<UnitEntry> unit;  // What the clan castle's bundle holds.

  bool operator==(const ArmyEntry&) const = default;
};

// The trophies that an opponent battle is fought for.
struct BattleStakes {
  int winCup = 0;  // For a full victory.
  int loseCup = 0;
  int defenderWinCup = 0;
  int defenderLoseCup = 0;
  int attackerCup = 0;  // What the attacker holds now.
  int defenderCupReducePrivilege = 0;

  void layout(auto& wire) {
    wire.i32(winCup);
    wire.i32(loseCup);
    wire.i32(defenderWinCup);
    wire.i32(defenderLoseCup);
    wire.i32(attackerCup);
    wire.i32(defenderCupReducePrivilege);
  }

  bool operator==(const BattleStakes&) const = default;
};

// What battles and replays have in common: the village under attack and both sides' bonuses.
struct Battleground {
  std::vector<ObjDataPtr> buildingsData;  // The town hall first.
  std::vector<tStar> tAttStar;
  std::vector<tStar> tDefStar;
  std::vector<int> tAttWish;  // Ids of wish rows.
  std::vector<int> tDefWish;
};

struct battleData : Battleground {
  BattleMode battleMode = BATTLE_MODE_PVE;
  bool isRevenge = false;

  std::map<int, ArmyEntry> army;  // By type; the clan castle's troops under ARMY_ALLIANCE_CASTLE.
  std::vector<tHero> attHero;
  std::vector<tHero> tHeros;  // The defender's.

  // A campaign stage has only a name.
  std::string targetPlayerName;
  int targetPlayerLv = 1;
  std::optional<int> targetPlayerId;
  tPhotoInfo targetPhoto;
  int targetClanId = 0;
  int targetClanIcon = 0;
  std::string targetClanName;
  std::optional<BattleStakes> stakes;
};

// The attacker or the defender of a stored battle.
struct ReplaySide {
  int playerId = 0;
  int level = 0;
  std::string name;
  int clanId = 0;
  int clanIcon = 0;
  std::string clanName;
  tPhotoInfo photoInfo;
};

struct replayData : Battleground {
  ReplaySide attacker;
  ReplaySide defender;
  std::optional<int> RobGold;  // An arena replay has no loot.
  std::optional<int> RobElixir;
  std::vector<replayAction> actionsData;
  bool isOnline = false;  // The attacker.
};

}  // namespace stockade
