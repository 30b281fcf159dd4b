/*
 * Shows cards from two sources in one table: recommended players until the first search is sent,
 * then what the server finds. Both go through showCards, which also sets the note for an empty
 * table. A result that comes while the page is hidden is kept, and its cards are made at the next
 * showing. The first search sets isCalledSearch_ for good, and from then on updateRecommendFriends
 * leaves the table alone.
 */
#include "screens/friends/friend_search.h"

#include <algorithm>

#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr int kLongestSearch = 20;  // Characters.
constexpr double kTopBar = 60;
constexpr double kTipsRoom = 32;

// The page is 92 taller than its card table: 60 for the search bar and 32 for the tips line.
Size pageSize(Size window) {
  const Size cards = ui_friend_base_t::tableSize(false, window);
  return {cards.width, cards.height + kTopBar + kTipsRoom};
}

}  // namespace

ui_search_friend_t::ui_search_friend_t(Size window, CardTapped tapped) : Node(pageSize(window)) {
  g_layer = this;
  const Size area = size();
  const double top = area.height - kTopBar / 2;
  add(inkLabel(text("ui_search_friend_t_searchFriend"), 22, theme::kInk, 150), {10, top}, anchor::kLeft);
  field_ = &add(make<EditBox>(Size{330, 44}, EditOptions{.maxLength = kLongestSearch},
                              nineSlice("friends/friends_search_bar.png", {330, 44}, 14)),
                {340, top});
  // Empty text is held as no value, so search() has a single test for nothing typed.
  field_->onChanged(
      [this](const std::string& typed) { searchLetters_ = typed.empty() ? std::nullopt : std::optional(typed); });
  field_->onReturn([this] { search(); });
  add(button(text("ui_search_clans_t_search"), guard([this] { search(); }), {.size = {140, 50}}),
      {area.width - 80, top});
  tips_ = &add(inkLabel(text("ui_search_friends_t_searchTips"), 19, theme::kFaintInk, area.width - 20),
               {area.width / 2, area.height - kTopBar - 14});
  cards_ = &add(make<ui_friend_base_t>(false, window, std::move(tapped)));
  const Size cards = cards_->size();
  nobody_ =
      &add(make<EmptyNote>(empty::kSearch, "", area.width - 80, ParagraphLook{.size = 20, .color = theme::kFaintInk}),
           cards.center());
  // Comes last, as it fills cards_ and nobody_ through showCards.
  updateRecommendFriends();
}

void ui_search_friend_t::search() {
  if (!searchLetters_) return;
  resmng::sendGsData(gamesvr::packSearchFriend(*searchLetters_));
  // The typed text is shown as it is, never read as a pattern.
  tips_->setText(text("ui_search_clans_t_displaySearchResult", *searchLetters_));
  // Cleared once sent, so that a second tap with nothing new typed sends no request.
  searchLetters_.reset();
  field_->setText("");
  isCalledSearch_ = true;
}

void ui_search_friend_t::setSearchResult(const std::vector<friendData>& players) {
  friendsData_ = players;
  if (isVisible_) {
    showCards(friendsData_);
  } else {
    isNeedReCreate_ = true;
  }
}

// A server with no other chiefs yet, or a search that finds nobody, says so rather than leave the pane bare.
void ui_search_friend_t::showCards(const std::vector<friendData>& players) {
  cards_->createTableView(players);
  nobody_->setText(text(isCalledSearch_ ? "ui_search_friends_t_nobodyFound" : "ui_search_friends_t_nobodyToSuggest"));
  nobody_->setVisible(players.empty());
}

// While the shared list is still empty the flag stays set, so the next call draws again. After a
// draw that had players, later calls take out those who became friends and keep the rest in their
// order.
void ui_search_friend_t::updateRecommendFriends() {
  if (isCalledSearch_) return;
  if (updateAllRecommend_) {
    if (!global::tRecommendFriends.empty()) updateAllRecommend_ = false;
    recommendData_ = friends::getRandomData(global::tRecommendFriends);
  } else {
    std::erase_if(recommendData_,
                  [](const friendData& player) { return global::g_mainPlayer.isMyFriendById(player.playerId); });
  }
  showCards(recommendData_);
  cards_->setVisible(isVisible_);
}

// Each showing starts with an empty field and, before the first search, a new draw. isVisible_ is
// set first because updateRecommendFriends passes it on to the cards.
void ui_search_friend_t::setSearchVisible(bool shown) {
  isVisible_ = shown;
  setVisible(shown);
  field_->setText("");
  searchLetters_.reset();
  if (!shown) return;
  if (std::exchange(isNeedReCreate_, false)) showCards(friendsData_);
  updateAllRecommend_ = true;
  updateRecommendFriends();
}

}  // namespace stockade
