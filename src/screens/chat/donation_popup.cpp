/*
 * Shows a troop donation popup beside a point on the board and carries out each donation pressed
 * in it. A press takes one troop from the home camps, lowers the popup's counts, sends the
 * donation to the server and enters it in the running chat store as the player's own message. The
 * remaining need is kept in housing space, not in troops, and decides which cards stay on. Updates
 * of the request reach the open popup through `g_layer`, which holds one popup at a time.
 */
#include "screens/chat/donation_popup.h"

#include <algorithm>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "session/analytics.h"
#include "session/battle/battle_state.h"
#include "session/clan/clan.h"
#include "session/clan/donations.h"
#include "session/listeners/progress.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/ai/npc_camp_soldier.h"
#include "village/land/land.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{597, 312};
// Room the panel needs above the point besides its own height. Hung above, its top edge is 100 +
// 312 = 412 over the point; the switch at 432 leaves at least 20 to the top of the board.
constexpr double kHangsBelowMargin = 120;
constexpr double kAboveGap = 100;
constexpr double kBelowGap = 50;
constexpr Size kTroop{100, 112};
constexpr double kTroopStep = 108;
// Centres five columns: 298.5 - 216 = 82.5 for the first, 514.5 for the last. With cards 100 wide,
// that leaves 32.5 free at either side.
constexpr double kFirstTroopX = kSize.width / 2 - 2 * kTroopStep;
constexpr double kIconSide = 72;

}  // namespace

void showDonationPopup(const ChatRecord& request, Point at) { show<ui_donate_layer_t>(request, at); }

ui_donate_layer_t::ui_donate_layer_t(ChatRecord request, Point at)
    : ui_layer_base_t({.closesOutside = true}), data_(std::move(request)) {
  // The older popup goes before the new one registers, so its cleanup still finds itself in
  // `g_layer`.
  if (ui_donate_layer_t* open = g_layer.get()) open->remove();
  g_layer = this;
  // The panel's, the arrow's and the cards', and the troops' pictures.
  resmng::holdPlistRes(*this, {"ui/homeLayer/popup_menu.plist", "ui/kit/kit.plist", "ui/army/soldier_ui.plist"});

  const bool below = at.y > kBoard.height - kSize.height - kHangsBelowMargin;
  // Centred on the point across, but held inside the board: from a point near its edge the popup would put troop
  // buttons off the screen, out of reach. The arrow still points at the point.
  const double x = std::clamp(at.x, kSize.width / 2, kBoard.width - kSize.width / 2);
  // Under the point, the centre is 106 lower and the top edge 50 higher than the point, so the
  // panel overlaps it.
  const Point centre{x, below ? at.y + kBelowGap - kSize.height / 2 : at.y + kAboveGap + kSize.height / 2};
  setSize(kSize).setAnchor(anchor::kCenter).setPosition(centre);
  add(popupPanel(kSize), kSize.center());
  Ref<Sprite> arrow = sprite("interface/arrow_right.png");
  arrow->setRotation(below ? -90 : 90);
  // Turns the board's x into the panel's own, then keeps the arrow 40 from the corners: a point at
  // x 20 leaves the panel's left edge at 0 and puts the arrow at 40.
  add(std::move(arrow), {std::clamp(at.x - (x - kSize.width / 2), 40.0, kSize.width - 40), below ? kSize.height : 0});

  // Housing space still open: a request for 20 with 15 present leaves 5, and a kind that takes 6
  // is switched off.
  nowNeed_ = data_->requestAmount - data_->presentAmount;
  global::getArmyFromHomeData();

  add(inkLabel(text("ui_top_players_node_t_troopsDonateCount"), 24, theme::kInk, 300), {kSize.width / 2, 280});
  count_ = &add(inkLabel(formatText("%d/%d", data_->myDonateCount, kMostDonations), 22), {kSize.width - 110, 280});
  Button& closeButton = add(createCloseBtn([this] { close(); }), {kSize.width - 30, kSize.height - 30});
  expose("closeButton", closeButton);

  for (int type = ARMY_BARBARIAN; type <= kTroopKinds; ++type) {
    // Type 7 gets column 1 of the lower row: x 190.5, y 70.
    const int column = (type - 1) % 5;
    const double y = type <= 5 ? 190 : 70;
    addTroopButton(type, {kFirstTroopX + column * kTroopStep, y});
  }
  checkAllBtnEnabled();
}

