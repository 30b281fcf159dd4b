// The scrolling map of the campaign: a point for each stage, and the loot and the attack button of the selected one.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "engine/controls/scroll_view.h"
#include "protocol/battle/campaign_packets.h"
#include "widgets/kit.h"

namespace stockade {

struct CampaignStageRow;

// Shows the stages already fought, and opens on the latest of them. Without any progress nothing is selected.
class CampaignMap final : public ScrollView {
 public:
  // Keyed by stage; the map reads it as it loads its stages, so it outlives the map.
  using Progress = std::map<int, pveProgressItem>;

  struct Callbacks {
    std::function<void()> onSelect;
    std::function<void(const CampaignStageRow&)> onAttack;
  };

  CampaignMap(Size view, Callbacks callbacks, const Progress& progress);

  // The end of the unbroken run of stages from 1 that the player has reached.
  int latestStage() const { return latestStage_; }
  // The highest stage with three stars, or the first.
  int levyStage() const { return lastCountPVE_; }
  Button& attackButton() const { return *m_oAttackItem; }
  // The point of a stage, once the loader has reached it; else null.
  Node* pointOf(int stageId) const;

  void TouchPVEItemWithTag(int stageId);
  void addHarvestEffect();

 private:
  void addGround();
  void addRing(int distance);
  void addPoint(const CampaignStageRow& stage);
  void showSelection();
  void showLoot(const CampaignStageRow& stage);
  void makeBubble();
  Point placeOf(const CampaignStageRow& stage) const;

  // What the chosen stage holds to take.
  struct LootBubble {
    Node* frame;
    Node* pointer;
    Label* gold;
    Label* elixir;
  };

  struct StageName {
    Label* label;
    Point point;  // Of the stage.
    bool prefersLeft;
  };
  // Beside its point, on the side with more room; where the attack button or the loot bubble would cover it there, on
  // the other side or a little off its level, and only when none will do, under them.
  void placeName(const StageName& name) const;
  bool isCovered(const Node& name) const;

  Callbacks callbacks_;
  const Progress& progress_;
  double stripHeight_;
  int latestStage_;
  int m_nSelectedFbTag;
  int lastCountPVE_ = 1;
  bool hasColouredLock_ = false;
  std::map<int, Node*> m_tLevelSprites;
  std::vector<StageName> names_;
  Menu* menu_;
  Button* m_oAttackItem;
  std::optional<LootBubble> bubble_;
  Timer updateFunc_;
};

}  // namespace stockade
