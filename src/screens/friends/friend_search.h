// The search tab: players found by a part of their name, and until the first search, recommended players to add.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "screens/friends/friend_cards.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"

namespace stockade {

class ui_search_friend_t final : public Node {
 public:
  static inline Weak<ui_search_friend_t> g_layer;

  // Made with the friend window's size; it is its card table with the search bar and the tips line above.
  ui_search_friend_t(Size window, CardTapped tapped);

  void setSearchVisible(bool shown);
  void setSearchResult(const std::vector<friendData>& players);
  // Thins the recommended players of those who became friends, or draws a new set.
  void updateRecommendFriends();

  const std::vector<friendData>& recommended() const { return recommendData_; }

 private:
  void search();
  void showCards(const std::vector<friendData>& players);

  std::optional<std::string> searchLetters_;
  std::vector<friendData> friendsData_;
  std::vector<friendData> recommendData_;
  bool isVisible_ = true;
  bool isNeedReCreate_ = false;
  bool isCalledSearch_ = false;
  bool updateAllRecommend_ = true;
  EditBox* field_;
  Label* tips_;
  ui_friend_base_t* cards_;
  EmptyNote* nobody_;
};

}  // namespace stockade
