/*
 * Draws one player's card and arranges such cards in pairs inside a table. The list keeps its own
 * copy of the players, and the table asks fillRow for a row's cards by index, so the copy must be
 * replaced before the table is reloaded. Additions and removals both go through reload, which
 * builds the table if there is none yet. Taps on a card go out through the callback given to the
 * list, while the add button sends its request itself.
 */
#include "screens/friends/friend_cards.h"

#include <algorithm>

#include "foundation/constants/board.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "session/friends/friends.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/pictures/avatar.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Dragging starts above these row counts, so with the seventh friend or the fifth player found.
constexpr int kFriendsScrollFrom = 3;
constexpr int kSearchScrollFrom = 2;
// The cards' area is the window less these, and the rows are its width less 20 by a quarter of its height less 7.
constexpr Size kAreaMargin{50 * WIN_WIDTH, 80 * WIN_HEIGHT};
constexpr double kRowMargin = 20;
constexpr double kRowGap = 7;
constexpr double kAvatarShare = 0.7;
constexpr int kLeader = 1;
constexpr int kMember = 0;
constexpr Size kAddButton{120, 44};
constexpr double kAddButtonRight = 10;  // Of the card's right side.
constexpr double kClanTextRoom = 120;
constexpr double kGapBeforeButton = 6;

Size areaOf(Size window) { return {window.width - kAreaMargin.width, window.height - kAreaMargin.height}; }

// The search tab's table leaves room above it for the search bar.
double tableHeight(bool isFriendsTab, double areaHeight) {
  // An area 560 high gives the friends tab 453.8 and the search tab 345.
  return isFriendsTab ? 0.98 * areaHeight - 95 : 0.75 * areaHeight - 75;
}

// Rounds up, so that an odd player gets a row: 5 players make 3 rows, and none make 0.
int rowsFor(std::size_t players) { return static_cast<int>((players + 1) / 2); }

// Called only for a player with a clan, so the position of one without is not checked.
std::string positionText(int position) {
  require(position == kLeader || position == kMember, "invalid position!");
  return text(position == kLeader ? "ui_friend_node_t_clanLeader" : "ui_friend_node_t_clanMember");
}

}  // namespace

// The handlers below capture copies of the player, because the reference points into the list's
// vector, whose elements change with the next update.
ui_friend_node_t::ui_friend_node_t(const friendData& player, bool isFriendCard, CardTapped tapped)
    : Node(kSize, anchor::kCenter) {
  const bool isOwn = player.playerId == g_mainPlayer.playerId_;
  auto& face = add(make<Button>(card(kSize)), kSize.center());
  const double side = kAvatarShare * kSize.height;
  add(make<ui_avatar_node_t>(avatarData{.playerId = player.playerId, .isOnline = true, .photo = player.photo},
                             AvatarOptions{.size = {side, side}, .listenDown = true, .notShowLv = true}),
      {14 + side / 2, kSize.height / 2});
  add(playerLevelBadge(player.playerLevel, 36), {14, kSize.height / 2 + side / 2});

  const double left = 24 + side;
  const double nameY = kSize.height - 24;
  Label& name =
      add(inkLabel(tools::fixPlayerName(player.playerName), 22, theme::kInk, 150), {left, nameY}, anchor::kLeft);
  Weak<Node> marker;
  // Stays empty on the player's own card, which gets no tap handler either.
  if (!isOwn) marker = add(icon("chat/tips_icon.png", 24), {left + name.scaledSize().width + 6, nameY}, anchor::kLeft);
  const bool offered = player.isRecommend == 1;
  const double addButtonLeft = kSize.width - kAddButtonRight - kAddButton.width;
  if (!player.clanName.empty() && player.clanId > 0) {
    // The clan's lines lie level with the offer's button, and keep to the room before it.
    const double clanLeft = left + 32;
    // The avatar is 88.9 wide, so clanLeft is 144.9 and the button starts at 236: an offered
    // player's clan lines get 236 - 6 - 144.9 = 85.1 instead of 120.
    const double room = offered ? std::min(kClanTextRoom, addButtonLeft - kGapBeforeButton - clanLeft) : kClanTextRoom;
    add(icon(Picture(clanIconFrame(player.clanIcon)), 28), {left + 14, nameY - 34});
    add(inkLabel(player.clanName, 18, theme::kInk, room), {clanLeft, nameY - 30}, anchor::kLeft);
    add(inkLabel(positionText(player.position), 16, theme::kFaintInk, room), {clanLeft, nameY - 50}, anchor::kLeft);
  }
  if (isFriendCard && player.friendValue > 0) {
    add(inkLabel(text("ui_friend_t_friendvalue", player.friendValue), 17, theme::kGreenInk, 150), {left, 20},
        anchor::kLeft);
  }
  if (isFriendCard && player.isCanHelp > 0)
    add(icon("friends/help_hand.png", 40), {kSize.width - 36, kSize.height - 34});

  Node& cups = add(darkPlate({96, 32}), {kSize.width - 58, 24});
  cups.add(row({icon("home_icon_2/cup.png", 24), label(groupedDigits(player.playerCups), 18, COLOR_WHITE, 60)}, 4),
           cups.size().center());

  if (offered) {
    const friendData asked = player;
    add(button(text("ui_search_friend_t_add_friend"),
               [asked] {
                 // Noted under the player's id before the request leaves, so the entry is there by
                 // the time a reply can come.
                 g_mainPlayer.handleFriend_[asked.playerId] = asked;
                 resmng::sendGsData(gamesvr::packAddFriend(asked.playerId));
               },
               {.size = kAddButton}),
        {addButtonLeft + kAddButton.width / 2, kSize.height / 2 + 6});
  }
  if (isOwn || !tapped) return;
  face.onTap([player, tapped, marker] {
    // The marker is held weakly and checked at the tap, since the callback needs a live node to
    // point at.
    if (marker) tapped(player, *marker);
  });
}