// A kind without an entry counts as level 1.
int ui_donate_layer_t::levelOf(int unitType) const {
  const auto level = global::homeData.armyLevel.find(unitType);
  return level == global::homeData.armyLevel.end() ? 1 : level->second;
}

int ui_donate_layer_t::spaceOf(int unitType) const {
  const ArmyRow* row = global::armyConfig(unitType, levelOf(unitType));
  require(row != nullptr, "no unit row for type {} at level {}", unitType, levelOf(unitType));
  return row->housing_space;
}

void ui_donate_layer_t::addTroopButton(int unitType, Point at) {
  const auto held = global::armyData_.find(unitType);
  const int count = held == global::armyData_.end() ? 0 : held->second.count;
  Ref<Node> face = make<Node>(kTroop);
  face->add(nineSlice("interface/card.png", kTroop, 16), kTroop.center());
  // The slot keeps plain pointers to nodes that the face, and later the button, owns; they serve
  // only while the popup holds its cards.
  TroopButton& slot = btnsTbl_[unitType];
  slot.icon = &face->add(icon(global::soldierRes(unitType), kIconSide), {kTroop.width / 2, kTroop.height - 46});
  face->add(getLevelNode(levelOf(unitType)), {18, kTroop.height - 18});
  slot.given = &face->add(label("0", 20), {kTroop.width - 18, kTroop.height - 18});
  slot.left = &face->add(inkLabel(text("theDonateRemainder", count), 17, theme::kInk, kTroop.width - 8),
                         {kTroop.width / 2, 14});
  Ref<PlateButton> button = make<PlateButton>([this, unitType] { onCallDonate(unitType); },
                                              ButtonLook{.size = kTroop, .face = "interface/card.png"});
  button->setContent(std::move(face));
  // Holding a card donates again and again, one troop per call, so `onCallDonate` must update the
  // stock and the cards every time.
  button->setRepeat({.delay = 0.4, .interval = 0.2});
  slot.button = &add(std::move(button), at);
  expose(fmt::format("troop{}", unitType), *slot.button);
  // Comes last because `disable` uses the slot's button and icon, which must be set by then.
  if (count < 1) disable(unitType);
}

void ui_donate_layer_t::disable(int unitType) {
  TroopButton& slot = btnsTbl_[unitType];
  slot.button->setEnabled(false);
  slot.button->setGrey(true);
  slot.icon->setGrey(true);
}

// A kind larger than what is still needed stays off, even when the need would later grow again.
void ui_donate_layer_t::checkAllBtnEnabled() {
  for (int type = ARMY_BARBARIAN; type <= kTroopKinds; ++type) {
    PlateButton* button = btnsTbl_[type].button;
    // The space is looked up only for cards still on, since `spaceOf` requires a unit row.
    if (button && button->enabled() && spaceOf(type) > nowNeed_) disable(type);
  }
}

void ui_donate_layer_t::onCallDonate(int unitType) {
  const Ref<Node> keepAlive(this);  // Closing runs the cleanup now; the rest of the press still follows.
  const int level = levelOf(unitType);
  const int space = spaceOf(unitType);
  ++myDonateInfo_[unitType];
  // Takes the troop out of the camps' records; the total in `armyData_` is lowered separately
  // below, and the two must stay in step.
  useArmyAtCamps(unitType, 1, space);
  chatData& request = *data_;
  ++request.myDonateCount;
  ArmyEntry& army = global::armyData_[unitType];
  --army.count;
  progress::recordAction(ACHIEVEMENT_TYPE_DONATE_UNITS, unitType, space);
  global::stat_donate_soldier(g_mainPlayer.playerLv_);
  // Lowers the need at once, without touching `presentAmount`; `updateAllData` later works it out
  // afresh from the record.
  nowNeed_ -= space;

  TroopButton& slot = btnsTbl_[unitType];
  slot.given->setText(std::to_string(myDonateInfo_[unitType]));
  slot.left->setText(text("theDonateRemainder", army.count));
  count_->setText(formatText("%d / %d", request.myDonateCount, kMostDonations));
  if (army.count < 1) disable(unitType);
  checkAllBtnEnabled();

  resmng::sendGsData(gamesvr::packClanDonate(request.requestId, request.playerId, unitType));
  // The count passed already includes this troop: the third donation carries 3.
  recvDonateData(request.requestId, request.playerId, unitType, level, request.myDonateCount, space);
  if (land_t* land = land_t::homeLand()) land->housing().addPopulation(-space);
  if (request.myDonateCount >= kMostDonations || request.presentAmount >= request.requestAmount) {
    showColorTips(text("help_succ"));
    close();
  }
}

