/*
 * Builds the inbox row for one entry: the constructor copies the entry out of global::inBox,
 * clears its new flag there, sizes the row and hands over to a builder chosen by message type. The
 * builders share small helpers for the sender, the time and the dividing line, and place things by
 * fractions of the row's width and height. The row and its screen know each other weakly: the row
 * puts itself into the screen's inBoxNode_ when built, and takes itself out on cleanup. Answers go
 * out through resmng, and the screen is asked to drop the entry. A mail with more goods than fit
 * opens a popup that lives in the scene, not in the row.
 */
#include "screens/battle_log/inbox_row.h"

#include "config/tables/resources.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/serializable.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "screens/battle_log/battle_log_screen.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kTile{95, 96};
constexpr double kTileGap = 5;
constexpr double kGoodsIconScale = 0.85;
constexpr double kGoodsIconDrop = 10;  // Below the tile's top.
constexpr double kRewardIconScale = 0.6;
constexpr int kTilesInRow = 3;
constexpr int kPopupColumns = 4;
// A pitch of 126 leaves 30 between the tiles of two lines, while columns stand only kTileGap
// apart.
constexpr double kPopupRow = 116 + 10;  // Each row of the popup's tiles.
constexpr Size kAnswerButton{141, 52};
constexpr Size kClaimButton{111, 52};
constexpr double kClanIconScale = 0.3;
constexpr double kTimeBottom = 10;

// The tile's own anchor is its lower left corner. The popup computes its places from that corner,
// while createGoodsReward passes another anchor when it adds the tile.
Ref<Node> newGoodsNode(const tGoods& goods) {
  const Ref<Node> tile = make<Node>(kTile, anchor::kBottomLeft);
  tile->add(stretched("backpack_cell_bg.png", kTile), kTile.center());
  Ref<Sprite> picture = sprite(Picture(goodsIconFrame(goods.GoodsId)));
  picture->setScale(kGoodsIconScale);
  tile->add(std::move(picture), {kTile.width / 2, kTile.height - kGoodsIconDrop}, anchor::kTop);
  tile->add(label(formatText("x%d", goods.GoodsNum), 18), {kTile.width - 15, 15}, anchor::kBottomRight);
  return tile;
}

// All goods of a mail, four to a row, until the next touch anywhere. It stays when its row goes.
class GoodsPopup final : public Node {
 public:
  // The popup now on show, so that a second one can replace it. Being weak, it does not keep a
  // closed popup alive.
  static inline Weak<GoodsPopup> g_open;

  explicit GoodsPopup(const GoodsList& goods) {
    g_open.remove();
    g_open = this;
    // Rounds up: 5 goods give (5 + 3) / 4 = 2 lines, and 4 goods give 1.
    const int rows = (static_cast<int>(goods.size()) + kPopupColumns - 1) / kPopupColumns;
    const Size size{kPopupColumns * kTile.width + 30, rows * kPopupRow - 5};
    setSize(size);
    setAnchor(anchor::kCenter);
    add(nineSlice("activity/item_bar_bg.png", size, 14), size.center());
    // The tiles stand as a block in the middle of the frame, the first in the upper left.
    const double left = (size.width - kPopupColumns * kTile.width - (kPopupColumns - 1) * kTileGap) / 2;
    // For two lines the frame is 247 high and the block 126 + 96 = 222, so 12.5 stays free above
    // and below. The first line's tiles then have their lower edge at 247 - 12.5 - 96 = 138.5, and
    // the second line's at 12.5.
    const double top = (size.height - ((rows - 1) * kPopupRow + kTile.height)) / 2;
    for (int place = 0; place < std::ssize(goods); ++place) {
      const int column = place % kPopupColumns;
      const int line = place / kPopupColumns;
      add(newGoodsNode(goods[place]),
          {left + column * (kTile.width + kTileGap), size.height - top - line * kPopupRow - kTile.height});
    }
    // The touch is not swallowed, so whatever lies beneath still gets it. Nothing may use the
    // popup after remove(), which can end its life.
    onTouch({.priority = kMenuPriority, .swallows = false, .began = [this](const Touch&) {
               remove();
               return false;
             }});
  }
};

