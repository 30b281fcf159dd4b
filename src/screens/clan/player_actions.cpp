/*
 * Opens a pop-up whose buttons depend on who the touched player is and whose village is shown, and
 * carries an attack on a chosen player through to its request. addButtons first collects the
 * actions, then sizes the pop-up to their number, and placeBeside sets it next to the touched
 * point. An attack runs from specifiedAttack through proceed to finish, and each of them can stop
 * it. The later steps work on the target's id alone, because the pop-up is closed by then.
 */
#include "screens/clan/player_actions.h"

#include <algorithm>

#include "protocol/vip/privilege_packets.h"
#include "screens/clan/clan_screens.h"
#include "screens/clan/kick_out_dialog.h"
#include "session/battle/battle_state.h"
#include "session/clan/clan.h"
#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/repairs.h"
#include "session/village/visits.h"
#include "session/vip/vip.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{kBoard.width * 0.22, kBoard.height * 0.45};
constexpr Size kButton{kBoard.width * 0.155, kBoard.height * 0.08};
constexpr double kButtonStep = kBoard.height * 0.09;
// The base height holds four buttons; each one more adds a kButtonStep.
constexpr int kButtonsInBase = 4;
constexpr double kTitleSize = 26;
constexpr std::string_view kArrow = "left_ arrow_head.png";
constexpr double kLowAnchor = 0.15;
constexpr double kHighAnchor = 0.85;
constexpr int kAttackLevel = 10;
constexpr int kGemsVipLevel = 2;
constexpr int kPriceStep = 5;
constexpr int kMostPrice = 50;
constexpr int kExtraStep = 2;

bool showsOtherVillage() { return global::homeData.isOther; }

constexpr std::string_view kSheet = "ui/homeLayer/popup_menu.plist";

// The key is both the button's text key and what buttonKeys reports. It is only a view, so it must
// outlive the list, as string literals do.
struct PopupAction {
  std::string_view key;
  std::function<void()> act;
};

const Route<to::PlayerActions> kPlayerActions([](const to::PlayerActions& to) -> Ref<Node> {
  // Without a player id there is nobody to act on, so no pop-up is made.
  if (to.playerId == 0) return nullptr;
  return make<ui_visit_t>(to);
});

}  // namespace

ui_visit_t::ui_visit_t(to::PlayerActions player) : ui_layer_base_t({.closesOutside = true}), data_(std::move(player)) {
  resmng::holdPlistRes(*this, {kSheet});
  g_layer.remove();
  g_layer = this;
  addButtons();
}

