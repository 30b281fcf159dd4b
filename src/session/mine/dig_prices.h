// What a dig in the mine cave yields, and what it costs in gems.
#pragma once

#include "foundation/constants/mine.h"

namespace stockade::mine {

// The gold of one dig, for the miner's level and the shown town hall's. Not rounded.
double calProductGold(HeapKind kind);

// The price of so many points of the miner's power. Each point spent makes the next ones dearer.
int calGemWithCount(int points);

struct DigPrice {
  int gems = 0;
  int digs = 0;

  bool operator==(const DigPrice&) const = default;
};

// The small digs that earn more than this much gold.
DigPrice calGemByGold(int gold);

}  // namespace stockade::mine
