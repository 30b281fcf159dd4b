// What a finished battle has brought, and how the client books it. The server keeps books of its own.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/constants/world.h"
#include "logic/battle/report_sink.h"
#include "session/state.h"

namespace stockade {

class CBattleRecorder;
struct battleData;

struct LostHero {
  int unit_type = 0;
  int unit_level = 1;
};

struct settleData {
  BattleMode battleMode = BATTLE_MODE_PVE;
  bool victory = false;
  double damageRate = 0;  // In percent, not rounded.
  int starCount = 0;
  BattleLoot loot;
  int MainHallExp = 0;
  double gainExp = 0;  // Not rounded.
  int cup = 0;
  std::map<int, int> soldiers;   // Dropped, by type.
  std::map<int, int> destroyed;  // Buildings that fell, by sub type.
  std::vector<LostHero> heroes;
  bool isRevenge = false;
  bool defenderCupReducePrivilege = false;
};

namespace global {

// The revenge seal's uses at the moment when a revenge began. The result screen takes it in place of the live count.
inline auto& g_revengeSealCache = perAccount<std::optional<int>>();

}  // namespace global

// One unit used in a battle: a troop counts in global::battleLostArmy_, a hero joins the list, unless a troop of its
// unit type has been counted.
void countUsedUnit(std::vector<LostHero>& heroes, int unitType, bool isHero, int level);

// From the ended battle's recorder and statistics. A campaign battle also goes into the stage's progress.
settleData settleBattle(const battleData& battle, const CBattleRecorder& recorder, bool won, bool recordStarted);

// As the result shows: books the payment and a revenge, and counts the battle for the targets and the achievements.
// Answers the record as it is to be shown, with no experience that a stage gave before and no more trophies lost than
// the player holds.
settleData bookResult(settleData result);

// What an open seal added to a result, such as " + 5"; nothing when it did not apply.
std::optional<std::string> ownSealBonus(int seal, bool victory);
std::string sealBonusText(int seal);

// The screen that has asked for a raid's loot to be multiplied.
class LootOfferListener {
 public:
  virtual ~LootOfferListener() = default;
  virtual void onLootOfferRefused() = 0;
};

}  // namespace stockade
