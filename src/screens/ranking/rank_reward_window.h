// The weekly rewards of the power or the plunder ranking: each rank's goods with last week's holder, and at the foot
// the player's own rank of last week with its goods and the button that takes them.
#pragma once

#include "engine/controls/table_view.h"
#include "session/ranking/rank_rewards.h"
#include "widgets/bases/modal.h"
#include "widgets/controls/buttons.h"

namespace stockade {

class ui_top_reward_t final : public ui_layer_base_t, private RankRewardListener {
 public:
  static inline Weak<ui_top_reward_t> g_layer;

  // A ScriptError for a ranking without weekly rewards.
  explicit ui_top_reward_t(int rankType);

  int rowCount() const { return tableLen_; }

 private:
  void updateGetAwardBtnState() override;
  void updateRankRewardTable(RewardedRanking ranking) override;
  void onCleanup() override;

  void fillRow(Node& cell, int index);
  void addOwnRow(Node& at, Rect area);
  Ref<Node> goodsStrip(const GoodsList& goods);
  void showAllGoods(const GoodsList& goods);

  RewardedRanking rankType_;
  int tableLen_ = 0;
  TableView* table_ = nullptr;
  Label* ownRank_ = nullptr;
  Label* noRank_ = nullptr;
  PlateButton* receive_ = nullptr;
  Weak<Node> allGoods_;
};

}  // namespace stockade
