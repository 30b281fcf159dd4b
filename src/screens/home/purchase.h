// What is new in the player's village: a bought building or a hero's station, from its first showing on the map until
// it is confirmed or given up, and the troops and heroes that come out of the bag.
#pragma once

#include <array>
#include <vector>

#include "screens/home/home_listeners.h"
#include "session/bag/goods.h"
#include "village/land/listeners.h"

namespace stockade {

class land_t;
struct BuildingRow;

class Purchase final : public Placer, public HomeSceneListener, private BagListener {
 public:
  explicit Purchase(land_t& land);
  void stopListening() { listening_.clear(); }
  // Once, when the village is built: a row's first step is judged from the middle of the screen as it was then.
  void initGoodsPos();

  void createNewBuilding(int goodsId, std::optional<GridCell> tile, std::function<void(GridCell)> delegate) override;
  void createHeroStation(int vipLevel, Ref<Node> heroSprite, std::optional<GridCell> tile,
                         std::function<void(GridCell, obj_t& station)> delegate) override;

  obj_t* newObj() const override;
  void sureBuyBuilding() override;
  void sureBuyHeroStation() override;
  void cancelBuyBuilding() override;
  void showDialogue(int dialogueId, std::function<void()> ended) override;

 private:
  void addCampSoldier(int unitType, int level) override;
  void onGoodsHeroPlaced(const tHero& hero, const GoodsHeroPlacement& placement) override;
  void onGoodsHeroRefused() override { cancelBuyBuilding(); }

  obj_t& makeUnconfirmed(const BuildingRow& row, std::optional<GridCell> tile);
  void putOnMap(obj_t& obj, std::function<void()> confirm, std::function<void()> cancel);
  void confirmBuilding(obj_t& building, int goodsId, const std::function<void(GridCell)>& delegate);
  void settle(obj_t& obj);
  void multipleBuy(const BuildingRow& row, int goodsId, GridCell placed);

  land_t& land_;
  Weak<obj_t> newObj_;
  int goodsId_ = 0;
  Weak<Node> newHeroSprite;
  // Where the last two walls or traps went, the latest first; the next continues the line, across purchases.
  std::array<GridCell, 2> preGoodzPos_;
  std::vector<Subscription> listening_;
};

}  // namespace stockade
