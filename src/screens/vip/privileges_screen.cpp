/*
 * Draws the VIP privileges page: four cards, two to a row, above a scrolling table with titles
 * that stay in place. The route hands its back callback to the screen, whose constructor sets up
 * the buttons and the tab bar and then shows tab 1. Pages are built when their tab is first shown,
 * then kept and hidden, so switching back costs no rebuild. The card lines and table cells come
 * from the text lists, while the sizes and the row count are fixed here.
 */
#include "screens/vip/privileges_screen.h"

#include <array>

#include "foundation/constants/progress.h"
#include "foundation/text/text_tools.h"
#include "session/listeners/tutorial.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kShare = 0.96;  // Of the board, in each direction.
constexpr int kTableRows = 15;
constexpr int kColumns = 4;
constexpr double kRowHeight = 36;
constexpr double kTallRow = 56;  // Row 14.
constexpr Size kCard{440, 110};
constexpr Size kTab{160, 50};
constexpr double kTabGap = 20;

struct StateCard {
  std::string_view icon;
  std::string_view linesKey;
  std::string_view ribbonKey;
  double iconScale = 1;
};

constexpr std::array<StateCard, 4> s_tStateInfo{{
    {"vip/strong.png", "vip_state_strong", "vip_state_tips_strong"},
    {"vip/care.png", "vip_state_care", "vip_state_tips_care"},
    {"vip/force.png", "vip_state_force", "vip_state_tips_force"},
    {"vip/speed.png", "vip_state_speed", "vip_state_tips_speed"},
}};

// Rows count from 1. Fourteen rows of 36 and one of 56 make the table 560 high.
double rowHeight(int row) { return row == 14 ? kTallRow : kRowHeight; }

Ref<Node> getPrivilegeExplain(const StateCard& look) {
  // The qualified name is needed: the local card already hides the function of that name inside
  // its own initializer.
  const Ref<Node> card = ::stockade::card(kCard);
  card->add(fitted(look.icon, {80 * look.iconScale, 80 * look.iconScale}), {60, kCard.height / 2});
  // Lines sit at 76, 46 and 16 from the foot, so three fit; a fourth would fall at -14, below the
  // card.
  double y = kCard.height - 34;
  for (const std::string& line : textList(look.linesKey)) {
    card->add(inkLabel("• " + line, 19, theme::kInk, kCard.width - 160), {115, y}, anchor::kLeft);
    y -= 30;
  }
  auto& ribbon = card->add(stretched("interface/ribbon.png", {130, 30}), {kCard.width - 30, kCard.height - 18});
  ribbon.setRotation(45);
  // A child of the ribbon, so the words turn with it.
  ribbon.add(label(text(look.ribbonKey), 19, COLOR_WHITE, 104), ribbon.size().center());
  return card;
}

// The table: a text in each cell, or the picture that a cell names.
Ref<Node> privilegeTable(double width) {
  const std::vector<std::string>& rows = textList("vip_state_table_list");
  // The height counts all fifteen rows even if the list is shorter; the rows without text stay
  // blank but keep their dividers.
  double height = 0;
  for (int row = 1; row <= kTableRows; ++row) height += rowHeight(row);
  const Ref<Node> table = make<Node>(Size{width, height});
  const double column = width / kColumns;
  double top = height;
  for (int row = 1; row <= kTableRows; ++row) {
    const double middle = top - rowHeight(row) / 2;
    if (row <= std::ssize(rows)) {
      const std::vector<std::string> cells = tools::split(rows[row - 1], "|");
      // Cells beyond the fourth are dropped, and a row with fewer leaves its last columns empty.
      for (int cell = 0; cell < std::min<int>(cells.size(), kColumns); ++cell) {
        const Point at{column * (cell + 0.5), middle};
        if (cells[cell].find(".png") != std::string::npos) {
          // The picture keeps 3 units clear above and below: a box of 30 in a common row, 50 in
          // row 14.
          table->add(fitted(cells[cell], {rowHeight(row) - 6, rowHeight(row) - 6}), at);
        } else {
          table->add(inkLabel(cells[cell], 18, theme::kInk, column - 10), at);
        }
      }
    }
    top -= rowHeight(row);
    if (row < kTableRows) table->add(divider(width), {width / 2, top});
  }
  for (int border = 1; border < kColumns; ++border) {
    table->add(stretched("interface/split_line.png", {2, height}), {column * border, height / 2});
  }
  return table;
}

}  // namespace

