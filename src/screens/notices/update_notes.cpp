/*
 * Lays out the update notes as a table of rows whose heights follow from their text. A row builds
 * its two labels first, takes its height from them and then places them from the top down. The
 * table asks rowHeight for sizes and fillCell for contents, by place in global::updates_ids; both
 * use the width fixed at construction, so a row measured and a row shown agree.
 */
#include "screens/notices/update_notes.h"

#include "session/activities/notices.h"

namespace stockade {
namespace {

constexpr double kRowShare = 0.95;
constexpr double kTitleSize = 24;
constexpr double kContentSize = 20;
constexpr double kPadding = 50;
constexpr double kNodeSpacing = 40;

const UpdateNoteRow& noteAt(int index) { return config::updates().at(global::updates_ids.at(index)); }

}  // namespace

ui_notice_update_cell_t::ui_notice_update_cell_t(const UpdateNoteRow& note, double width)
    : ui_notice_update_cell_t(note, width, {.title = theme::kRedInk, .content = theme::kInk, .spacing = kPadding}) {}

ui_notice_update_node_t::ui_notice_update_node_t(const UpdateNoteRow& note, double width)
    : ui_notice_update_cell_t(note, width, {.title = COLOR_WHITE, .content = COLOR_WHITE, .spacing = kNodeSpacing}) {}

ui_notice_update_cell_t::ui_notice_update_cell_t(const UpdateNoteRow& note, double width, const Look& look) {
  const double inner = width * kRowShare;
  const Ref<Label> title = inkLabel(note.title, kTitleSize, look.title, inner);
  const Ref<Label> content = paragraph(
      note.content, {inner, 0},
      {.size = kContentSize, .color = look.content, .align = Align::Left, .verticalAlign = VerticalAlign::Top});
  realHeight_ = title->height() + content->height() + look.spacing;
  setSize({width, realHeight_});
  const double left = (width - inner) / 2;
  // Here y runs upwards. With a title 30 high, a text of 100 and a spacing of 50, the row is 180
  // high: the title's top is at 170, the text's at 132, and 32 stay free below.
  add(title, {left, realHeight_ - 10}, anchor::kTopLeft);
  add(content, {left, realHeight_ - 10 - title->height() - 8}, anchor::kTopLeft);
}

ui_notice_update_t::ui_notice_update_t(Size area) : Node(area), width_(area.width * 0.95) {
  const Size view{width_, area.height * 0.85};
  const TableOptions table{.count = static_cast<int>(global::updates_ids.size()),
                           .sizeAt =
                               [this](int index) {
                                 return Size{width_, rowHeight(index)};
                               },
                           .fill = [this](Node& cell, int index) { fillCell(cell, index); }};
  table_ = &add(make<TableView>(view, table), {(area.width - view.width) / 2, (area.height - view.height) / 2});
}

double ui_notice_update_t::rowHeight(int index) {
  // Heights are kept by place and not dropped, so the list must keep its order while this node
  // lives.
  if (const auto known = heights_.find(index); known != heights_.end()) return known->second;
  const auto row = made_.find(index);
  // fillCell removes rows, so a remembered one may be gone; a temporary row is then built just to
  // be measured.
  const double height = row != made_.end() && row->second ? row->second->realHeight_
                                                          : ui_notice_update_cell_t(noteAt(index), width_).realHeight_;
  return heights_[index] = height;
}

void ui_notice_update_t::fillCell(Node& cell, int index) {
  cell.removeChildren();
  made_[index] = &cell.add(make<ui_notice_update_cell_t>(noteAt(index), width_), {0, 0});
}

}  // namespace stockade
