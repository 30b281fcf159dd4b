// The playing field of the mine cave: sixteen heap slots in a diamond, the miner who digs them, the foods that he eats
// with their cool-downs, and his portrait with power and experience. On a friend's mine it shows that friend's heaps,
// which cannot be dug, with the friend's name, when the friend was last seen and the bread that can be given.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>

#include "engine/actions/action.h"
#include "engine/actions/timer.h"
#include "engine/controls/button.h"
#include "engine/text/label.h"
#include "foundation/constants/mine.h"
#include "session/mine/mine.h"
#include "widgets/controls/cd_button.h"
#include "widgets/pictures/progress.h"

namespace stockade {

class vm_move_npc_t;

// Where the miner waits, between digs and meals.
inline constexpr Point kMinerStart{820, 424};

class ui_mineheap_layer_t final : public Node, private MineHeapListener {
 public:
  static inline Weak<ui_mineheap_layer_t> g_layer;

  ui_mineheap_layer_t();
  ~ui_mineheap_layer_t() override;

  // Heaps.
  static std::optional<Point> heapPosition(int slot);
  // The point beside the heap, on the line towards the miner's start, where he stands to dig it.
  static Point calMinerAttackPoint(int kind, int slot);
  static int calGemCost(int kind);
  // The VIP level, short of the trial levels, from which a heap of the kind may be dug.
  static int getMineVipLevel(int kind);
  void removeAllMineHeap();
  void refreshAllMineHeap() override;
  void updateSingleMineHeap(int kind, int slot);
  Node* heapNode(int slot) const;
  bool isDigging() const { return isDigging_; }
  void createFreeDigBtn() override;
  Node* freeDigButton() const { return freeDigBtn_.get(); }
  void setFreeDigVisible(bool visible);

  // The miner and the foods.
  static double cdTime(int food);
  // Whether the server last reported the food cooling down.
  static bool isInCD(int food);
  void updateMinerState() override;
  ui_cd_button_t* foodButton(int food) const;
  void setBreadVisible(bool visible);
  void setHotBreadVisible(bool visible);
  void setDrumstickVisible(bool visible);
  void setMeatVisible(bool visible);
  void setMinerAvatarVisible(bool visible);
  vm_move_npc_t& minerFigure() const { return *miner_; }

  // Pieces that the field does not use in play: a rebuild of the heaps alone, a trial layout of the field on a 4 by 4
  // grid with one placeholder heap, two simpler food buttons, and switches that grey a food's button while it cools.
  void refreshMineHeap();
  Node& createMineheapArea();
  static Ref<Button> createFoodButton(std::string_view picture, std::function<void()> onTap);
  static Ref<Button> getInsideButton(std::string_view icon, std::string_view background, std::function<void()> onTap,
                                     std::string_view caption = {});
  bool isInGCD() const { return gcd_.active(); }
  void drumstickBtnCDCheck() { setDrumstickBtnCD(isInCD(FOOD_DRUMSTICK)); }
  void meatBtnCDCheck() { setMeatBtnCD(isInCD(FOOD_MEAT)); }
  void setHotBreadBtnCD(bool cooling) { greyFood(FOOD_HOT_BREAD, cooling); }
  void setBreadBtnCD(bool cooling) { greyFood(FOOD_BREAD, cooling); }
  void setDrumstickBtnCD(bool cooling) { greyFood(FOOD_DRUMSTICK, cooling); }
  void setMeatBtnCD(bool cooling) { greyFood(FOOD_MEAT, cooling); }
  // The miner's eating, up to eleven frames of half a second.
  static Animation createEatFoodAnimation(int kind);

  // A friend's mine.
  void createFriendMineTitle(std::string_view name);
  void createLastOnlinTimeLabel(int isOnline, int lastOnlineTime);
  void createSendFoodButton(int friendId);
  void removeVisitControls();
  Node* sendFoodButton() const { return sendFoodBtnInFriend_.get(); }

 private:
  Ref<Node> createMineHeap(int kind, int slot);
  void createMineHeapAreaTo(Node& parent);
  void tapHeap(int kind, int slot);
  void digWithChecks(int kind, int slot, int gems, double goldBefore, int capacity);
  static void showVipTips(int kind);
  static void showGoldOverflow(int kind, int slot);
  void onDigBooked(const DigReply& dig) override;
  void endShownDig();
  void digMineOn(Point at);
  void minerMoveBack();
  void getGoldAni(int slot);

  void createMiner();
  void initFoodButtons();
  ui_cd_button_t& addFoodButton(int food, Point at);
  void tapFood(int food);
  void askToBuy(int food);
  void setGCD();
  void setBtnCD(int food);
  void updateFoodState();
  void createMinerAvatar();
  void createExpProgressTo(Node& parent);
  void createPowProgressTo(Node& parent);
  void updateExpProgress();
  void updatePowProgress();
  void onFoodEaten(int kind, bool levelUp) override;
  void eatFoodAnimation(int kind);
  void minerLevelUp();
  void clearHotBreadCd() override;

  void createLastOnlinTimeLabel(const playerState& owner) override;
  void onFriendServed(int playerId) override;

  void onCleanup() override;
  void greyFood(int food, bool grey);

  Node* mineheapArea_ = nullptr;
  std::map<int, Weak<Node>> heapNodes_;  // By slot; the session keeps only the kinds.
  std::unique_ptr<vm_move_npc_t> miner_;
  Weak<Node> freeDigBtn_;
  bool freeDigHidden_ = false;
  bool isDigging_ = false;
  Timer minerAniScheduler_;
  Timer digScheduler_;
  std::optional<DigReply> shownDig_;

  std::map<int, ui_cd_button_t*> foodButtons_;
  int playerLevelAtBuild_ = 0;
  Node* minerAvatar_ = nullptr;
  ProgressBar* expProgress_ = nullptr;
  ProgressBar* powProgress_ = nullptr;
  Label* expValueLabel_ = nullptr;
  Label* powValueLabel_ = nullptr;
  Label* lvLabel_ = nullptr;
  bool levelUp_ = false;
  Timer eatFoodScheduler_;
  Timer gcd_;

  Weak<Label> mineTitleLabel_;
  Weak<Label> lastOnlineTimeLabel_;
  Weak<Node> sendFoodBtnInFriend_;
  int sendFoodFriend_ = 0;
};

}  // namespace stockade
