// The activity board as the notice board's activities tab holds it.
#include <algorithm>

#include "screens/activities/activity_board.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {
namespace {

constexpr double kInset = 6;

// The board keeps its proportions, and shrinks to the tab's pane if it must. The pane is the window's body: its bottom
// is the top of the frame's wood, 21 above the window's bottom, which is 3% of its 713; the board stands 6 inside that
// edge, clear of the parchment's outline. Over it the tabs' band takes 115 of the 713, so the body is 570 high, and the
// board of 88% of the height (627) is drawn smaller to stand in it.
Ref<Node> makeBoard(const to::NoticeActivities& to) {
  const Ref<Node> pane = make<Node>(to.size);
  auto& board = pane->add(make<ui_notice_activities_t>(), {to.size.width / 2, kInset});
  board.setScale(std::min({1.0, (to.size.height - 2 * kInset) / board.height(), to.size.width / board.width()}));
  if (to.activityId) board.ToActivityByConfigId(*to.activityId);
  return pane;
}

const Route<to::NoticeActivities> kBoard(makeBoard);

}  // namespace

void closeAndRemove(ui_notice_activities_t& board) {
  for (Node* node = board.parent(); node; node = node->parent()) {
    if (auto* screen = dynamic_cast<ui_layer_base_t*>(node)) return screen->close();
  }
  board.remove();
}

}  // namespace stockade
