// Where every raid and campaign battle begins: the opponent search on the left, the campaign on the right.
#pragma once

#include <map>
#include <optional>

#include "protocol/battle/battle_start_packets.h"
#include "protocol/battle/campaign_packets.h"
#include "screens/map/scene_switch.h"
#include "widgets/kit.h"

namespace stockade {

struct CampaignStageRow;

// For the guides' arrows it exposes "m_oAttackItem", "m_oSearchItem" and "m_oLevyButton".
class ui_attack_home_layer_t final : public ui_layer_base_t, private MapCover {
 public:
  static inline Weak<ui_attack_home_layer_t> g_layer;

  using Progress = std::map<int, pveProgressItem>;

  // With no progress of its own it shows the one that the server last gave, and follows it.
  explicit ui_attack_home_layer_t(std::optional<Progress> progress = {});

  Weak<Node> oTargetArrow;  // A guide's; it goes when a stage or the search is tapped.

 private:
  void initPVPUI();
  void initPVEUI();

  void onClickSearch();
  void OnAttackLevel(const CampaignStageRow& stage);
  void onCloseButton() override;
  void onCleanup() override;

  std::optional<Progress> ownProgress_;
  const Progress& progress_;
};

}  // namespace stockade
