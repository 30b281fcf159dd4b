// The first sketch of skills on the map: a bullet that flies from tile to tile. Battles now play descriptors.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// The map holds one in its sky layer.
class SkillLayer final : public Node {
 public:
  // Puts the animation "arrow" into the cache.
  static void createSkillAnimations();
  // Skills 1 and 2 are the only ones.
  void playSkill(int skillId, Point fromTile, Point toTile);
};

}  // namespace stockade
