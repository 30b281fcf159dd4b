#include "screens/mine/mine_heap_layer.h"

#include "foundation/time/clock.h"
#include "session/player/player.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::string_view kSheets[] = {"ui/gemstone_mine/gemstone_mine.plist",
                                        "ui/gemstone_mine_2/gemstone_mine_2.plist", "effects/Friendship_mining.plist",
                                        "effects/work_upgrade.plist", "model/digger.plist"};
constexpr Point kTitleAt{512, 726};
constexpr Point kLastSeenAt{512, 686};
constexpr double kTitleWidth = 560;
constexpr int kSecondsPerDay = 86400;
constexpr int kVisitZ = 1001;
constexpr Color kLastSeenGreen{0x62, 0xdc, 0x17};

}  // namespace

ui_mineheap_layer_t::ui_mineheap_layer_t() : Node(kBoard) {
  resmng::holdPlistRes(*this, {std::begin(kSheets), std::end(kSheets)});
  g_layer = this;
  mineheapArea_ = &add(make<Node>());
  createMiner();
  createMineHeapAreaTo(*mineheapArea_);
  initFoodButtons();
  createMinerAvatar();
  if (mine::hasFreeDig) createFreeDigBtn();
  keep(Listeners<MineHeapListener>::add(*this));
}

ui_mineheap_layer_t::~ui_mineheap_layer_t() = default;

void ui_mineheap_layer_t::onCleanup() {
  minerAniScheduler_.cancel();
  digScheduler_.cancel();
  eatFoodScheduler_.cancel();
  miner_.reset();
  Node::onCleanup();
}

void ui_mineheap_layer_t::createFriendMineTitle(std::string_view name) {
  const std::string title = text("ui_mine_title_content", name);
  if (Label* shown = mineTitleLabel_.get()) {
    shown->setText(title);
    return;
  }
  mineTitleLabel_ = &add(label(title, 35, COLOR_WHITE, kTitleWidth), kTitleAt, anchor::kCenter, kVisitZ);
}

// A friend who has never come to the mine has no time to tell, rather than one since 1970.
void ui_mineheap_layer_t::createLastOnlinTimeLabel(int isOnline, int lastOnlineTime) {
  if (isOnline != 0 || lastOnlineTime <= 0) {
    if (Label* shown = lastOnlineTimeLabel_.get()) shown->remove();
    return;
  }
  const double days = static_cast<double>(gameClock().now() - lastOnlineTime) / kSecondsPerDay;
  const std::string seen =
      days > 1 ? text("ui_mine_last_online_time_day", days) : text("ui_mine_last_online_time_today");
  if (Label* shown = lastOnlineTimeLabel_.get()) {
    shown->setText(seen);
    return;
  }
  lastOnlineTimeLabel_ = &add(label(seen, 28, kLastSeenGreen, kTitleWidth), kLastSeenAt, anchor::kCenter, kVisitZ);
}

void ui_mineheap_layer_t::createLastOnlinTimeLabel(const playerState& owner) {
  createLastOnlinTimeLabel(owner.isOnline, owner.lastOnlineTime);
}

void ui_mineheap_layer_t::createSendFoodButton(int friendId) {
  if (Node* old = sendFoodBtnInFriend_.get()) old->remove();
  const Node* bread = foodButton(FOOD_BREAD);
  const Point at = bread ? bread->position() : Point{60, 520};
  // The bread alone, where the player's own bread stands on its ground.
  auto& button = add(
      make<ui_cd_button_t>(std::nullopt, ui_cd_button_t::Look{"gemstone_mine/bread.png", ""},
                           [friendId] { gamesvr::requestSendFood(g_mainPlayer.playerId_, friendId, FOOD_BREAD, 1); }),
      at, kVisitZ);
  sendFoodBtnInFriend_ = &button;
  sendFoodFriend_ = friendId;
}

// The button gives bread to the friend whose mine is shown, and goes only when he has had it. A one-key gift that
// stopped part-way, when the gold storage filled, serves others and leaves him still to be given bread, from here.
void ui_mineheap_layer_t::onFriendServed(int playerId) {
  if (playerId != sendFoodFriend_) return;
  if (Node* button = sendFoodBtnInFriend_.get()) button->remove();
  sendFoodBtnInFriend_ = nullptr;
}

void ui_mineheap_layer_t::removeVisitControls() {
  for (Node* control : {static_cast<Node*>(mineTitleLabel_.get()), static_cast<Node*>(lastOnlineTimeLabel_.get()),
                        sendFoodBtnInFriend_.get()}) {
    if (control) control->remove();
  }
  mineTitleLabel_ = nullptr;
  lastOnlineTimeLabel_ = nullptr;
  sendFoodBtnInFriend_ = nullptr;
}

}  // namespace stockade
