#include "session/vip/vip.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/time/clock.h"
#include "protocol/vip/vip_packets.h"
#include "session/listeners/hud.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/mine/mine.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/heartbeat.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/readiness.h"
#include "session/player/rewards.h"

namespace stockade {
namespace vip {

int s_nVipLvMax() { return static_cast<int>(textList("s_tVipPrivilegeList").size()); }

int ownedLevel(int levelCode) {
  const int level = levelCode > kTrialVipOffset ? levelCode - kTrialVipOffset : levelCode;
  return std::clamp(level, 0, s_nVipLvMax());
}

std::vector<std::string> privilegeLines(int level) {
  const std::vector<std::string>& levels = textList("s_tVipPrivilegeList");
  if (level < 1 || level > std::ssize(levels)) return {};
  std::vector<std::string> lines;
  std::string_view rest = levels[level - 1];
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    lines.emplace_back(rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return lines;
}

std::string levelWord(int level) { return textAt("tWordMap", level + 1); }

long long topUpGems(double amount) {
  // Top-ups are kept in hundredths, which a double holds only nearly: a whole number of gems must not fall short.
  constexpr double kSlack = 1e-6;
  return static_cast<long long>(amount * kGemsPerTopUpUnit + std::copysign(kSlack, amount));
}

bool hasDailyGiftWaiting() {
  return std::ranges::any_of(global::g_mainPlayer.VipReward, [](const auto& gift) {
    const VipRewardRow* row = config::vip_reward_config().find(gift.first);
    return gift.second > 0 && row && row->type == kDailyGiftType;
  });
}

std::optional<int> firstDailyGift() {
  for (const auto& [id, count] : global::g_mainPlayer.VipReward) {
    const VipRewardRow* row = config::vip_reward_config().find(id);
    if (count > 0 && row && row->type == kDailyGiftType) return id;
  }
  return std::nullopt;
}

namespace {

// Seconds before the end of a trial that its warning shows.
constexpr int kTrialWarningLead = 300;

class TrialEndWatch final : public HeartbeatListener {
 public:
  void onHomeBeat() override {
    player_t& player = global::g_mainPlayer;
    const std::int64_t now = gameClock().now();
    if (player.VipLevel <= 0 || !player.IsExperienceVip || player.ExpireTimestamp >= now + kTrialWarningLead) return;
    if (player.ExpireTimestamp < now) {
      player.IsExperienceVip = false;
      resmng::sendGsData(gamesvr::packRequestVipData());
    } else if (player.ExpireTimestamp > now && player.ExpOverTips.get() == 0) {
      player.ExpOverTips.set(1);
      Listeners<HudListener>::notify(&HudListener::showTrialVipWarning);
    }
  }
};

}  // namespace

Subscription watchTrialEnd() {
  static TrialEndWatch watch;
  return Listeners<HeartbeatListener>::add(watch);
}

}  // namespace vip

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Vip = Listeners<VipListener>;

constexpr ResultTip kPurchaseResults[] = {
    {FLAG_S2C_BUY_VIP_SUCC, "flag_s2c_buy_vip_succ"},
    {FLAG_S2C_BUY_VIP_FAIL, "flag_s2c_buy_vip_fail"},
    {FLAG_S2C_BUY_VIP_GEM_LIMIT, "flag_s2c_buy_vip_gem_limit"},
};

constexpr ResultTip kGiftResults[] = {
    {FLAG_S2C_GET_VIP_REWARD_SUCC, "flag_s2c_get_vip_reward_succ"},
    {FLAG_S2C_GET_VIP_REWARD_FAIL, "flag_s2c_get_vip_reward_fail"},
    {FLAG_S2C_GET_VIP_REWARD_INVALID, "flag_s2c_get_vip_reward_invalid"},
    {FLAG_S2C_GOT_VIP_REWARD, "flag_s2c_got_vip_reward"},
    {FLAG_S2C_GET_VIP_REWARD_BAG_LIMIT, "flag_s2c_get_vip_reward_bag_limit"},
    {FLAG_S2C_GET_VIP_REWARD_STORAGE_SPACE_LIMIT, "flag_s2c_get_vip_reward_storage_space_limit"},
};

void showNewLevel() {
  Vip::notify(&VipListener::onVipGiftsChanged);
  Vip::notify(&VipListener::RefreshVipLV);
  Vip::notify(&VipListener::RefreshHeroStation);
}

void onSendAccMoney(const AccMoneyPush& push) {
  g_mainPlayer.AccMoney = push.hundredths / 100.0;
  Vip::notify(&VipListener::RefreshVipLV);
}

// For a player who is no VIP every field of the reply is 0.
void onRequestVIPData(const VipDataReply& reply) {
  global::isVipReady = true;
  PlayerVip& vip = g_mainPlayer;
  vip.IsExperienceVip = reply.levelCode > kTrialVipOffset;
  vip.VipLevel = vip::ownedLevel(reply.levelCode);
  vip.ExpireTimestamp = reply.expireTime;
  // The gift already taken today is kept, not reset to 0: a level bought later that day would otherwise offer a second
  // daily gift, which the server refuses when it is claimed.
  vip.DailyRewardCount = reply.dailyGiftTaken;
  vip.DailyHeroFreeCount = reply.heroFreeCount;
  vip.DailyHeroGemCount = reply.heroGemCount;
  vip.DailySpecifyAttackFreeCount = reply.specifyAttackCount;
  vip.DailyResourceAddFreeCount = reply.lootDoubleCount;
  vip.VipReward.clear();
  if (reply.marker < 0) return;

  vip.LastDoubleCostGem = reply.lastDoubleCostGem;
  if (vip.DailyRewardCount == 0 && !vip.IsExperienceVip && vip.VipLevel > 0) {
    vip.VipReward[kDailyVipGiftBase + vip.VipLevel] = 1;
  }
  if (!homeSceneVillage()) return;
  g_mainPlayer.ExpOverTips.set(0);
  showNewLevel();
}

// A bought level is a real one, kept as the server sends it: it carries no trial's code, so it is only held within
// the rows of the VIP tables, and it ends a trial that ran before it. Its stamp is read unsigned as that of the VIP
// data is, so that one past 2038 does not fall back to 1901 and end the level at once.
void becomeVip(const BuyVipReply& reply) {
  PlayerVip& vip = g_mainPlayer;
  const int level = std::clamp(reply.level, 0, vip::s_nVipLvMax());
  if (level > vip.VipLevel) vip.DailyResourceAddFreeCount = 0;
  vip.VipLevel = level;
  vip.IsExperienceVip = false;
  vip.ExpireTimestamp = reply.expireTime;
  vip.VipReward.clear();
  for (const int rewardId : reply.rewardIds) ++vip.VipReward[rewardId];
  if (vip.DailyRewardCount == 0) ++vip.VipReward[kDailyVipGiftBase + vip.VipLevel];
  showNewLevel();
  Vip::notify(&VipListener::showBecomeVip);
}

void onBuyVIP(const BuyVipReply& reply) {
  showResultTip(reply.result, kPurchaseResults);
  if (reply.result == FLAG_S2C_BUY_VIP_SUCC) becomeVip(reply);
  getMinerState(g_mainPlayer.playerId_);  // The miner's power follows the level.
}

void openGift(const VipRewardRow& gift) {
  if (gift.id > kDailyVipGiftBase) g_mainPlayer.DailyRewardCount = 1;
  if (--g_mainPlayer.VipReward[gift.id] <= 0) g_mainPlayer.VipReward.erase(gift.id);
  if (const auto gold = gift.resource_list.gold) showColorTips(text("getGoldCoins", *gold));
  if (const auto elixir = gift.resource_list.elixir) showColorTips(text("getGoldElixirs", *elixir));
  grantReward(gift.goods_list, gift.resource_list);
  Vip::notify(&VipListener::onVipGiftsChanged);
}

void onGetVipReward(const VipRewardReply& reply) {
  if (reply.result == FLAG_S2C_GET_VIP_REWARD_SUCC) openGift(config::vip_reward_config().at(reply.rewardId));
  showResultTip(reply.result, kGiftResults);
}

}  // namespace

Packet packBuyVip(int level) { return encode(BuyVipRequest{level}); }
Packet packGetVipReward(int rewardId) { return encode(VipRewardRequest{rewardId}); }
Packet packRequestVipData() { return encode(VipDataRequest{}); }

void addVipHandlers(HandlerTable& table) {
  table.on(onSendAccMoney);
  table.on(onRequestVIPData);
  table.on(onBuyVIP);
  table.on(onGetVipReward);
}

}  // namespace gamesvr
}  // namespace stockade
