#include "screens/arena/arena_rankings.h"

#include <fmt/format.h>

#include "config/text.h"
#include "session/player/player.h"
#include "widgets/controls/tabs.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"
#include "widgets/pictures/avatar.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kPanel{992, 755};
constexpr double kRowGap = 8;
constexpr double kNameFont = 24;
constexpr double kNameWidth = 260;

// As high as the frame of an ordinary row is drawn.
double rowHeight() { return getArtOriginalSize("top/behind_three_bg.png").height; }
constexpr int kMedalRanks = 3;

}  // namespace

std::vector<ArenaRankedPlayer> gnerateArenaRankData(const PagedCache<ArenaRankedPlayer>& cache) {
  int last = 0;
  while (cache.pages.contains(last + 1)) ++last;
  std::vector<ArenaRankedPlayer> rows;
  for (int page = last; page >= 1; --page) {
    const auto& data = cache.pages.at(page).data;
    rows.insert(rows.end(), data.begin(), data.end());
  }
  return rows;
}

ui_arena_rank_t::ui_arena_rank_t() {
  // Our art draws no "map/map_ground_3" sheet, the village's map painting its ground itself, so that one is not asked
  // for.
  resmng::holdPlistRes(*this, {"ui/chat/new_chat_2.plist"});
  g_layer = this;
  Window& window = addWindow(kPanel, {}, {.border = 115});
  // The ranking by rank is the one list shown: its tab stands selected. The ranking by points is kept as its replies
  // come, and no control shows it.
  window.add(make<TabBar>(std::vector<std::string>{text("ui_arena_rank_t_Athletics_rank")}, [](int) {}),
             window.tabsAt());
  const Rect body = window.body();
  const Size row{kPanel.width * 0.95, rowHeight() + kRowGap};
  // 25 above the window's bottom. Our window's parchment is 612 high, from 21 above the bottom to the 115 of wood that
  // holds the tab: 86 % of the window's height, 649, would reach 674, over the tab and the wood, so the list ends 20
  // below the parchment's top, under the tab, and is 588 high.
  constexpr double kBottom = 25;
  const Size view{row.width, body.top() - 20 - kBottom};
  cardLeft_ = body.center().x - row.width / 2;
  TableOptions options{.order = FillOrder::BottomUp,
                       .cellSize = row,
                       .fill = [this](Node& cell, int index) { createCellNode(cell, index); },
                       .tapped = [this](int index) { tableCellTouched(index); }};
  ccTabelView_ = &window.add(make<TableView>(view, std::move(options)), {body.center().x - view.width / 2, kBottom});
  keep(Listeners<ArenaListener>::add(*this));
  arena::requestArenaRankData();
  onTopArena();
}

void ui_arena_rank_t::onRankingPage(ArenaRanking ranking) {
  if (ranking == ARENA_RANKING_RANK) onTopArena();
}

void ui_arena_rank_t::onTopArena() {
  global::arenaAthletics.isDataNew = false;
  tableData_ = gnerateArenaRankData(global::arenaAthletics);
  updateTableView();
}

// The list at its top, rank 1 in sight, draggable only when it does not fit.
void ui_arena_rank_t::updateTableView() {
  tCellNode_.clear();
  ccTabelView_->reload(static_cast<int>(tableData_.size()));
  ccTabelView_->setDragEnabled(tableData_.size() * (rowHeight() + kRowGap) > ccTabelView_->height());
}

void ui_arena_rank_t::createCellNode(Node& cell, int index) {
  if (index >= std::ssize(tableData_)) return;
  const ArenaRankedPlayer& entry = tableData_[index];
  const Size size{cell.width(), rowHeight()};
  const bool medal = entry.rank >= 1 && entry.rank <= kMedalRanks;
  Node& card = cell.add(nineSlice(medal ? "top/top_three_bg1.png" : "top/behind_three_bg.png", size, 20),
                        {size.width / 2, cell.height() / 2});
  const double middle = size.height / 2;
  if (medal) {
    Node& badge = card.add(sprite("top/top_three_bg2.png"), {size.width * 0.1, middle});
    badge.add(sprite(fmt::format("top/no_{}.png", entry.rank)), badge.size().center());
  } else {
    card.add(createIBMLable(fmt::format("{}.", entry.rank), 30), {size.width * 0.1, middle});
  }
  // At a quarter of the window's width.
  const double levelX = kPanel.width / 4 - cardLeft_;
  Node& level = card.add(sprite("home_icon_2/level.png"), {levelX, middle});
  level.setScale(0.9);
  level.add(createIBMLable(entry.playerLevel, 24), level.size().center());
  card.add(avatar({entry.playerId, true, entry.playerLevel, entry.photo}, {.size = {60, 60}}), {levelX + 70, middle});
  Node& name =
      card.add(label(entry.playerName, kNameFont, COLOR_WHITE, kNameWidth), {levelX + 70 + 80, middle}, anchor::kLeft);
  tCellNode_[index] = card.x() - card.width() / 2 + name.x() + name.scaledSize().width;
  Node& points = card.add(nineSlice("friends/cup_ground.png", {200, 49}, 16), {size.width - 30 - 100, middle});
  points.add(icon("home_icon_2/comm_settleaccounts_word.png", 40), {26, 24.5});
  points.add(createIBMLable(entry.arenaCredits, 24), {188, 24.5}, anchor::kRight);
}

void ui_arena_rank_t::tableCellTouched(int index) {
  if (index >= std::ssize(tableData_)) return;
  const ArenaRankedPlayer& entry = tableData_[index];
  if (entry.playerId == global::g_mainPlayer.playerId_) return;
  Node* cell = ccTabelView_->cellAt(index);
  if (!cell) return;
  const auto nameEnd = tCellNode_.find(index);
  if (nameEnd == tCellNode_.end()) return;
  // At the end of the row's name.
  const Point at = cell->toWorld({nameEnd->second, cell->height() / 2});
  showScreen(to::PlayerActions{.playerId = entry.playerId, .playerName = entry.playerName, .at = at});
}

}  // namespace stockade
