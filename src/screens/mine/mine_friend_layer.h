// The social side of the mine cave: the strip of the ten latest gifts and digs at the bottom, and from level 20 the
// friends' mines, six a page, in a panel that slides in from the right, with the gift of bread to all of them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/table_view.h"
#include "session/mine/mine.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

// A gift (`type` 1) or a dig (2), and its place in its own list.
struct MineRecordRef {
  int time = 0;
  int type = 0;
  int id = 0;

  bool operator==(const MineRecordRef&) const = default;
};

// The ten newest, oldest first.
std::vector<MineRecordRef> getTenLatestRecord(const std::vector<BreadGift>& gifts, const std::vector<DigRecord>& digs);
// "… ago", for a gift of that time; a time ahead of the clock counts as now.
std::string giftTimeText(int sendedTime, int now);
// The badge of a friend's VIP level, 1 to 5, or 0 for none.
int vipBadgeLevel(int vipLv);

class ui_mine_friend_layer_t final : public Node, private MineFriendListener {
 public:
  static inline Weak<ui_mine_friend_layer_t> g_layer;
  static constexpr int kPerPage = 6;
  static constexpr int ONE_KEY_SEND_GEM_COST = 10;

  // `visit` shows a friend's mine.
  explicit ui_mine_friend_layer_t(std::function<void(const mineFriend&)> visit);

  void updateRecordInfo() override;
  void setCanNotSend(int playerId) override;
  void createFriendsNode();
  void setRecordVisible(bool visible);
  void hideSelection();
  bool isOpen() const { return open_; }
  void popupFriendList();
  int pageCount() const;
  int currentPage() const { return curentPageDot_; }
  Node* friendListBg() const { return friendListBg_; }

  // Pieces that the panel does not use in play: a note of the panel's name in the log, and an earlier list of the
  // gifts alone, which it also writes to the log.
  void updatePlayerState();
  Ref<Node> createSendFoodInfoNode();

 private:
  void createFriendList();
  void closeList();
  void onMineFriends() override;
  void onMineFriendsRefused() override;
  void showSearchPrompt();
  void fillPage(Node& cell, int index);
  Ref<Node> createFriendRow(mineFriend& row, Size size);
  void turnToPage(int page);
  void askOneKeyGift();
  void sendOneKeyGift();
  void createMsgRecord();
  Ref<Node> createOneSendFoodInfo(const BreadGift& gift);
  Ref<Node> createOneDigMineRecord(const DigRecord& dig);

  std::function<void(const mineFriend&)> visit_;
  Node* msgRecord_ = nullptr;
  std::vector<MineRecordRef> tenLatestRecords_;
  Node* friendListBg_ = nullptr;
  Node* selectBg_ = nullptr;
  Weak<Node> searchBtn_;
  Weak<Node> spinner_;
  Weak<TableView> friendListTableView_;
  Weak<Node> pageDot_;
  std::map<int, Weak<Node>> pageDots_;  // By page, from 1.
  std::map<int, Weak<Menu>> friendListMenus_;
  bool paged_ = false;  // Until the first turn of a page, every built page takes taps.
  int curentPageDot_ = 1;
  bool open_ = false;
  bool giftWaitsForList_ = false;
  // The bread marks of the rows in sight, by friend.
  std::map<int, Weak<Node>> sendFoodSprites_;
};

}  // namespace stockade
