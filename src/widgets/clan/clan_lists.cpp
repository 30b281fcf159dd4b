#include "widgets/clan/clan_lists.h"

#include "engine/controls/edit_box.h"
#include "session/net/resmng.h"
#include "widgets/clan/member_list.h"
#include "widgets/kit.h"
#include "widgets/layout/empty_note.h"
#include "widgets/rows/top_clan_rows.h"

namespace stockade {
namespace {

constexpr std::string_view kRowFrame = "top/behind_three_bg.png";
constexpr double kCellGap = 10;
constexpr Point kBackAt{50, 40};  // From the panel's top left.

constexpr double kSearchTableShare = 0.7;
constexpr int kSearchDragRows = 6;
constexpr int kSearchLength = 20;
constexpr Size kField{360, 52};

ClanSummary summaryOf(const ClanDetails& clan) {
  return {clan.clanId,
          clan.clanName,
          clan.settings.clanIcon,
          clan.settings.joinType,
          static_cast<int>(clan.members.size()),
          clan.clanCups};
}

}  // namespace

std::vector<ClanEntry> entriesOf(const std::vector<ClanSummary>& clans) {
  std::vector<ClanEntry> entries;
  for (const ClanSummary& clan : clans) entries.push_back({clan});
  return entries;
}

std::vector<ClanEntry> entriesOf(const std::vector<ClanDetails>& clans) {
  std::vector<ClanEntry> entries;
  for (const ClanDetails& clan : clans) entries.push_back({summaryOf(clan), clan});
  return entries;
}

ui_search_base_t::ui_search_base_t(Size size, double tableShare, int minCellCanTouchMove)
    : Node(size),
      tableSize_{size.width, size.height * tableShare},
      cellHeight_(Picture(kRowFrame).size().height + kCellGap),
      minCellCanTouchMove_(minCellCanTouchMove) {
  back_ = &add(createBackBtn([this] { onBack(true); }), {kBackAt.x, size.height - kBackAt.y});
  back_->setVisible(false);
}

void ui_search_base_t::setBackButtonAt(Point at) {
  back_->setPosition(at);
  backInPanel_ = false;
}

void ui_search_base_t::createClanTable(std::vector<ClanEntry> list) {
  list_ = std::move(list);
  table_.remove();
  const TableOptions options{.count = count(),
                             .sizeAt =
                                 [this](int) {
                                   return Size{tableSize_.width, cellHeight_};
                                 },
                             .fill = [this](Node& cell, int index) { fillCell(cell, index); },
                             .tapped = [this](int index) { tableCellTouched(index); }};
  // Under the search's controls, or right at the top of a panel that has none.
  table_ = add(make<TableView>(tableSize_, options), Point{0, children_ ? 0 : height() - tableSize_.height});
  table_->setDragEnabled(count() >= minCellCanTouchMove_);
  table_->setVisible(!showsMembers());
}

void ui_search_base_t::fillCell(Node& cell, int index) {
  cell.removeChildren();
  // The row is as tall as its art; the cell's gap stays under it.
  const Size row{tableSize_.width, cellHeight_ - kCellGap};
  cell.add(make<ui_top_clans_node_t>(clanRowRecord(list_.at(index).clan), index, row, true),
           cell.size().center() + Point{0, kCellGap / 2});
}

void ui_search_base_t::tableCellTouched(int index) {
  if (!table_ || table_->lastTouchEnd().y < 0 || index >= count()) return;
  const ClanEntry& entry = list_.at(index);
  table_->setVisible(false);
  if (children_) children_->setVisible(false);
  back_->setVisible(true);

  std::optional<ClanDetails> shown;
  if (entry.details && !entry.details->members.empty()) {
    shown = entry.details;
  } else if (entry.clan.clanId == 0) {
    onBack(true);
    return showColorTips("error, not found the clanId!");
  } else {
    resmng::sendGsData(gamesvr::packViewClan(entry.clan.clanId));
  }
  ui_top_clans_players_t::closeList();
  // Under the back button, when that holds the panel's top left meanwhile: it stands 40 down, and the member list's
  // table runs down from the list's top, so in the panel's whole height the clan's banner would lie under the button.
  // The band of 80 is 0.14 of the join screen's panel (572).
  const Size membersPlace{width(), backInPanel_ ? height() - 2 * kBackAt.y : height()};
  ui_top_clans_players_t::g_layer = add(make<ui_top_clans_players_t>(membersPlace, shown, false), Point{});
  if (onMembersShown_) onMembersShown_(true);
}

void ui_search_base_t::onBack(bool showAgain) {
  ui_top_clans_players_t::closeList();
  back_->setVisible(false);
  if (showAgain) ui_search_base_t::setSearchVisible(true);
  if (onMembersShown_) onMembersShown_(false);
}

void ui_search_base_t::setSearchVisible(bool visible) {
  if (table_) table_->setVisible(visible && !showsMembers());
  if (children_) children_->setVisible(visible && !showsMembers());
}

void ui_search_base_t::onCleanup() {
  ui_top_clans_players_t::forgetListInside(*this);
  Node::onCleanup();
}

ui_search_clans_t::ui_search_clans_t(Size size, std::function<bool()> isShown)
    : ui_search_base_t(size, kSearchTableShare, kSearchDragRows), isShown_(std::move(isShown)) {
  Node& controls = add<Node>(size);
  children_ = &controls;
  const double top = size.height;
  const double fieldY = top - size.height * 0.12;
  controls.add(inkLabel(text("ui_search_clans_t_searchClans"), 24, theme::kInk, 200), {size.width * 0.2, fieldY},
               anchor::kRight);
  field_ = &controls.add(inputBox(kField, {.fontSize = 22, .maxLength = kSearchLength}),
                         {size.width * 0.2 + 20 + kField.width / 2, fieldY});
  field_->onChanged(
      [this](const std::string& typed) { searchLetters_ = typed.empty() ? std::nullopt : std::optional(typed); });
  field_->onReturn([this] { search(); });
  controls.add(button(text("ui_search_clans_t_search"), [this] { search(); }, {.size = {150, 56}}),
               {size.width * 0.2 + kField.width + 120, fieldY});
  tip_ = &controls.add(inkLabel(text("ui_search_clans_t_searchTips"), 20, theme::kFaintInk, size.width * 0.9),
                       {size.width / 2, top - size.height * 0.23});
  // Where the results will stand, until some do; after a search that finds none, it says so.
  nothingFound_ =
      &controls.add(make<EmptyNote>(empty::kSearch, text("ui_search_clans_t_resultsHere"), size.width * 0.8),
                    {size.width / 2, size.height * 0.45});
  keep(Listeners<ClanListener>::add(*this));
}

const std::string& ui_search_clans_t::tip() const { return tip_->text(); }

void ui_search_clans_t::search() {
  if (!searchLetters_) return;
  resmng::sendGsData(gamesvr::packClanSearch(*searchLetters_));
  // The typed text is data: it fills the tip, and never forms it. What was searched is let go with the request, so a
  // second tap sends nothing until a new text is typed: a field that still held the old one would show a search that
  // its button no longer makes. It empties, and the tip line above the results keeps what was searched.
  tip_->setText(text("ui_search_clans_t_displaySearchResult", *searchLetters_));
  searchLetters_.reset();
  field_->setText("");
}

// An empty result empties the table, so that the clans of an earlier search do not pose as these.
void ui_search_clans_t::setSearchResult(const std::vector<ClanDetails>& clans) {
  createClanTable(entriesOf(clans));
  nothingFound_->setText(text("ui_search_clans_t_nobodyFound"));
  nothingFound_->setVisible(clans.empty());
  if (isShown_ && !isShown_()) setSearchVisible(false);
}

// The text that a switch takes out of the field is dropped with it, so that no search sends what is not shown.
void ui_search_clans_t::setSearchVisible(bool visible) {
  onBack(false);
  ui_search_base_t::setSearchVisible(visible);
  field_->setText("");
  field_->setVisible(visible);
  searchLetters_.reset();
}

void ui_search_clans_t::onCleanup() {
  if (g_layer.get() == this) g_layer = nullptr;
  ui_search_base_t::onCleanup();
}

}  // namespace stockade
