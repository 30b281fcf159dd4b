#include "village/land/obj.h"

#include <algorithm>
#include <array>

#include "foundation/diagnostics/script_error.h"
#include "foundation/random.h"
#include "logic/objects/game_object.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/ai/npc_camp_soldier.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_character.h"
#include "village/presentation/game_hero.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// How far a free spot keeps from the part of a building that blocks the way, in tiles.
constexpr double kClearance = 0.01;

template <class Side, class Base>
Side& as(Base* side, const obj_t& obj, std::string_view name) {
  auto* found = dynamic_cast<Side*>(side);
  require(found, "map object {} has no {}", obj.id(), name);
  return *found;
}

const ArmyRow* bodyOf(const BuildingRow* row) { return row ? config::army_config().find(row->army_id) : nullptr; }

Point randomPointIn(const Rect& area) {
  const double x = tools::getRanDecimal(area.x, area.right());
  return {x, tools::getRanDecimal(area.y, area.top())};
}

Rect footprintOf(const BuildingRow& row, GridCell origin) {
  const Point corner = toPoint(origin);
  return {corner.x, corner.y, 1.0 * row.width, 1.0 * row.height};
}

Rect occupiedAreaOf(const BuildingRow& row, GridCell origin) {
  const Rect whole = footprintOf(row, origin);
  // A trap has no place: units walk over it, and one that blocked their way across its whole footprint would have
  // them walk round a hidden trap, showing where it lies.
  if (!row.place) return {whole.center().x, whole.center().y, 0, 0};
  return {whole.x + row.place->x, whole.y + row.place->y, row.place->w, row.place->h};
}

Point randomFreeTileOf(const BuildingRow& row, GridCell origin) {
  const Point corner = toPoint(origin);
  const Rect range{0, 0, row.width - 1.0, row.height - 1.0};
  const Point first = randomPointIn(range);
  if (!row.place) return corner + first;

  const auto [x, y, w, h] = *row.place;
  const Rect blocked{x - kClearance, y - kClearance, w + 2 * kClearance, h + 2 * kClearance};
  if (!blocked.contains(first)) return corner + first;

  std::vector<Rect> strips{{0, 0, blocked.x, range.height},
                           {0, 0, range.width, blocked.y},
                           {blocked.right(), 0, range.width - blocked.right(), range.height},
                           {0, blocked.top(), range.width, range.height - blocked.top()}};
  // A strip that the occupied rectangle leaves no room for, where it reaches the footprint's edge, would be drawn from
  // an upper end below its lower one, which the draw does not allow; the draw is among the others. A building that
  // occupies its whole footprint leaves none, and its walker stands just beyond the far side.
  std::erase_if(strips, [](const Rect& strip) { return strip.width < 0 || strip.height < 0; });
  if (strips.empty()) return corner + Point{blocked.right(), first.y};
  return corner + randomPointIn(strips[sharedRandom().between(0, static_cast<int>(strips.size()) - 1)]);
}

void unlockTypes(int firstType, int lastType, int buildingLevel) {
  for (int type = firstType; type <= lastType; ++type) {
    const ArmyRow* row = global::armyConfig(type, 1);
    if (row && row->barrack_lv <= buildingLevel) global::homeData.armyLevel.try_emplace(type, 1);
  }
}

std::string stationArtOf(int vipLevel) {
  static constexpr std::array kLooks{1, 2, 2, 2, 3, 3, 4};
  const bool listed = vipLevel >= 0 && vipLevel < std::ssize(kLooks);
  return fmt::format("hero_station_{}", listed ? kLooks[vipLevel] : 1);
}

}  // namespace

obj_t::obj_t(land_t& land, ObjDataPtr building) : land_(land), id_(building->id), data_(std::move(building)) {
  takeRow(config::buildings().at(data_->buildingId));
  if (armyConfig) hp = armyConfig->hp;
}

obj_t::obj_t(land_t& land, int id, const ArmyRow& unit) : armyConfig(&unit), hp(unit.hp), land_(land), id_(id) {}

