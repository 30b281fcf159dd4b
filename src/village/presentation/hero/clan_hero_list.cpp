#include "village/presentation/hero/clan_hero_list.h"

#include "config/tables/heroes.h"
#include "session/analytics.h"
#include "session/listeners/progress.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/factory/obj_factory.h"
#include "village/land/home_layout.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/hero/hero_services.h"

namespace stockade {

using global::g_mainPlayer;

void CGameClanHeroListMgr::GetClanHeroList() { resmng::sendGsData(gamesvr::packageGetClanHeroList()); }

// Each list is passed on as it came: its cool-downs are the server's of this moment, and taking off the time since the
// list before would show a hero free to be called before it is. The exchange screen counts them down from here.
void CGameClanHeroListMgr::OnClanHeroListRet(const std::map<int, clanHeroData>& heroes) {
  if (!isShown()) return;
  m_tClanHeroList = heroes;
  Listeners<ClanHeroListListener>::notify(&ClanHeroListListener::getClanHeroListFinished, m_tClanHeroList);
}

bool CGameClanHeroListMgr::isShown() const {
  return land_t::current() && &CGameStateControl::Instance().GetClanHeroListMgr() == this;
}

const clanHeroData& CGameClanHeroListMgr::entryOf(int playerId) const {
  const auto entry = m_tClanHeroList.find(playerId);
  require(entry != m_tClanHeroList.end(), "player {} offers no hero", playerId);
  return entry->second;
}

void CGameClanHeroListMgr::CallHero(int playerId, Point tile) {
  const clanHeroData& offer = entryOf(playerId);
  placePos_ = tile;
  resmng::sendGsData(gamesvr::packageCallHero(offer.PlayerId, truncated(tile).x, truncated(tile).y));
}

void CGameClanHeroListMgr::OnReleaseClanHero() { CGameStateControl::Instance().ReleaseHeroByType(HERO_CALL); }

void CGameClanHeroListMgr::OnCallHeroRet(const CallHeroReply& reply, const std::string& tip) {
  // The village that made the call may have gone, and the next one comes from the server with its outcome.
  if (!isShown() || !land_t::homeLand() || !placePos_) return;
  land_t& land = *land_t::homeLand();
  const Point tile = *std::exchange(placePos_, std::nullopt);
  if (reply.result != CALL_HERO_DONE) {
    if (land.selection().isBuying()) Listeners<HomeSceneListener>::notify(&HomeSceneListener::cancelBuyBuilding);
    Listeners<ClanHeroListListener>::notify(&ClanHeroListListener::callHeroResult, false, reply.result, tip);
    return;
  }

  const clanHeroData& offer = entryOf(reply.playerId);
  const tHero called{.Name = offer.Name,
                     .BelongType = HERO_CALL,
                     .HeroConfigId = offer.HeroConfigId,
                     .HaloConfigId = offer.HaloConfigId,
                     .hp = config::heroFullHp(offer.HeroConfigId),
                     .HeroBuildingId = reply.stationId,
                     .VipLv = reply.vipLevel};
  OnReleaseClanHero();
  Listeners<HomeSceneListener>::notify(&HomeSceneListener::sureBuyHeroStation);
  progress::recordAction(ACHIEVEMENT_TYPE_CALL_HERO, 0, 1);
  global::stat_buy_hero(g_mainPlayer.playerLv_);
  g_mainPlayer.AddResource(COST_GOLD, -offer.Gold);
  g_mainPlayer.have_call_hero.set(1);

  obj_t& hero = obj_factory::createHero(land, called);
  land.objects().addHero(hero, tile);
  linkHeroToStation(hero);
  land.control().RefreshHeroStation();
  Listeners<ClanHeroListListener>::notify(&ClanHeroListListener::callHeroResult, true, reply.result, tip);
}

}  // namespace stockade
