#include "screens/login/server_bar.h"

#include "session/account/server_list.h"

namespace stockade {
namespace {

constexpr double kStripHeight = 38;
constexpr double kStripPadding = 16;
constexpr Size kPanel{574, 428};
constexpr Size kRow{493, 56};
constexpr double kRowGap = 10;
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
  button->setHitScale(1, 2);
  return button;
}

ServerBar::ServerBar(Node& covered) : Node(kBoard), covered_(covered) { refresh(); }

void ServerBar::refresh() {
  serverList_ = serversInOrder();
  const ServerEntry* chosen = lastChosenServer();
  const Ref<Row> words = row({label(formatText("%s:", text("current_regional_services")), 20, theme::kCream),
                              label(chosen ? chosen->name : text("morvo_platform"), 20, theme::kGold, 300), spacer(4),
                              label(text("switching_regional_server"), 20, theme::kGreen)},
                             8);
  bar_.remove();
  bar_ = add(stripButton(words, words->width() + 2 * kStripPadding, [this] { createSwitchLayer(); }), {10, 15},
             anchor::kBottomLeft);
  bar_->setVisible(!panel_);
  if (!table_) return;
  table_->reload(static_cast<int>(serverList_.size()));
  table_->setDragEnabled(table_->count() > kRowsInSight);
}

void ServerBar::createSwitchLayer() {
  if (panel_) return;
  covered_.setVisible(false);
  Node& panel = add(nineSlice("account_manager/server_login_bg.png", kPanel), kBoard.center() - Point{0, 20});
  panel_ = panel;

  const auto addHeading = [&](std::string_view key, double height) {
    panel.add(inkLabel(text(key), 24, theme::kInk, 400), kPanel.at(0.5, height));
  };
  addHeading("recently_login_server", 0.89);
  if (const ServerEntry* chosen = lastChosenServer())
    panel.add(newServerBtn("account_manager/server_login_greenbutton.png", *chosen), kPanel.at(0.5, 0.76));
  panel.add(stretched("account_manager/server_login_line.png", {kPanel.width - 70, 4}), kPanel.at(0.5, 0.66));
  addHeading("all_of_the_server", 0.595);

  const Size cell{kRow.width, kRow.height + kRowGap};
  const auto fill = [this](Node& place, int index) {
    place.add(newServerBtn("account_manager/server_login_redbutton.png", serverList_.at(index)), place.size().center());
  };
  table_ = panel.add(make<TableView>(Size{cell.width, kRowsInSight * cell.height + kRowGap},
                                     TableOptions{.cellSize = cell, .fill = fill}),
                     {(kPanel.width - cell.width) / 2, 24});
  panel.add(createCloseBtn([this] { closePanel(); }), kPanel.at(1, 1) - Point{22, 22});
  refresh();
}

void ServerBar::closePanel() {
  panel_.remove();
  covered_.setVisible(true);
  refresh();
}

Ref<Node> ServerBar::newServerBtn(std::string_view frame, const ServerEntry& server) {
  const Ref<Node> plate = nineSlice(frame, kRow, 20);
  plate->add(label(server.name, 24, COLOR_WHITE, 280), {20, kRow.height / 2 + 2}, anchor::kLeft);
  plate->add(statusLabel(server.status), {kRow.width - 20, kRow.height / 2 + 2}, anchor::kRight);
  const auto button = make<Button>(plate, [this, id = server.id] {
    // The row may be older than the list.
    if (global::g_server_list.contains(id)) chooseServer(global::g_server_list.at(id));
    closePanel();
  });
  button->setPressScale(0.98);
  return button;
}

}  // namespace stockade
