#include "screens/friends/friend_screen.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/constants/units.h"
#include "foundation/platform_facts.h"
#include "screens/friends/friend_search.h"
#include "screens/friends/invitation_page.h"
#include "session/friends/invitations.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The parchment is 495 points high, and the friends' table 452 of them: the strip takes what is left, under it.
constexpr double kStripHeight = 34;
constexpr double kStripFromBottom = 2;
// The rows leave 10 points before their left card and 20 after their right one: the table stands 5 right of the
// window's middle, so that the cards are centred.
constexpr double kCardsOffCentre = 5;
constexpr double kRibbonWidth = 340;
// The cards, the tap marker, the clan icons and the troops of the notice.
constexpr std::string_view kSheets[] = {"ui/friends/friends.plist", "ui/chat/chat.plist", "ui/clanIcon/clanIcon.plist",
                                        "ui/army/soldier_ui.plist"};

// The regional channels have no invitations.
bool hasInvitations() {
  const int channel = get_game_platform();
  return channel != 7 && channel != 8 && channel != 9;
}

const Route<to::Friends> kFriends([](const to::Friends& to) {
  Ref<ui_friend_t> screen = make<ui_friend_t>(to.actionBar);
  if (to.helpFirst) screen->setHelpFriendsFirst();
  screen->setMyFriendData(global::playerFriendsData.data);
  if (to.search) screen->ToSearchUI();
  return screen;
});

}  // namespace

ui_friend_t::ui_friend_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}), scene_(&nowSceneObj()) {
  g_layer = this;
  friends::g_is_visit_friend = true;
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  window_ = &addWindow(kSize, {}, {.border = 115});
  expose("closeButton", window_->closeButton());
  std::vector titles{text("ui_friend_t_friend"), text("ui_friend_t_search")};
  if (hasInvitations()) titles.push_back(text("ui_friend_t_FriendInvite"));
  tabs_ = &window_->add(make<TabBar>(
                            titles,
                            [this](int tab) {
                              if (tab == 0) showFriends();
                              if (tab == 1) ToSearchUI();
                              if (tab == 2) showInvitation();
                            },
                            Size{190, 50}),
                        window_->tabsAt());

  myFriends_ = &window_->add(make<ui_friend_base_t>(
      true, kSize, [this](const friendData& player, const Node& marker) { onCardTapped(player, marker); }));
  myFriends_->setPosition(pageAt(myFriends_->width()));

  resmng::sendGsData(gamesvr::packGetFriendList());
  gamesvr::requestInvitationData();
  global::tRecommendFriends.clear();
  resmng::sendGsData(gamesvr::packGetRecommendFriends());
  keep(Listeners<FriendListener>::add(*this));
  becomeSubScreen();
}

// The cards and the search page stand on the strip along the parchment's foot.
Point ui_friend_t::pageAt(double width) const {
  return {(kSize.width - width) / 2 + kCardsOffCentre, window_->body().y + kStripFromBottom + kStripHeight + 1};
}

void ui_friend_t::setMyFriendData() { setMyFriendData(global::playerFriendsData.data); }

void ui_friend_t::setMyFriendData(std::vector<friendData>& friends) {
  if (m_bCanHelpFirst) friends::moveFirstHelpableToFront(friends);
  myFriendData_ = &friends;
  myFriendCount_ = static_cast<int>(friends.size());
  g_mainPlayer.setMyFriendData(friends);
  // A list that comes while another tab shows is drawn when the friends come back into sight.
  hasTable_ = tab_ == Tab::kFriends;
  if (hasTable_) myFriends_->createTableView(*myFriendData_);
  updateNotice();
}

// By player, whatever position the card had.
void ui_friend_t::updateFriends(const friendData& player, bool added) {
  if (!added && myFriendCount_ == 0) return;
  std::vector<friendData>& shown = *myFriendData_;
  // The reply's handler has changed the cached list already, and then this changes nothing.
  std::erase_if(shown, [&](const friendData& row) { return row.playerId == player.playerId; });
  if (added) shown.push_back(player);
  myFriendCount_ = static_cast<int>(shown.size());
  if (!hasTable_) {
    myFriends_->createTableView(*myFriendData_);
    hasTable_ = true;
  } else if (added) {
    myFriends_->updateAdd(*myFriendData_);
  } else {
    myFriends_->updateDel(*myFriendData_);
  }
  myFriends_->setVisible(tab_ == Tab::kFriends);
  updateNotice();
}

void ui_friend_t::updateRecommendFriends() {
  if (search_) search_->updateRecommendFriends();
}