ui_state_layer_t::ui_state_layer_t(std::function<void()> back) : m_fBackFunc(std::move(back)) {
  // The tabs' faces stand on the kit's sheet, which stays for the whole run, so our art has no sheet of the
  // question's buttons and tabs to ask for beside the VIP one.
  resmng::holdPlistRes(*this, {"ui/vip/vip.plist"});
  const Size size{1024 * kShare, 768 * kShare};
  centerAs(size, false);
  add2IconBackground(*this, size);
  add(createBackBtn([this] { onBack(); }), {50, size.height - 45});
  add(createCloseBtn([this] { closeAndRemove(); }), {size.width - 45, size.height - 45});
  m_tTabs = &add(make<TabBar>(
                     std::vector<std::string>{text("ui_vip_state_layer_tab1")},
                     [this](int index) { showTab(index + 1); }, kTab, kTabGap),
                 {200, size.height - 45});
  // Comes after the tab bar is stored, since showTab selects through m_tTabs.
  showTab(1);
}

void ui_state_layer_t::showTab(int tab) {
  if (m_nSelectedTag == tab) return;
  if (m_nSelectedTag) {
    if (Node* page = m_tTabContent[*m_nSelectedTag]) page->setVisible(false);
  }
  m_nSelectedTag = tab;
  // A reference into the stored pages, so the page built on the next line is remembered for later
  // visits.
  Node*& page = m_tTabContent[tab];
  if (!page) page = &add((this->*m_tTabCreateFunc.at(tab))());
  page->setVisible(true);
  // The tab that was selected takes taps again, and this one's button, where it has one, shows as selected.
  m_tTabs->select(tab - 1);
}

Ref<Node> ui_state_layer_t::createPrivilegeNode() {
  const Size size = this->size();
  const Ref<Node> page = make<Node>(size);
  for (int index = 0; index < std::ssize(s_tStateInfo); ++index) {
    // Even indexes go left and odd ones right, 20 units apart; index 3 lands right in the second
    // row, 122 below the first.
    const Point at{size.width / 2 + (index % 2 == 0 ? -1 : 1) * (kCard.width / 2 + 10),
                   size.height - 150 - (index / 2) * (kCard.height + 12)};
    page->add(getPrivilegeExplain(s_tStateInfo[index]), at, anchor::kCenter);
  }
  const Size frame{size.width - 80, size.height - 420};
  page->add(well(frame), {size.width / 2, 40 + frame.height / 2});
  auto& titles = page->add(make<Node>(Size{frame.width, 36}), {40, 40 + frame.height - 36});
  for (int column = 0; column < kColumns; ++column) {
    titles.add(label(text(formatText("vip_state_table_title_%d", column + 1)), 20, theme::kGold, frame.width / 4 - 10),
               {frame.width / kColumns * (column + 0.5), 18});
  }
  const Size view{frame.width - 10, frame.height - 46};
  // Built before the scroll view, which needs the table's size as its content size.
  const Ref<Node> table = privilegeTable(view.width);
  auto& scroll = page->add(make<ScrollView>(view, table->size()), {45, 45});
  scroll.content().add(table, {0, 0});
  scroll.scrollToStart();
  return page;
}

Ref<Node> ui_state_layer_t::createStateNode() { return make<Node>(size()); }

void ui_state_layer_t::onBack() {
  // When the guide does not accept the tap, nothing else happens and the screen stays open.
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "CLOSE")) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_ARMY_INFO);
  // The callback may be empty. It runs before this screen is removed, while its members still
  // exist.
  if (m_fBackFunc) m_fBackFunc();
  closeAndRemove();
}

namespace {

const Route<to::VipPrivileges> kPrivileges([](const to::VipPrivileges& to) { return make<ui_state_layer_t>(to.back); });

}  // namespace
}  // namespace stockade
