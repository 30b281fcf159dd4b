// A purchase for gems by touches, which the journeys of the faults and of the invitations share.
#pragma once

#include "config/tables/shop.h"
#include "tests/support/drive/journey.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade::shop_steps {

inline constexpr int kGoldRefill = 100;  // An offer of the shop's wealth page, for gems.

// From the village: a tenth of the storages' room in gold, bought at its price in gems.
inline void buyGoldRefill(Journey& game) {
  game.tap("shop.png");
  game.tap("shop/wealth_sort.png");
  game.tap(config::shop().at(kGoldRefill).icon);
  game.frames(10);
  game.tap(flipped(ui_sureLayer_t::g_layer->okButton().worldBounds().center()));
  game.play(2);
}

}  // namespace stockade::shop_steps