void ui_friend_t::setSearchResult(const std::vector<friendData>& players) {
  if (search_) search_->setSearchResult(players);
}

void ui_friend_t::updateNotice() {
  const Rect body = window_->body();
  if (!strip_) {
    strip_ = window_->add(darkPlate({body.width - 20, kStripHeight}),
                          {body.center().x, body.y + kStripFromBottom + kStripHeight / 2});
    strip_->add(label(text("ui_friend_warmming"), 18, theme::kCream, body.width - 50), strip_->size().center());
  }
  if (myFriendData_->empty() && !notice_) {
    notice_ = window_->add(well({body.width - 120, 300}), body.center() + Point{0, 10});
    Nodes troops;
    for (const int type : {ARMY_BARBARIAN, ARMY_ARCHER, ARMY_GIANT})
      troops.push_back(icon(Picture(global::soldierRes(type)), 88));
    notice_->add(row(troops, 10), {notice_->width() / 2, 200});
    notice_->add(ribbon(text("ui_friend_help"), kRibbonWidth), {notice_->width() / 2, 112});
    notice_->add(paragraph(text("ui_friend_help_is_reason"), {notice_->width() - 60, 70}, {.size = 20}),
                 {notice_->width() / 2, 55});
  } else if (!myFriendData_->empty()) {
    notice_.remove();
  }
  if (notice_) notice_->setVisible(tab_ == Tab::kFriends);
}

void ui_friend_t::showFriends() {
  playerActions_.remove();
  tab_ = Tab::kFriends;
  tabs_->select(0);
  if (search_) search_->setSearchVisible(false);
  if (invitation_) invitation_->setVisible(false);
  // With no friend the table stays hidden: cards drawn before an empty list came would still stand in it.
  if (!myFriendData_->empty()) {
    if (!hasTable_) myFriends_->createTableView(*myFriendData_);
    hasTable_ = true;
  }
  myFriends_->setVisible(!myFriendData_->empty());
  updateNotice();
  if (strip_) strip_->setVisible(true);
}

void ui_friend_t::ToSearchUI() {
  playerActions_.remove();
  tab_ = Tab::kSearch;
  tabs_->select(1);
  notice_.remove();
  if (invitation_) invitation_->setVisible(false);
  myFriends_->setVisible(false);
  if (!search_) {
    search_ = window_->add(make<ui_search_friend_t>(
        kSize, [this](const friendData& player, const Node& marker) { onCardTapped(player, marker); }));
    search_->setPosition(pageAt(search_->width()));
  } else {
    search_->setSearchVisible(true);
  }
  if (strip_) strip_->setVisible(true);
}

void ui_friend_t::showInvitation() {
  playerActions_.remove();
  tab_ = Tab::kInvitation;
  tabs_->select(2);
  myFriends_->setVisible(false);
  if (notice_) notice_->setVisible(false);
  if (search_) search_->setSearchVisible(false);
  if (strip_) strip_->setVisible(false);
  if (!invitation_) {
    // The invitation page takes the parchment, 770 by 495 points, not the window less 155 by 140: at that page's
    // 657 by 498 our Copy and Share buttons, 128 points wide each, overlap, and the labels under the invitees' bar
    // run into one another.
    const Rect body = window_->body();
    invitation_ = window_->add(make<ui_recommended_t>(Size{body.width, body.height}), {body.x, body.y});
  } else {
    invitation_->setVisible(true);
  }
}

void ui_friend_t::onCardTapped(const friendData& player, const Node& marker) {
  const Point at = marker.toWorld(marker.size().center());
  const int clanId = player.clanId;
  const auto visitClan = [this, clanId] {
    setRestoresActionBar(false);
    close();
    openScreen(to::Clan{.actionBar = true, .clanId = clanId});
  };
  playerActions_ = showScreen(to::PlayerActions{player.playerId, player.playerName, clanId, at, guard(visitClan)});
}

void ui_friend_t::onCloseButton() {
  closedByButton_ = true;
  close();
}

// The mark is for the visit or the attack that the screen was left for, and those replace the scene. Leaving for a
// clan's window or another screen of the same scene must clear it too: kept, it would wait for whatever visit came
// next, one from the rankings or a clan's members, and offer there a next-friend button that leads to the first friend.
void ui_friend_t::onCleanup() {
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  if (closedByButton_ || scene_.get() == &nowSceneObj()) friends::g_is_visit_friend = false;
  // A card's pop-up closes with the screen, as it does when the pop-up leads elsewhere.
  playerActions_.remove();
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
