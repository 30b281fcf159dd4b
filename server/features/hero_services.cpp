// The own hero's choice, rest and halo, and the hero that goods hire.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "config/formulas/gem_prices.h"
#include "config/tables/goods.h"
#include "foundation/constants/units.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/village/hero_packets.h"
#include "protocol/vip/privilege_packets.h"
#include "server/features/features.h"
#include "server/player/heroes.h"
#include "server/player/privileges_day.h"
#include "server/player/progress.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/store/clan_store.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr int kHeroLevelsPerHaloLevel = 5;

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
  // The client sends whichever kind the player picked, without looking at the hero or the bag, and tells the player
  // each of these answers.
  declineUnless(hero.haloId != 0, "the first hero is still to be chosen",
                TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_LV_LIMIT});
  declineUnless(canBeChosen(request.heroType) && request.heroType != rowOf(hero).type, "that is no other hero",
                TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_TYPE_LIMIT});
  declineUnless(scroll, "the bag holds no scroll", TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_NO_GOODS});
  takeFromBag(player, {*scroll, 1});
  hero = makeHero(request.heroType, player.level, config::halo_config().at(hero.haloId).lv, hero.stationId);
  exchange.send(TransformHeroReply{FLAG_S2C_TRANSFORM_HERO_SUCC});
}

// The day's free revivals of the VIP level go before the paid ones.
void payForRevival(Player& player, const Hero& hero) {
  const VipRow& vip = player.vip();
  if (player.today.freeRevivals < vip.hero_renew_free_count) {
    ++player.today.freeRevivals;
  } else {
    refuseUnless(++player.today.paidRevivals <= vip.hero_revive_count, "today's revivals are used up");
    const double left = std::ceil((1 - hero.hp / fullHpOf(hero)) * kHeroFullRestSeconds);
    pay(player, {COST_GEMS, global::calGemByRest(left, vip.hero_renew_reduce_rate)});
  }
}

// An open seal of revival ends the rest for nothing, so many times a day.
void onEndRest(Exchange& exchange) {
  Player& player = exchange.player();
  Hero& hero = ownHero(player);
  refuseUnless(isResting(hero), "the hero is not resting");
  exchange.login().toldHero.reset();
  if (!useSeal(player, SEAL_HERO_REVIVAL, &Privileges::revivalSealUses)) payForRevival(player, hero);
  hero.hp = fullHpOf(hero);
  countTask(player, kHeroRestTask);
}

// The client does the reviving; the server only remembers the switch.
void onSwitchRevival(Exchange& exchange, const AutoResumeHpRequest& request) {
  exchange.player().revivesAtOnce = request.state == AUTO_RESUME_ON;
  exchange.send(AutoResumeHpReply{kAutoResumeSwitched});
}

// The home asks as it opens, once its hero has begun to count a rest from the hit points that the village told, which
// can be a second after the village was sent: a rest that has gone on since then, or ended, starts again from there,
// or it would end before the client's count and refuse the client's end of it. A hero that has been hurt, healed by a
// new level or revived since is left as it is.
void countRestAsShown(Exchange& exchange) {
  const std::optional<ToldHero> told = std::exchange(exchange.login().toldHero, std::nullopt);
  Hero& hero = ownHero(exchange.player());
  if (!told || told->rowId != hero.rowId || hero.hp < told->hp) return;
  hero.hp = told->hp;
  hero.restClock = 0;
}

