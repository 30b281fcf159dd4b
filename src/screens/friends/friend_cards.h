// Players as cards, two to a row, in a list that scrolls only when its rows do not fit: the friends tab and the
// search tab show them alike.
#pragma once

#include <functional>
#include <vector>

#include "protocol/friends/friend_data.h"
#include "widgets/kit.h"

namespace stockade {

// A tap on a card that is not the player's own; the marker is where the pop-up points.
using CardTapped = std::function<void(const friendData& player, const Node& marker)>;

class ui_friend_node_t final : public Node {
 public:
  static constexpr Size kSize{366, 127};

  ui_friend_node_t(const friendData& player, bool isFriendCard, CardTapped tapped);
};

class ui_friend_base_t final : public Node {
 public:
  // Made with the friend window's size, of which it takes its table's and its rows'; it is the table's size. The
  // friends tab scrolls from four rows on, the search tab from three.
  ui_friend_base_t(bool isFriendsTab, Size window, CardTapped tapped);
  static Size tableSize(bool isFriendsTab, Size window);

  void createTableView(const std::vector<friendData>& players);
  // The list has gained its last card: a full list scrolls to it.
  void updateAdd(const std::vector<friendData>& players);
  void updateDel(const std::vector<friendData>& players);

  int rows() const { return table_ ? table_->count() : 0; }
  Size rowSize() const { return row_; }
  bool scrolls() const { return table_ && table_->dragEnabled(); }

 private:
  void fillRow(Node& row, int index);
  void reload();

  bool isFriendsTab_;
  int minCellCanTouchMove_;
  Size view_;
  Size row_;
  CardTapped tapped_;
  std::vector<friendData> players_;
  Weak<TableView> table_;
};

}  // namespace stockade
