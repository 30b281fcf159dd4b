// Opening a number of boxes, one request after the other, and keeping the bag screen up to date.
#pragma once

namespace stockade {

// The bag screen, while it is open.
class BagScreenListener {
 public:
  virtual ~BagScreenListener() = default;
  virtual void RefreshWaiting(bool show) = 0;
  // Shows the player's bag as it is now.
  virtual void resetData() = 0;
};

namespace boxes {

bool isBox(int goodsId);
// Boxes are still to be requested. The last reply may be due after it has turned false.
bool isOpening();

// The opening goes on without the bag screen, and stops early when the bag has no free place. A login ends it.
void open(int goodsId, int count);
// The bag has changed: asks for the next box, or else refreshes the screen and lets the gains fly in.
void useBox();
// The boxes that have not been requested stay in the bag.
void stopOpening();
// Forgets an opening that is under way, without a word to the bag screen: a use of other goods starts afresh.
void forgetOpening();

}  // namespace boxes
}  // namespace stockade
