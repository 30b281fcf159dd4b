// A small battlefield with made-up rows, so that tests of the rules do not depend on the game's balance.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "logic/objects/building.h"
#include "logic/objects/character.h"
#include "logic/objects/hero.h"
#include "logic/objects/logic_message.h"
#include "logic/village.h"
#include "protocol/battle/battle_data.h"

namespace stockade {

// Walks 0.4 half tiles a tick and takes 100 off an undefended target, 5 ticks after each use, every 11 ticks.
ArmyRow meleeRow();
// Stands still and does no harm.
ArmyRow dummyRow(int hp = 1000, int space = 1);
// Three tiles wide around a block of two.
BuildingRow houseRow(BuildingKind kind = BUILDING_TYPE_ARMY, BuildingSubType subType = BARRACKS_TYPE);

// Hears what every object reports and does nothing with it; a test's view takes what it watches.
struct QuietView : CObjectStateListener {
  void OnStateChanged(LogicState, bool) override {}
  void OnPreUseSkill(int, int, int, const SkillData&) override {}
  void OnTakenDamage(double, int, std::string_view) override {}
  void OnUseSkill(int, int, int, const SkillData&, double) override {}
  void OnResourceChange(CostType, int, int) override {}
  void OnSetTarget(int) override {}
  void OnAddEffect(EffectHandle, std::string_view) override {}
  void OnRemoveEffect(EffectHandle, std::string_view) override {}
  void OnSetHp(double, double) override {}
};

// Keeps every report, and the order in which they came.
class ReportList final : public BattleReportSink {
 public:
  void sendInterim(const BattleSummary& summary, std::vector<replayAction> log) override;
  void sendResult(const BattleSummary& summary) override;
  void sendCheck(std::vector<replayAction> log) override;
  void recordAction(AchievementType type, int, int value) override { achievements.emplace_back(type, value); }
  void stat_pvp_win_count() override { ++pvpWins; }

  std::string order;  // i for an interim report, r for the result, c for the check.
  std::vector<BattleTempDataRequest> interims;
  BattleSummary result;
  std::vector<replayAction> check;
  std::vector<std::pair<AchievementType, int>> achievements;
  int pvpWins = 0;
};

class TestField {
 public:
  // A raid's attacker has `troops` to drop, and by default so many that the army never runs out.
  explicit TestField(VillageMode mode = VILLAGEMODE_BATTLE, int troops = 1000,
                     const PlayerCircumstances* circumstances = nullptr);

  // Buildings get the ids 1, 2, 3 and the PlayerBuildingIds 101, 102, 103.
  CLogicBuilding& build(const BuildingRow& row, const ArmyRow& body, GridCell tile, objData record = {});
  CLogicBuilding& house(GridCell tile, int hp = 1000, BuildingKind kind = BUILDING_TYPE_ARMY);
  CLogicBuilding& wall(GridCell tile, int hp = 300, int level = 1);
  // Walls on every tile from one to the other of a row or a column.
  void walls(GridCell first, GridCell last, int hp = 300);

  CLogicCharacter& drop(const ArmyRow& row, Point tile, std::vector<UnitEntry> bundle = {});
  CLogicCharacter& defender(const ArmyRow& row, Point tile);
  CLogicHero& hero(const ArmyRow& row, Point tile, bool isAttacker, std::vector<double> talent = {}, tHero fields = {});

  void ticks(int count);
  // Answers how many ticks it took; fails the test when that is more than `limit`.
  int ticksUntil(const std::function<bool()>& condition, int limit = 2000);
  // The ticks, counted from now, in which the object's hit points change.
  std::vector<int> ticksThatHit(const CLogicGameObject& object, int count);

  CLogicVillage& village() { return avatar.GetVillage(); }
  CBattleRecorder& recorder() { return avatar.GetBattleRecorder(); }
  std::vector<replayAction> logged(PacketId type);

 private:
  std::deque<ArmyRow> armyRows_;
  std::deque<BuildingRow> buildingRows_;
  std::deque<TalentRow> talents_;
  battleData battle_;

 public:
  ReportList reports;
  CLogicAvatar avatar;
};

void hit(CLogicGameObject& target, double damage, CLogicGameObject* caster = nullptr);
void kill(CLogicGameObject& target);
inline bool isDead(const CLogicGameObject& object) { return object.GetState() == OS_DEAD; }

}  // namespace stockade