Size ui_friend_base_t::tableSize(bool isFriendsTab, Size window) {
  const Size area = areaOf(window);
  return {area.width, tableHeight(isFriendsTab, area.height)};
}

ui_friend_base_t::ui_friend_base_t(bool isFriendsTab, Size window, CardTapped tapped)
    : Node(tableSize(isFriendsTab, window)),
      isFriendsTab_(isFriendsTab),
      minCellCanTouchMove_(isFriendsTab ? kFriendsScrollFrom : kSearchScrollFrom),
      view_(size()),
      row_{areaOf(window).width - kRowMargin, areaOf(window).height / 4 - kRowGap},
      tapped_(std::move(tapped)) {}

// Makes a new table, whereas updateAdd and updateDel keep the existing one.
void ui_friend_base_t::createTableView(const std::vector<friendData>& players) {
  players_ = players;
  table_.remove();
  const TableOptions options{.count = rowsFor(players_.size()), .cellSize = row_, .fill = [this](Node& row, int index) {
                               fillRow(row, index);
                             }};
  table_ = add(make<TableView>(view_, options), {0, height() - view_.height}, anchor::kBottomLeft);
  table_->setDragEnabled(table_->count() > minCellCanTouchMove_);
}

void ui_friend_base_t::fillRow(Node& row, int index) {
  for (int side = 0; side < 2; ++side) {
    const std::size_t place = static_cast<std::size_t>(2 * index + side);
    // With 5 players, row 2 asks for places 4 and 5 and stops after its left card.
    if (place >= players_.size()) return;
    const double x =
        side == 0 ? ui_friend_node_t::kSize.width / 2 + 10 : row.width() - ui_friend_node_t::kSize.width / 2;
    row.add(make<ui_friend_node_t>(players_[place], isFriendsTab_, tapped_), {x, row.height() / 2});
  }
}

void ui_friend_base_t::reload() {
  if (!table_) return createTableView(players_);
  table_->reload(rowsFor(players_.size()));
  // The row count may have crossed the limit either way, so dragging is decided again.
  table_->setDragEnabled(table_->count() > minCellCanTouchMove_);
}

void ui_friend_base_t::updateAdd(const std::vector<friendData>& players) {
  players_ = players;
  reload();
  // The table exists here even on a first call, because reload has made it.
  if (table_->count() > minCellCanTouchMove_) table_->scrollToEnd();
}

void ui_friend_base_t::updateDel(const std::vector<friendData>& players) {
  players_ = players;
  reload();
}

}  // namespace stockade
