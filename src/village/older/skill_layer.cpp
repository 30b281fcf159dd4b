/*
 * Loads the arrow animation into the shared frame cache and flies a short-lived bullet sprite
 * between two tiles.
 */
#include "village/older/skill_layer.h"

#include <fmt/format.h>

#include "engine/nodes.h"
#include "village/land/grids.h"

namespace stockade {
namespace {

constexpr int kArrowFrames = 4;
constexpr double kFlightSeconds = 1.5;

}  // namespace

void SkillLayer::createSkillAnimations() {
  FrameCache& frames = engine().frames();
  // The sheet goes in before its frames are asked for by name.
  frames.loadSheet("building_bottom.plist");
  Animation arrow{.secondsPerFrame = 0.1};
  for (int i = 1; i <= kArrowFrames; ++i) arrow.frames.push_back(frames.get(fmt::format("arrow_{}.png", i)));
  frames.addAnimation("arrow", std::move(arrow));
}

void SkillLayer::playSkill(int skillId, Point fromTile, Point toTile) {
  if (skillId != 1 && skillId != 2) return;
  auto& bullet = add(make<Sprite>("bullet_1.png"), kMapGrid.tileToPixelCoords(fromTile));
  // The flight time is fixed, so distance sets the pace: 3 tiles go at 2 a second, 15 at 10.
  bullet.run(sequence(moveTo(kFlightSeconds, kMapGrid.tileToPixelCoords(toTile)), vanish()));
}

}  // namespace stockade