void ui_visit_t::addButtons() {
  const int playerId = data_.playerId;
  // Decides the kick-out and transfer buttons: the row must come from the own clan's list, and the
  // player must lead that clan.
  const bool isOwnClanRow = data_.type == MY_CLAN_TOP_PLAYERS && data_.leaderId == g_mainPlayer.playerId_;
  const Weak<ui_visit_t> self(this);
  std::vector<PopupAction> actions{{"ui_battleLogLayer_ccLabelVisit", [this] { onVisitFriend(); }}};
  // Needs a way to the clan from the caller as well as a clan id, since the button does nothing
  // but call it.
  if (!showsOtherVillage() && data_.visitClan && data_.clanId > 0) {
    actions.push_back({"ui_battleLogLayer_ccLabelVisitClan", [this, visit = data_.visitClan] {
                         close();
                         visit();
                       }});
  }
  if (g_mainPlayer.isLeader_ && data_.clanId <= 0) {
    actions.push_back({"ui_top_clans_players_t_clanInvite", [this, playerId] {
                         resmng::sendGsData(gamesvr::packClanInvite(playerId));
                         close();
                       }});
  }
  if (!showsOtherVillage()) {
    actions.push_back({"ui_friend_t_privateChat", [this, playerId, name = data_.playerName] {
                         close();
                         friends::g_is_visit_friend = false;
                         showScreen(to::Chat{.partner = to::Chat::Partner{playerId, name}});
                       }});
  }
  // Only these three fields are known here; the others keep their defaults.
  const friendData record{.playerId = playerId, .playerName = data_.playerName, .clanId = data_.clanId};
  if (!g_mainPlayer.isMyFriendById(playerId)) {
    actions.push_back({"ui_friend_t_addFriend", [this, record] {
                         resmng::sendGsData(gamesvr::packAddFriend(record.playerId));
                         // The pop-up knows only the name and the clan, and the friend screen, whose search opens it,
                         // may stand open beneath: without the list that follows, it would list the new friend with
                         // no level and no trophies until it is opened again.
                         resmng::sendGsData(gamesvr::packGetFriendList());
                         g_mainPlayer.handleFriend_[record.playerId] = record;
                         close();
                       }});
  } else {
    actions.push_back(
        {"ui_friend_t_delFriend", [this, record] {
           close();
           // The answer comes after the pop-up has closed, so onOk holds a copy of the record and
           // not this.
           ask({.title = text("ui_friend_t_delFriend"), .content = text("del_friend_warning_tips"), .onOk = [record] {
                  resmng::sendGsData(gamesvr::packDelFriend(record.playerId));
                  g_mainPlayer.handleFriend_[record.playerId] = record;
                }});
         }});
  }
  actions.push_back({"ui_battleLogLayer_ccLabelSpecifyAttack", [this] { specifiedAttack(); }});
  if (isOwnClanRow) {
    actions.push_back({"ui_top_clans_players_t_clanKickOut", [this] {
                         // Copied before close, with the row's index that the kick-out question
                         // notes on OK.
                         const KickOutMember member{data_.playerName, data_.playerId, data_.index};
                         close();
                         ui_my_clan_t::addKickOut(member);
                       }});
    // The question leaves the pop-up open; its OK closes it, if it is still there.
    actions.push_back({"ui_top_clans_players_t_transfer", [self, playerId] {
                         ask({.title = text("ui_top_clans_player_transfer_tips_title"),
                              .content = text("ui_top_clans_player_transfer_tips_cont"),
                              .onOk = [self, playerId] {
                                resmng::sendGsData(gamesvr::packClanTransfer(playerId));
                                if (self) self->close();
                              }});
                       }});
  }
  actions.push_back({"ui_visit_check", [this, playerId] {
                       close();
                       showScreen(to::PlayerProfile{.playerId = playerId});
                     }});

  // The size is cast before the subtraction, so it cannot wrap around below zero. Visit, befriend
  // or unfriend, attack and details are there in every case, which makes four. With a private chat
  // there are five, and the height grows from 0.45 to 0.54 of the board's.
  const double extra = std::max(0, static_cast<int>(actions.size()) - kButtonsInBase) * kButtonStep;
  const Size size{kSize.width, kSize.height + extra};
  centerAs(size, false);
  add(nineSlice("boundary.png", size), size.center());
  add(label(data_.playerName, kTitleSize, COLOR_WHITE, size.width - 24), {size.width / 2, size.height - 32});
  // The first button's centre, 0.9 of a step below the name's; the next ones follow a full step
  // apart, which leaves 0.01 of the board's height between buttons.
  double y = size.height - 32 - kButtonStep * 0.9;
  for (const PopupAction& action : actions) {
    keys_.emplace_back(action.key);
    Ref<Button> made =
        makeScaleBtn(captioned(nineSlice(face::kGreen, kButton), label(text(action.key), 22)), action.act);
    add(made, {size.width / 2, y});
    y -= kButtonStep;
  }
  placeBeside(data_.at);
}

// The arrow points at the touched row from whichever side has room, and stands lower or higher near the board's edges.
void ui_visit_t::placeBeside(Point at) {
  Sprite& arrow = add(sprite(kArrow), Point{}, 1);
  const double arrowWidth = arrow.width();
  const double room = width() + arrowWidth;
  const double half = height() / 2 + 10;
  // On a board 1000 wide the pop-up takes 220; with an arrow of 20, a touch beyond x 760 opens it
  // to the left.
  toTheLeft_ = at.x > kBoard.width - room;
  // A pop-up 400 high has a half of 210. Touched at y 100, it gets the low anchor: the arrow
  // stands 60 up its side, and it spans 40 to 440 instead of starting at -100. If both edges are
  // near, the low anchor wins.
  arrowShare_ = at.y < half ? kLowAnchor : at.y > kBoard.height - half ? kHighAnchor : 0.5;
  const Point edge{toTheLeft_ ? width() : 0, height() * arrowShare_};
  arrow.setScaleX(toTheLeft_ ? -1 : 1);
  arrow.setPosition(edge + Point{toTheLeft_ ? arrowWidth / 2 : -arrowWidth / 2, 0});
  // The anchor is the point on the side where the arrow begins. Moving it one arrow width away
  // from the touched point therefore puts the arrow's tip on that point.
  setAnchor({edge.x / width(), arrowShare_});
  setPosition(at + Point{toTheLeft_ ? -arrowWidth : arrowWidth, 0});
}

void ui_visit_t::onVisitFriend() {
  // The pop-up stays open when the visit is refused.
  if (!visits::onVisitFriend(data_.playerId)) return;
  close();
}

