// The steps into a clan and its calls for troops by touches, which the journeys of the chat, the notices, the clan
// mates, the two players and the faults share.
#pragma once

#include <string>

#include "config/tables/army.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/units.h"
#include "foundation/text/text_format.h"
#include "screens/chat/donation_popup.h"
#include "session/battle/battle_state.h"
#include "session/village/home.h"
#include "tests/support/drive/journey.h"

namespace stockade::clan_steps {

// From the village: the castle's clan button, and a new clan of that name founded at its price.
inline void foundClan(Journey& game, const std::string& name) {
  game.selectBuilding(ALLIANCE_CASTLE_TYPE);
  game.tap("home_icon_2/alliance.png");
  game.tap(text("ui_join_clan_t_createClan"));
  game.fill(2, name);  // Below the notice in the order of the fields.
  game.tap(groupedDigits(20000));
  game.waitFor(text("successCreateClan"));
}

// The first kind in the camps that fits into what a call still needs; 0 for none.
inline int troopThatFits(int need) {
  for (int type = ARMY_BARBARIAN; type <= ui_donate_layer_t::kTroopKinds; ++type) {
    const auto held = global::armyData_.find(type);
    const auto level = global::homeData.armyLevel.find(type);
    const ArmyRow* row = global::armyConfig(type, level == global::homeData.armyLevel.end() ? 1 : level->second);
    if (held != global::armyData_.end() && held->second.count > 0 && row && row->housing_space <= need) return type;
  }
  return 0;
}

}  // namespace stockade::clan_steps