// Notices need room for their text, and mixed rewards for a line of goods above the amounts. The
// reward subtype is asked only of mails that are not notices.
bool isTall(const inBoxData& entry) {
  return entry.msgType == S2C_SEND_SYS_MAIL &&
         (entry.mailType == MAIL_TYPE_NOTICE || entry.rewardSubType() == MAIL_RESOURCES_AND_GOODS);
}

}  // namespace

// Static because the constructor needs the size for its base class, before data_ is filled.
Size ui_inbox_node_t::sizeFor(const inBoxData& entry) { return isTall(entry) ? kTallSize : kSize; }

ui_inbox_node_t::ui_inbox_node_t(ui_battlelog_t& screen, int index)
    : Node(sizeFor(global::inBox.at(index)), anchor::kCenter),
      screen_(&screen),
      index_(index),
      data_(global::inBox.at(index)) {
  // The flag is cleared in the shared inbox, so a row built again for the same entry finds 0 and
  // does not count it twice. data_ was copied earlier and keeps the old flag.
  if (std::exchange(global::inBox[index].isNew, 0) == 1) inbox::countSeenEntry();
  add(nineSlice("battlelog/unit_bg.png", size(), 20), size().center());
  // An entry of another type gets the bare background and no content.
  switch (data_.msgType) {
    case S2C_CLAN_KICK_OUT:
      createKickOutClan();
      break;
    case FLAG_INVITE_JOIN_CLAN_INVITE:
      createInviteJoinClan();
      break;
    case S2C_SEND_SYS_MAIL:
      createSysMail();
      break;
    default:
      break;
  }
  screen.inBoxNode_[index] = this;
}

void ui_inbox_node_t::onCleanup() {
  // A row that has been replaced at its position leaves its successor alone.
  if (screen_) {
    const auto entry = screen_->inBoxNode_.find(index_);
    if (entry != screen_->inBoxNode_.end() && entry->second.get() == this) screen_->inBoxNode_.erase(entry);
  }
  Node::onCleanup();
}

// Lays the parts out from left to right by their scaled sizes, so a scale must be set before the
// next part is placed. The name is centred on the badge's height, and the clan's line runs 36
// below it.
void ui_inbox_node_t::addSender() {
  const double top = height() - 10;
  Node& badge = add(sprite("home_icon_2/level.png"), {5, top}, anchor::kTopLeft);
  badge.setScale(0.8);
  badge.add(label(std::to_string(data_.sender.playerLevel), 20), badge.size().center());
  const double nameY = top - badge.scaledSize().height / 2;
  const double nameX = 5 + badge.scaledSize().width + 8;
  Label& name =
      add(label(tools::fixPlayerName(data_.sender.playerName), 22, COLOR_WHITE, 220), {nameX, nameY}, anchor::kLeft);
  // Only rows that show a sender have this marker; for a system mail visitMarker() returns null.
  ccSprVisit_ = add(sprite("chat/tips_icon.png"), {nameX + name.scaledSize().width + 6, nameY}, anchor::kLeft);
  const double clanY = nameY - 36;
  Node& clan = add(sprite(Picture(clanIconFrame(data_.sender.clanIcon))), {nameX, clanY}, anchor::kLeft);
  clan.setScale(kClanIconScale);
  add(label(data_.sender.clanName, 20, theme::kCream, 200), {nameX + clan.scaledSize().width + 6, clanY},
      anchor::kLeft);
}

// Light cream, not dark grey: the row's ground, "battlelog/unit_bg.png", is slate #4c5a6b, on which dark grey text
// cannot be read.
void ui_inbox_node_t::addMsgTime(double right) {
  // The text ends at the given x: 0.49 of the width keeps it left of the middle line, and a
  // notice, which has no such line, passes 0.98.
  add(label(tools::getTimeAgo(data_.msgTime, 2), 17, Color::hex(0xd8d0c0), 220), {right, kTimeBottom},
      anchor::kBottomRight);
}

void ui_inbox_node_t::addMiddleLine() {
  // Within the row's frame, whose border a line of the whole height would cut.
  add(stretched("battlelog/vertical_line.png", {4, height() - 16}), {width() / 2, height() / 2});
}