// Ignores updates for another player or request, and those that come when no popup is open.
void ui_donate_layer_t::updateAllData(const chatData& request) {
  ui_donate_layer_t* open = g_layer.get();
  if (!open || open->closed()) return;
  chatData& mine = *open->data_;
  if (mine.playerId != request.playerId || mine.requestId != request.requestId) return;
  // The smaller request and the larger present amount win, so a late update cannot undo progress:
  // with 15 of 20 known, an update saying 10 of 20 still leaves 5 needed.
  mine.requestAmount = std::min(mine.requestAmount, request.requestAmount);
  mine.presentAmount = std::max(mine.presentAmount, request.presentAmount);
  open->nowNeed_ = mine.requestAmount - mine.presentAmount;
  if (open->nowNeed_ <= 0) {
    open->close();
  } else {
    open->checkAllBtnEnabled();
  }
}

void ui_donate_layer_t::onCleanup() {
  // Clears the pointer only if it is still this popup's, so a late cleanup cannot unregister a
  // successor.
  if (g_layer.get() == this) g_layer = nullptr;
  ui_layer_base_t::onCleanup();
}

void recvDonateData(int requestId, int playerId, int unitType, int unitLevel, int donateCount, int space) {
  ChatStore* store = ChatStore::running();
  if (!store) return;
  store->recvChatMsg(ownDonationMessage({.requestId = requestId,
                                         .receiverId = playerId,
                                         .unit = unitType,
                                         .unitLevel = unitLevel,
                                         .donateCount = donateCount,
                                         .space = space}));
}

// Takes troops camp by camp until enough are found: for 3 wanted, camps holding 2 and 4 give 2 and
// 1. `space` is that of a single troop.
void useArmyAtCamps(int unitType, int count, int space) {
  land_t* land = land_t::homeLand();
  int wanted = count;
  for (const ObjDataPtr& camp : global::armyCampData) {
    if (wanted == 0) break;
    obj_t* shown = land ? land->objects().getBuildingById(camp->id) : nullptr;
    for (UnitEntry& entry : camp->extra_unit) {
      if (entry.unit_type != unitType || entry.unit_count <= 0 || wanted == 0) continue;
      const int taken = std::min(entry.unit_count, wanted);
      entry.unit_count -= taken;
      wanted -= taken;
      // One record gives up the space: the shown building's if there is one, otherwise the camp's.
      objData& record = shown ? shown->data() : *camp;
      record.space_used -= taken * space;
      if (!shown) continue;
      auto& figures = shown->npcs_[unitType];
      // There may be fewer figures than troops taken, so the loop also ends when they run out.
      // Each is erased before it is sent off, so it cannot be picked twice.
      for (int i = 0; i < taken && !figures.empty(); ++i) {
        obj_t* figure = figures.begin()->second;
        figures.erase(figures.begin());
        if (auto* soldier = figure->aiAs<ai_npc_camp_soldier_t>()) soldier->sendToUnion();
      }
    }
  }
  // The camps held fewer than asked for; what was already taken is not put back.
  if (wanted > 0) {
    cclog("_unit_type:{}, _count={}", unitType, wanted);
    fail("useArmyAtCamps data miscalculation ！");
  }
}

}  // namespace stockade
