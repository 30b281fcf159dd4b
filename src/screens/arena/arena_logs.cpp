/*
 * Turns arena battle records into lines of words with a replay link, shown in a short strip and in
 * a longer pop-up, and lists the rewards by rank in another pop-up. getLabelCfg picks a record's
 * words from the player's side of the fight, and newBattlelogCellNode lays them out beside the
 * link; both log views share that path and differ only in the look they pass. The tables ask for
 * rows by index, so their fill callbacks must still reach the data then. getArenaRewardStr serves
 * both the height and the content of a reward row, which keeps the two in step.
 */
#include "screens/arena/arena_logs.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "config/tables/goods.h"
#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/time/time_tools.h"
#include "screens/arena/arena_look.h"
#include "session/player/player.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"

namespace stockade {
namespace {

constexpr double kLineFont = 22;
constexpr double kLinkFont = 24;
constexpr double kNameWidth =
    220;  // A longer name is set smaller or cut short, so that the rest of its line still reads.
constexpr Size kStrip{870, 109};
constexpr Size kStripCell{620, 33};
// The strip stood 20 above the bottom, as it was given; then its top met the rank and the points under the lowest
// ladder place, whose place the ladder was given too, and cut them ("Rank 10 +408"). 10 above leaves them whole and
// still keeps the frame's rim clear of the window's edge.
constexpr double kStripAboveBottom = 10;
// Leaves a view of 109 - 10 = 99, exactly three cells of 33. The strip cannot be dragged, so this
// is also how many lines can be read in it.
constexpr double kStripViewLower = 10;
constexpr Size kMoreLogs{773, 517};
constexpr double kMoreLogsRowHeight = 65;
// Wider than 492 by 525 with rows of 428: the goods' names of our tables are longer, and are set smaller only past
// this.
constexpr Size kRewards{580, 600};
constexpr double kRewardRowWidth = 488;
// Where, of the row's width, the rewards begin; the ranks have the width before it.
constexpr double kRewardColumn = 0.42;
// Both the least height of a row and the unit of the view's height: seven of them make 490.
constexpr double kRewardBaseRow = 70;
// Used to measure a row in getCellHeight and to draw it in the table, so the two must keep sharing
// it.
constexpr double kRewardFont = 20;
constexpr double kRankFont = 24;
constexpr double kSeparatorInset = 20;
constexpr double kRewardLineStretch = 21;
// The pop-ups' frame, laid twice, one over the other, with its borders of 22 across and 25 up and down.
constexpr std::string_view kPopupFrame = "boundary.png";
// The part that stretches: 52 by 46 in the middle of a picture of 96 by 96, which leaves the
// borders unscaled.
constexpr Rect kPopupFrameCenter{22, 25, 96 - 2 * 22, 96 - 2 * 25};
constexpr double kPopupTitleSize = 30;
constexpr double kPopupTitleBelowTop = 25;
constexpr double kPopupCloseInset = 28;
// What the frame's rim and the title leave of a pop-up.
constexpr double kPopupRim = 22;
constexpr double kPopupHeading = 50;
// The more logs' rows are as wide as the pop-up less 40, in a view 80 lower than it, 10 above its bottom edge.
constexpr double kMoreLogsNarrower = 40;
constexpr double kMoreLogsViewLower = 80;
constexpr double kMoreLogsViewAboveBottom = 10;
constexpr int kRewardRowsShown = 7;

std::string timeAgo(int time) { return tools::getTimeAgo(time, 1); }

// The magnitude, as the log stores a fall negated.
std::string rankText(int rank) { return std::to_string(std::abs(rank)); }

// Names and numbers stand out in green, and only names are held to a width. Plain text leaves the
// switch and becomes the white label at the end.
Ref<Node> pieceNode(const LogPiece& piece) {
  switch (piece.kind) {
    case LogPiece::kName:
      return label(piece.text, kLineFont, arena_look::kGreen, kNameWidth);
    case LogPiece::kNumber:
      return createIBMLable(piece.text, kLineFont, arena_look::kGreen);
    case LogPiece::kText:
      break;
  }
  return label(piece.text, kLineFont, COLOR_WHITE);
}

}  // namespace

// The cases are tried in order: a fight the player started, one the player had to defend, then a
// fight told by both names. The first two apply on the challenge page only, so on the top five
// page the player's own fights are told like those of others. After a win, a rank of 0 picks the
// wording without a number, as there is no new place to tell.
std::vector<LogPiece> getLabelCfg(const arenaLogData& line, ArenaPage page) {
  const int own = global::g_mainPlayer.playerId_;
  const bool challengePage = page == kChallengePage;
  const bool won = line.isChallengeWin == 1;
  if (challengePage && line.challengerId == own) {
    std::vector<LogPiece> pieces{{text("ui_arena_t_self_challenge_time", timeAgo(line.time))},
                                 {line.againstName, LogPiece::kName}};
    if (!won) {
      pieces.push_back({text("ui_arena_t_you_challenge_fails")});
    } else if (line.challengerRank != 0) {
      pieces.insert(pieces.end(), {{text("ui_arena_t_you_victory_challenge")},
                                   {rankText(line.challengerRank), LogPiece::kNumber},
                                   {text("ui_arena_rank_t_the_name")}});
    } else {
      pieces.push_back({text("ui_arena_t_you_victory_challenge_no_change")});
    }
    return pieces;
  }
  // Both remaining cases open with the time and the challenger's name; only what follows differs.
  std::vector<LogPiece> pieces{{timeAgo(line.time) + ","}, {line.challengerName, LogPiece::kName}};
  if (challengePage && line.againstId == own) {
    if (!won) {
      pieces.push_back({text("ui_arena_t_you_challenge_defend_victory")});
    } else if (line.againstRank != 0) {
      pieces.insert(pieces.end(), {{text("ui_arena_t_you_challenge_defend_fail")},
                                   {rankText(line.againstRank), LogPiece::kNumber},
                                   {text("ui_arena_rank_t_the_name")}});
    } else {
      pieces.push_back({text("ui_arena_t_you_challenge_defend_fail_2")});
    }
    return pieces;
  }
  pieces.insert(pieces.end(), {{text("ui_achieve_t_challenge")}, {line.againstName, LogPiece::kName}});
  if (won) {
    pieces.push_back({text("ui_arena_t_victory") + ","});
    if (line.challengerRank != 0) {
      pieces.insert(pieces.end(), {{text("ui_arena_t_challenge_get_rank_throne1")},
                                   {rankText(line.challengerRank), LogPiece::kNumber},
                                   {text("ui_arena_t_challenge_get_rank_throne2")}});
    } else {
      pieces.push_back({text("ui_arena_t_challenge_get_rank_throne3")});
    }
  } else {
    pieces.push_back({text("defeatInfo")});
    // Added to the piece just pushed, not as a piece of its own, so that no word's space comes
    // before the comma.
    if (line.rankChange == ARENA_RANK_FELL) pieces.back().text += "," + text("ui_arena_t_need_continue_efforts");
  }
  return pieces;
}

// The link is made and measured first, because the room for the words depends on its width. The
// words are then built as one row and shrunk as a whole if they are too wide.
Ref<Node> newBattlelogCellNode(const arenaLogData& line, ArenaPage page, const LogLineLook& look,
                               std::function<void(int)> replay) {
  Ref<Node> node = make<Node>(look.cell);
  const double middle = look.cell.height / 2;
  // The callback keeps its own copies of the replay function and the record's index, so the link
  // does not need the record once the cell is built.
  Button& link = node->add(make<Button>(label(text("ui_battleLogLayer_ccLabelReplay"), kLinkFont, arena_look::kGreen),
                                        [replay, index = line.challengeIndex] { replay(index); }));
  link.setHitScale(look.linkHitScale.x, look.linkHitScale.y);
  link.setAnchor(anchor::kCenter);
  const double linkWidth = link.width();
  const double inset = look.separator ? kSeparatorInset : 0;
  // Placed by its centre, so half a link's width stays free at its right. With a cell of 620, no
  // inset and a link 60 wide, it spans 530 to 590.
  link.setPosition(look.cell.width - linkWidth - inset, middle);
  Nodes pieces;
  for (const LogPiece& piece : getLabelCfg(line, page)) {
    // An empty piece would still take a word's space in the row.
    if (!piece.text.empty()) pieces.push_back(pieceNode(piece));
  }
  // The pieces stand a word's space apart, as their texts carry no spaces at their ends.
  Node& words = node->add(row(pieces), {inset, middle}, anchor::kLeft);
  // The words give way to the link rather than run under it.
  const double room = look.cell.width - 2 * linkWidth - 2 * inset;
  // With a cell of 620, a link of 60 and no inset the room is 500: words 550 wide are scaled to
  // about 0.91, and shorter ones keep their size.
  if (words.width() > room) words.setScale(room / words.width());
  if (look.separator) {
    // Under the words, as far below the middle line as the words are high.
    node->add(stretched("reward/huoyuedu_line.png", {look.cell.width, 3}),
              {look.cell.width / 2, middle - words.scaledSize().height});
  }
  return node;
}

ArenaLogStrip::ArenaLogStrip(std::function<void(int)> replay) : Node({1024, 768}), replay_(std::move(replay)) {}

// The first log with lines builds the background and the table; later ones reload that table, and
// an empty one only hides the background. The log and the page are stored before anything else
// because the table's fill reads them from the members, not from the arguments.
void ArenaLogStrip::updateBattleLogView(const std::vector<arenaLogData>& log, ArenaPage page) {
  log_ = log;
  page_ = page;
  if (log_.empty()) {
    // Nothing has been built yet when the very first log is empty, hence the test.
    if (Node* background = background_.get()) background->setVisible(false);
    return;
  }
  if (!background_) {
    // Our frame's rounded corners keep a border of 20 all round.
    Node& background = add(nineSlice("marquee.png", kStrip, 20), {width() / 2, kStripAboveBottom}, anchor::kBottom);
    background_ = Weak<Node>(&background);
    TableOptions options{.order = FillOrder::BottomUp,
                         .count = static_cast<int>(log_.size()),
                         .cellSize = kStripCell,
                         .fill = [this](Node& cell, int index) {
                           // The table may hold a count from an earlier, longer log, so an index
                           // past the present end leaves its cell empty.
                           if (index >= std::ssize(log_)) return;
                           cell.add(newBattlelogCellNode(log_[index], page_, {.cell = kStripCell}, replay_));
                         }};
    const Size view{kStripCell.width, kStrip.height - kStripViewLower};
    table_ = &background.add(make<TableView>(view, std::move(options)),
                             {(kStrip.width - view.width) / 2, (kStrip.height - view.height) / 2});
    table_->setDragEnabled(false);
    return;
  }
  background_->setVisible(true);
  table_->reload(static_cast<int>(log_.size()));
  table_->setDragEnabled(false);
}

// The body is what the rim and the heading leave, measured from the bottom left: for 773 by 517 it
// starts at 22, 22 and is 729 by 445. The heading's 50 are kept free even without a title, as the
// close button stands there.
ArenaPopup::ArenaPopup(Size size, std::string_view title, std::function<void()> onDismiss, bool dims)
    : ui_layer_base_t({.closesOutside = true}),
      size_(size),
      body_{kPopupRim, kPopupRim, size.width - 2 * kPopupRim, size.height - kPopupRim - kPopupHeading},
      onDismiss_(std::move(onDismiss)) {
  centerAs(size, dims);
  for (int layer = 0; layer < 2; ++layer) {
    add(make<NineSlice>(Picture(kPopupFrame), kPopupFrameCenter, size), size.center());
  }
  if (!title.empty()) {
    add(addLabel(title, kPopupTitleSize, arena_look::kTitleGold, COLOR_BLACK),
        {size.width / 2, size.height - kPopupTitleBelowTop});
  }
  add(createCloseBtn([this] { close(); }), {size.width - kPopupCloseInset, size.height - kPopupCloseInset}, 1);
}

Node& ArenaPopup::addDarkWell(const Rect& area) {
  return add(nineSlice("vip/vip_understand_bg.png", area.size()), area.center());
}

// The callback is taken out of its member before it is called, so it runs at most once, even if it
// leads back here.
void ArenaPopup::closeAndRemove() {
  if (auto dismissed = std::exchange(onDismiss_, {})) dismissed();
  ui_layer_base_t::closeAndRemove();
}

// Closes without reporting a dismissal: the callback must be dropped before close(), or
// closeAndRemove would still find it.
void ArenaPopup::closeAsDone() {
  onDismiss_ = {};
  close();
}

MoreBattleLogPopup::MoreBattleLogPopup(std::vector<arenaLogData> log, ArenaPage page, std::function<void(int)> replay,
                                       std::function<void()> onClose)
    : ArenaPopup(kMoreLogs, text("ui_arena_t_more_battlelog_2"), std::move(onClose), true) {
  createMoreBattleTable(std::move(log), page, std::move(replay));
}

// Relies on size_ and body_, which the base constructor has already set. An empty log gets a note
// in the middle of the body, with neither well nor table.
void MoreBattleLogPopup::createMoreBattleTable(std::vector<arenaLogData> log, ArenaPage page,
                                               std::function<void(int)> replay) {
  const Size cell{size_.width - kMoreLogsNarrower, kMoreLogsRowHeight};
  const Size view{cell.width, size_.height - kMoreLogsViewLower};
  const Rect area{(size_.width - view.width) / 2, kMoreLogsViewAboveBottom, view.width, view.height};
  if (log.empty()) {
    add(make<EmptyNote>(empty::kSearch, text("ui_arena_t_no_battlelog"), view.width - 80), body_.center());
    return;
  }
  addDarkWell(area);
  // The fill callback outlives this function, so the lines are shared with it. The local pointer
  // also keeps them readable below, after the options have been moved away.
  auto lines = std::make_shared<std::vector<arenaLogData>>(std::move(log));
  TableOptions options{.order = FillOrder::BottomUp,
                       .count = static_cast<int>(lines->size()),
                       .cellSize = cell,
                       .fill = [lines, page, replay, cell](Node& node, int index) {
                         if (index >= std::ssize(*lines)) return;
                         node.add(newBattlelogCellNode(
                             (*lines)[index], page, {.cell = cell, .separator = true, .linkHitScale = {3, 2}}, replay));
                       }};
  TableView& table = add(make<TableView>(view, std::move(options)), Point{area.x, area.y});
  // Dragging is on only when the rows do not all fit. The view is 517 - 80 = 437 high: six rows of
  // 65 take 390 and stay still, seven take 455 and can be dragged.
  table.setDragEnabled(static_cast<double>(lines->size()) * cell.height > view.height);
}

// Sums up one group of rank rows by its first and last row; the rows between are not read. The
// group must hold at least one row, and with a single row both ends are the same, so each amount
// shows as one number. Returns the ranks and the rewards, the latter one to a line.
std::pair<std::string, std::string> getArenaRewardStr(int type) {
  const std::vector<const ArenaRankRow*>& group = global::arenaRankConfig().at(type);
  const ArenaRankRow& first = *group.front();
  const ArenaRankRow& last = *group.back();
  std::string ranks =
      group.size() > 1 ? text("the_sword_rank_ext", first.rank, last.rank) : text("the_sword_rank", first.rank);
  ranks += ":";

  // The smaller number comes first whichever end it belongs to: a best of 500 and a worst of 300
  // give "300~500".
  const auto span = [](int best, int worst) {
    return best == worst ? groupedDigits(best)
                         : groupedDigits(std::min(best, worst)) + "~" + groupedDigits(std::max(best, worst));
  };
  std::vector<std::string> lines;
  // The last row decides whether gold and elixir get a line at all; the first row only supplies
  // the other end of the span.
  const int lastGold = last.resources.gold.value_or(0);
  const int lastElixir = last.resources.elixir.value_or(0);
  if (lastGold > 0) lines.push_back(span(first.resources.gold.value_or(0), lastGold) + text("ui_buy_tips_gold"));
  if (lastElixir > 0)
    lines.push_back(span(first.resources.elixir.value_or(0), lastElixir) + text("ui_buy_tips_elixir"));
  if (!last.goods.empty()) {
    std::map<int, std::pair<int, int>> counts;  // By goods: the last row's count, then the first row's.
    // Goods that only one of the two rows has keep a count of 0 on the other side, and are then
    // shown by the single count they have. With 2 in the last row and 5 in the first the text is
    // "2~5"; with 0 and 5 it is "5".
    for (const tGoods& goods : last.goods) counts[goods.GoodsId].first = goods.GoodsNum;
    for (const tGoods& goods : first.goods) counts[goods.GoodsId].second = goods.GoodsNum;
    // An empty line sets the goods apart from gold and elixir, and is left out when there is
    // nothing above them.
    if (!lines.empty()) lines.emplace_back();
    for (const auto& [id, count] : counts) {
      const auto [atLast, atFirst] = count;
      const std::string amount = atLast == atFirst || atLast == 0 || atFirst == 0
                                     ? groupedDigits(std::max(atLast, atFirst))
                                     : groupedDigits(atLast) + "~" + groupedDigits(atFirst);
      const auto& table = config::goods_config();
      lines.push_back(amount + text("ui_arena_t_a_suffix") + (table.contains(id) ? table.at(id).name : ""));
    }
  }
  std::string rewards;
  // The first line is told by its address, so a break goes before every line but that one. The
  // empty separator line thus becomes two breaks in a row, a blank line on the screen.
  for (const std::string& line : lines) rewards += (&line == lines.data() ? "" : "\n") + line;
  return {ranks, rewards};
}

// Heights are kept by type, so a text is built and measured once. The flag is true when the entry
// has just been inserted, with 0.0 as a placeholder that is replaced at once; later calls return
// the kept height, even if the texts have changed since.
double getCellHeight(int type) {
  auto [height, measured] = arenaRankNodeHeight.try_emplace(type, 0.0);
  if (measured) {
    const Size box = measureText(getArenaRewardStr(type).second, {.size = kRewardFont});
    // A text 40 high would need 60 and gets the base 70; one 92 high gets 112.
    height->second = std::max(box.height + 20, kRewardBaseRow);
  }
  return height->second;
}

RewardListPopup::RewardListPopup(std::function<void()> onClose) : ArenaPopup(kRewards, "", std::move(onClose), false) {
  createGiftListTable();
}

// One row for each reward type. Rows count from 0 and types from 1, so the types must run from 1
// to the count without a gap.
void RewardListPopup::createGiftListTable() {
  const auto& tiers = global::arenaRankConfig();
  const int count = static_cast<int>(tiers.size());
  TableOptions options{
      .count = count,
      .sizeAt =
          [](int index) {
            return Size{kRewardRowWidth, getCellHeight(index + 1)};
          },
      .fill =
          [count](Node& cell, int index) {
            const int type = index + 1;
            const auto [ranks, rewards] = getArenaRewardStr(type);
            const auto title = arena_look::stageRankMap(type);
            const double middle = cell.height() / 2;
            // Hangs down from the middle of the row, while the sticker stands on that line above
            // it. At most 0.4 of 488 wide, it ends by about 200, short of the rewards at about
            // 205.
            Node& rank = cell.add(label(ranks, kRankFont, title ? title->color : COLOR_WHITE, 0.4 * kRewardRowWidth),
                                  {5, middle}, anchor::kTopLeft);
            if (title) {
              // Over the middle of its ranks, and never cut off by the list's left edge.
              Node& sticker = cell.add(sprite(title->icon), {0, middle}, anchor::kBottom);
              // With ranks 80 wide and a sticker 100 wide the choice is between 45 and 52; 52 wins
              // and leaves 2 free at the left.
              sticker.setPosition(std::max(5 + rank.width() / 2, sticker.width() / 2 + 2), middle);
            }
            // A long name of goods is set smaller rather than run past the list's edge.
            cell.add(label(rewards, kRewardFont, COLOR_WHITE, (1 - kRewardColumn) * kRewardRowWidth - 4),
                     {kRewardColumn * kRewardRowWidth, middle}, anchor::kLeft);
            // Our line is 23 points long, so 21 of it span 483 of the row's 488.
            if (index + 1 < count) {
              cell.add(sprite("reward/huoyuedu_line.png"), {kRewardRowWidth / 2, 0}, anchor::kBottom)
                  .setScale(kRewardLineStretch, 1);
            }
          }};
  const Size view{kRewardRowWidth, kRewardRowsShown * kRewardBaseRow};
  // Centres the view in the pop-up: 290 - 244 and 300 - 245 put its lower left corner at 46, 55.
  const Point at = size_.center() - view.center();
  addDarkWell({at.x, at.y, view.width, view.height});
  add(make<TableView>(view, std::move(options)), at);
}

}  // namespace stockade
