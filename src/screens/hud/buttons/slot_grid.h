// The four lines of slots in which the HUD's buttons queue. Two start at the cross in the lower right corner, and fold
// into it; two start at the achievements button on the left.
#pragma once

#include <array>
#include <optional>

#include "engine/scene/node.h"

namespace stockade {

enum class SlotLine { kBottomRow, kRightColumn, kTopRow, kLeftColumn };

// Slots count from 1.
class SlotGrid {
 public:
  static constexpr int maxActionBtnCount_ = 5;
  static constexpr int kQueue = 0;  // In place of a slot: the first that is free.

  static constexpr double kMargin = 0.07 * kBoard.height;
  static constexpr Point kCross{kBoard.width - kMargin, kMargin};
  static constexpr Point kAchievements{kMargin, 0.75 * kBoard.height};

  static Point positionOf(SlotLine line, int slot);

  // The first free slot. A full line is a ScriptError.
  int getActionBtnPosIdx(SlotLine line) const;
  // Where a button that asks for this slot will land.
  int getAdaptiveActBtnPos(SlotLine line, int wanted) const;
  std::optional<int> getIndexByButton(const Node& button, SlotLine line) const;

  // Puts the button there at once, and answers its slot. Those from a wanted slot on make room.
  int setAnctionButonPosition(SlotLine line, int wanted, Node& button);
  // Frees the button's slot, and those behind it close up. A button that is removed without this leaves a gap.
  void takeOut(const Node& button, SlotLine line);
  void removeActionButton(Node& button, SlotLine line);

  bool isFolded() const { return isBtnHide_; }
  void fold();
  // Without `reveal`, buttons that are hidden stay so.
  void spread(bool reveal);

 private:
  using Line = std::array<Weak<Node>, maxActionBtnCount_>;

  Weak<Node>& at(SlotLine line, int slot) { return lines_[static_cast<int>(line)][slot - 1]; }
  const Weak<Node>& at(SlotLine line, int slot) const { return lines_[static_cast<int>(line)][slot - 1]; }
  bool isTuckedAway(SlotLine line) const;
  void makeRoom(SlotLine line, int slot);
  void shift(SlotLine line, int from, int to, double seconds);

  std::array<Line, 4> lines_;
  bool isBtnHide_ = false;
};

}  // namespace stockade
