// What the tutorial hears of the deploy bar, beyond the reports that it may refuse.
#pragma once

namespace stockade {

class DeployListener {
 public:
  virtual ~DeployListener() = default;

  // A hand or an arrow that points at the slot has nothing left to ask for.
  virtual void onSlotEmptied(int index) = 0;
};

}  // namespace stockade
