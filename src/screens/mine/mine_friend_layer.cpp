#include "screens/mine/mine_friend_layer.h"

#include <algorithm>

#include "foundation/diagnostics/log.h"
#include "foundation/time/clock.h"
#include "session/mine/mine_dump.h"
#include "session/player/player.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"
#include "widgets/navigation/to_social.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pictures/spinner.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr std::size_t kShownRecords = 10;
constexpr Size kListPanel{303, 681};
// Open, the whole panel is in sight: its frame has no margin that could stand beyond the edge.
constexpr double kOpenLeft = kBoard.width - kListPanel.width;
// Low enough that the panel's top clears the screen's close button in the corner above it.
constexpr double kPanelBottom = 12;
constexpr Size kRow{278, 89};
constexpr double kDotStrip = 40;
constexpr Size kPage{kRow.width, ui_mine_friend_layer_t::kPerPage* kRow.height + kDotStrip};
constexpr double kDotWidth = 16;
constexpr double kDotGap = 10;
constexpr int kTabPriority = -255;
constexpr int kOneKeyVip = 3;
constexpr double kSlideSeconds = 0.25;

constexpr Size kRecordPanel{565, 109};
// The strip ends short of the open friends panel, which would cover the end of its longer lines.
constexpr Point kRecordAt{kOpenLeft - 8 - kRecordPanel.width / 2, 62};
constexpr double kRecordRow = 36;
constexpr double kRecordSize = 22;
constexpr double kRecordInset = 23;  // Clear of the frame's border and its rounded corners, 14 across.
constexpr double kRecordLine = kRecordPanel.width - 2 * kRecordInset;
constexpr Color kGiverGreen{0x3c, 0xe0, 0x3c};
constexpr Color kBreadOrange{0xff, 0xb4, 0x00};

constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr int kExperienceVip = 100;
constexpr double kFriendNameSize = 28;
constexpr double kFriendNameWidth = 134;  // A long name shrinks short of the bread mark.
constexpr int kTopBadge = 5;

Ref<Label> recordLabel(std::string_view words, Color color = COLOR_WHITE) { return label(words, kRecordSize, color); }

}  // namespace

std::vector<MineRecordRef> getTenLatestRecord(const std::vector<BreadGift>& gifts, const std::vector<DigRecord>& digs) {
  std::vector<MineRecordRef> records;
  for (std::size_t i = 0; i < gifts.size(); ++i) records.push_back({gifts[i].sendedTime, 1, static_cast<int>(i)});
  for (std::size_t i = 0; i < digs.size(); ++i) records.push_back({digs[i].time, 2, static_cast<int>(i)});
  std::ranges::stable_sort(records, {}, &MineRecordRef::time);
  if (records.size() > kShownRecords) records.erase(records.begin(), records.end() - kShownRecords);
  return records;
}

std::string giftTimeText(int sendedTime, int now) {
  // A gift stamped by a clock ahead of the device's was given just now, not in some seconds to come.
  const double ago = std::max(static_cast<double>(now) - sendedTime, 0.0);
  if (ago < kSecondsPerMinute) return text("ui_mine_send_food_time_sec", ago);
  if (ago < kSecondsPerHour) return text("ui_mine_send_food_time_min", ago / kSecondsPerMinute);
  if (ago < kSecondsPerDay) return text("ui_mine_send_food_time_hour", ago / kSecondsPerHour);
  return text("ui_mine_send_food_time_day", ago / kSecondsPerDay);
}

int vipBadgeLevel(int vipLv) {
  if (vipLv <= 0) return 0;
  if (vipLv >= kExperienceVip) vipLv -= kExperienceVip;
  return std::clamp(vipLv, 1, kTopBadge);
}

ui_mine_friend_layer_t::ui_mine_friend_layer_t(std::function<void(const mineFriend&)> visit)
    : Node(kBoard), visit_(std::move(visit)) {
  g_layer = this;
  if (g_mainPlayer.getPlayerLevel() >= MINE_FRIEND_LIMITATION_LV) createFriendList();
  createMsgRecord();
  keep(Listeners<MineFriendListener>::add(*this));
  gamesvr::getSendFoodInfo(g_mainPlayer.playerId_);
}

