// The update notes as a tab of the notice board: one row a note, its title over its text, in the order of
// global::updates_ids. The board shows the news page in its place, so only tests make it.
#pragma once

#include <map>

#include "config/tables/activities.h"
#include "engine/controls/table_view.h"
#include "widgets/kit.h"

namespace stockade {

class ui_notice_update_cell_t : public Node {
 public:
  ui_notice_update_cell_t(const UpdateNoteRow& note, double width);

  double realHeight_ = 0;

 protected:
  struct Look {
    Color title;
    Color content;
    double spacing = 0;  // Added to the heights of the title and the wrapped text.
  };
  ui_notice_update_cell_t(const UpdateNoteRow& note, double width, const Look& look);
};

// A row of an earlier look, in white over a dark pane with closer spacing; the tab does not use it.
class ui_notice_update_node_t final : public ui_notice_update_cell_t {
 public:
  ui_notice_update_node_t(const UpdateNoteRow& note, double width);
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