void onRevivalState(Exchange& exchange) {
  countRestAsShown(exchange);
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
  exchange.sendGems();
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

// Clan mates lend their heroes. A called hero rests for an hour before the same player may call it again, and some
// of the made-up clan mates' heroes are resting already when a player first looks.
constexpr double kCallRestSeconds = 3600;
constexpr int kGoldPerHeroLevel = 1000;
constexpr int kClearRestVipLevel = 4;
constexpr int kChosenHeroTypes = 3;

struct ClanHero {
  int playerId = 0;
  Hero hero;
  int vipLevel = 0;
  int calledBefore = 0;  // By others, of a made-up hero.
};

// One made-up hero in this many is found resting, counted apart from its kind, so that every kind may rest.
constexpr int kRestingShare = 3;

// A robot's hero follows its level, and its kind its id.
Hero madeUpHero(int robotId, int level) {
  const int heroLevel = std::clamp(level, kHeroChoiceLevel, 100);
  return makeHero(kStartingHeroType + 1 + robotId % kChosenHeroTypes, heroLevel, std::max(1, heroLevel / 5), 0);
}

std::vector<ClanHero> clanHeroesOf(Exchange& exchange) {
  Player& player = exchange.player();
  ClanStore clans(exchange.store().database());
  const std::optional<int> clanId = clans.clanOf(player.id);
  if (!clanId) return {};
  std::vector<ClanHero> heroes;
  // The mates are looked at one by one and let go, none lent.
  Player looked;
  for (const int member : clans.members(*clanId)) {
    if (const std::optional<Resident> robot = robotResident(member)) {
      Hero hero = madeUpHero(member, robot->level);
      hero.name = robot->name;
      heroes.push_back({member, hero, member % 5, member % 23});
      // A made-up hero may be resting from a call of somebody else's when it is first seen, whatever its kind.
      if ((member / kChosenHeroTypes) % kRestingShare == 0 && !player.clanHeroes.restsUntil.contains(member)) {
        player.clanHeroes.restsUntil[member] = exchange.now() + 600 + 420 * (member % 5);
      }
    } else if (const Player* mate = member == player.id ? &player : exchange.lookAtAsOfNow(member, looked)) {
      Hero hero = ownHero(*mate);
      hero.name = mate->profile.name.empty() ? rowOf(hero).name : mate->profile.name;
      heroes.push_back({member, hero, mate->vipLevel, 0});
    }
  }
  return heroes;
}

clanHeroData offerOf(const Player& player, const ClanHero& entry, int now) {
  const auto rest = player.clanHeroes.restsUntil.find(entry.playerId);
  const double left = rest == player.clanHeroes.restsUntil.end() ? 0 : rest->second - now;
  return {.PlayerId = entry.playerId,
          .Name = entry.hero.name,
          .HeroConfigId = entry.hero.rowId,
          .HaloConfigId = entry.hero.haloId,
          .CalledCount = entry.calledBefore + valueOr(player.clanHeroes.calls, entry.playerId, 0),
          .Gold = rowOf(entry.hero).lv * kGoldPerHeroLevel,
          .RestCDTime = std::max(0, wholeSeconds(left))};
}

void onClanHeroes(Exchange& exchange) {
  ClanHeroListReply reply;
  for (const ClanHero& entry : clanHeroesOf(exchange)) {
    reply.heroes.push_back(offerOf(exchange.player(), entry, exchange.now()));
  }
  exchange.send(reply);
}

void onCallHero(Exchange& exchange, const CallHeroRequest& request) {
  Player& player = exchange.player();
  const std::vector<ClanHero> heroes = clanHeroesOf(exchange);
  const auto entry = std::ranges::find(heroes, request.playerId, &ClanHero::playerId);
  const auto refuse = [&](CallHeroResult result) { return CallHeroReply{result, request.playerId}; };
  refuseUnless(entry != heroes.end() && request.playerId != player.id, "that hero is not on offer",
               refuse(CALL_HERO_ILLEGAL));
  const clanHeroData offer = offerOf(player, *entry, exchange.now());
  refuseUnless(offer.RestCDTime == 0, "the hero is resting", refuse(CALL_HERO_COOLING_DOWN));
  refuseUnless(amountOf(player, COST_GOLD) >= offer.Gold, "the gold is missing", refuse(CALL_HERO_NO_GOLD));

  removeHero(player, HERO_CALL);
  const BuildingRow& station = config::getBuildingConfig(HERO_STATION, 0);
  refuseUnless(isFreeGround(player, station, request.x, request.y), "the ground is taken", refuse(CALL_HERO_BAD_PLACE));
  pay(player, {COST_GOLD, offer.Gold});
  Hero called = entry->hero;
  called.belonging = HERO_CALL;
  called.stationId = addBuilding(player, station, request.x, request.y).id;
  player.heroes.push_back(called);
  player.clanHeroes.restsUntil[request.playerId] = exchange.now() + kCallRestSeconds;
  ++player.clanHeroes.calls[request.playerId];
  countAchievement(player, ACHIEVEMENT_TYPE_CALL_HERO, 0, 1);
  countTask(player, kHeroCallTask);
  exchange.send(CallHeroReply{CALL_HERO_DONE, request.playerId, called.stationId, entry->vipLevel});
}

void onClearCallRest(Exchange& exchange, const ClearCallHeroCdRequest& request) {
  Player& player = exchange.player();
  refuseUnless(player.vipLevel >= kClearRestVipLevel, "the player may not end a rest",
               ClearCallHeroCdReply{FLAG_CLEAR_CALL_HERO_CD_NOT_VIP});
  const auto rest = player.clanHeroes.restsUntil.find(request.playerId);
  refuseUnless(rest != player.clanHeroes.restsUntil.end(), "that hero has never rested",
               ClearCallHeroCdReply{FLAG_CLEAR_CALL_HERO_CD_FAIL});
  const double left = std::max(0.0, rest->second - exchange.now());
  const int gems = global::calGemByTime(std::ceil(left));
  refuseUnless(amountOf(player, COST_GEMS) >= gems, "the gems are missing",
               ClearCallHeroCdReply{FLAG_CLEAR_CALL_HERO_CD_GEM_LIMIT});
  pay(player, {COST_GEMS, gems});
  player.clanHeroes.restsUntil[request.playerId] = 0;
  exchange.send(ClearCallHeroCdReply{FLAG_CLEAR_CALL_HERO_CD_SUCC});
  exchange.sendGems();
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
  routes.on(C2S_REQUEST_HERO_CLAN, onClanHeroes).orElse(ClanHeroListReply{});
  routes.on(onCallHero).orElse(CallHeroReply{CALL_HERO_ILLEGAL});
  routes.on(onClearCallRest).orElse(ClearCallHeroCdReply{FLAG_CLEAR_CALL_HERO_CD_FAIL});
  addWishRoutes(routes);
}

}  // namespace stockade::server