void ui_inbox_node_t::createInviteJoinClan() {
  addSender();
  addMsgTime(width() * 0.49);
  add(paragraph(text("ui_inbox_node_t_invitation"), {width() * 0.45, 50},
                {.size = 20, .color = COLOR_WHITE, .outlined = true}),
      {width() * 0.75, height() * 0.75});
  const double y = 15 + kAnswerButton.height / 2;
  add(button(text("ui_inbox_node_t_accept"), guard([this] { onAccept(); }), {.size = kAnswerButton}),
      {width() * 0.875, y});
  // The row sends no refusal itself; it only asks the screen to remove the entry.
  add(button(text("ui_inbox_node_t_reject"), guard([this] {
               if (screen_) screen_->removeInboxMsgAtIndex(index_, true);
             }),
             {.size = kAnswerButton, .face = face::kOrange}),
      {width() * 0.65, y});
  addMiddleLine();
}

// Membership is read at the press, not when the row was built. An invitation to the player's own
// clan is dropped with a tip, one to another clan stays in the inbox until the player has left the
// present clan, and a player without a clan accepts it.
void ui_inbox_node_t::onAccept() {
  if (!screen_) return;
  const int clanId = g_mainPlayer.clanId_;
  if (clanId > 0 && clanId == data_.sender.clanId) {
    showColorTips(text("alreadly_in_this_clan"));
    return screen_->removeInboxMsgAtIndex(index_, true);
  }
  if (clanId > 0) return showColorTips(text("quit_clan_then_accept_invite"));
  resmng::sendGsData(gamesvr::packClanAgreeInvite(FLAG_INVITE_JOIN_CLAN_AGREE_INVITE, data_.sender.clanId));
  // Comes last, after the clan's id has been read from data_, since the removal can take this row
  // with it. It does not wait for the server's reply.
  screen_->removeInboxMsgAtIndex(index_, true);
}

void ui_inbox_node_t::createKickOutClan() {
  addSender();
  addMsgTime(width() * 0.49);
  addMiddleLine();
  add(paragraph(text("you_have_been_kicked_out_of_the_league", data_.sender.clanName), {width() * 0.45, 40},
                {.size = 20, .color = COLOR_WHITE, .outlined = true}),
      {width() * 0.75, height() * 0.8});
  add(paragraph(data_.reason, {width() * 0.45, 50}, {.size = 18, .color = theme::kCream}),
      {width() * 0.75, height() * 0.5});
}

void ui_inbox_node_t::createSysMail() {
  // Checked first because the branch below treats whatever is not a reward as a notice.
  require(data_.mailType == MAIL_TYPE_REWARD || data_.mailType == MAIL_TYPE_NOTICE, "invalid mailType");
  if (data_.mailType == MAIL_TYPE_REWARD) {
    createWinAward();
  } else {
    createSystemNotice();
  }
}

void ui_inbox_node_t::addSystemHead(double wrapWidth) {
  const Point at{10, height() - 15};
  const Node& head = add(sprite("email/system_head.png"), at, anchor::kTopLeft);
  const Size side = head.scaledSize();
  add(label(text("ui_inbox_node_t_system"), 20, COLOR_WHITE, 160), {at.x + side.width + 6, at.y - 10}, anchor::kLeft);
  // A mail's text is the server's, shown as it stands. The row has a fixed height (881 by 149, or 207), and the time
  // and the claim button stand at its foot: a text that grew down past them would run over both and into the next row.
  // So it grows down to the time's line, and shrinks to stay above it.
  const double textTop = at.y - side.height / 2;
  // The box's lower edge is at 34 whatever the picture's height, 24 above the foot of the time.
  // With a picture 60 high in a row of 149, the text starts at 134 - 30 = 104 and has 70 to fill.
  add(paragraph(data_.info, {wrapWidth, textTop - kTimeBottom - 24},
                {.size = 18, .color = COLOR_WHITE, .align = Align::Left, .verticalAlign = VerticalAlign::Top}),
      {at.x + side.width, textTop}, anchor::kTopLeft);
}

