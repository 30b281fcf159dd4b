// The activity board in a window of its own, and as the bare board that the notice board's activities tab holds.
#include <algorithm>

#include "screens/activities/activity_board.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {
namespace {

constexpr double kInset = 6;

class ActivityWindow final : public ui_layer_base_t {
 public:
  ActivityWindow(std::optional<int> activityId, bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
    Window& window = addWindow(ui_notice_activities_t::kNoticeBoard, text("ui_notice_activities_title"));
    const Rect body = window.body();
    auto& board = window.add(make<ui_notice_activities_t>(), {body.center().x, body.y + kInset});
    board.setScale(
        std::min({1.0, (body.height - 2 * kInset) / board.height(), (body.width - 2 * kInset) / board.width()}));
    if (activityId) board.ToActivityByConfigId(*activityId);
    becomeSubScreen();
  }
};

Ref<Node> makeBoard(std::optional<int> activityId) {
  const Ref<ui_notice_activities_t> board = make<ui_notice_activities_t>();
  if (activityId) board->ToActivityByConfigId(*activityId);
  return board;
}

const Route<to::ActivityBoard> kBoard([](const to::ActivityBoard& to) { return makeBoard(to.activityId); });
const Route<to::Activities> kWindow([](const to::Activities& to) {
  return make<ActivityWindow>(to.activityId, to.actionBar);
});

}  // namespace

void closeAndRemove(ui_notice_activities_t& board) {
  for (Node* node = board.parent(); node; node = node->parent()) {
    if (auto* screen = dynamic_cast<ui_layer_base_t*>(node)) return screen->close();
  }
  board.remove();
}

}  // namespace stockade