void ui_mine_friend_layer_t::createFriendList() {
  auto& panel =
      add(nineSlice("gemstone_mine/friends.png", kListPanel, 24), {kBoard.width, kPanelBottom}, anchor::kBottomLeft, 2);
  friendListBg_ = &panel;
  panel.add(sprite("gemstone_mine/give.png"), {kListPanel.width / 2, kListPanel.height - 30}, anchor::kCenter);
  // The tab and the one-key gift hang out of the panel's left side, so that they show whether it is open or closed.
  // Open at the right edge, that side stands at 721, and they reach some 40 and 135 points left of it: there the
  // cave's table of places puts its right heaps, so the tab and the gift stand over them, where both places put them.
  auto& tab = panel.add(make<Menu>(), 1);
  tab.setTouchPriority(kTabPriority);
  tab.add(make<Button>(sprite("gemstone_mine/friends2.png"), [this] { popupFriendList(); }),
          {-22, kListPanel.height / 2});
  selectBg_ = &panel.add(nineSlice("gemstone_mine/select.png", kRow, 14), {}, anchor::kBottomLeft, 3);
  selectBg_->setVisible(false);
  // The raw level counts, so every experience level passes.
  if (g_mainPlayer.VipLevel >= kOneKeyVip) {
    // Only the tab goes before the dialogs: the gift is a button of the screen, which a question over it holds back.
    auto& oneKey = panel.add(make<Menu>(), 1);
    oneKey.add(button(text("ui_mine_one_key_send_food"), [this] { askOneKeyGift(); }, {.size = {130, 52}}),
               {-70, kListPanel.height / 2 + 110});
  }
}

void ui_mine_friend_layer_t::popupFriendList() {
  if (open_) return closeList();
  open_ = true;
  friendListBg_->stopActions();
  friendListBg_->run(moveTo(kSlideSeconds, {kOpenLeft, kPanelBottom}));
  if (!spinner_) {
    if (Ref<Node> spinner = loadingAction::createLoadingAction()) {
      spinner_ = &friendListBg_->add(std::move(spinner), kListPanel.center(), 10);
    }
  }
  gamesvr::getMineFriendList();
}

void ui_mine_friend_layer_t::closeList() {
  open_ = false;
  if (Node* prompt = searchBtn_.get()) prompt->remove();
  friendListBg_->stopActions();
  friendListBg_->run(moveTo(kSlideSeconds, {kBoard.width, kPanelBottom}));
  if (TableView* pages = friendListTableView_.get()) pages->remove();
  if (Node* dots = pageDot_.get()) dots->remove();
  friendListMenus_.clear();
  pageDots_.clear();
  hideSelection();
}

void ui_mine_friend_layer_t::hideSelection() {
  if (selectBg_) selectBg_->setVisible(false);
}

void ui_mine_friend_layer_t::onMineFriends() {
  if (giftWaitsForList_) {
    giftWaitsForList_ = false;
    sendOneKeyGift();
  }
  if (!friendListBg_) return;
  if (Node* spinner = spinner_.get()) spinner->remove();
  // A reply that comes after the list was closed opens it again.
  open_ = true;
  friendListBg_->stopActions();
  friendListBg_->setPosition(kOpenLeft, kPanelBottom);
  if (mine::friendList.empty()) return showSearchPrompt();
  if (Node* prompt = searchBtn_.get()) prompt->remove();
  if (!friendListTableView_) createFriendsNode();
}

// The server has said no, and no list is coming: a spinner left turning would wait on nothing, and hold the one spinner
// that every wait of the game shares until the cave closes. Opening the panel again asks anew.
void ui_mine_friend_layer_t::onMineFriendsRefused() {
  giftWaitsForList_ = false;
  if (Node* spinner = spinner_.get()) spinner->remove();
}

void ui_mine_friend_layer_t::showSearchPrompt() {
  if (searchBtn_) return;
  // The quiet picture of an empty pane, over words in gold, since the panel is wood, not parchment.
  auto prompt = make<Button>(make<EmptyNote>(empty::kSearch, text("ui_mine_search_friend_tips"), 240,
                                             ParagraphLook{.size = 24, .color = theme::kGold, .outlined = true}),
                             [] { openScreen(to::Friends{}); });
  searchBtn_ = &friendListBg_->add(std::move(prompt), kListPanel.center(), 4);
}

int ui_mine_friend_layer_t::pageCount() const {
  return (static_cast<int>(mine::friendList.size()) + kPerPage - 1) / kPerPage;
}

void ui_mine_friend_layer_t::createFriendsNode() {
  const int pages = pageCount();
  curentPageDot_ = 1;
  paged_ = false;
  auto& view = friendListBg_->add(
      make<TableView>(kPage, TableOptions{.axis = Axis::Horizontal,
                                          .count = pages,
                                          .cellSize = kPage,
                                          .fill = [this](Node& cell, int index) { fillPage(cell, index); },
                                          .paged = true,
                                          .settled = [this](int index) { turnToPage(index + 1); }}),
      {(kListPanel.width - kPage.width) / 2, 10}, 3);
  friendListTableView_ = &view;
  auto& dots = friendListBg_->add(make<Node>(), {kListPanel.width / 2, 28}, 4);
  pageDot_ = &dots;
  const double span = pages * kDotWidth + (pages - 1) * kDotGap;
  for (int page = 1; page <= pages; ++page) {
    pageDots_[page] = &dots.add(sprite(page == 1 ? "gemstone_mine/page2.png" : "gemstone_mine/page.png"),
                                {-span / 2 + kDotWidth / 2 + (page - 1) * (kDotWidth + kDotGap), 0}, anchor::kCenter);
  }
}

