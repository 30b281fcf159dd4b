// The corners of a live battle: the opponent and what there is to win on the left, the attacker's own stores on the
// right.
#pragma once

#include <map>
#include <string>

#include "logic/battle/report_sink.h"
#include "widgets/kit.h"

namespace stockade {

class ResourceBar;
struct battleData;

// What the village's buildings can lose. Ask before the raid, which changes their records.
BattleLoot getEmemyResFormBuilding(const battleData& battle);

// A clan's icon and name; null without a clan.
Ref<Node> clanRow(int clanId, int clanIcon, const std::string& clanName);

// It follows the loot in the player record, and takes no touches. The tutorial hangs its hints on it.
class ui_battleIconLayer_t final : public layer_base_t {
 public:
  explicit ui_battleIconLayer_t(const battleData& battle);

  // A column at the right edge, with one icon for a frame however often it has been added.
  void addHaloIcon(const std::string& frame);
  void removeHaloIcon(const std::string& frame);

  // A third bar for the attacker's stores, unless there is no room for dark elixir.
  void createDarkElixirIcon(ResourceStock stock);
  // Adds the opponent's clan to the node and answers true; false, and nothing added, when the opponent has none. The
  // bar shows no clan of its own accord.
  bool createTargetClanInfo(Node& parent) const;

 private:
  struct Gliding {
    double shown = 0;
    double target = 0;
  };

  struct Resource {
    CostType type{};
    int available = 0;  // When the battle opened.
    int capacity = 0;
    int taken = 0;
    Gliding left;
    Gliding own;
    double secondsLeft = 0;
    Label* leftLabel = nullptr;  // Either is null where the battle does not show it.
    ResourceBar* ownBar = nullptr;
  };

  struct Halo {
    int count = 0;
    Node* icon = nullptr;
  };

  static Resource watch(CostType type, int available, int taken);
  void addOpponent(const battleData& battle);
  void addSpoils(const battleData& battle);
  void addOwnBar(Resource& resource, int row);
  void addGemBox(int row);

  void refresh(Resource& resource, int taken);
  void glide(double seconds);
  void refreshHaloIcons();

  Resource gold_;
  Resource elixir_;
  Resource dark_;
  Node* jewelNode_ = nullptr;
  int targetClanId_;
  int targetClanIcon_;
  std::string targetClanName_;
  Timer updateScript_;
  std::map<std::string, Halo> m_tHaloIcons;
};

}  // namespace stockade
