// The button that multiplies a raid's loot for gems.
#pragma once

#include "session/battle/settlement.h"
#include "widgets/kit.h"

namespace stockade {

class ResultRows;

// It shows the gain at once and takes it back if the server refuses. The server takes the gems.
class LootOffer final : public PlateButton, private LootOfferListener {
 public:
  LootOffer(ResultRows& rows, int lootedGold);

 private:
  struct Taken {
    int price = 0;
    int gold = 0;  // As much as the storages had room for.
  };

  void accept();
  void onLootOfferRefused() override;
  void showWhetherAffordable();

  ResultRows& rows_;
  int lootedGold_;
  Label* caption_;
  Label* bracket_;
  bool bFirst = false;  // The offer has been used.
  std::optional<Taken> taken_;
};

}  // namespace stockade
