// The milestones screen: the targets up to the current one, and the chosen one's description, rewards and action,
// which leads to where the target is done or claims its reward.
#pragma once

#include <map>
#include <optional>

#include "engine/controls/table_view.h"
#include "session/progress/target_manager.h"
#include "widgets/bases/modal.h"

namespace stockade {

class ui_target_t final : public ui_layer_base_t, private TargetViewListener {
 public:
  static inline Weak<ui_target_t> g_layer;
  static constexpr int kMostRewards = 4;

  ui_target_t();

  void ReceiveDoneTarget() override;
  void onShowInfo(int targetId);
  void doGetReward(int targetId);
  int selected() const { return m_nCurSelectedId; }
  // What the slots show, for the rewards of a row: icons, with the goods id of a goods slot.
  struct Slot {
    std::string icon;
    std::string count;
    std::optional<tGoods> goods;
  };
  static std::vector<Slot> slotsOf(const TargetRow& row);

 private:
  void fillRow(Node& cell, int index);
  void onRowTouched(int id);
  void onAction();
  void onCloseButton() override;
  void onCleanup() override;
  void rebuildList(int rows);

  Window* window_;
  TableView* list_ = nullptr;
  int m_nCurSelectedId = 1;
  std::map<int, Weak<Button>> m_tMenuList;
  Label* description_;
  std::vector<Node*> slots_;
  std::vector<std::optional<tGoods>> slotGoods_;
  Button* guideButton_;
  Button* getButton_;
};

}  // namespace stockade