void ui_inbox_node_t::createWinAward() {
  addSystemHead(width() * 0.4);
  if (data_.got_reward == 1) {
    addGotRewardLabel();
  } else {
    // Copied so that the callback does not reach into the row. The time is all the request carries
    // to name the mail, and the button stays until addGotRewardLabel removes it.
    const int msgTime = data_.msgTime;
    recRewMenu_ =
        add(button(text("get_button_tips"), [msgTime] { resmng::sendGsData(gamesvr::packGetMailReward(msgTime)); },
                   {.size = kClaimButton}),
            {width() - 15, 15}, anchor::kBottomRight);
  }
  const double half = width() * 0.5 + 10;
  switch (data_.rewardSubType()) {
    case MAIL_RESOURCES:
      // Only the x of the two points is used; the heights come as the last two arguments.
      addResources({width() * 0.625, 0}, {width() * 0.875, 0}, height() * 0.85, height() * 0.6);
      break;
    case MAIL_GOODS:
      createGoodsReward({half, height() * 0.55});
      break;
    case MAIL_RESOURCES_AND_GOODS:
      createGoodsReward({half, height() * 0.7});
      // In the row of 207 the goods are centred at 145 and the amounts stand at about 72 and 37.
      // The second column is at 0.8, about 705, because the claim button begins at 755 and reaches
      // up to 67; at 0.875 the lower amount would lie on it.
      addResources({width() * 0.625, 0}, {width() * 0.8, 0}, height() * 0.35, height() * 0.18);
      break;
    case MAIL_NOTHING:
      break;
  }
  addMsgTime(width() * 0.49);
  addMiddleLine();
}

void ui_inbox_node_t::createSystemNotice() {
  addSystemHead(width() * 0.85);
  add(label(text("ui_inbox_node_t_notice"), 24, theme::kGold, 300), {width() / 2, height() - 10}, anchor::kTop);
  addMsgTime(width() * 0.98);
}

// Two columns of two lines: the first two amounts on the first line, every later one on the second.
void ui_inbox_node_t::addResources(Point first, Point second, double firstY, double secondY) {
  const double xs[] = {first.x, second.x};
  for (int place = 0; place < std::ssize(data_.reward_list); ++place) {
    const RewardEntry& reward = data_.reward_list[place];
    const std::string_view picture = config::imagesForCost(static_cast<CostType>(reward.rewardType));
    // A reward type without a picture is reported along with its type and count, before any sprite
    // is made from the empty name.
    require(
        !picture.empty(), "addAllAward invalid png:rewardType:{}\n{}", reward.rewardType,
        serializable::serialize(serializable::Table{{"count", reward.count}, {"rewardType", reward.rewardType}}, 2));
    Ref<Sprite> mark = sprite(Picture(picture));
    mark->setScale(kRewardIconScale);
    add(row({label(groupedDigits(reward.count), 20, COLOR_WHITE, 120), std::move(mark)}, 4),
        {xs[place % 2], place < 2 ? firstY : secondY});
  }
}

// Shows up to three tiles, their left edges 100 apart and centred on start.y. An empty list draws
// nothing.
void ui_inbox_node_t::createGoodsReward(Point start) {
  const GoodsList& goods = data_.goods_list;
  for (int place = 0; place < std::ssize(goods) && place < kTilesInRow; ++place) {
    add(newGoodsNode(goods[place]), {start.x + place * (kTile.width + kTileGap), start.y}, anchor::kLeft);
  }
  if (goods.size() > kTilesInRow) {
    // The list is captured by value, so the popup can be filled without the row's data. It shows
    // all the goods, the three in the row included.
    const auto showAll = [goods] { show<GoodsPopup>(goods).setPosition(nowSceneObj().size().center()); };
    add(make<Button>(label("...", 40), showAll),
        {start.x + kTilesInRow * (kTile.width + kTileGap) + 20, start.y - kTile.height / 2 + kTile.height * 0.8});
  }
}

// Takes the claim button's corner, so the button has to go first. For a mail already claimed when
// the row is built there is no button, and the removal does nothing.
void ui_inbox_node_t::addGotRewardLabel() {
  recRewMenu_.remove();
  add(label(text("ui_inbox_node_t_hasGotReward"), 20, theme::kGreen, 160), {width() - 10, 10}, anchor::kBottomRight);
}

}  // namespace stockade
