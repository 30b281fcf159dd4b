// Buys lucky stars of the better qualities with star points, and turns star-point goods of the bag into points.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "config/tables/stars.h"
#include "session/bag/box_opening.h"
#include "session/stars/star_requests.h"
#include "widgets/bases/modal.h"

namespace stockade {

class Label;

// The stars on offer: those of quality 4 and up that have a price, in the table's order.
std::vector<const StarRow*> creditsExchangeList();

class ui_credits_exchange_t final : public ui_layer_base_t, private DivinationListener, private BagScreenListener {
 public:
  static inline Weak<ui_credits_exchange_t> g_layer;

  explicit ui_credits_exchange_t(bool actionBar);

  int rows() const { return static_cast<int>(list_.size() + 1) / 2; }
  const Label& pointsLabel() const { return *ccLabelPlayerStarPoint_; }

 private:
  void onStarPointsChanged() override { showPoints(); }
  void RefreshWaiting(bool) override {}
  // A goods-use reply, of whatever outcome, has come: the label follows the record.
  void resetData() override { showPoints(); }

  void fillRow(Node& row, int index);
  Ref<Node> createCellNode(const StarRow& star);
  void handlerAdd();
  void showPoints();
  // Counted uses of the stars' sheets by this screen's sprites.
  void takeSheet(const std::string& sheet);
  void returnSheet(const std::string& sheet);

  void onCloseButton() override;
  void onCleanup() override;

  Label* ccLabelPlayerStarPoint_ = nullptr;
  std::map<std::string, int> tEffectMgr_;
  std::vector<const StarRow*> list_ = creditsExchangeList();
};

}  // namespace stockade
