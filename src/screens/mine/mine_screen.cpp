/*
 * Opens the cave, asks the server for the mine's data and builds the field and the friends' panel
 * only once every part has arrived. Two timers share the wait: one looks at mine::recvFlag_t each
 * frame, the other ticks each second for the spinner and the time-out, and whichever ends the wait
 * stops both. After that, visits and returns reuse the same two layers, with mine::curMinePlayerId
 * telling whose mine is shown. Cleaning up resets the receive flags, so that the next opening
 * waits for its own data.
 */
#include "screens/mine/mine_screen.h"

#include "screens/mine/mine_friend_layer.h"
#include "screens/mine/mine_heap_layer.h"
#include "session/player/player.h"
#include "session/village/repairs.h"
#include "widgets/bases/home_hud.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::string_view kSheets[] = {"ui/gemstone_mine/gemstone_mine.plist",
                                        "ui/gemstone_mine_2/gemstone_mine_2.plist", "ui/homeLayer/popup_menu.plist"};
constexpr Size kHelpPanel{476, 556};
constexpr Point kHelpPanelCaps{22, 25};
constexpr Color kHelpTitle{0xff, 0xb4, 0x00};
constexpr Size kHelpButton{75, 30};  // The green face at half its art's 150 by 60.
constexpr Point kHelpButtonAt{50, 28};
constexpr Point kCloseAt{kBoard.width - 36, kBoard.height - 36};
constexpr Point kBackAt{120, 200};
constexpr int kContentZ = 1;
constexpr int kControlsZ = 5;

// The rules of the cave, in a scrolling text.
class MineHelp final : public ui_layer_base_t {
 public:
  explicit MineHelp(std::function<void()> onClose) : ui_layer_base_t({.onClose = std::move(onClose)}) {
    centerAs(kHelpPanel);
    add(popupPanel(kHelpPanel, kHelpPanelCaps), kHelpPanel.center(), anchor::kCenter);
    add(label(text("ui_mine_help"), 35, kHelpTitle, 300), {kHelpPanel.width / 2, kHelpPanel.height - 34},
        anchor::kCenter);
    add(createCloseBtn([this] { close(); }), {kHelpPanel.width - 26, kHelpPanel.height - 26});
    auto words = paragraph(text("ui_mine_help_content_1"), {ui_mine_layer_t::HELP_TV_WIDTH, 0},
                           {.size = 22, .align = Align::Left, .verticalAlign = VerticalAlign::Top});
    // The content is never lower than the view: a text 300 high still gets 480, and, hung from the
    // top left, it starts at the upper edge instead of the foot.
    const Size content{ui_mine_layer_t::HELP_TV_WIDTH, std::max(words->height(), ui_mine_layer_t::HELP_TV_HEIGHT)};
    auto& view = add(make<ScrollView>(Size{ui_mine_layer_t::HELP_TV_WIDTH, ui_mine_layer_t::HELP_TV_HEIGHT}, content),
                     {(kHelpPanel.width - ui_mine_layer_t::HELP_TV_WIDTH) / 2, 16});
    view.content().add(std::move(words), {0, content.height}, anchor::kTopLeft);
    view.scrollToStart();
  }
};

const Route<to::Mine> kMine([](const to::Mine&) { return Ref<Node>(ui_mine_layer_t::onEnterMine()); });

}  // namespace

Ref<ui_mine_layer_t> ui_mine_layer_t::onEnterMine() {
  if (!global::g_repairBuildingData.empty()) {
    showColorTips(text("ui_objAttrLayer_repairBuilding_repair_busy_mine"));
    return {};
  }
  // Without the home HUD the cave does not open either, and here no tip is shown.
  if (!homeHud()) return {};
  return make<ui_mine_layer_t>();
}

ui_mine_layer_t::ui_mine_layer_t() {
  resmng::holdPlistRes(*this, {std::begin(kSheets), std::end(kSheets)});
  g_mineLayer = this;
  // Must stand before get_data_and_init, which asks for the data of this player.
  mine::curMinePlayerId = g_mainPlayer.playerId_;
  add(sprite("ui/gemstone_mine/mine.png"), {}, anchor::kBottomLeft);
  setOpaque(true);  // The cave hides the village.
  get_data_and_init();
}

// Also the way back in after a time-out, so the count starts again from 0 and old timers are
// cancelled before new ones are set.
void ui_mine_layer_t::get_data_and_init() {
  mine::getMineDataFromSvr(mine::curMinePlayerId);
  ticks_ = 0;
  ptScheduler_.cancel();
  loadScheduler_.cancel();
  ptScheduler_ = everyFrame([this] { checkRecv(); });
  loadScheduler_ = every(1, [this](double elapsed) { doLoading(elapsed); });
}

void ui_mine_layer_t::checkRecv() {
  if (!mine::recvFlag_t.all()) return;
  if (dim_) dim_->remove();
  if (loadingNode_) loadingNode_->remove();
  // These are plain pointers to nodes just removed; cleared, they let a later wait put up its own
  // and make waitingShown tell the truth.
  dim_ = nullptr;
  loadingNode_ = nullptr;
  ptScheduler_.cancel();
  loadScheduler_.cancel();
  init_ui();
}