obj_t::obj_t(land_t& land, HeroRecordPtr hero)
    : armyConfig(hero->armyConfig),
      canJump(!hero->bIsEnemy),
      hp(hero->bIsCreateByRelive ? hero->reliveHp : hero->hp),
      land_(land),
      id_(hero->id),
      heroRecord_(std::move(hero)) {}

obj_t::~obj_t() = default;

vm_base_t& obj_t::vm() const {
  require(vm_, "map object {} has no view", id_);
  return *vm_;
}

CGameObject& obj_t::gameObj() const {
  require(m_oGameObj, "map object {} has no presentation", id_);
  return *m_oGameObj;
}

vm_building_t& obj_t::buildingView() const { return as<vm_building_t>(vm_.get(), *this, "building view"); }
vm_move_npc_t& obj_t::unitView() const { return as<vm_move_npc_t>(vm_.get(), *this, "unit view"); }
CGameBuilding& obj_t::building() const { return as<CGameBuilding>(m_oGameObj, *this, "building presentation"); }
CGameCharacter& obj_t::character() const { return as<CGameCharacter>(m_oGameObj, *this, "character presentation"); }
CGameHero& obj_t::hero() const { return as<CGameHero>(m_oGameObj, *this, "hero presentation"); }

void obj_t::setView(std::unique_ptr<vm_base_t> view) {
  vm_ = std::move(view);
  vm_->setOwner(*this);
}

void obj_t::setAi(std::unique_ptr<ai_base_t> ai) {
  ai_ = std::move(ai);
  ai_->setObj(*this);
}

void obj_t::SetGameObj(CGameObject& gameObj) {
  require(!m_oGameObj, "map object {} has its presentation already", id_);
  m_oGameObj = &gameObj;
}

void obj_t::SetPosition(Point to, bool initial) {
  if (m_oGameObj) m_oGameObj->position.Set({to, initial});
}

void obj_t::keep(Subscription subscription) {
  if (!gone_) subscriptions_.push_back(std::move(subscription));
}

void obj_t::markGone() {
  gone_ = true;
  setRetired(true);
  lifetime_.end();
  subscriptions_.clear();
  if (ai_) ai_->cleanup();
}

const ObjDataPtr& obj_t::record() const {
  require(data_, "map object {} is no building", id_);
  return data_;
}

BuildingSubType obj_t::getBuildingType() const {
  require(configData, "map object {} is no building", id_);
  return configData->sub_type;
}

bool obj_t::isIdleNpcTarget() const {
  if (!isBuilding() || is(BUILDING_TYPE_TOMB) || is(BUILDING_TYPE_WALL) || is(BUILDING_TYPE_TRAPS)) return false;
  return !ai_ || ai_->state_ != STATE_NOT_START;
}

bool obj_t::isBuildingCanMove() const { return configData && configData->can_move; }

bool obj_t::isBuildNotNeedWorker() const {
  return is(BUILDING_TYPE_WORKER) || is(BUILDING_TYPE_DECOS) || is(BUILDING_TYPE_TRAPS);
}

bool obj_t::isResProductBuilding() const {
  return is(ELIXIRCOLLECTOR_TYPE) || is(GOLDMINE_TYPE) || is(DARKELIXIRCOLLECTOR_TYPE);
}

bool obj_t::isBuildNeedTime(ObjectState work) const {
  const BuildingRow* row = work == STATE_UPGRADING && nextConfig ? nextConfig : configData;
  return row && row->build_time > 0;
}

Rect obj_t::footprint() const { return footprintOf(*configData, origin()); }

Rect obj_t::getOccupiedAera() const { return occupiedAreaOf(*configData, origin()); }

bool obj_t::pixelPointInOccupiedAera(Point pixel) const {
  return configData && configData->place && getOccupiedAera().contains(land_.grids().pixelToTileCoords(pixel));
}

Point obj_t::getSoldierPosInTiles() const { return vm().getTilePosition(); }

Point obj_t::getRandomFreeTile() const { return randomFreeTileOf(*configData, origin()); }

Point getBuildingCenterInTilesWithData(const objData& record) {
  return occupiedAreaOf(config::buildings().at(record.buildingId), {record.x, record.y}).center();
}

