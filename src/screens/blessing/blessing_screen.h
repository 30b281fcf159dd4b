// The goddess's blessing: one wish a tab, with its level, what it gives now and at the next level, its experience and
// the price of the next communion, which the goddess answers with experience, tips and a flight of stars.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "foundation/constants/economy.h"
#include "foundation/constants/stars.h"
#include "protocol/village/home_data.h"
#include "session/village/wishes.h"
#include "widgets/bases/modal.h"
#include "widgets/pictures/progress.h"

namespace stockade {

class Button;

// The sixteen things of the wish panel, in the order in which a refresh takes them.
enum BlessItem : int {
  BlessName,
  BlessLevelLabel,
  BlessMaxLevelLabel,
  BlessCurAttr,
  CurAttr1,
  CurAttr2,
  BlessNextAttr,
  NextAttr1,
  NextAttr2,
  CurAttrValue1,
  CurAttrValue2,
  NextAttrValue1,
  NextAttrValue2,
  NextAttrSprite,
  BlessDescription,
  GoddessSprite,
  kBlessItems,
};

// Where the goddess of a wish holds her light in the window, and the flashes of its communions play; a wish other
// than the three stands for the first.
Point wishLightAt(int slot);

// What a tab shows; an absent field shows nothing.
using BlessData = std::array<std::optional<std::string>, kBlessItems>;

class ui_goddess_bless_t final : public ui_layer_base_t, private BlessListener {
 public:
  static inline Weak<ui_goddess_bless_t> g_layer;

  ui_goddess_bless_t();

  // The record of a wish, made at its first level when the village has none.
  static tWish& GetGlobalWishData(int slot);
  // Builds the tab data of a wish, which it also makes the one built last.
  BlessData MakeData(int slot);
  void switchTab(int tab);
  int selectedTab() const { return m_nSelectedTab; }
  double GetExpPercent() const;
  // Shows a tab's data on the wish panel.
  void RefreshBlessInfo(const BlessData& data);

 private:
  void ReceiveLadyComm(const Communion& communion, const std::optional<CommunionRun>& run) override;
  void ReceiveWishData(const std::vector<tWish>& wishes, int freeWishesUsed) override;
  void onCleanup() override;

  void showExperience();
  void refreshWishCount();
  void refreshPrice();
  int freeLeft() const;
  bool refusesFullWish() const;
  void OnClickMind();
  void onLongPress(int repeat);

  void tellGain(int slot, int gained, const std::optional<CommunionRun>& run);
  void playButtonEffect(int slot);
  void createStarEffect(int slot);

  Window* window_ = nullptr;
  Node* panel_ = nullptr;
  std::array<Button*, 3> tabs_{};
  std::array<Weak<Node>, kBlessItems> items_;
  Weak<Label> bannerName_;
  std::map<int, BlessData> m_tBlessDatas;
  int m_nSelectedTab = 0;
  int nIndex_ = 1;
  int wishCoutInbag_ = 0;
  Label* m_oFreeLady = nullptr;
  Node* gemPrice_ = nullptr;
  ProgressBar* expBar_ = nullptr;
  Node* starNode_ = nullptr;
  std::array<Weak<Node>, 6> stars_;  // Of the last flight, each remade by the next; the impacts are left to end.
  Weak<Node> buttonEffectNode_;
  Timer refrehsTipsShedule_;
  std::vector<std::string> tipsToShow_;
};

}  // namespace stockade
