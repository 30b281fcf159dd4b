// The board's last tab: what friends did for the player and who asked to be friends, newest first, by day.
#pragma once

#include <vector>

#include "engine/controls/table_view.h"
#include "session/friends/friend_messages.h"
#include "widgets/kit.h"

namespace stockade {

// One line: how long ago, the sender as a link, and what happened.
class ui_notice_friends_cell_t final : public Node {
 public:
  ui_notice_friends_cell_t(const friends::FriendMessageRow& row, Size size);
};

class ui_notice_friends_t final : public Node, private FriendMessageListener {
 public:
  static inline Weak<ui_notice_friends_t> g_layer;

  // Marks the help messages read, and asks for the invitations unless they are fresh.
  explicit ui_notice_friends_t(Size area);

  // Fills the tab anew from the lists in memory.
  void setFriendNoticeData() override;
  void AddFriendByOneKey();

 private:
  // A day's heading, or a message.
  struct Line {
    std::optional<friends::DayGroup> heading;
    int row = -1;
    bool separated = false;
  };

  void fillLine(Node& cell, int index);

  Size area_;
  double linePitch_;
  std::vector<friends::FriendMessageRow> rows_;
  std::vector<Line> lines_;
  Button* addAll_;
  Weak<Node> content_;
};

}  // namespace stockade
