#include "session/battle/battle_start.h"

#include "session/battle/battle_logs.h"

#include <memory>
#include <string_view>

#include "config/text.h"
#include "foundation/constants/units.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/bridge.h"
#include "protocol/battle/battle_result_packets.h"
#include "session/analytics.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_state.h"
#include "session/friends/friends.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/scenes.h"
#include "session/listeners/sounds.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/identity.h"
#include "session/player/random_name.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

constexpr ResultTip kArenaRefusals[] = {
    {FLAG_YOU_IN_ARENA, "ui_arena_t_you_in_arena"},
    {FLAG_HE_IN_ARENA, "ui_arena_t_he_in_arena"},
    {FLAG_CHALLENGE_RANK_INVILID, "ui_arena_t_challenge_rank_invilid"},
    {FLAG_INVILID_TIME, "ui_arena_t_invalid_time"},
    {FLAG_NO_TIMES, "ui_arena_t_short_challenge_num"},
};

constexpr ResultTip kRevengeRefusals[] = {
    {FLAG_REQUEST_REVENGE_FAIL, "request_revenge_fail"},
    {FLAG_REQUEST_REVENGE_INVALID, "request_revenge_invalid"},
    {FLAG_REQUEST_REVENGE_ENEMY_ONLINE, "request_revenge_enemy_online"},
    {FLAG_REQUEST_REVENGE_ENEMY_IN_SHIELD, "request_revenge_enemy_in_shield"},
    {FLAG_REQUEST_REVENGE_REPEAT, "request_revenge_repeat"},
    {FLAG_S2C_SPECIFY_ATTACK_IN_BATTLE, "the_other_is_being_attacked"},
};

// The requester has closed the curtain, and only a village can open it again.
void goHomeRefused(std::string_view tipKey) {
  showColorTips(text(tipKey));
  forgetRequest();
  requestOwnVillage();
}

// The player record is not cleared before a battle's village is read, nor before a replay's: it keeps the own
// village's counters, which the battle goes on using, and no part of it describes the village under attack.
void prepareForBattle(const battleData& data) {
  Listeners<SoundListener>::notify(&SoundListener::unloadCommonEffect);
  if (!util::is_low_memory() && !g_is_android) Listeners<SoundListener>::notify(&SoundListener::loadBattleEffect);
  // The server's levels are the true ones.
  for (const auto& [type, entry] : data.army) {
    if (type != ARMY_ALLIANCE_CASTLE) global::homeData.armyLevel[type] = entry.lv;
  }
  global::toOwnHome = false;
}

// Every reply that carries an opponent's record, whether it brings the record or a refusal, seeds the shared
// generator from the clock before it draws anything; a record read for a battle is seeded again after its robot's name.
void seedFromClock() { sharedRandom().seed(gameClock().now()); }

void nameRobot(battleData& data) {
  data.targetPlayerName = randomGainName(sharedRandom().between(SEX_MALE, SEX_FEMALE));
  for (tHero& hero : data.tHeros) hero.Name = data.targetPlayerName;
}

void noteOpponent(int playerId, OpponentKind kind) {
  std::optional<PendingRevenge>& revenge = global::curRevengeCache;
  if (kind != OpponentKind::kRevenge) {
    revenge.reset();
  } else if (revenge && revenge->playerId != playerId) {
    revenge = PendingRevenge{playerId};
  }
  global::isSkipCheckPhysicalPower = false;
  global::targetPlayerId = playerId;
}

void onRequestSingleBattle(const SingleBattleReply& reply) {
  if (reply.result != FLAG_REQUEST_BATTLE_SUCC) return goHomeRefused("request_single_battle_fail");
  const auto data = std::make_shared<battleData>(unpackCampaignBattle(reply));
  data->targetPlayerName = global::attackTargetName_;
  prepareForBattle(*data);
  scenes::landOpen({data, [] {},
                    [] {
                      guide::Achieve(GUIDE_ACCEPTDEAL, int{S2C_REQUEST_SINGLE_BATTLE});
                      guide::Achieve(GUIDE_ADDSCENE, "ui_battle");
                    }});
}

