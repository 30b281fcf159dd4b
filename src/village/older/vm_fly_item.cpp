/*
 * Runs a bullet's flight as a tagged move action on its sprite, one at a time.
 */
#include "village/older/vm_fly_item.h"

#include "engine/actions/action.h"
#include "engine/graphics/sprite.h"

namespace stockade {
namespace {

constexpr double kPixelsPerSecond = 150;
constexpr int kFlightTag = 120;

}  // namespace

vm_fly_item_t::vm_fly_item_t(int kind) : vm_base_t(make<Sprite>(kind == 1 ? "bullet_1.png" : "bullet_2.png")) {}

void vm_fly_item_t::setPosition(Point position) { getSpriteNode().setPosition(position).setAnchor(anchor::kBottom); }

void vm_fly_item_t::runTo(Point target) {
  Node& bullet = getSpriteNode();
  // Two moves at once would both set the position, so the old one ends first. A target 300 pixels
  // away takes 2 seconds.
  bullet.stopAction(kFlightTag);
  bullet.run(moveTo((target - bullet.position()).length() / kPixelsPerSecond, target), kFlightTag);
}

}  // namespace stockade
