#include "village/land/home_layout.h"

#include "logic/objects/building.h"
#include "logic/village.h"
#include "session/village/home.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/hero/hero_services.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

void sendBuilders(land_t& land) {
  for (obj_t* hut : land.objects().getBuildingsByType(HUTOFBUILDER_TYPE)) land.villagers().createWorkerMan(*hut);
  for (const auto& [id, site] : land.objects().buildings()) {
    // An obstacle that a friend is removing needs none of the player's.
    const bool isHelped = site->is(BUILDING_TYPE_OBSTACLES) && site->data().isBoost_;
    if (site->building().isBuilding() && !isHelped) land.villagers().toBuild(*site, site->buildingView().position());
    site->buildingView().refreshCapacityShow();
  }
}

void placeHero(land_t& land, const tHero& record) {
  const auto [beside, station] = land.village().GenBuildingPointById(record.HeroBuildingId);
  obj_t& hero = obj_factory::createHero(land, record);
  const HeroServices* services = hero.hero().services();
  const bool restsInside = station && services && services->IsOnRest();
  land.objects().addHero(hero, restsInside ? toPoint(station->GetCenterGridPositionInt()) : beside);
  linkHeroToStation(hero);
}

void fillCamp(land_t& land, obj_t& camp, const homeData& home) {
  for (const UnitEntry& housed : camp.data().extra_unit) {
    const auto researched = home.armyLevel.find(housed.unit_type);
    const int level = researched == home.armyLevel.end() ? 1 : researched->second;
    for (int i = 0; i < housed.unit_count; ++i) {
      const Point pixel = land.grids().tileToPixelCoords(camp.getRandomFreeTile());
      land.housing().addSoldierToCamp(pixel, camp, housed.unit_type, level);
    }
  }
  land.housing().addPopulation(camp.data().space_used);
}

}  // namespace

void linkHeroToStation(obj_t& hero) {
  const CLogicBuilding* station =
      hero.land().village().GenBuildingPointById(hero.heroRecord()->HeroBuildingId).building;
  if (station && station->GetBuildingSubType() == HERO_STATION) {
    presentationOf(*station)->obj().building().LinkHero(hero.hero());
  }
}

void layOutHome(land_t& land, const homeData& home) {
  global::hideTombCount = 0;
  for (const ObjDataPtr& record : home.buildingsData) {
    land.objects().addBuilding(obj_factory::createBuildingAtHome(land, record, true));
  }
  sendBuilders(land);
  for (const tHero& hero : home.tHeros) placeHero(land, hero);
  land.control().RefreshHeroStation();
  for (obj_t* camp : land.objects().getBuildingsByType(ARMYCAMP_TYPE)) fillCamp(land, *camp, home);
  land.housing().addTrainPopulation(0, true);
  land.objects().setCurBuildingID(home.maxBuildingId);
}

}  // namespace stockade
