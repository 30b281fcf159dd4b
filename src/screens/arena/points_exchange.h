// The arena's points exchange: arena points, or a rank once reached from level 30, turned into goods and resources,
// and the receipt of what an exchange brought.
#pragma once

#include "engine/controls/table_view.h"
#include "session/arena/arena.h"
#include "widgets/bases/modal.h"

namespace stockade {

struct ArenaExchangeRow;
class Label;

// Whether the player may take the row now. `rank` is the arena's own rank once its ladder has shown it.
bool canExchange(const ArenaExchangeRow& row, std::optional<int> rank, int playerLevel, int points);

class ui_arena_point_t final : public ui_layer_base_t, private ArenaListener {
 public:
  static inline Weak<ui_arena_point_t> g_layer;

  ui_arena_point_t();

 private:
  // The reply has booked the points, the mark and the goods already.
  void upTableview(int itemId) override;
  void createTableNode(Node& cell, int index);
  void updateFooter();

  TableView* table_ = nullptr;
  Weak<Label> points_;
};

// Tells what an exchange brought. It closes only through its button.
class ui_arena_point_comfirm_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_arena_point_comfirm_t> g_layer;

  explicit ui_arena_point_comfirm_t(int itemId);
};

}  // namespace stockade
