/*
 * Turns the records of a village into objects on the map, in an order in which each step finds
 * what it needs already standing: buildings, then builders, heroes and camp troops.
 * pagesOfVillage() reads the same kind of records without a map and lists the pictures they will
 * need. linkHeroToStation() serves the layout and can also be called for a hero placed in another
 * way.
 */
#include "village/land/home_layout.h"

#include "config/tables/heroes.h"
#include "logic/objects/building.h"
#include "logic/village.h"
#include "session/village/home.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/hero/hero_services.h"
#include "village/view_model/building/frame_set.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

void sendBuilders(land_t& land) {
  for (obj_t* hut : land.objects().getBuildingsByType(HUTOFBUILDER_TYPE)) land.villagers().createWorkerMan(*hut);
  for (const auto& [id, site] : land.objects().buildings()) {
    // An obstacle that a friend is removing needs none of the player's.
    const bool isHelped = site->is(BUILDING_TYPE_OBSTACLES) && site->data().isBoost_;
    // The workers of all huts exist by now, since the loop above has finished before the first
    // site asks for one.
    if (site->building().isBuilding() && !isHelped) land.villagers().toBuild(*site, site->buildingView().position());
    site->buildingView().refreshCapacityShow();
  }
}

void placeHero(land_t& land, const tHero& record) {
  const auto [beside, station] = land.village().GenBuildingPointById(record.HeroBuildingId);
  obj_t& hero = obj_factory::createHero(land, record);
  const HeroServices* services = hero.hero().services();
  // A resting hero stands at the centre of its station. Without a station or services it counts as
  // not resting and takes the point beside.
  const bool restsInside = station && services && services->IsOnRest();
  land.objects().addHero(hero, restsInside ? toPoint(station->GetCenterGridPositionInt()) : beside);
  linkHeroToStation(hero);
}

void fillCamp(land_t& land, obj_t& camp, const homeData& home) {
  for (const UnitEntry& housed : camp.data().extra_unit) {
    const auto researched = home.armyLevel.find(housed.unit_type);
    // A unit type without a researched level is shown at level 1.
    const int level = researched == home.armyLevel.end() ? 1 : researched->second;
    for (int i = 0; i < housed.unit_count; ++i) {
      const Point pixel = land.grids().tileToPixelCoords(camp.getRandomFreeTile());
      land.housing().addSoldierToCamp(pixel, camp, housed.unit_type, level);
    }
  }
  // The figures above count nothing, so the camp's recorded space is added here once, whatever the
  // number of units drawn.
  land.housing().addPopulation(camp.data().space_used);
}

}  // namespace

void linkHeroToStation(obj_t& hero) {
  const CLogicBuilding* station =
      hero.land().village().GenBuildingPointById(hero.heroRecord()->HeroBuildingId).building;
  // The id in the hero's record may name no building, or one of another sub type; then nothing is
  // linked.
  if (station && station->GetBuildingSubType() == HERO_STATION) {
    presentationOf(*station)->obj().building().LinkHero(hero.hero());
  }
}

std::vector<FrameCache::SheetAhead> pagesOfVillage(std::span<const ObjDataPtr> buildings, std::span<const tHero> heroes,
                                                   const std::map<int, int>& armyLevels) {
  std::vector<FrameCache::SheetAhead> pages = buildingPagesOf(buildings);
  std::vector<const ArmyRow*> figures;
  for (const tHero& hero : heroes) {
    const HeroRow* row = config::hero_config().find(hero.HeroConfigId);
    if (row) figures.push_back(config::army_config().find(row->army_id));
  }
  for (const ObjDataPtr& record : buildings) {
    const BuildingRow* row = record ? config::buildings().find(record->buildingId) : nullptr;
    if (!row || row->sub_type != ARMYCAMP_TYPE) continue;
    for (const UnitEntry& housed : record->extra_unit) {
      const auto researched = armyLevels.find(housed.unit_type);
      figures.push_back(global::armyConfig(housed.unit_type, researched == armyLevels.end() ? 1 : researched->second));
    }
  }
  // Rows that were not found are null and must go before the sort, which reads the id of each row.
  std::erase(figures, nullptr);
  std::ranges::sort(figures, {}, &ArmyRow::id);
  // unique() drops only neighbouring repeats, hence the sort. Ids 7, 3, 7 become 3, 7, 7 and then
  // 3, 7, so the pages of a figure are asked for once, however many camps house it.
  const auto [end, last] = std::ranges::unique(figures, {}, &ArmyRow::id);
  figures.erase(end, last);
  for (const ArmyRow* figure : figures) {
    const std::vector<FrameCache::SheetAhead> own = figurePagesOf(*figure);
    pages.insert(pages.end(), own.begin(), own.end());
  }
  return pages;
}

void layOutHome(land_t& land, const homeData& home) {
  // addBuilding() adds to this count for each tomb it hides, so it starts again from zero with
  // every layout.
  global::hideTombCount = 0;
  for (const ObjDataPtr& record : home.buildingsData) {
    land.objects().addBuilding(obj_factory::createBuildingAtHome(land, record, true));
  }
  sendBuilders(land);
  for (const tHero& hero : home.tHeros) placeHero(land, hero);
  for (obj_t* camp : land.objects().getBuildingsByType(ARMYCAMP_TYPE)) fillCamp(land, *camp, home);
  // Takes no space. It records whether the camps are booked up and, in the player's own village,
  // cancels the reminder if they are.
  land.housing().addTrainPopulation(0, true);
  land.objects().setCurBuildingID(home.maxBuildingId);
}

}  // namespace stockade
