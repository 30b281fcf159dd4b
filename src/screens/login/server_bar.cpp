#include "screens/login/server_bar.h"

#include "session/account/server_list.h"

namespace stockade {
namespace {

constexpr double kStripHeight = 38;
// The bar is its three texts wide and this much more: its left text stands kLeftInset in, the right one ends
// kRightInset inside, and the server's name keeps the middle. The strip's ends are rounded at a radius of 13 and
// rimmed, so a right text 5 in, as the bar was first laid out, met the rim; it ends as far in as the left one starts,
// and the bar is wider by the difference, so that the name keeps its room.
constexpr double kLeftInset = 10;
constexpr double kRightInset = kLeftInset;
constexpr double kFixedWidth = 50 + (kRightInset - 5);
constexpr Point kBarAt{10, 15};
// A server's name comes from the server list and may be of any length; the bar grows with it only until it would reach
// the account button on its line (1024 − 20 − 194 = 810), kept kBarGap clear of it. A longer name is narrowed to fit.
constexpr double kBarGap = 10;
constexpr double kWidestBar = kBoard.width - kAccountButtonInset.x - kAccountButtonWidth - kBarGap - kBarAt.x;
constexpr Size kPanel{574, 428};
constexpr Size kRow{493, 56};
constexpr double kRowGap = 10;
constexpr double kRowInset = 10;
// Heights in the panel, as shares of its own. The chosen server's row stands on its line, so that the separator
// beneath it does not cut it.
constexpr double kChosenHeadingAt = 0.9;
constexpr double kChosenRowAt = 0.68;
constexpr double kSeparatorAt = 0.65;
constexpr double kSeparatorMargin = 30;
constexpr double kAllHeadingAt = 0.58;
constexpr double kTableShare = 0.45;
constexpr double kTableBottom = 20;
// With no more rows than this the list does not drag.
constexpr int kRowsInSight = 3;

Ref<Label> statusLabel(int status) {
  const bool known = status >= SERVER_NEW && status <= SERVER_MAINTENANCE;
  const Color color = status == SERVER_MAINTENANCE ? Color{200, 200, 200}
                      : status == SERVER_FULL      ? theme::kRed
                                                   : theme::kGreen;
  return label(known ? text(fmt::format("server_status{}", status)) : formatText("err:%d", status), 22, color, 160);
}

}  // namespace

Ref<Button> stripButton(Ref<Node> content, double width, OnTap onTap) {
  const Ref<Node> strip = nineSlice("account_manager/login_word_bg.png", {width, kStripHeight});
  strip->add(std::move(content), strip->size().center());
  const auto button = make<Button>(strip, std::move(onTap));
  // The login's bars and rows are plain menu items, which keep their size under the finger.
  button->setPressScale(1).setHitScale(1, 2);
  return button;
}

ServerBar::ServerBar(Node& covered, Point panelAt) : Node(kBoard), covered_(covered), panelAt_(panelAt) { refresh(); }

void ServerBar::refresh() {
  serverList_ = serversInOrder();
  const ServerEntry* chosen = lastChosenServer();
  const Ref<Label> place = label(formatText("%s:", text("current_regional_services")), 20, theme::kCream);
  const Ref<Label> change = label(text("switching_regional_server"), 20, theme::kGreen);
  const double room = kWidestBar - kFixedWidth - place->width() - change->width();
  const Ref<Label> name = label(chosen ? chosen->name : text("morvo_platform"), 20, theme::kGold, room);
  const Size size{kFixedWidth + place->width() + change->width() + name->width(), kStripHeight};
  const Ref<Node> strip = nineSlice("account_manager/login_word_bg.png", size);
  strip->add(place, {kLeftInset, size.height / 2}, anchor::kLeft);
  strip->add(name, size.center());
  strip->add(change, {size.width - kRightInset, size.height / 2}, anchor::kRight);
  const auto bar = make<Button>(strip, [this] { createSwitchLayer(); });
  bar->setPressScale(1).setHitScale(1, 2);
  bar_.remove();
  bar_ = add(bar, kBarAt, anchor::kBottomLeft);
  bar_->setVisible(!panel_);
  if (!table_) return;
  table_->reload(static_cast<int>(serverList_.size()));
  table_->setDragEnabled(table_->count() > kRowsInSight);
}

void ServerBar::createSwitchLayer() {
  if (panel_) return;
  covered_.setVisible(false);
  Node& panel = add(nineSlice("account_manager/server_login_bg.png", kPanel), panelAt_);
  panel_ = panel;

  const auto addHeading = [&](std::string_view key, double height) {
    panel.add(inkLabel(text(key), 24, theme::kInk, 400), kPanel.at(0.5, height));
  };
  addHeading("recently_login_server", kChosenHeadingAt);
  if (const ServerEntry* chosen = lastChosenServer())
    panel.add(newServerBtn("account_manager/server_login_greenbutton.png", *chosen), kPanel.at(0.5, kChosenRowAt),
              anchor::kBottom);
  panel.add(stretched("account_manager/server_login_line.png", {kPanel.width - kSeparatorMargin, 4}),
            kPanel.at(0.5, kSeparatorAt));
  addHeading("all_of_the_server", kAllHeadingAt);

  const Size cell{kRow.width, kRow.height + kRowGap};
  const auto fill = [this](Node& place, int index) {
    place.add(newServerBtn("account_manager/server_login_redbutton.png", serverList_.at(index)), place.size().center());
  };
  table_ = panel.add(
      make<TableView>(Size{cell.width, kPanel.height * kTableShare}, TableOptions{.cellSize = cell, .fill = fill}),
      {(kPanel.width - cell.width) / 2, kTableBottom});
  panel.add(createCloseBtn([this] { closePanel(); }), kPanel.at(1, 1), anchor::kTopRight);
  // The panel lists the servers as they stand when it opens, not as they stood when the bar was made. A host (the
  // account screen's bar) asks for no list of its own, so a list kept from its making would show a server that has
  // since closed as open, and a login to it would then be refused.
  refresh();
}

void ServerBar::closePanel() {
  panel_.remove();
  covered_.setVisible(true);
  // Likewise the bar names the chosen server as the newest list does.
  refresh();
}

Ref<Node> ServerBar::newServerBtn(std::string_view frame, const ServerEntry& server) {
  const Ref<Node> plate = nineSlice(frame, kRow, 20);
  plate->add(label(server.name, 24, COLOR_WHITE, 280), {kRowInset, kRow.height / 2 + 2}, anchor::kLeft);
  plate->add(statusLabel(server.status), {kRow.width - kRowInset, kRow.height / 2 + 2}, anchor::kRight);
  const auto button = make<Button>(plate, [this, id = server.id] {
    // The row may be older than the list.
    if (global::g_server_list.contains(id)) chooseServer(global::g_server_list.at(id));
    closePanel();
  });
  button->setPressScale(1);
  return button;
}

}  // namespace stockade