void ui_mine_friend_layer_t::fillPage(Node& cell, int index) {
  auto& menu = cell.add(make<Menu>());
  menu.setLetsDragsThrough(true);
  const int page = index + 1;
  menu.setTouchEnabled(!paged_ || page == curentPageDot_);
  friendListMenus_[page] = &menu;
  const int first = index * kPerPage;
  const int last = std::min(first + kPerPage, static_cast<int>(mine::friendList.size()));
  for (int i = first; i < last; ++i) {
    const double top = kPage.height - (i - first) * kRow.height;
    menu.add(createFriendRow(mine::friendList[i], kRow), {kRow.width / 2, top - kRow.height / 2});
  }
}

Ref<Node> ui_mine_friend_layer_t::createFriendRow(mineFriend& row, Size size) {
  const int friendId = row.playerId;
  auto face = make<Node>(size);
  face->add(
      avatar(
          {.playerId = row.playerId, .isOnline = row.isOnline == 1, .playerLevel = row.playerLevel, .photo = row.photo},
          {.size = {71, 71}, .listenDown = true, .isMineAvatar = true}),
      {48, size.height / 2});
  if (const int badge = vipBadgeLevel(row.vipLv)) {
    face->add(sprite(fmt::format("home_icon_2/VIP-badge-{}.png", badge)), {98, size.height - 20}, anchor::kCenter)
        .setScale(0.5);
  }
  face->add(label(row.name, kFriendNameSize, COLOR_WHITE, kFriendNameWidth), {96, size.height / 2}, anchor::kLeft);
  if (row.playerLevel >= MINE_FRIEND_LIMITATION_LV) {
    auto& mark = face->add(sprite("gemstone_mine/bread.png"), {size.width - 28, size.height / 2}, anchor::kCenter);
    mark.setScale(0.45).setVisible(row.isSendBread != 0);
    sendFoodSprites_[friendId] = &mark;
    // A row that goes leaves the entry alone once a newer row of the same friend has taken it.
    face->on(NodeEvent::Cleanup, [this, friendId, own = &mark] {
      const auto entry = sendFoodSprites_.find(friendId);
      if (entry != sendFoodSprites_.end() && (!entry->second || entry->second.get() == own)) {
        sendFoodSprites_.erase(entry);
      }
    });
  }
  return make<Button>(std::move(face), [this, friendId] {
    const mineFriend* shown = mine::getFriendInfo(friendId);
    if (!shown) return;
    if (TableView* pages = friendListTableView_.get()) {
      if (Node* cell = pages->cellAt(curentPageDot_ - 1)) {
        const auto index =
            std::ranges::find(mine::friendList, friendId, &mineFriend::playerId) - mine::friendList.begin();
        const double top = kPage.height - (index % kPerPage) * kRow.height;
        selectBg_->setPosition(friendListBg_->toLocal(cell->toWorld({0, top - kRow.height})));
        selectBg_->setVisible(true);
      }
    }
    visit_(*shown);
  });
}

void ui_mine_friend_layer_t::turnToPage(int page) {
  if (page == curentPageDot_ && paged_) return;
  paged_ = true;
  hideSelection();
  if (Menu* left = friendListMenus_[curentPageDot_].get(); left && page != curentPageDot_) left->setTouchEnabled(false);
  if (Node* dot = pageDots_[curentPageDot_].get()) static_cast<Sprite*>(dot)->setFrame("gemstone_mine/page.png");
  curentPageDot_ = page;
  if (Node* dot = pageDots_[page].get()) static_cast<Sprite*>(dot)->setFrame("gemstone_mine/page2.png");
  if (Menu* shown = friendListMenus_[page].get()) shown->setTouchEnabled(true);
}

void ui_mine_friend_layer_t::setCanNotSend(int playerId) {
  if (mineFriend* row = mine::getFriendInfo(playerId)) row->isSendBread = 0;
  const auto mark = sendFoodSprites_.find(playerId);
  if (mark != sendFoodSprites_.end()) {
    if (Node* shown = mark->second.get()) shown->setVisible(false);
  }
}

