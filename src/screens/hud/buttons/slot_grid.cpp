#include "screens/hud/buttons/slot_grid.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr double kPitch = 86;
constexpr double kGapAtCross = 15;
constexpr double kBounce = 50;
constexpr double kFoldSeconds = 0.5;
constexpr int kMoveTag = 1;

constexpr std::array kFoldingLines{SlotLine::kBottomRow, SlotLine::kRightColumn};

// A newer move replaces the one under way, so a button always ends where its slot is.
void move(Node& button, const Action& action) {
  button.stopAction(kMoveTag);
  button.run(action, kMoveTag);
}

}  // namespace

Point SlotGrid::positionOf(SlotLine line, int slot) {
  const double along = slot * kPitch;
  if (line == SlotLine::kBottomRow) return kCross - Point{along + kGapAtCross, 0};
  if (line == SlotLine::kRightColumn) return kCross + Point{0, along + kGapAtCross};
  return kAchievements + (line == SlotLine::kTopRow ? Point{along, 0} : Point{0, -along});
}

int SlotGrid::getActionBtnPosIdx(SlotLine line) const {
  int slot = 1;
  while (slot <= maxActionBtnCount_ && at(line, slot)) ++slot;
  require(slot <= maxActionBtnCount_, "all btn pos is used!!! ");
  return slot;
}

int SlotGrid::getAdaptiveActBtnPos(SlotLine line, int wanted) const {
  require(wanted >= 1 && wanted <= maxActionBtnCount_, "there is no slot {}", wanted);
  return at(line, wanted) ? wanted : std::min(wanted, getActionBtnPosIdx(line));
}

std::optional<int> SlotGrid::getIndexByButton(const Node& button, SlotLine line) const {
  for (int slot = 1; slot <= maxActionBtnCount_; ++slot) {
    if (at(line, slot) == &button) return slot;
  }
  return std::nullopt;
}

int SlotGrid::setAnctionButonPosition(SlotLine line, int wanted, Node& button) {
  // A button that the line holds keeps its slot whatever slot it asks for: making room for it at another slot would
  // file the one button in two slots, and the closing up after its removal would then move a button that is gone.
  if (const auto held = getIndexByButton(button, line)) return *held;
  const int slot = wanted == kQueue ? getActionBtnPosIdx(line) : getAdaptiveActBtnPos(line, wanted);
  if (wanted != kQueue) makeRoom(line, slot);
  at(line, slot) = button;
  button.setAnchor(anchor::kCenter).setPosition(positionOf(line, slot));
  // While the two lines at the cross are folded, the building action bar stands in that corner in their place (the
  // cross takes turns with it), so a button that joins them then waits folded with them: standing at its slot it
  // would cover the bar's buttons and take their touches. Spreading brings it to its slot with the others.
  if (isTuckedAway(line)) button.setPosition(kCross).setVisible(false);
  return slot;
}

void SlotGrid::makeRoom(SlotLine line, int slot) {
  require(!at(line, maxActionBtnCount_), "all btn pos is used!!! ");
  // The only gap is the one a removal leaves for the queue placement that follows it at once, so the slots before
  // the one that makes room are all held; checked before anything moves.
  for (int before = 1; before < slot; ++before) require(at(line, before).get() != nullptr, "no btnItem");
  for (int to = maxActionBtnCount_; to > slot; --to) shift(line, to - 1, to, 1);
  if (isTuckedAway(line)) return;

  const bool isRow = line == SlotLine::kBottomRow || line == SlotLine::kTopRow;
  const Point bounce = isRow ? Point{kBounce, 0} : Point{0, -kBounce};
  for (int before = 1; before < slot; ++before) {
    const Point rest = positionOf(line, before);
    move(*at(line, before), sequence(exponentialOut(moveTo(0.2, rest + bounce)), exponentialOut(moveTo(0.2, rest))));
  }
}

void SlotGrid::takeOut(const Node& button, SlotLine line) {
  const std::optional<int> slot = getIndexByButton(button, line);
  require(slot.has_value(), "not found");
  std::exchange(at(line, *slot), {})->stopAction(kMoveTag);
  for (int to = *slot; to < maxActionBtnCount_; ++to) shift(line, to + 1, to, 0.5);
}

void SlotGrid::removeActionButton(Node& button, SlotLine line) {
  takeOut(button, line);
  button.remove();
}

void SlotGrid::shift(SlotLine line, int from, int to, double seconds) {
  at(line, to) = std::exchange(at(line, from), {});
  if (at(line, to) && !isTuckedAway(line)) move(*at(line, to), elasticOut(moveTo(seconds, positionOf(line, to))));
}

bool SlotGrid::isTuckedAway(SlotLine line) const { return isBtnHide_ && std::ranges::count(kFoldingLines, line) > 0; }

void SlotGrid::fold() {
  isBtnHide_ = true;
  for (const SlotLine line : kFoldingLines) {
    for (const Weak<Node>& button : lines_[static_cast<int>(line)]) {
      if (button) move(*button, sequence(exponentialIn(moveTo(kFoldSeconds, kCross)), vanish()));
    }
  }
}

void SlotGrid::spread(bool reveal) {
  isBtnHide_ = false;
  for (const SlotLine line : kFoldingLines) {
    for (int slot = 1; slot <= maxActionBtnCount_; ++slot) {
      Node* button = at(line, slot).get();
      if (!button) continue;
      if (reveal) button->setVisible(true);
      move(*button, elasticOut(moveTo(kFoldSeconds, positionOf(line, slot))));
    }
  }
}

}  // namespace stockade
