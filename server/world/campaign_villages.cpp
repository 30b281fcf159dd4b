/*
 * Builds the villages that campaign stages are fought in, either laid out by rule from the stage's
 * number or taken from a stage module's entries. Both ways turn the town hall into the bandits'
 * den and the rest into plain buildings, and only then spread the loot, since the shares depend on
 * which buildings were placed. A module goes through readStageModule first, which refuses one
 * without a town hall or with a building unknown to the tables; the village made from its entries
 * relies on both.
 */
#include "server/world/campaign_villages.h"

#include <algorithm>
#include <cmath>

#include "config/tables/battle.h"
#include "foundation/diagnostics/script_error.h"
#include "platform/storage/files.h"
#include "server/world/village_layout.h"

namespace stockade::server {
namespace {

constexpr int kTopDenLevel = 3;
// The first stage of a town-hall level has this share of that level's defences, and the last has them all.
constexpr double kLeastDefences = 0.5;

bool suitsBandits(const BuildingRow& row) {
  constexpr std::array kLacking{ALLIANCE_CASTLE_TYPE,     HERO_STATION,
                                LABORATORY_TYPE,          SPELLFACTORY_TYPE,
                                DARKELIXIRCOLLECTOR_TYPE, DARKELIXIRCOLLECTORSTORAGE_TYPE};
  return std::ranges::count(kLacking, row.sub_type) == 0;
}

// In equal shares. Returns the den's, which takes what is left over.
int spreadLoot(BattleVillage& village, int amount, int collectorType, int storageType) {
  const auto holdsIt = [=](const BattleBuilding& building) {
    return building.subType == collectorType || building.subType == storageType;
  };
  // The den counts as one more holder, so the divisor is never zero: 1003 over three holders gives
  // 250 each and leaves the den 253, and with no holders the den gets it all.
  const int share = amount / (std::ranges::count_if(village.buildings, holdsIt) + 1);
  for (BattleBuilding& building : village.buildings) {
    if (holdsIt(building)) amount -= building.stored = building.robbable = share;
  }
  return amount;
}

}  // namespace

BattleVillage campaignVillage(int stageId, int gold, int elixir) {
  // Runs from 0 at stage 1 to just under 1 at the last, so the hall and den levels worked out from
  // it stay within their tops. With 50 stages and 10 hall levels, stage 8 gives 0.14, then 1.4:
  // hall level 2, 0.4 of the way through it.
  const double progress = (stageId - 1.0) / config::single_battle_config().size();
  double hallsPassed = 0;
  const double withinLevel = std::modf(progress * kTopHallLevel, &hallsPassed);
  const std::vector<PlacedBuilding> layout = layOutVillage(static_cast<int>(hallsPassed) + 1, stageId);

  const auto isDefence = [](const PlacedBuilding& placed) { return placed.row->type == BUILDING_TYPE_DEFENSE; };
  // withinLevel never reaches 1, so the share aims past the whole and gets there five sixths of
  // the way through a level; a surplus merely goes unspent.
  auto defencesLeft =
      std::lround(std::ranges::count_if(layout, isDefence) * std::lerp(kLeastDefences, 1.1, withinLevel));

  BattleVillage village;
  for (int id = 1; const PlacedBuilding& placed : layout) {
    const auto& [row, x, y] = placed;
    if (row->sub_type == TOWNHALL_TYPE) {
      // Ids count places in the layout, so a building left out leaves a gap.
      village.hall = {static_cast<int>(progress * kTopDenLevel) + 1, id, x, y, 0, 0, id};
    } else if (suitsBandits(*row) && (!isDefence(placed) || defencesLeft-- > 0)) {
      village.buildings.push_back({row->sub_type, row->level, id, x, y, 0, 0, STATE_NORMAL, id});
    }
    ++id;
  }
  village.hall.gold = spreadLoot(village, gold, GOLDMINE_TYPE, GOLDSTROAGE_TYPE);
  village.hall.elixir = spreadLoot(village, elixir, ELIXIRCOLLECTOR_TYPE, ELIXIRSTROAGE_TYPE);
  return village;
}

BattleVillage campaignVillage(const std::vector<stage_files::StageEntry>& stage, int gold, int elixir) {
  BattleVillage village;
  bool hasHall = false;
  for (const stage_files::StageEntry& entry : stage) {
    const BuildingRow& row = config::buildings().at(entry.buildingId);
    // Only the first town hall becomes the den; a further one is kept as an ordinary building.
    if (row.sub_type == TOWNHALL_TYPE && !std::exchange(hasHall, true)) {
      village.hall = {std::clamp(row.level, 1, kTopDenLevel), entry.id, entry.x, entry.y, 0, 0, entry.id};
    } else {
      village.buildings.push_back({row.sub_type, row.level, entry.id, entry.x, entry.y, 0, 0, STATE_NORMAL, entry.id});
    }
  }
  village.hall.gold = spreadLoot(village, gold, GOLDMINE_TYPE, GOLDSTROAGE_TYPE);
  village.hall.elixir = spreadLoot(village, elixir, ELIXIRCOLLECTOR_TYPE, ELIXIRSTROAGE_TYPE);
  return village;
}

std::vector<stage_files::StageEntry> readStageModule(const std::filesystem::path& file) {
  const auto text = readWholeFile(file);
  require(text.has_value(), "cannot read the stage module {}", file.string());
  auto stage = stage_files::readServerModule(*text);
  require(stage.has_value(), "{} is no stage module", file.string());
  bool hasHall = false;
  for (const stage_files::StageEntry& entry : *stage) {
    const BuildingRow* row = config::buildings().find(entry.buildingId);
    require(row != nullptr, "{} names the building {}, which the tables lack", file.string(), entry.buildingId);
    hasHall = hasHall || row->sub_type == TOWNHALL_TYPE;
  }
  require(hasHall, "{} has no town hall", file.string());
  return std::move(*stage);
}

}  // namespace stockade::server