// The price is asked first and who can be given bread only after OK, the gems before the friends: nothing is spent
// until the server has given bread to somebody, so a player whom nobody can take bread from loses no gem by it.
void ui_mine_friend_layer_t::askOneKeyGift() {
  ask({.title = text("ui_mine_one_key_send_title"),
       .content = text("ui_mine_one_key_send_cost_tips", ONE_KEY_SEND_GEM_COST),
       .onOk = guard([this] {
         if (!g_mainPlayer.hasEnoughResource(COST_GEMS, ONE_KEY_SEND_GEM_COST)) {
           return ui_factory_t::createIntoShopTips();
         }
         // Who can be given bread is known only once the list has come: before the player has opened the list, an
         // empty one would tell a player with friends that nobody can be given bread.
         if (!mine::friendListLoaded) {
           giftWaitsForList_ = true;
           return gamesvr::getMineFriendList();
         }
         sendOneKeyGift();
       }),
       .cancel = text("iThinkAgain")});
}

void ui_mine_friend_layer_t::sendOneKeyGift() {
  if (mine::canSendFriendCount(mine::friendList) == 0) return showColorTips(text("ui_mine_no_friend_can_send"));
  gamesvr::getOneKeySendFood(FOOD_BREAD, 1);
}

void ui_mine_friend_layer_t::setRecordVisible(bool visible) {
  if (msgRecord_) msgRecord_->setVisible(visible);
}

void ui_mine_friend_layer_t::updateRecordInfo() {
  const bool visible = !msgRecord_ || msgRecord_->visible();
  if (msgRecord_) msgRecord_->remove();
  createMsgRecord();
  setRecordVisible(visible);
}

void ui_mine_friend_layer_t::createMsgRecord() {
  tenLatestRecords_ = getTenLatestRecord(mine::sendFoodInfo, mine::digMineRecord);
  auto& panel = add(nineSlice("gemstone_mine/marquee.png", kRecordPanel, 20), kRecordAt, anchor::kCenter, 1);
  msgRecord_ = &panel;
  // The list fills the frame, three rows in sight; it puts its first record at the bottom, and opens at the newest.
  const Size view = kRecordPanel;
  panel.add(make<TableView>(
                view, TableOptions{.order = FillOrder::BottomUp,
                                   .count = static_cast<int>(tenLatestRecords_.size()),
                                   .cellSize = {view.width, kRecordRow},
                                   .fill =
                                       [this](Node& cell, int index) {
                                         const MineRecordRef& record = tenLatestRecords_[index];
                                         Ref<Node> line = record.type == 1
                                                              ? createOneSendFoodInfo(mine::sendFoodInfo[record.id])
                                                              : createOneDigMineRecord(mine::digMineRecord[record.id]);
                                         cell.add(std::move(line), {kRecordInset, kRecordRow / 2}, anchor::kLeft);
                                       }}),
            {});
  // The strip notes gifts of bread and digs, and nothing else: a meal the miner ate, or the hot bread, leaves no
  // record. A new mine has no record yet, and says what will stand here.
  if (tenLatestRecords_.empty()) {
    panel.add(paragraph(text("ui_mine_no_records"), {view.width - 70, view.height - 30},
                        {.size = kRecordSize, .color = COLOR_WHITE, .outlined = true}),
              kRecordPanel.center());
  }
}

Ref<Node> ui_mine_friend_layer_t::createOneSendFoodInfo(const BreadGift& gift) {
  Ref<Row> line = row({recordLabel(giftTimeText(gift.sendedTime, static_cast<int>(gameClock().now()))),
                       recordLabel(gift.senderName, kGiverGreen), recordLabel(text("ui_mine_give_you")),
                       recordLabel(text("ui_mine_a_hot_bread"), kBreadOrange), recordLabel("!")},
                      0);
  line->setMaxWidth(kRecordLine);
  return line;
}

void ui_mine_friend_layer_t::updatePlayerState() { cclog("ui_mine_friend_layer_t"); }

Ref<Node> ui_mine_friend_layer_t::createSendFoodInfoNode() {
  mine::cclog_send_food_info(mine::sendFoodInfo);
  std::vector<Ref<Node>> lines;
  for (const BreadGift& gift : mine::sendFoodInfo) lines.push_back(createOneSendFoodInfo(gift));
  return column(std::move(lines), 4);
}

Ref<Node> ui_mine_friend_layer_t::createOneDigMineRecord(const DigRecord& dig) {
  Ref<Label> line =
      recordLabel(dig.treasureNum <= 0 ? text("ui_mine_dig_record_1", dig.getGold)
                                       : text("ui_mine_dig_record_treasure_1", dig.treasureNum, dig.getGold));
  line->setMaxWidth(kRecordLine);
  return line;
}

}  // namespace stockade
