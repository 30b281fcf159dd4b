/*
 * Lays the chat's pictures out as buttons on the pages of a table and appends the code of a
 * pressed one to the chat's text. The constructor builds the table, which calls back into fillPage
 * for a page's buttons; each button hands its place in the whole list to choose. The chat is held
 * by reference, so it must outlive the picker.
 */
#include "screens/chat/expression_picker.h"

#include "engine/controls/table_view.h"
#include "screens/chat/chat_screen.h"
#include "widgets/dialogs/tips.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Size kSize{525, 377};
constexpr double kPageInset = 20;
// 505 x 357; the table is placed at half the inset, which leaves 10 on each side.
constexpr Size kPage{kSize.width - kPageInset, kSize.height - kPageInset};
constexpr double kFirstX = 45;
constexpr double kColumnStep = 82;
constexpr double kTopGap = 30;
constexpr double kRowStep = 74;
constexpr double kButtonSide = 56;
constexpr double kPressScale = 0.8;
constexpr double kHitScale = 2;
constexpr double kTipLowering = -0.3 * 768;

}  // namespace

ui_expression_t::ui_expression_t(ui_chat_t& chat) : ui_layer_base_t({.closesOutside = true}), chat_(chat) {
  // The open picker goes before this one takes g_layer, so one at most is registered.
  if (ui_expression_t* open = g_layer.get()) open->remove();
  g_layer = this;
  resmng::holdPlistRes(*this, {"ui/homeLayer/popup_menu.plist"});
  setSize(kSize).setAnchor(anchor::kBottomLeft);
  add(popupPanel(kSize), kSize.center());
  const TableOptions pages{
      .count = pageCount(), .cellSize = kPage, .fill = [this](Node& page, int index) { fillPage(page, index); }};
  TableView& table = add(make<TableView>(kPage, pages), {kPageInset / 2, kPageInset / 2}, anchor::kBottomLeft);
  table.setDragEnabled(pageCount() > 1);
}

int ui_expression_t::pageCount() const {
  const int count = static_cast<int>(chatExpressions().size());
  // Rounds up: 30 pictures make one page, 31 make two, none make no page.
  return (count + kPerPage - 1) / kPerPage;
}

void ui_expression_t::fillPage(Node& page, int index) {
  page.removeChildren();
  // One menu, so that the enlarged areas, which overlap, leave each picture its own face.
  Menu& menu = page.add<Menu>();
  const std::vector<Expression>& all = chatExpressions();
  for (int m = 0; m < kPerPage; ++m) {
    const int expression = index * kPerPage + m;
    if (expression >= std::ssize(all)) break;
    // Rows fill from the top, with y growing upwards: m = 7 is column 1, row 1, at {127, 253}.
    const Point at{kFirstX + (m % kColumns) * kColumnStep, kPage.height - kTopGap - (m / kColumns) * kRowStep};
    Button& face = menu.add(iconButton(
                                all[expression].frame, [this, expression] { choose(expression); }, kButtonSide),
                            at);
    face.setPressScale(kPressScale).setHitScale(kHitScale, kHitScale);
    expose(all[expression].frame, face);
  }
}

void ui_expression_t::choose(int expression) {
  // Only a text already past the limit is refused, so a full box still takes one picture; the next one is refused.
  if (chat_.chatContent().size() > ui_chat_t::editBoxMaxLength) {
    ui_tips_layer_t::showTips(text("chatMsgTooLong", static_cast<int>(ui_chat_t::editBoxMaxLength)), kTipLowering);
    return;
  }
  chat_.setChatContent(chat_.chatContent() + chatExpressions().at(expression).code);
}

void ui_expression_t::onCleanup() {
  // A picker that no longer holds g_layer must not clear its successor's entry.
  if (g_layer.get() == this) g_layer = nullptr;
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
