/*
 * Builds the village that the tutorial plays in and decides which requests stay off the server.
 * scriptedVillage folds the table's rows up to a data id into one state; layScriptedVillage then
 * writes its buildings and army levels over the home data, while jewel, hero and player level stay
 * in the result for the caller. isHeldBack and scriptedCampaign work from their argument alone.
 */
#include "session/tutorial/scripted_village.h"

#include <algorithm>
#include <array>
#include <memory>

namespace stockade {
namespace {

constexpr std::array kHeldBack{
    C2S_REQUEST_PVE_PROGRESS,
    C2S_BATTLE_CHECK,
    C2S_BUILDINGS_BUY,
    C2S_BUILDINGS_UPGRADE,
    C2S_BUILDINGS_COMPLETE_CONSTRUCT,
    C2S_BUILDINGS_REMOVE_COMPLETE,
    C2S_BUILDINGS_UPGRADE_NO_RESOURCE,
    C2S_BUILDINGS_COLLECT_RESOURCE,
    C2S_BUY_RESOURCE,
    C2S_BUILDINGS_TRAIN,
    C2S_BUILDINGS_CANCEL_TRAIN,
    C2S_BUILDINGS_TRAIN_FINISH_NOW,
    C2S_DONE_ACHIEVEMENTS,
    C2S_BUILDINGS_UPGRADE_ARMY,
    C2S_BUILDINGS_UPGRADE_ARMY_NOW,
};

constexpr int kSecondStageGroup = 7;
constexpr int kSecondStageWonGroup = 11;
constexpr int kStageLoot = 500;
constexpr int kAllStars = 3;

std::vector<UnitEntry> unitsOf(const std::vector<GuideUnit>& units) {
  std::vector<UnitEntry> entries;
  for (const GuideUnit& unit : units) entries.push_back({unit.unit_type, unit.unit_count, unit.unit_storedcount});
  return entries;
}

template <class Field, class Value>
void take(Field& field, const std::optional<Value>& value) {
  if (value) field = static_cast<Field>(*value);
}

// A row changes just the fields it carries, so the rest keep what earlier rows set. Unit lists are
// replaced whole, not added to: a present but empty list clears the units.
void merge(objData& entry, const GuideBuilding& row) {
  entry.id = row.id;
  take(entry.buildingId, row.buildingId);
  take(entry.x, row.x);
  take(entry.y, row.y);
  if (row.is_building) entry.is_building = *row.is_building;
  if (row.is_destroyed) entry.is_destroyed = *row.is_destroyed ? 1 : 0;
  if (row.is_boost) entry.is_boost = *row.is_boost ? 1 : 0;
  take(entry.left_build_time, row.left_build_time);
  take(entry.train_left_time, row.train_left_time);
  take(entry.gold_stored, row.gold_stored);
  take(entry.elixir_stored, row.elixir_stored);
  take(entry.dark_elixir_stored, row.dark_elixir_stored);
  take(entry.producted_resource, row.producted_resource);
  take(entry.space_used, row.space_used);
  if (row.unit) entry.unit = unitsOf(*row.unit);
  if (row.extra_unit) entry.extra_unit = unitsOf(*row.extra_unit);
}

}  // namespace

ScriptedVillage scriptedVillage(const Table<GuideVillageRow>& rows, int dataId) {
  ScriptedVillage village;
  for (const GuideVillageRow& row : rows) {
    // Relies on rows coming in ascending id. The data id needs no row of its own: with rows 1, 2
    // and 5, id 3 takes rows 1 and 2.
    if (row.id > dataId) break;
    for (const GuideBuilding& building : row.building) merge(village.buildings[building.id], building);
    if (row.jewel) village.jewel = row.jewel;
    if (row.hero) village.hero = row.hero;
    if (row.playerlv) village.playerlv = row.playerlv;
    if (row.army_level) village.armyLevel = row.army_level;
  }
  return village;
}

void layScriptedVillage(const ScriptedVillage& village, homeData& home) {
  home.buildingsData.clear();
  for (const auto& [id, building] : village.buildings)
    home.buildingsData.push_back(std::make_shared<objData>(building));
  // A later step holds what the tutorial bought above that id: the next bought after a resume is numbered past it.
  home.maxBuildingId =
      std::max(kScriptedVillageTopId, village.buildings.empty() ? 0 : village.buildings.rbegin()->first);
  home.armyUpgradeType = 0;
  home.armyUpgradeTime = 0;
  if (village.armyLevel) home.armyLevel = *village.armyLevel;
}

bool isHeldBack(PacketId id) { return std::ranges::find(kHeldBack, id) != kHeldBack.end(); }

// Group 6 gives stage 1 without stars, group 7 adds stage 2 and three stars on stage 1, and group
// 11 gives both three stars.
std::vector<pveProgressItem> scriptedCampaign(int savedGroup) {
  const pveProgressItem stage{.id = 1, .restGold = kStageLoot, .restElixir = kStageLoot};
  std::vector<pveProgressItem> stages{stage};
  if (savedGroup >= kSecondStageGroup) {
    stages.front().starNum = kAllStars;
    stages.push_back(stage);
    stages.back().id = 2;
  }
  // The last stage is stage 2 here only because this group number is above the one that adds it.
  if (savedGroup >= kSecondStageWonGroup) stages.back().starNum = kAllStars;
  return stages;
}

}  // namespace stockade
