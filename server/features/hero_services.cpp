// The own hero's choice, rest and halo, and the hero that goods hire.
#include <algorithm>
#include <cmath>

#include "config/tables/goods.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/hero_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/features/features.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/village.h"

namespace stockade::server {
namespace {

constexpr int kHeroLevelsPerHaloLevel = 5;
constexpr double kRestSecondsPerGem = 80;

bool canBeChosen(int type) {
  return type != kStartingHeroType && global::getHeroConfigByTypeAndLevel(type, kHeroChoiceLevel);
}

void onChoose(Exchange& exchange, const SelectHeroRequest& request) {
  Player& player = exchange.player();
  Hero& hero = ownHero(player);
  refuseUnless(rowOf(hero).type == kStartingHeroType && player.level >= kHeroChoiceLevel, "the choice is not due");
  refuseUnless(canBeChosen(request.heroType), "there is no such hero", SelectHeroReply{SELECT_HERO_NO_SUCH_TYPE});
  hero = makeHero(request.heroType, player.level, 1, hero.stationId);
  exchange.send(SelectHeroReply{SELECT_HERO_DONE});
}

void onTransform(Exchange& exchange, const TransformHeroRequest& request) {
  Player& player = exchange.player();
  Hero& hero = ownHero(player);
  const std::optional<int> scroll = goodsWithEffect(player, "change_hero");
  refuseUnless(hero.haloId != 0, "the first hero is still to be chosen",
               TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_LV_LIMIT});
  refuseUnless(canBeChosen(request.heroType) && request.heroType != rowOf(hero).type, "that is no other hero",
               TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_TYPE_LIMIT});
  refuseUnless(scroll, "the bag holds no scroll", TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_NO_GOODS});
  takeFromBag(player, {*scroll, 1});
  hero = makeHero(request.heroType, player.level, config::halo_config().at(hero.haloId).lv, hero.stationId);
  exchange.send(TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_SUCC});
}

void onEndRest(Exchange& exchange) {
  Player& player = exchange.player();
  Hero& hero = ownHero(player);
  const VipRow& vip = player.vip();
  refuseUnless(isResting(hero), "the hero is not resting");
  if (player.today.freeRevivals < vip.hero_renew_free_count) {
    ++player.today.freeRevivals;
  } else {
    refuseUnless(++player.today.paidRevivals <= vip.hero_revive_count, "today's revivals are used up");
    const double left = std::ceil((1 - hero.hp / fullHpOf(hero)) * kFullRestSeconds);
    pay(player, {COST_GEMS, static_cast<int>(std::ceil(left * (1 - vip.hero_renew_reduce_rate) / kRestSecondsPerGem))});
  }
  hero.hp = fullHpOf(hero);
}

// The client does the reviving; the server only remembers the switch.
void onSwitchRevival(Exchange& exchange, const AutoResumeHpRequest& request) {
  exchange.player().revivesAtOnce = request.state == AUTO_RESUME_ON;
  exchange.send(AutoResumeHpReply{kAutoResumeSwitched});
}

void onRevivalState(Exchange& exchange) {
  exchange.send(AutoResumeStateReply{exchange.player().revivesAtOnce ? AUTO_RESUME_ON : AUTO_RESUME_OFF});
}

void onUpgradeHalo(Exchange& exchange) {
  Hero& hero = ownHero(exchange.player());
  const HaloRow* halo = config::halo_config().find(hero.haloId);
  refuseUnless(halo && hero.haloWorkLeft == 0 && halo->lv < rowOf(hero).lv / kHeroLevelsPerHaloLevel &&
                   global::getHaloConfigByTypeAndLevel(halo->type, halo->lv + 1),
               "the halo cannot rise now");
  payPrice(exchange.player(), halo->upgrade_cost);
  hero.haloWorkLeft = halo->upgrade_time;
  if (hero.haloWorkLeft <= 0) finishHaloWork(hero);
}

void onFinishHalo(Exchange& exchange) {
  Hero& hero = ownHero(exchange.player());
  refuseUnless(hero.haloWorkLeft > 0, "the halo is not being upgraded");
  payForTime(exchange.player(), hero.haloWorkLeft);
  finishHaloWork(hero);
}

void onHire(Exchange& exchange, const UseGoodsAddHeroRequest& request) {
  Player& player = exchange.player();
  takeFromBag(player, {request.goodsId, 1});
  const GoodsRow& goods = config::goods_config().at(request.goodsId);
  const GoodsEffect& effect = goods.effect.at(0);
  refuseUnless(effect.type == "hero" && goods.use_limit_lv <= player.level, "the goods hire no hero for this player");

  const BuildingRow& station = config::getBuildingConfig(HERO_STATION, 0);
  removeHero(player, HERO_GOODS);
  refuseUnless(isFreeGround(player, station, request.x, request.y), "the ground is taken");
  const int level = std::max(kHeroChoiceLevel, player.level + effect.num.value_or(0));
  Hero hero = makeHero(effect.business.value_or(0), level, 1, addBuilding(player, station, request.x, request.y).id);
  hero.belonging = HERO_GOODS;
  player.heroes.push_back(hero);
  exchange.send(UseGoodsAddHeroReply{0, goods.id});
}

}  // namespace

void addHeroRoutes(Routes& routes) {
  routes.on(onChoose).orElse(SelectHeroReply{SELECT_HERO_LOW_LEVEL});
  routes.on(onTransform).orElse(TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_FAIL});
  routes.on(C2S_FINSIH_REST, onEndRest);
  routes.on(onSwitchRevival).orElse(AutoResumeHpReply{});
  routes.on(C2S_GET_AUTORESUME_STATE, onRevivalState);
  routes.on(C2S_UPGRADE_HALO, onUpgradeHalo);
  routes.on(C2S_FINISH_UPGRADE_HALO, onFinishHalo);
  routes.on(onHire).orElse(UseGoodsAddHeroReply{FLAG_S2C_USE_GOODS_FAIL});
}

}  // namespace stockade::server
