// One entry of the inbox: a clan's invitation with its answers, a notice of being put out of a clan, or a system
// mail, whose rewards can be claimed.
#pragma once

#include "session/mail/inbox.h"
#include "widgets/kit.h"

namespace stockade {

class ui_battlelog_t;

class ui_inbox_node_t final : public Node {
 public:
  static constexpr Size kSize{881, 149};
  static constexpr Size kTallSize{881, 207};
  static Size sizeFor(const inBoxData& entry);

  // Registers with the screen under its position, and marks the entry seen.
  ui_inbox_node_t(ui_battlelog_t& screen, int index);

  void addGotRewardLabel();
  Node* visitMarker() const { return ccSprVisit_.get(); }

 private:
  void onCleanup() override;

  void addSender();
  void addMsgTime(double right);
  void addMiddleLine();
  void createInviteJoinClan();
  void createKickOutClan();
  void createSysMail();
  void createWinAward();
  void createSystemNotice();
  void addSystemHead(double wrapWidth);
  void addResources(Point first, Point second, double firstY, double secondY);
  void createGoodsReward(Point start);
  void onAccept();

  Weak<ui_battlelog_t> screen_;
  int index_;
  inBoxData data_;  // As it was when the row was built.
  Weak<Node> ccSprVisit_;
  Weak<Node> recRewMenu_;
};

}  // namespace stockade
