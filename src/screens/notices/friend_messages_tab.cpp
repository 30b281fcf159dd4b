/*
 * Shows the friend messages as a table whose lines are either day headings or messages. The
 * constructor clears the unread mark, subscribes to the message lists, and then either asks for
 * the invitations or fills the tab from memory. Each fill replaces the content node, copies the
 * messages to rows_ and derives lines_ from them; the table's callbacks read both by index. The
 * two vectors must therefore change together with the table.
 */
#include "screens/notices/friend_messages_tab.h"

#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "screens/notices/notice_board.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/layout/empty_note.h"
#include "widgets/navigation/to_social.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using friends::DayGroup;

constexpr double kHeadingExtra = 20;
constexpr double kFontSize = 20;
constexpr double kMarkerSide = 26;
constexpr Size kAddAllButton{260, 58};

std::string_view headingKey(DayGroup group) {
  switch (group) {
    case DayGroup::kToday:
      return "friend_msg_is_today";
    case DayGroup::kYesterday:
      return "friend_msg_is_yestoday";
    case DayGroup::kEarlier:
      break;
  }
  return "friend_msg_is_longTimeAgo";
}

// A tap on the player's own name does nothing. The marker's place is worked out at the tap, so it
// is right even after the table has scrolled.
void openSenderActions(const friends::FriendMessageRow& row, const Node& marker) {
  if (row.playerId == global::g_mainPlayer.playerId_) return;
  showScreen(to::PlayerActions{
      .playerId = row.playerId, .playerName = row.playerName, .at = marker.toWorld(marker.size().center())});
}

}  // namespace

ui_notice_friends_cell_t::ui_notice_friends_cell_t(const friends::FriendMessageRow& row, Size size)
    : Node({size.width * 0.97, size.height * 0.95}) {
  Nodes parts;
  parts.push_back(inkLabel(tools::getTimeAgo(row.timestamp, 2), kFontSize, theme::kFaintInk));
  if (row.ishelp) parts.push_back(inkLabel(text("ui_friend_t_friend"), kFontSize));
  const Ref<Label> name = inkLabel(tools::fixPlayerName(row.playerName), kFontSize, theme::kBlueInk);
  const Ref<Sprite> marker = icon("chat/tips_icon.png", kMarkerSide);
  // A plain pointer will do, because the marker and the link that uses it are parts of the same
  // Row.
  const Sprite* markerNode = marker.get();
  // The row is captured by value: the reference points into the tab's rows_, which the next fill
  // replaces.
  const Ref<Button> link = makeScaleBtn(
      name, [row, markerNode] { openSenderActions(row, *markerNode); }, {}, 1);
  parts.push_back(link);
  parts.push_back(marker);
  parts.push_back(inkLabel(row.info, kFontSize));
  Row& line = add(make<Row>(parts, 8), {0, height() / 2}, anchor::kLeft);
  line.setMaxWidth(width());
}

ui_notice_friends_t::ui_notice_friends_t(Size area)
    : Node(area), area_(area), linePitch_(ui_notice_enemy_raid_t::height / 20) {
  resmng::holdPlistRes(*this, {"ui/top/top.plist"});
  if (global::notReadFriendMsgCount != 0) {
    // Done only when something is unread; the board's count is then updated too, if a board
    // stands.
    friends::markHelpMessagesRead();
    if (auto* board = ui_notice_enemy_raid_t::g_layer.get()) board->updateCountTips(0, std::nullopt);
  }
  addAll_ = &add(button(text("ui_friend_t_addfrinedbyonekey"), guard([this] { AddFriendByOneKey(); }),
                        {.size = kAddAllButton, .face = "home_icon_2/name_input_button.png"}),
                 {area.width / 2, kAddAllButton.height / 2 + 4});
  // Hidden until a fill finds an invitation waiting in global::g_FriendInviteMsgList.
  addAll_->setVisible(false);
  keep(Listeners<FriendMessageListener>::add(*this));
  // The subscription comes first, so that the answer to a request finds the tab listening and
  // fills it through setFriendNoticeData. When no request is due, the tab is filled here at once.
  // Both ways need addAll_ to be made already.
  if (!friends::requestInvitationsIfDue()) setFriendNoticeData();
  g_layer = this;
}

void ui_notice_friends_t::AddFriendByOneKey() { resmng::sendGsData(gamesvr::packAddFriendsFromMsg()); }

void ui_notice_friends_t::setFriendNoticeData() {
  // The old content goes before rows_ and lines_ change, since its table reads them by index.
  content_.remove();
  rows_ = friends::friendMessageRows();
  if (!global::g_FriendInviteMsgList.empty()) addAll_->setVisible(true);
  Node& content = add<Node>(area_);
  content_ = &content;
  if (rows_.empty()) {
    const double width = area_.width * 0.8;
    content.add(icon(Picture(empty::kLetter), 130), {area_.width / 2, area_.height * 0.56 + 100});
    content.add(inkLabel(text("no_friend_msg_warmming"), 24, theme::kInk, width),
                {area_.width / 2, area_.height * 0.56});
    content.add(inkLabel(text("no_friend_msg"), 20, theme::kFaintInk, width), {area_.width / 2, area_.height * 0.46});
    return;
  }

  lines_.clear();
  // Empty at first, so the first message differs from it and gets a heading whatever its day.
  std::optional<DayGroup> group;
  // Read once, so that all messages are sorted into days against the same moment.
  const std::int64_t now = gameClock().now();
  for (int index = 0; index < std::ssize(rows_); ++index) {
    const DayGroup day = friends::getFlag(rows_[index].timestamp, now);
    // A heading is added only where the day changes, which relies on the rows coming in order of
    // time. Two messages of today and one of yesterday give five lines: heading, 0, 1, heading, 2.
    // The first heading is not separated, as lines_ is still empty when it is made.
    if (day != group) lines_.push_back({.heading = day, .separated = !lines_.empty()});
    group = day;
    lines_.push_back({.row = index});
  }
  const Size view{ui_notice_enemy_raid_t::width * 0.94, ui_notice_enemy_raid_t::height * 0.75};
  const TableOptions table{.count = static_cast<int>(lines_.size()),
                           .sizeAt =
                               [this, view](int index) {
                                 // A heading is 20 higher than a message, which leaves room for
                                 // the rule above its words.
                                 return Size{view.width, linePitch_ + (lines_[index].heading ? kHeadingExtra : 0)};
                               },
                           .fill = [this](Node& cell, int index) { fillLine(cell, index); }};
  content.add(make<TableView>(view, table), {(area_.width - view.width) / 2, area_.height - view.height - 6});
}

void ui_notice_friends_t::fillLine(Node& cell, int index) {
  const Line& line = lines_.at(index);
  const Size size = cell.size();
  // Only a message has a valid row; a heading keeps -1, so this branch must return before the
  // heading's code and must not be taken for one.
  if (!line.heading) {
    cell.add(make<ui_notice_friends_cell_t>(rows_.at(line.row), size), {0, 0});
    return;
  }
  if (line.separated)
    cell.add(stretched("enemy_raid/enemy_raid_line.png", {size.width, 2}), {size.width / 2, size.height - 4});
  cell.add(inkLabel(text(headingKey(*line.heading)), 22, theme::kRedInk, size.width * 0.5), {4, size.height * 0.4},
           anchor::kLeft);
}

}  // namespace stockade
