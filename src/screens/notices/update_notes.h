// The update notes as a tab of the notice board: one row a note, its title over its text, in the order of
// global::updates_ids. The board shows the news page in its place, so only tests make it.
#pragma once

#include <map>

#include "config/tables/activities.h"
#include "engine/controls/table_view.h"
#include "widgets/kit.h"

namespace stockade {

class ui_notice_update_cell_t final : public Node {
 public:
  ui_notice_update_cell_t(const UpdateNoteRow& note, double width);

  double realHeight_ = 0;
};

class ui_notice_update_t final : public Node {
 public:
  explicit ui_notice_update_t(Size area);

  int rows() const { return table_->count(); }
  // Measured once for each place of the list.
  double rowHeight(int index);

 private:
  void fillCell(Node& cell, int index);

  double width_;
  TableView* table_;
  std::map<int, double> heights_;
  std::map<int, Weak<ui_notice_update_cell_t>> made_;
};

}  // namespace stockade
