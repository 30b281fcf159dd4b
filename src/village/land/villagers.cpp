/*
 * Places villagers at pixel points just inside building footprints and passes building work to the
 * builders. Idlers draw a random door from a list that is kept between calls, while each builder
 * is tied to his hut through `npc_`. Sending and recalling builders both start from the huts, so a
 * builder can be reached only once createWorkerMan has set that link.
 */
#include "village/land/villagers.h"

#include "foundation/random.h"
#include "village/ai/npc_workerman.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/presentation/game_object.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// Villagers come out this many tiles inside the far edge of a footprint.
constexpr double kDoorInset = 0.25;

std::vector<Point> doorsOf(land_t& land) {
  std::vector<Point> doors;
  for (const auto& [id, building] : land.objects().buildings()) {
    if (!building->isIdleNpcTarget()) continue;
    const Rect area = building->footprint();
    doors.push_back(land.grids().tileToPixelCoords({area.right() - kDoorInset, area.top() - kDoorInset}));
  }
  return doors;
}

// Gathered afresh on each call, so no pointer is held here after a builder has gone.
std::vector<ai_npc_workerman_t*> buildersOf(land_t& land) {
  std::vector<ai_npc_workerman_t*> builders;
  for (const obj_t* hut : land.objects().getBuildingsByType(HUTOFBUILDER_TYPE)) {
    if (hut->npc_ && !hut->npc_->isGone()) builders.push_back(hut->npc_->aiAs<ai_npc_workerman_t>());
  }
  return builders;
}

}  // namespace

int Villagers::addIdlerNpc(int count) {
  if (land_.isEditing()) return 0;
  // An empty result is not final: the next call looks for doors again.
  if (landFreePos_.empty()) landFreePos_ = doorsOf(land_);
  // Without a door the draw below would range from 0 to -1.
  if (landFreePos_.empty()) return 0;
  for (int i = 0; i < count; ++i) {
    const Point door = landFreePos_[sharedRandom().between(0, static_cast<int>(landFreePos_.size()) - 1)];
    land_.objects().addNpcAtHome(obj_factory::createNpcAtHome(land_, {NPC_IDLER}), door);
  }
  return count;
}

void Villagers::createWorkerMan(obj_t& hut) {
  hut.npc_ = &obj_factory::createNpcAtHome(land_, {.npctype = NPC_WORKERMAN, .home = &hut});
  const Rect area = hut.footprint();
  land_.objects().addNpcAtHome(*hut.npc_,
                               land_.grids().tileToPixelCoords({area.right() - kDoorInset, area.center().y}));
}

void Villagers::toBuild(obj_t& site, std::optional<Point> startPixel) {
  for (ai_npc_workerman_t* builder : buildersOf(land_)) {
    if (!builder->isFree()) continue;
    if (startPixel) {
      const Point tile = land_.grids().pixelToTileCoords(*startPixel);
      builder->obj()->unitView().setPosition(tile);
      // The logic object counts two units to a tile: tile (10, 7) becomes (20, 14).
      builder->obj()->gameObj().vm_position.Set(tile * 2);
    }
    builder->toConstructBuilding(site, true);
    return;
  }
}

void Villagers::noticeNpcToCancelBuild(const obj_t& site) {
  // No early return here: each builder at work on this site stops, and the others carry on.
  for (ai_npc_workerman_t* builder : buildersOf(land_)) {
    if (builder->worksAt(site)) builder->cancelBuilding();
  }
}

}  // namespace stockade
