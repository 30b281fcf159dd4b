// The bag: its list, and using and selling goods.
#include <algorithm>
#include <array>

#include "config/tables/goods.h"
#include "protocol/bag/bag_packets.h"
#include "server/features/features.h"
#include "server/player/army.h"
#include "server/player/purse.h"
#include "server/player/timers.h"

namespace stockade::server {
namespace {

constexpr int kMostAtOnce = 999;
constexpr std::string_view kVipTrial = "vip_trial";  // The effect, whose number is the level.
constexpr double kTrialSeconds = 3600;               // Of each card.

Packet packetOf(const UseGoodsReply& reply) {
  return encode(reply, [](int goodsId) { return config::goods_config().at(goodsId).type == GOODS_TYPE_RANDOM; });
}

// One use of some goods. A refusal repeats the count, for the client to give back the housing that it has reserved.
class GoodsUse {
 public:
  GoodsUse(Exchange& exchange, const UseGoodsRequest& request)
      : exchange_(exchange),
        player_(exchange.player()),
        reply_{.goodsId = request.goodsId, .useCount = request.count} {}

  UseGoodsReply run() && {
    const int count = reply_.useCount;
    insist(count > 0 && count <= kMostAtOnce, FLAG_S2C_USE_GOODS_INVALID, "a count that no use has");
    // The client uses goods without counting them first, as the VIP trial's popup does each time it shows; the
    // answer's tip says that they are not there.
    insist(count <= countInBag(player_, reply_.goodsId), FLAG_S2C_USE_GOODS_INVALID, "the bag does not hold that",
           RefusalKind::kTold);
    const GoodsRow& goods = config::goods_config().at(reply_.goodsId);
    insist(goods.use_limit_lv <= player_.level, FLAG_S2C_USE_GOODS_PLAYER_LV_LIMIT, "the player's level is too low");
    takeFromBag(player_, {goods.id, count});
    if (goods.type == GOODS_TYPE_RANDOM) {
      for (int i = 0; i < count; ++i) draw(goods.draws);
    } else {
      for (const GoodsEffect& effect : goods.effect) {
        if (effect.type == kVipTrial) {
          startTrial(effect.num.value_or(0), count);
        } else {
          apply(effect, effect.num.value_or(0) * count);
        }
      }
    }
    reply_.successCount = count;
    return reply_;
  }

 private:
  void insist(bool condition, int result, const char* reason, RefusalKind kind = RefusalKind::kFault) const {
    if (!condition) throw Refusal(reason, packetOf({result, reply_.goodsId, reply_.useCount}), kind);
  }

  void draw(const std::vector<GoodsDraw>& draws) {
    double luck = exchange_.random().real();
    const auto drawn =
        std::find_if(draws.begin(), draws.end() - 1, [&](const GoodsDraw& one) { return (luck -= one.chance) < 0; });
    reply_.drawn.push_back(apply(drawn->least, exchange_.random().between(drawn->least.num.value_or(0), drawn->most)));
  }

  DrawnResult apply(const GoodsEffect& effect, int amount) {
    const int which = effect.business.value_or(0);
    if (const std::optional<GoodsEffectType> type = config::amountEffectOf(effect.type)) {
      gainAmount(*type, amount);
      return {DRAW_AMOUNT, *type, 0, amount};
    }
    if (effect.type == "goods") {
      insist(fitsInBag(player_, {{which, amount}}), FLAG_S2C_USE_GOODS_BAG_SPACE_LIMIT, "the bag is full");
      addToBag(player_, {{which, amount}});
      return {DRAW_OF_KIND, RESOURCE_TYPE_GOODS_NUM, which, amount};
    }
    if (effect.type == "army") {
      player_.troops[which] += amount;
      insist(freeHousing(player_) >= 0, FLAG_S2C_USE_GOODS_ARMY_SPACE_LIMIT, "the camps have no room");
    } else {
      insist(effect.type == "battle_count", FLAG_S2C_USE_GOODS_FAIL, "the goods are not used from the bag");
      restoreStamina(player_, amount * kStaminaPerBattle);
    }
    return {};
  }

  // Each card adds its hours to a trial of its level that runs; a trial of another level starts afresh. A card of no
  // higher level than the chief's own would lend nothing, so it stays in the bag and the answer tells the player (the
  // target popup uses one each time it shows, whatever the level).
  void startTrial(int level, int cards) {
    insist(level > 0 && level <= kMaxVipLevel, FLAG_S2C_USE_GOODS_FAIL, "no VIP trial of that level");
    insist(level > player_.vipLevel, FLAG_S2C_USE_GOODS_FAIL, "the chief's own VIP level is no lower",
           RefusalKind::kTold);
    Privileges& privileges = player_.privileges;
    const double from = privileges.trialLevel == level ? std::max(privileges.trialUntil, player_.clock) : player_.clock;
    privileges.trialLevel = level;
    privileges.trialUntil = from + cards * kTrialSeconds;
  }

  void gainAmount(GoodsEffectType type, int amount) {
    if (type == RESOURCE_TYPE_SHIELD_NUM) {
      player_.shieldLeft += amount;
    } else if (type == RESOURCE_TYPE_STAR_POINT_NUM) {
      player_.starPoints += amount;
    } else {
      gain(player_, {static_cast<CostType>(type), amount});
    }
  }

  Exchange& exchange_;
  Player& player_;
  UseGoodsReply reply_;
};

void onList(Exchange& exchange) {
  BagReply reply;
  for (const auto& [goodsId, count] : exchange.player().bag) reply.goods.push_back({goodsId, count});
  exchange.send(reply);
}

void onUse(Exchange& exchange, const UseGoodsRequest& request) {
  const Player& player = exchange.player();
  const int gems = amountOf(player, COST_GEMS);
  const double trialUntil = player.privileges.trialUntil;
  exchange.send(packetOf(GoodsUse(exchange, request).run()));
  if (amountOf(player, COST_GEMS) != gems) exchange.sendGems();
  if (player.privileges.trialUntil != trialUntil) sendVipData(exchange);
}

void onSell(Exchange& exchange, const SellGoodsRequest& request) {
  takeFromBag(exchange.player(), {request.goodsId, request.count});
  const GoodsRow& goods = config::goods_config().at(request.goodsId);
  refuseUnless(goods.can_sell, "the goods cannot be sold", SellGoodsReply{FLAG_S2C_SELL_FORBID_SELL});
  gain(exchange.player(), {COST_GOLD, goods.sell_price.gold.value_or(0) * request.count});
  exchange.send(SellGoodsReply{FLAG_S2C_SELL_GOODS_SUCC, goods.id, request.count});
}

// No goods of the game holds a building, so what the bag holds can only be named in the refusal.
void onAddBuilding(Exchange& exchange, const UseGoodsAddBuildingRequest& request) {
  refuseUnless(countInBag(exchange.player(), request.goodsId) > 0, "the bag does not hold that");
  throw Refusal("the goods hold no building", encode(UseGoodsAddBuildingReply{FLAG_S2C_USE_GOODS_INVALID}));
}

}  // namespace

void addBagRoutes(Routes& routes) {
  routes.on(C2S_REQUEST_BAG, onList);
  routes.on(onUse).failure = packetOf({FLAG_S2C_USE_GOODS_FAIL});
  routes.on(onSell).orElse(SellGoodsReply{FLAG_S2C_SELL_GOODS_INVALID});
  routes.on(onAddBuilding).orElse(UseGoodsAddBuildingReply{FLAG_S2C_USE_GOODS_FAIL});
}

}  // namespace stockade::server
