/*
 * Carries out the two uses of goods that leave the bag. One opens the hero selection; the other
 * lets the player set a station on the land, after a question if the home village already holds a
 * hero of the HERO_GOODS kind. The request to use the goods goes out only from the placer's
 * callback, so turning the question down sends nothing.
 */
#include "screens/bag/hero_goods.h"

#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "foundation/platform_facts.h"
#include "logic/village.h"
#include "screens/bag/bag_screen.h"
#include "session/bag/goods.h"
#include "session/net/resmng.h"
#include "village/land/land.h"
#include "village/land/placer.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kQuestionSize = 25;
constexpr std::string_view kHeroPictures = "ui/hero/hero_model.plist";

// The station carries the hero's picture; its sheet stays until the station is settled or given up.
Ref<Node> heroPicture(const HeroRow& hero) {
  const std::string sheet = g_res_prefix + std::string(kHeroPictures);
  resmng::loadPlistRes(sheet);
  Ref<Node> picture = sprite(global::hero_model_res(hero.type));
  // The handler keeps its own copy of the sheet's name, as the local is gone by the time the node
  // is cleaned up.
  picture->on(NodeEvent::Cleanup, [sheet] { resmng::unloadPlistRes(sheet); });
  return picture;
}

void closeBag() {
  if (ui_pack_t::g_layer) ui_pack_t::g_layer->close();
}

void startPlacing(int goodsId, const HeroRow& hero) {
  closeBag();
  // The row is captured by reference and its address is stored, so it must outlive the placing.
  // The request carries only the goods and the tile; the station's id and the halo stay in
  // useGoodsHero.
  const auto send = [goodsId, &hero](GridCell tile, obj_t& station) {
    global::useGoodsHero = GoodsHeroPlacement{tile.x, tile.y, station.data().id, &hero, hero.halo_type};
    resmng::sendGsData(gamesvr::packageUseGoodsAddHero(goodsId, tile.x, tile.y));
  };
  if (Placer* map = placer()) map->createHeroStation(0, heroPicture(hero), {}, send);
}

}  // namespace

void HeroGoods::openHeroSelection() {
  closeBag();
  showScreen(to::HeroSelection{.transform = true});
}

void HeroGoods::placeGoodsHero(int goodsId, const HeroRow& hero) {
  const land_t* land = land_t::homeLand();
  if (!land || !land->village().GetHeroByBelongType(HERO_GOODS)) return startPlacing(goodsId, hero);
  auto& dialog = show<ui_confirm_t>();
  dialog.setContent(text("use_add_hero_replace_old"), kQuestionSize, COLOR_WHITE);
  dialog.setCancelContent(text("iThinkAgain"));
  dialog.setOkCallback([goodsId, &hero] { startPlacing(goodsId, hero); });
}

}  // namespace stockade
