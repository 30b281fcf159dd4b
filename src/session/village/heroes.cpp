#include "session/village/heroes.h"

#include <algorithm>
#include <span>
#include <string>

#include "config/tables/vip.h"
#include "config/text.h"
#include "session/listeners/hud.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/identity.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "session/village/seals.h"

namespace stockade {

Revivals revivalsLeft() {
  const player_t& player = global::g_mainPlayer;
  const VipRow& vip = config::vip_fun_config().at(player.VipLevel);
  const int sealAllows = seals::isOpen(SEAL_HERO_REVIVAL) ? config::sealUses(SEAL_HERO_REVIVAL) : 0;
  const auto left = [](int allowed, int used) { return allowed - std::clamp(used, 0, allowed); };
  // Read without making a record: the altar tells the uses only once the server has.
  const auto used = seals::g_tOpenSealEffect.find(SEAL_HERO_REVIVAL);
  return {.bySeal = left(sealAllows, used == seals::g_tOpenSealEffect.end() ? 0 : used->second),
          .free = left(vip.hero_renew_free_count, player.DailyHeroFreeCount),
          .paid = left(vip.hero_revive_count, player.DailyHeroGemCount)};
}

}  // namespace stockade

namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;

constexpr ResultTip kCallRefusals[] = {
    {CALL_HERO_ILLEGAL, "ui_hero_callError_illegal"},
    {CALL_HERO_COOLING_DOWN, "ui_hero_callError_cd"},
    {CALL_HERO_NO_GOLD, "ui_hero_callError_resourceLack"},
    {CALL_HERO_BAD_PLACE, "ui_hero_callError_posinvalid"},
};

constexpr ResultTip kSelectionRefusals[] = {
    {SELECT_HERO_LOW_LEVEL, "ui_hero_choose_errorMsg_lowLevel"},
    {SELECT_HERO_NO_SUCH_TYPE, "ui_hero_choose_errorMsg_heroTypeNotExsit"},
    {SELECT_HERO_NAME_TAKEN, "ui_hero_choose_errorMsg_nameConflict"},
};

// Empty for a success; a result that is not listed is an error of no known kind.
std::string refusalText(int result, int success, std::span<const ResultTip> refusals) {
  if (result == success) return {};
  return text(resultTipKey(result, refusals).value_or("ui_hero_callError_undefineError"));
}

void onCallHero(const CallHeroReply& reply) {
  Listeners<ClanHeroListener>::notify(&ClanHeroListener::OnCallHeroRet, reply,
                                      refusalText(reply.result, CALL_HERO_DONE, kCallRefusals));
}

void onGetClanHeroList(const ClanHeroListReply& reply) {
  std::map<int, clanHeroData> heroes;
  for (const clanHeroData& hero : reply.heroes) heroes[hero.PlayerId] = hero;
  Listeners<ClanHeroListener>::notify(&ClanHeroListener::OnClanHeroListRet, heroes);
}

// On a visit the hero on the map is the host's, and the answer has no hero of the player's to change.
void onSelectHeroReturn(const SelectHeroReply& reply) {
  if (!isOwnVillageShown()) return;
  if (auto* hero = Listeners<OwnHeroListener>::current())
    hero->OnSelectHeroReturn(reply.result, refusalText(reply.result, SELECT_HERO_DONE, kSelectionRefusals));
}

void onUpdatePlayerPropertys(const PlayerPropertiesPush& push) {
  if (global::homeData.isOther) return;
  const auto valueOf = [&push](PlayerProperty property) {
    const auto found = push.properties.find(property);
    return found == push.properties.end() ? std::nullopt : std::optional(found->second);
  };
  const int level = valueOf(PLAYER_PROPERTY_LEVEL).value_or(g_mainPlayer.playerLv_);
  const int exp = valueOf(PLAYER_PROPERTY_EXP).value_or(g_mainPlayer.playerCurExp_);
  const std::optional<int> heroConfigId = valueOf(PLAYER_PROPERTY_HERO_ID);

  // A player who skipped the tutorial has no name yet, and the hero is still to be made.
  if (resmng::g_bind_name.empty() && guide::IsGuideOver()) {
    g_mainPlayer.setCurLevelAndExp(level, exp, true);
    global::firstLv = level;
    return;
  }
  if (!isOwnVillageShown()) return;
  if (auto* hero = Listeners<OwnHeroListener>::current(); hero && heroConfigId) {
    hero->OnUpdatePlayerProperty(level, exp, *heroConfigId);
  } else {
    g_mainPlayer.setCurLevelAndExp(level, exp, true);
  }
}

// The switch's button names only what it turns on or off: the tip tells what it does and what it costs, which
// players missed (docs/hud.md, "The hero's revive switch says what it did").
void onReceiveAutoResumeHp(const AutoResumeHpReply& reply) {
  if (reply.result != kAutoResumeSwitched) return;
  g_mainPlayer.IsAutoResume = !g_mainPlayer.IsAutoResume;
  showColorTips(text(g_mainPlayer.IsAutoResume ? "hero_auto_revive_on_tips" : "hero_auto_revive_off_tips"));
  Listeners<HudListener>::notify(&HudListener::updateObj);
}

void onGetAutoResumeState(const AutoResumeStateReply& reply) {
  if (reply.state == AUTO_RESUME_OFF) g_mainPlayer.IsAutoResume = false;
  // The state is also asked for on a visit, where the hero on the map is the host's.
  OwnHeroListener* hero = Listeners<OwnHeroListener>::current();
  if (reply.state != AUTO_RESUME_ON || !hero || !isOwnVillageShown()) return;

  if (!revivalsLeft().anyByVipLevel()) {
    g_mainPlayer.IsAutoResume = false;
  } else if (!hero->IsOnRest()) {
    g_mainPlayer.IsAutoResume = true;
  } else if (g_mainPlayer.hasEnoughResource(COST_GEMS, hero->GetRestNowCost())) {
    g_mainPlayer.IsAutoResume = true;
    hero->ResetNow();
  }
}

}  // namespace

Packet packageHeroRestNow() { return encode(HeroRestNowRequest{}); }
Packet packageHeroUpgradeHalo() { return encode(UpgradeHaloRequest{}); }
Packet packageUpgradeHaloNow() { return encode(UpgradeHaloNowRequest{}); }
Packet packageCallHero(int playerId, int x, int y) { return encode(CallHeroRequest{playerId, x, y}); }
Packet packageGetClanHeroList() { return encode(ClanHeroListRequest{}); }
Packet packageSelectHero(int heroType) { return encode(SelectHeroRequest{heroType}); }
Packet packageAutoResumeHp(AutoResumeState state) { return encode(AutoResumeHpRequest{state}); }
Packet packageGetAutoResumeHpStatus() { return encode(AutoResumeStateRequest{}); }

void addHeroHandlers(HandlerTable& table) {
  table.on(onCallHero);
  table.on(onGetClanHeroList);
  table.on(onSelectHeroReturn);
  table.on(onUpdatePlayerPropertys);
  table.on(onReceiveAutoResumeHp);
  table.on(onGetAutoResumeState);
}

}  // namespace stockade::gamesvr