Point getRandomFreeTileWithData(const objData& record) {
  return randomFreeTileOf(config::buildings().at(record.buildingId), {record.x, record.y});
}

// At the top level there is no next row, so the next attack profile is cleared too: a building upgraded to its top
// level holds what one loaded at that level holds, and nothing offers a profile for a level that does not exist.
void obj_t::takeRow(const BuildingRow& row) {
  data_->buildingId = row.id;
  configData = &row;
  nextConfig = config::nextLevelOf(row);
  armyConfig = bodyOf(configData);
  nextArmyConfig = bodyOf(nextConfig);
}

void obj_t::refreshBuildingToNextLevel() {
  require(nextConfig, "building {} is at its top level", id_);
  takeRow(*nextConfig);
  buildingView().refreshToNextLevel();
  refreshGlobalBuildingData();
}

void obj_t::Transform() {
  require(isBuilding() && armyConfig, "map object {} has no other form", id_);
  takeRow(config::buildings().at(armyConfig->transform_building_id));
  vm_building_t& view = buildingView();
  view.refreshToNextLevel();
  view.removeRing();
  view.createRing();
  refreshGlobalBuildingData();
}

void obj_t::refreshGlobalBuildingData() {
  global::g_mainPlayer.refreshNewCapacity();
  unlockUnits();
  // The camps' "full" bubbles are worked out again rather than only taken down: a camp that grew has room, so they go,
  // and one that changed form without growing leaves the camps as full as they were.
  if (is(ARMYCAMP_TYPE) && land_.isOwnHome()) land_.housing().refreshFullTips();
}

void obj_t::unlockUnits() const {
  if (is(BARRACKS_TYPE)) unlockTypes(ARMY_BARBARIAN, ARMY_IRONCLAD, configData->level);
  if (is(SPELLFACTORY_TYPE)) unlockTypes(ARMY_SPELL_LIGHTNING, ARMY_SPELL_JUMP, configData->level);
}

void obj_t::refreshNpcToNewLevel() {
  if (isBuilding()) return;
  const auto level = global::homeData.armyLevel.find(armyConfig->type_id);
  if (level == global::homeData.armyLevel.end()) return;
  armyConfig = &config::getArmyConfig(level->first, level->second);
  unitView().refreshNewLevel(level->first, level->second);
}

// One VIP level gives both the art and the grand base: the player's own for the stations of their own heroes at home,
// and otherwise the linked hero's, which is the level of the village's owner or of the clan member who lent the hero.
// A station thus looks the same to its owner and to a visitor.
void obj_t::refreshHeroStation(std::optional<int> vipLevel) {
  constexpr int kLowestGrandVipLevel = 5;
  if (!HeroBelongType) return;
  const bool isPlayers = land_.isOwnHome() && HeroBelongType != HERO_CALL;
  const int level = vipLevel.value_or(isPlayers ? global::g_mainPlayer.VipLevel : heroVipLevel);
  if (configData->res == stationArtOf(level)) return;

  BuildingRow& row = *ownRows_.emplace_back(std::make_unique<BuildingRow>(config::buildings().at(configData->id)));
  row.res = stationArtOf(level);
  if (level >= kLowestGrandVipLevel) row.res_path = "hero_station_b";
  configData = &row;
  buildingView().refreshToNextLevel(row);
}

void obj_t::selected(bool isSelected) {
  if (!isSelected) return;
  for (const auto& [type, soldiers] : npcs_) {
    for (const auto& [id, soldier] : soldiers) {
      if (!soldier->isGone()) soldier->aiAs<ai_npc_camp_soldier_t>()->setWin();
    }
  }
}

void obj_t::addSoldierData(int unitType) {
  std::vector<UnitEntry>& housed = data().extra_unit;
  const auto entry = std::ranges::find(housed, unitType, &UnitEntry::unit_type);
  if (entry == housed.end()) {
    housed.push_back({unitType, 1});
  } else {
    ++entry->unit_count;
  }
}

}  // namespace stockade
