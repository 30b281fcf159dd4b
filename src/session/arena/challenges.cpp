// Challenges and their replays, and what gems and points buy in the arena.
#include <algorithm>

#include "config/tables/rankings.h"
#include "config/text.h"
#include "foundation/saturating.h"
#include "session/arena/arena.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/player/rewards.h"

namespace stockade {

int arena::challengePrice() {
  constexpr int kPriceStep = 5;
  return saturatedProduct(saturatedSum(std::max(purchasesNumberToday, 0), 1), kPriceStep);
}

int arena::clearingPrice(int coolingSeconds) {
  constexpr int kSecondsPerGem = 60;
  return coolingSeconds <= 0 ? 0 : (coolingSeconds - 1) / kSecondsPerGem + 1;
}

int arena::settlementCountdown(int hour, int minute, int second) {
  constexpr int kSecondsPerHour = 3600;
  constexpr int kSecondsPerMinute = 60;
  const int now = hour * kSecondsPerHour + minute * kSecondsPerMinute + second;
  if (now >= kSettlementStart) return 0;
  return kSettlementStart - now;
}

const arenaLogData* arena::getBattleLogByIndex(int challengeIndex) {
  for (const auto* log : {&battleLog_1, &battleLog_2}) {
    const auto line = std::ranges::find(*log, challengeIndex, &arenaLogData::challengeIndex);
    if (line != log->end()) return &*line;
  }
  return nullptr;
}

namespace gamesvr {
namespace {

using global::g_mainPlayer;
using Arena = Listeners<ArenaListener>;

void onRequestArenaBattle(const ArenaBattleReply& reply) {
  if (reply.result == FLAG_REQUEST_BATTLE_SUCC) {
    return onRequestMultiBattle(reply.battle, BATTLE_MODE_ARENA, OpponentKind::kChosen);
  }
  arena::preChallengeList.clear();
  onArenaBattleRefused(reply.result);
  Arena::notify(&ArenaListener::onRequestRefused);
  if (reply.result == FLAG_CHALLENGE_RANK_INVILID) Arena::notify(&ArenaListener::doAskUpdateAllData);
}

// The arena's log may have been fetched again while the replay was on its way, and lost the line that asked for it.
// The replay itself is whole, so it is shown without names rather than refused, and the connection is kept: an error
// here would end the session over a list that was merely newer than the request.
ArenaFighters fightersOf(int challengeIndex) {
  const arenaLogData* line = arena::getBattleLogByIndex(challengeIndex);
  return line ? ArenaFighters{line->challengerName, line->againstName} : ArenaFighters{};
}

void onGetVideoReply(const VideoReply& reply) {
  if (!onArenaBattleReport(reply, fightersOf)) Arena::notify(&ArenaListener::onRequestRefused);
}

// The server has charged for the challenge: its success stands even where the player record holds fewer gems, which
// only means that the record is behind.
void payForChallenge(int purchasesToday) {
  if (!g_mainPlayer.addGems(-arena::challengePrice())) g_mainPlayer.gem_ = 0;
  arena::purchasesNumberToday = purchasesToday;
  ++arena::freeTimes;
  showColorTips(text("buy_success"));
}

void onBuyChallengeTimes(const BuyChallengeReply& reply) {
  const bool success = reply.result == 0;
  if (success) {
    payForChallenge(reply.purchasesNumberToday);
  } else {
    showColorTips(text("star_man_fail"));
  }
  Arena::notify(&ArenaListener::onChallengeBought, success);
}

void onCleanChallengeCD(const ClearChallengeCdReply& reply) {
  const bool success = reply.result == 0;
  if (success) {
    arena::challengeCoolingTime = 0;
    g_mainPlayer.addGems(-reply.gems);
  }
  showColorTips(text(success ? "flag_clear_call_hero_cd_succ" : "flag_clear_call_hero_cd_fail"));
  Arena::notify(&ArenaListener::onCoolDownCleared, success);
}

void onGetYesterdayAward(const YesterdayAwardReply&) {}

// The server has booked the exchange: the points, the mark and the goods are booked here too, with the list open or
// not, rather than only by the receipt's button, which would leave the bag and the points behind the server's until
// the next login. The goods come in silently: their tips and fly-in wait for the receipt's button, so that they do
// not play over the receipt as it opens.
void onArenaScoreExchange(const ArenaExchangeReply& reply) {
  if (reply.result != 0) return showListedTip(reply.result, "ui_arena_point_exchange_result");
  const ArenaExchangeRow& item = config::arena_exch_config().at(reply.itemId);
  if (item.need_rank != 0) arena::recordInfo[item.id] = 1;
  arena::score = saturatedDifference(arena::score, item.cost);
  grantReward(item.goods_list, item.res_list, GiftShow::kSilent);
  Arena::notify(&ArenaListener::upTableview, item.id);
}

}  // namespace

Packet packRequestArenaBattle(int playerId, int rank) { return encode(ArenaBattleRequest{playerId, rank}); }
Packet packFinishNPCChallenge() { return encode(FinishNpcChallengeRequest{}); }
Packet packBuyChallengeTimes() { return encode(BuyChallengeRequest{}); }
Packet packCleanChallengeCD() { return encode(ClearChallengeCdRequest{}); }
Packet packGetYesterdayAward() { return encode(YesterdayAwardRequest{}); }
void getArenaScoreExchange(int itemId) { resmng::sendGsData(ArenaExchangeRequest{itemId}); }

Packet packGetVideoReply(int challengeIndex, int challengerId, int againstId) {
  return encode(VideoRequest{challengeIndex, challengerId, againstId});
}

void addChallengeHandlers(HandlerTable& table) {
  table.on(onRequestArenaBattle);
  table.on(onGetVideoReply);
  table.on(onBuyChallengeTimes);
  table.on(onCleanChallengeCD);
  table.on(onGetYesterdayAward);
  table.on(onArenaScoreExchange);
}

}  // namespace gamesvr
}  // namespace stockade
