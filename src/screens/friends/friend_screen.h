// The friend screen: the player's friends as cards, the search for more, and the rewards of inviting.
#pragma once

#include <vector>

#include "screens/friends/friend_cards.h"
#include "session/friends/friends.h"
#include "widgets/kit.h"

namespace stockade {

class ui_search_friend_t;
class ui_recommended_t;

class ui_friend_t final : public ui_layer_base_t, private FriendListener {
 public:
  static inline Weak<ui_friend_t> g_layer;
  static constexpr Size kSize{812, 638};

  enum class Tab { kFriends, kSearch, kInvitation };

  explicit ui_friend_t(bool actionBar);

  void setHelpFriendsFirst() { m_bCanHelpFirst = true; }
  // The list is shown and kept as it is, so that its order and its changes are those of its other readers: the
  // cached list lives longer than the screen, and any list given must.
  void setMyFriendData(std::vector<friendData>& friends);
  void ToSearchUI();
  Tab tab() const { return tab_; }
  const std::vector<friendData>& shownFriends() const { return *myFriendData_; }

 private:
  void setMyFriendData() override;
  void updateFriends(const friendData& player, bool added) override;
  void updateRecommendFriends() override;
  void setSearchResult(const std::vector<friendData>& players) override;
  void onCloseButton() override;
  void onCleanup() override;

  void showFriends();
  void showInvitation();
  void updateNotice();
  Point pageAt(double width) const;
  void onCardTapped(const friendData& player, const Node& marker);

  Window* window_;
  TabBar* tabs_;
  Tab tab_ = Tab::kFriends;
  bool m_bCanHelpFirst = false;
  bool closedByButton_ = false;
  Weak<Node> scene_;  // The scene it opened over: one that goes is a visit or a battle.
  std::vector<friendData> noFriends_;
  std::vector<friendData>* myFriendData_ = &noFriends_;
  int myFriendCount_ = 0;
  ui_friend_base_t* myFriends_;
  bool hasTable_ = false;
  Weak<Node> notice_;
  Weak<Node> strip_;
  Weak<ui_search_friend_t> search_;
  Weak<ui_recommended_t> invitation_;
  Weak<Node> playerActions_;  // The pop-up of a card, while it is open.
};

}  // namespace stockade