void ui_visit_t::specifiedAttack() {
  // Checked before close, so this refusal leaves the pop-up open; the ones below come after it has
  // gone.
  if (!global::g_repairBuildingData.empty()) {
    return showColorTips(text("ui_objAttrLayer_repairBuilding_repair_city"));
  }
  const int targetId = data_.playerId;
  close();
  const OwnStanding own = visits::ownStanding();
  if (own.playerLv < kAttackLevel) {
    tell({.title = text("vip_specify_attack__title"),
          .content = text("specify_attack_error_reason"),
          .button = text("ui_network_ccLabelConfirmStr")});
    return;
  }
  if (own.shieldTime > 0) {
    ask({.title = text("attentionTitle"), .content = text("request_battle_clean_shield_warning"), .onOk = [targetId] {
           specified_attack::proceed(targetId);
         }});
    return;
  }
  specified_attack::proceed(targetId);
}

void ui_visit_t::onCleanup() {
  // A newer pop-up may already have taken g_layer when this one is cleaned up, and its pointer
  // must stay.
  if (g_layer.get() == this) g_layer = nullptr;
  ui_layer_base_t::onCleanup();
}

namespace specified_attack {
namespace {

// The card is taken, and the flag for the next battle set, only as the request goes.
void finish(int targetId, int costType) {
  // Read afresh, because the way with gems arrives from a dialog's OK, some time after the checks
  // in proceed.
  const OwnStanding own = visits::ownStanding();
  const int extra = costType == SPECIFY_ATTACK_BY_GEMS ? extraPrice(g_mainPlayer.dailyExtraCount_) : 0;
  if (costType == SPECIFY_ATTACK_BY_GEMS && g_mainPlayer.VipLevel < kGemsVipLevel) {
    return showColorTips(text("ui_vip_lv_not_enough"));
  }
  // With 3 used and 1 bought today, an attack with gems needs 20 + 4 = 24 gems.
  if (price(g_mainPlayer.DailySpecifyAttackFreeCount) + extra > own.gem) {
    return showColorTips(text("ui_buy_gem_tips_title"));
  }
  // Cleared first, so an attack with gems does not carry the card of an earlier one.
  global::specifyAttackCard.reset();
  if (costType == SPECIFY_ATTACK_BY_CARD) {
    const GoodsList cards = g_mainPlayer.getBagItemsFromType("specify_attack");
    if (cards.empty()) return;
    g_mainPlayer.removeBagItemById({cards.front().GoodsId, 1});
    global::specifyAttackCard = cards.front().GoodsId;
  }
  friends::g_is_visit_friend = true;
  // Set after the last refusal, so an attack that is stopped leaves the earlier cost type in
  // place.
  global::sendRequestTypeCache = costType;
  resmng::sendGsData(gamesvr::packSpecifyAttack(targetId, costType));
}

}  // namespace

// 0 used gives 5 and 9 used give 50; with 12 used, 65 is cut to 50.
int price(int usedToday) { return std::min((usedToday + 1) * kPriceStep, kMostPrice); }
// Has no upper limit: 0 bought gives 2, 3 bought give 8.
int extraPrice(int boughtToday) { return (boughtToday + 1) * kExtraStep; }

void proceed(int targetId) {
  if (!visits::ownStanding().hasArmy) return showColorTips(text("ui_battlelog_cell_noUnit"));
  const GoodsList cards = g_mainPlayer.getBagItemsFromType("specify_attack");
  // A card goes before gems and is used without a question; only the first entry in the bag is
  // looked at.
  if (!cards.empty() && cards.front().GoodsNum > 0) {
    showColorTips(text("battle_use_bag_attack_card"));
    return finish(targetId, SPECIFY_ATTACK_BY_CARD);
  }
  // Only the extra price is checked before the dialog; finish checks the VIP level and the whole
  // sum after OK.
  if (extraPrice(g_mainPlayer.dailyExtraCount_) > g_mainPlayer.gem_) return ui_factory_t::createIntoShopTips();
  ui_sureLayer_t& dialog = tell({.title = text("vip_specify_attack__title"),
                                 .content = text("vip_specify_attack__content"),
                                 .onOk = [targetId] { finish(targetId, SPECIFY_ATTACK_BY_GEMS); }});
  // Given as a function, so each call reads the day's count anew.
  dialog.setCostAndTypeForTime([] { return price(g_mainPlayer.DailySpecifyAttackFreeCount); });
}

}  // namespace specified_attack
}  // namespace stockade
