/*
 * Leads one unconfirmed object at a time from its offer on the map to a settled building or hero's
 * station. makeUnconfirmed creates it and notes it in newObj_, and putOnMap shows it with its yes
 * and no buttons. A yes sets isConfirmBuy on the selection and starts the construction or calls
 * the delegate; sureBuyBuilding or sureBuyHeroStation then settles the object and lets newObj_ go,
 * while cancelBuyBuilding gives it up. For kinds that are bought in rows, settling one piece
 * offers the next at once.
 */
#include "screens/home/purchase.h"

#include "config/tables/shop.h"
#include "config/text.h"
#include "session/listeners/progress.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/shop/new_buildings.h"
#include "session/village/building_requests.h"
#include "session/village/repairs.h"
#include "village/ai/ai_base.h"
#include "village/factory/obj_factory.h"
#include "village/land/home_layout.h"
#include "village/land/land.h"
#include "village/land/placement.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/building/work_reports.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_building.h"

namespace stockade {
namespace {

constexpr int kHeroOfferId = 1000;  // It only asks for a place, and builds nothing.
constexpr int kHeroSpriteZ = 100;

using ActionBar = Listeners<ActionBarListener>;

// True already at the limit: with a limit of 50 and 50 standing it answers true, because the
// caller wants to offer one more. Without a town hall the limit for level 0 applies.
bool isBeyondLimit(land_t& land, int subType) {
  const obj_t* hall = land.objects().getTownHall();
  return land.objects().countOfBuildingByType(subType) >=
         config::getBuildingLimitNum(hall ? hall->configData->level : 0, subType);
}

}  // namespace

Purchase::Purchase(land_t& land) : land_(land) {
  listening_.push_back(Listeners<Placer>::add(*this));
  listening_.push_back(Listeners<HomeSceneListener>::add(*this));
  // BagListener is a private base, so this conversion compiles only inside the class.
  listening_.push_back(Listeners<BagListener>::add(*this));
}

obj_t* Purchase::newObj() const { return newObj_.get(); }

obj_t& Purchase::makeUnconfirmed(const BuildingRow& row, std::optional<GridCell> tile) {
  // Any earlier offer is given up first, since newObj_ has room for one.
  cancelBuyBuilding();
  land_.selection().cancelTouchBuilding();

  const auto record = std::make_shared<objData>(player_t::createNewBuildingData(land_.objects().genBuildingID(), row));
  const GridCell at = tile ? *tile : getDeployPoint(land_, row.width, row.height);
  record->x = at.x;
  record->y = at.y;
  obj_t& obj = obj_factory::createBuildingAtHome(land_, record, false);
  obj.ai()->state_ = STATE_NOT_START;
  newObj_ = obj;
  return obj;
}

void Purchase::putOnMap(obj_t& obj, std::function<void()> confirm, std::function<void()> cancel) {
  vm_building_t& view = obj.buildingView();
  view.createBuyOrNotButtons([this, confirm = std::move(confirm), cancel = std::move(cancel)](BuyAnswer answer) {
    // A no is passed on even while a confirmation is pending, so each cancel callback decides for
    // itself whether it may still act.
    if (answer == TAG_NO) return cancel();
    // While a confirmation waits for its payment or its reply, a second one would start the construction and pay for
    // it again, or send the station's request twice.
    if (!land_.selection().isConfirmBuy) confirm();
  });
  land_.objects().addBuilding(obj, true);
  view.gridsNode().setVisible(true);
  view.removeFullTips();
}

// Taken once, as the village is built, and kept across purchases: each placement of a row shifts it on, so a later
// purchase continues the last row's line. When it is taken is the scene's to say; the formula only continues a line.
void Purchase::initGoodsPos() {
  // Both places start equal, so there is no direction yet; the first piece placed supplies one.
  const GridCell centre = truncated(land_.tileAt(kBoard.center()));
  preGoodzPos_ = {centre, centre};
}

void Purchase::createNewBuilding(int goodsId, std::optional<GridCell> tile, std::function<void(GridCell)> delegate) {
  // Returns before makeUnconfirmed, so a refusal leaves an offer that is already on the map
  // untouched.
  if (!global::g_repairBuildingData.empty()) return showColorTips(text("ui_objAttrLayer_repairBuilding_repair_busy"));
  obj_t& building = makeUnconfirmed(config::getBuildingConfingByGoodsID(goodsId).building, tile);
  // Kept for sureBuyBuilding, which takes no arguments and needs the id for its request and for
  // the next piece of a row.
  goodsId_ = goodsId;
  guide::DistortBuildingPos(building.data());
  putOnMap(
      building, [=, this, &building] { confirmBuilding(building, goodsId, delegate); },
      [this] {
        // When the tutorial does not accept the no, the offer stays on the map.
        if (guide::Achieve(GUIDE_CLICKBUTTON, "BUY_NO")) cancelBuyBuilding();
      });
}

// By the time that startConstruction returns, the next piece of a row may be on offer.
void Purchase::confirmBuilding(obj_t& building, int goodsId, const std::function<void(GridCell)>& delegate) {
  Selection& selection = land_.selection();
  // The place is tested first, so the tutorial does not hear of a yes on a tile where the building
  // cannot settle.
  if (!selection.canSettleBuyBuilding() || !guide::Achieve(GUIDE_CLICKBUTTON, "BUY_YES")) return;
  // Must precede startConstruction: that call may settle this building and offer the next, and a
  // flag set afterwards would block the next one's yes button.
  selection.isConfirmBuy = true;
  if (goodsId == kHeroOfferId) {
    // The delegate comes first, because the tile is read from the building that the cancellation
    // then gives up.
    if (delegate) delegate(building.origin());
    return cancelBuyBuilding();
  }
  building.data().goodsId = goodsId;
  building.building().startConstruction();
  shop::cleanNewBuildingsCountMark(goodsId);
}

void Purchase::settle(obj_t& obj) {
  // While this is set, the scene does not drag the building and a yes is ignored, so leaving it
  // set would freeze the next offer.
  land_.selection().isConfirmBuy = false;
  obj.buildingView().removeBuyOrNotButtons();
  land_.selection().settleBuyBuilding();
}

void Purchase::sureBuyBuilding() {
  if (!newObj_) return;
  obj_t& building = *newObj_;
  const BuildingRow& row = *building.configData;
  const int goodsId = goodsId_;
  settle(building);
  land_.selection().touchAtObj(&building);  // Puts it down, which sends no position while it is still newObj_.
  // Let go before multipleBuy, which puts the next piece into newObj_; a reset after that would
  // lose the new offer.
  newObj_.reset();

  const GridCell tile = building.origin();
  if (row.build_time > 0) work_reports::remindIn(row.build_time, building, row.level);
  if (config::verifyMultipleBuy(row.sub_type)) {
    multipleBuy(row, goodsId, tile);
  } else {
    ActionBar::notify(&ActionBarListener::createObjAttrBtnLayer, building);
  }
  progress::recordAction(ACHIEVEMENT_TYPE_BUYBUILDING, row.sub_type, 1);
  progress::recordAction(ACHIEVEMENT_TYPE_BUYBUILDING_TYPE, row.type, 1);
  progress::recordTarget(TARGET_TYPE_BUILDING_CONSTRUCT, row.sub_type, 1);
  // The tile was copied before the next piece was offered, so the request names the place of the
  // piece just settled.
  resmng::sendGsData(gamesvr::packShoppingData(goodsId, tile.x, tile.y));
}

void Purchase::multipleBuy(const BuildingRow& row, int goodsId, GridCell placed) {
  // At the limit the remembered places stay as they are, and no further piece is offered.
  if (isBeyondLimit(land_, row.sub_type)) return showColorTips(text("ui_home_beyond_limit"));
  // Shifts the line on by one: with (11,10) and (10,10) remembered, placing at (12,10) leaves
  // (12,10) and (11,10), so the forecast sees a step along x.
  preGoodzPos_[1] = std::exchange(preGoodzPos_[0], placed);
  const Point next = calc::forecastNextPos(toPoint(placed), toPoint(preGoodzPos_[0]), toPoint(preGoodzPos_[1]),
                                           toPoint({row.width, row.height}));
  // The delegate is empty, which confirmBuilding allows for. The new piece waits for its own yes,
  // so a row does not run on by itself.
  createNewBuilding(goodsId, truncated(next), {});
}

void Purchase::cancelBuyBuilding() {
  land_.selection().cancelBuyBuilding();
  newObj_.reset();
}

void Purchase::createHeroStation(int vipLevel, Ref<Node> heroSprite, std::optional<GridCell> tile,
                                 std::function<void(GridCell, obj_t& station)> delegate) {
  obj_t& station = makeUnconfirmed(config::getBuildingConfig(HERO_STATION, 0), tile);
  Node& site = station.vm().getSpriteNode();
  // Held weakly, because the station's node takes the sprite as its child; sureBuyHeroStation uses
  // this to remove it.
  newHeroSprite = heroSprite;
  if (heroSprite) site.add(heroSprite, site.size().center(), anchor::kCenter, kHeroSpriteZ);

  const auto confirm = [this, &station, delegate = std::move(delegate)] {
    if (!land_.selection().canSettleBuyBuilding()) {
      return showColorTips(text("ui_hero_exchange_callHeroTips_cannotPlaceHere"));
    }
    land_.selection().isConfirmBuy = true;
    // Called without a test, so callers must pass a delegate: an empty std::function would throw
    // here. The flag is already set, so a further yes is ignored until a reply settles or cancels
    // the station.
    delegate(station.origin(), station);
  };
  // Once it is confirmed the server is placing it, and only the reply may take it away.
  putOnMap(station, confirm, [this] {
    if (!land_.selection().isConfirmBuy) cancelBuyBuilding();
  });
  station.refreshHeroStation(vipLevel);
}

void Purchase::sureBuyHeroStation() {
  // The reply may arrive when nothing, or an ordinary building, is on offer; neither may be
  // settled as a station.
  if (!newObj_ || !newObj_->is(HERO_STATION)) return;
  obj_t& station = *newObj_;
  settle(station);
  station.building().startConstruction();
  land_.selection().touchAtObj(&station);
  newObj_.reset();
  newHeroSprite.remove();
}

void Purchase::addCampSoldier(int unitType, int level) { land_.housing().addCampSoldier({}, unitType, level); }

void Purchase::onGoodsHeroPlaced(const tHero& hero, const GoodsHeroPlacement& placement) {
  // The earlier hero goes before the new one is made, so the release cannot reach the new one. The
  // station is settled before the hero is linked to it, and the stations are refreshed last, when
  // the link exists.
  land_.control().ReleaseHeroByType(HERO_GOODS);
  sureBuyHeroStation();
  obj_t& placed = obj_factory::createHero(land_, hero);
  land_.objects().addHero(placed, toPoint({placement.x, placement.y}));
  linkHeroToStation(placed);
  land_.control().RefreshHeroStation();
}

void Purchase::showDialogue(int dialogueId, std::function<void()> ended) {
  // If the dialogue cannot be shown, ended runs at once, so whoever waits for it still goes on.
  // The dialogue gets a copy, which leaves this one callable.
  if (!showScreen(to::Dialogue{dialogueId, ended})) ended();
}

}  // namespace stockade
