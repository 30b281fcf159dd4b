/*
 * Turns a row of the battle table into battle data with a fixed army, then closes the present land
 * and opens one on that data, leaving the last steps to callbacks handed to landOpen.
 */
#include "screens/tutorial/scripted_battle.h"

#include <memory>

#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/scripted_battles.h"

namespace stockade {

std::map<int, ArmyEntry> scriptedArmyOf(const GuideBattleRow& row) {
  std::map<int, ArmyEntry> army;
  for (const GuideArmy& entry : row.armys) {
    ArmyEntry& troops = army[entry.type];
    // The whole entry is replaced, so of two entries with one type the later wins: counts 5 and 8
    // leave 8, not 13.
    troops = {entry.type, entry.lv, entry.count, {}};
    for (const GuideUnit& unit : entry.unit) troops.unit.push_back({unit.unit_type, unit.unit_count, 0});
  }
  return army;
}

void guide::ToSimulateBattle(int battleId) {
  const GuideBattleRow& row = config::guide_battle_config().at(battleId);
  auto data = std::make_shared<battleData>(MakeBattleData(row, BATTLE_MODE_PVE));
  data->army = scriptedArmyOf(row);
  data->targetPlayerLv = 1;
  scenes::landClose();
  global::toOwnHome = false;
  scenes::landOpen({data, [] { global::homeData.isOther = true; },
                    [] {
                      // Reports are switched off before Achieve, so that whatever the tutorial
                      // starts on hearing it finds them off.
                      CClientAvatar::Instance().GetBattleRecorder().SetNotSendReport(true, [](int) {});
                      guide::Achieve(GUIDE_SIMULATE_BATTLE);
                    }});
}

}  // namespace stockade