// The time-out counts whether or not this screen could show the shared spinner, so that it never waits for ever.
void ui_mine_layer_t::doLoading(double elapsed) {
  ++ticks_;
  if (mine::recvFlag_t.all()) return;
  // The first tick comes after a second, so a quick answer shows no spinner. The dimming is tested
  // as well, since it may stand alone when no spinner could be made.
  if (!loadingNode_ && !dim_) {
    dim_ = &addGrayBackgroundToNode(*this);
    if (Ref<Node> spinner = loadingAction::createLoadingAction()) {
      loadingNode_ = &add(std::move(spinner), kBoard.center(), kControlsZ);
    }
  }
  // At one second a tick, the tenth gives 10, which is not over the limit, so the dialog comes
  // with the eleventh.
  if (ticks_ * elapsed > PT_TIMEOUT) show_timeout();
}

void ui_mine_layer_t::show_timeout() {
  // With both timers stopped, an answer that comes while the dialog is open is not acted on until
  // the player retries.
  ptScheduler_.cancel();
  loadScheduler_.cancel();
  tell({.title = text("ui_network_time_out"),
        .content = text("ui_network_recvPtFailed"),
        .button = text("ui_network_ccLabelRetryStr"),
        .onOk =
            [screen = Weak<ui_mine_layer_t>(this)] {
              if (auto* open = screen.get()) open->get_data_and_init();
            },
        .onClose =
            [screen = Weak<ui_mine_layer_t>(this)] {
              if (auto* open = screen.get()) open->close();
            }});
}

void ui_mine_layer_t::init_ui() {
  // The field layer marks the screen as built, so a second call adds nothing twice.
  if (heapLayer_) return;
  heapLayer_ = &add(make<ui_mineheap_layer_t>(), kContentZ);
  friendLayer_ =
      &add(make<ui_mine_friend_layer_t>([this](const mineFriend& visited) { goToFriendMine(visited); }), kContentZ + 1);
  add(button(text("ui_mine_help"), [this] { openHelpMessage(); }, {.size = kHelpButton}), kHelpButtonAt, kControlsZ);
  add(createCloseBtn([this] { close(); }), kCloseAt, kControlsZ);
  becomeSubScreen();
}

void ui_mine_layer_t::openHelpMessage() {
  // The weak pointer empties when the help is gone, so it can be opened again but never twice at
  // once.
  if (helpMsgNode_) return;
  helpMsgNode_ = &add(make<MineHelp>([] {}), kControlsZ + 5);
}

void ui_mine_layer_t::goToFriendMine(const mineFriend& visited) {
  if (!heapLayer_) return;
  mine::curMinePlayerId = visited.playerId;
  ui_mineheap_layer_t& field = *heapLayer_;
  field.createFriendMineTitle(visited.name);
  field.setDrumstickVisible(false);
  field.setMeatVisible(false);
  field.setHotBreadVisible(false);
  field.setBreadVisible(false);
  field.setMinerAvatarVisible(false);
  const mineFriend* known = mine::getFriendInfo(visited.playerId);
  // The gift button needs both a visited player of sufficient level and a friend's record that
  // allows bread to be sent. Otherwise a button left from an earlier visit is hidden.
  if (visited.playerLevel >= MINE_FRIEND_LIMITATION_LV && known && known->isSendBread == 1) {
    field.createSendFoodButton(visited.playerId);
  } else if (Node* gift = field.sendFoodButton()) {
    gift->setVisible(false);
  }
  field.createLastOnlinTimeLabel(visited.isOnline, visited.lastOnlineTime);
  // Going from one friend straight to another keeps the button that is already there.
  if (!goBackBtn_) {
    goBackBtn_ = &add(button(text("ui_mine_back_my_mine"), [this] { goBackToMyMine(); },
                             {.size = {180, 60}, .face = face::kRed, .fontSize = 28}),
                      kBackAt, kControlsZ);
  }
  friendLayer_->setRecordVisible(false);
  // The old heaps go before the new state is asked for, so that they do not stand in the other
  // player's mine while the answer is on its way.
  field.removeAllMineHeap();
  gamesvr::getMineHeapState(visited.playerId);
  field.setFreeDigVisible(false);
}

void ui_mine_layer_t::goBackToMyMine() {
  if (!heapLayer_) return;
  // Set before the heaps are requested, as in goToFriendMine, so that code that reads it already
  // sees the player's own mine.
  mine::curMinePlayerId = g_mainPlayer.playerId_;
  ui_mineheap_layer_t& field = *heapLayer_;
  field.setDrumstickVisible(true);
  field.setMeatVisible(true);
  field.setMinerAvatarVisible(true);
  field.setHotBreadVisible(true);
  field.setBreadVisible(true);
  field.removeVisitControls();
  friendLayer_->hideSelection();
  field.removeAllMineHeap();
  gamesvr::getMineHeapState(g_mainPlayer.playerId_);
  friendLayer_->setRecordVisible(true);
  field.setFreeDigVisible(true);
  if (mine::hasFreeDig) field.createFreeDigBtn();
  if (Node* back = goBackBtn_.get()) back->remove();
  // Cleared so that the next visit makes a new button.
  goBackBtn_ = nullptr;
}

void ui_mine_layer_t::onCleanup() {
  ptScheduler_.cancel();
  loadScheduler_.cancel();
  ui_layer_base_t::onCleanup();
  heapLayer_ = nullptr;
  friendLayer_ = nullptr;
  loadingNode_ = nullptr;
  // Flags left set would make the next opening's first check pass at once, before its own data had
  // come.
  resetPtRecvFlag();
}

}  // namespace stockade
