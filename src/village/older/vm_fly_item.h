// The bullet of the older battle code: a sprite that flies straight, at one speed. Battles now use CProjectile.
#pragma once

#include "village/view_model/vm_base.h"

namespace stockade {

class vm_fly_item_t final : public vm_base_t {
 public:
  explicit vm_fly_item_t(int kind);
  ~vm_fly_item_t() override { releaseSilently(); }

  // In its parent's pixels.
  void setPosition(Point position);
  // From where it is, in place of any flight under way. A bullet keeps the way up of its picture, so no angle is worked
  // out for the flight and the bullet is never turned.
  void runTo(Point target);
};

}  // namespace stockade
