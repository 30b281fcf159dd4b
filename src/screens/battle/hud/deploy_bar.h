// The strip along the foot of a battle from which the attacker picks what to drop next.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "protocol/battle/battle_data.h"
#include "widgets/kit.h"

namespace stockade {

class ScrollView;

// A slot's index is the key of its army entry, or this plus the hero's position in the list, from 1.
inline constexpr int HERO_START = 200;

// Anchored at the middle of its lower edge. It keeps the touches that begin on it from the map.
class ui_choiceSoldierLayer_t final : public Node {
 public:
  using Army = std::map<int, ArmyEntry>;

  struct Sent {
    bool ok = false;
    int left = 0;  // Negative when there were too few.
  };

  // The first slot is selected, and `onChoice` told, before this returns.
  ui_choiceSoldierLayer_t(const Army& army, const std::vector<tHero>& heroes, std::function<void(int index)> onChoice);

  // The selection stays on a slot that this empties.
  Sent sendSoldier(int index, int count);
  bool isCanSendSoldier(int index) const;
  bool isNoSoldier() const { return !lowestFilled(); }

  // By index, so heroes come after spells although they stand before them. False when every slot is empty.
  bool selectLowestFilled();

  // For the tutorial, which points at a slot and hides the tip. Null for an index that names no slot.
  Button* slotButton(int index) const;
  Label& tip() const { return *m_oSendArmyTips; }

  // For the developer screens.
  static Army getTestSoldierData();

 private:
  struct Slot {
    int left = 0;
    Button* button = nullptr;
    Label* count = nullptr;
  };
  struct Look;

  static Look lookOf(const ArmyEntry& entry);
  static Look lookOf(const tHero& hero);
  void addSlot(int index, int count, const Look& look);
  void select(int index);
  void bringIntoView(const Node& slot);
  std::optional<int> lowestFilled() const;

  std::function<void(int)> callbackMethod_;
  std::map<int, Slot> slots_;
  Node* row_;
  ScrollView* scroll_ = nullptr;  // Only with more slots than the bar shows at once.
  Node* selection_;
  Label* m_oSendArmyTips;
};

}  // namespace stockade