template <class Reply>
void onSearchedBattle(const Reply& reply) {
  if (reply.result != FLAG_REQUEST_BATTLE_SUCC) {
    seedFromClock();
    return goHomeRefused("requestBattleFail");
  }
  // A searched opponent was not chosen, whatever a visit or a refused attack on a friend left in the flag, and the
  // battle offers the next one.
  friends::g_is_visit_friend = false;
  onRequestMultiBattle(reply.battle, BATTLE_MODE_PVP, OpponentKind::kSearched);
}

void onRequestRevenge(const RevengeReply& reply) {
  if (reply.result == FLAG_REQUEST_BATTLE_SUCC) {
    onRequestMultiBattle(reply.battle, BATTLE_MODE_PVP, OpponentKind::kRevenge);
  } else {
    seedFromClock();
    showResultTip(reply.result, kRevengeRefusals);
    forgetRequest();
  }
  global::stat_pvp_revenge(resmng::g_bind_name);
}

void onGetBattleId(const BattleIdReply& reply) { global::battleStamp = reply.battleStamp; }

void onReceiveBattleSign(const BattleSignPush& push) { global::strBattleSign = push.sign; }

}  // namespace

void forgetRequest() {
  global::g_request_battle_lock = false;
  global::curRevengeCache.reset();
  global::sendRequestTypeCache = ENTER_TYPE_FREE;
  global::isSkipCheckPhysicalPower = false;
}

void onRequestMultiBattle(const OpponentBattle& battle, BattleMode mode, OpponentKind kind) {
  const auto data = std::make_shared<battleData>(unpackOpponentBattle(battle, mode));
  // Not before the record has been read whole, so that bad data changes nothing.
  seedFromClock();
  data->isRevenge = kind == OpponentKind::kRevenge;
  prepareForBattle(*data);
  if (kind != OpponentKind::kSearched) scenes::landClose();

  global::g_isRobotObj = battle.name.empty();
  if (global::g_isRobotObj) nameRobot(*data);
  // After the name, so that what the battle draws does not depend on it.
  sharedRandom().seed(kBattleSeed);

  noteOpponent(battle.playerId, kind);
  scenes::landOpen(
      {data, [] { global::homeData.isOther = true; }, [] { guide::Achieve(GUIDE_ADDSCENE, "ui_battle"); }});
}

void onArenaBattleRefused(int result) {
  seedFromClock();
  showColorTips(text(resultTipKey(result, kArenaRefusals).value_or("ui_hero_callError_undefineError")));
  global::g_request_battle_lock = false;
}

Packet packRequestSingleBattle(int stageId, int enterType) {
  require(enterType >= ENTER_TYPE_STAMINA && enterType <= ENTER_TYPE_GOLD, "invalid _enterType2:{}", enterType);
  return encode(SingleBattleRequest{stageId, enterType});
}

Packet packRequestMultiBattle(int enterType) {
  require(enterType >= ENTER_TYPE_FREE && enterType <= ENTER_TYPE_GOLD, "invalid _enterType3:{}", enterType);
  return encode(MultiBattleRequest{enterType});
}

Packet packRequestNext() { return encode(NextBattleRequest{}); }
Packet packRequestTestBattle(const std::string& playerName) { return encode(TestBattleRequest{playerName}); }
Packet packageRevenge(int time, int playerId, int enterType) {
  return encode(RevengeRequest{time, playerId, enterType});
}
Packet packGuidePVPReward() { return encode(GuidePvpRewardRequest{}); }

std::optional<Packet> packBattleMsg() {
  if (!global::targetPlayerId || !global::battleStamp || !global::battleMsg) return std::nullopt;
  return encode(BattleMessageRequest{*global::targetPlayerId, *global::battleStamp, *global::battleMsg});
}

void addBattleStartHandlers(HandlerTable& table) {
  table.on(onRequestSingleBattle);
  table.on(onSearchedBattle<MultiBattleReply>);
  table.on(onSearchedBattle<TestBattleReply>);
  table.on(onRequestRevenge);
  table.on(onGetBattleId);
  table.on(onReceiveBattleSign);
}

}  // namespace stockade::gamesvr
