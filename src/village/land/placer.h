// How the shop and the bag hand something to the map's scene to be placed.
#pragma once

#include <functional>
#include <optional>

#include "engine/scene/node.h"
#include "logic/grid/cell_layer.h"

namespace stockade {

class obj_t;

// Puts something new on the map, for the player to drag and confirm. Only the own village has one.
class Placer {
 public:
  virtual ~Placer() = default;

  // Without a tile it appears near the middle of the window. `delegate` is for the offer that stands for a hero.
  virtual void createNewBuilding(int goodsId, std::optional<GridCell> tile = {},
                                 std::function<void(GridCell)> delegate = {}) = 0;
  // `delegate` sends the request, whose reply settles or cancels the station through HomeSceneListener.
  virtual void createHeroStation(int vipLevel, Ref<Node> heroSprite, std::optional<GridCell> tile,
                                 std::function<void(GridCell, obj_t& station)> delegate) = 0;
};

// Null away from the own village.
inline Placer* placer() { return Listeners<Placer>::current(); }

}  // namespace stockade
