// Where the player divines lucky stars: five stargazers in a row, each for gold, gems or a free divination; the booth
// of up to sixteen divined stars, which the pick button flies into the star bag; and the repeated divination of the
// one-key button.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "screens/stars/pick_path.h"
#include "session/player/stars.h"
#include "session/stars/star_requests.h"
#include "widgets/bases/modal.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {

class Button;
class CostButton;
class Label;

class ui_astrology_t final : public ui_layer_base_t, private StarBoothListener, private DivinationListener {
 public:
  static inline Weak<ui_astrology_t> g_layer;

  explicit ui_astrology_t(bool actionBar);

  // One star on show in the booth.
  struct Shown {
    int index = 0;      // Its slot, 1 to 16.
    Weak<Button> item;  // Empty once it has flown into the bag.
    int aniPosIdx = 0;  // Its point on the pick path; 0 at rest.
  };

  const std::map<int, Shown>& shownStars() const { return tAstrologyStarIdMap_; }
  bool isPicking() const { return nowPickStatus_; }
  bool isOneKeyRunning() const { return AKeyToAstrologyStart; }
  void updateAstrologyStarBox();
  const StarInfoPopup& popup() const { return popup_; }

  void updateStargazerItemStatus() override { updateStargazerItemStatus(true); }
  void updateStargazerItemStatus(bool on);
  void updateStargazerCostLabelColor() override;
  bool showsDivination() override { return true; }

 private:
  // A stargazer, or the advanced divination as the sixth.
  struct PriceEntry {
    Button* button = nullptr;
    std::vector<Sprite*> greyed;
    std::vector<Label*> prices;
    bool enabled = false;
    int price = 0;  // Gold.
    int cost_gem = 0;
  };

  void addNewAstrologyStar(const playerStar& star) override;
  void pickStarAnimation(const std::vector<int>& pickedIds, const std::vector<int>& misfortuneIds) override;
  void onStarPointsChanged() override { refreshPoints(); }

  void buildPanel();
  void buildRow();
  void addStarItem(const playerStar& star, int slot);
  void onTouchStar(int starId, Button& item);
  void removeMisfortuneById(int id, bool redraw);
  void startMover(std::vector<int> picked);
  void btnChangeByPickStatus(bool on);

  void onStargazer(int level);
  void onAdvanced();
  void onPick();
  void onStarBag();
  void onOneKey();
  void checkAKeyToAstrology();
  void AKeyToAstrologyEnd();
  void refreshPoints();

  void onCloseButton() override;
  void onCleanup() override;

  Node* panel_ = nullptr;
  Node* box_ = nullptr;
  Weak<Node> starMenu_;
  std::array<std::optional<PriceEntry>, 7> tStargazerItem_;
  Label* ccLabelStarPoint_ = nullptr;
  Label* ccLabelFreeCount_ = nullptr;
  Label* goldLabel_ = nullptr;
  Label* gemLabel_ = nullptr;
  Button* astrologyBtnItem_ = nullptr;
  Label* oneKeyCaption_ = nullptr;
  Button* pickStarBtnItem_ = nullptr;
  Node* packageBtn_ = nullptr;

  std::map<int, Shown> tAstrologyStarIdMap_;
  int nAstrologyStarCount_ = 0;
  std::optional<Point> packagePosNs_;
  bool nowPickStatus_ = false;
  Timer scheduleScript_;
  bool AKeyToAstrologyStart = false;
  Timer checkFunc_;

  StarInfoPopup popup_;
  StarSheets tEffectMgr_;
};

}  // namespace stockade
