#include "village/presentation/hero/hero_services.h"

#include <algorithm>
#include <cmath>

#include "config/formulas/gem_prices.h"
#include "config/tables/heroes.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "foundation/constants/units.h"
#include "logic/village.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/seals.h"
#include "session/vip/vip.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/payments.h"
#include "village/view_model/vm_building.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kStartingHeroType = 1;
constexpr int kChoiceLevel = 10;  // Also the starting hero's last, and the first with a halo.
constexpr int kTopLevel = 100;
constexpr int kLevelsPerHaloLevel = 5;

constexpr double kHpSlack = 1e-6;

// Kept from the request to its reply, which goes to whichever hero is the player's by then.
struct HeroChoice {
  int heroConfigId;
  int haloConfigId;
};
auto& pendingChoice = perAccount<std::optional<HeroChoice>>();

const HeroRow& heroRow(int type, int level) {
  const HeroRow* row = global::getHeroConfigByTypeAndLevel(type, level);
  require(row, "no hero of type {} has level {}", type, level);
  return *row;
}

const VipRow& vipRow() { return config::vip_fun_config().at(g_mainPlayer.VipLevel); }

bool mayChoose(const CGameHero& hero) {
  return hero.GetServerData().configData->type == kStartingHeroType && hero.GetLevel() >= kChoiceLevel;
}

// Null when the village has none.
vm_building_t* stationViewOf(const CGameHero& hero) {
  const obj_t* station = hero.land().objects().getBuildingById(hero.GetServerData().HeroBuildingId);
  return station ? &station->buildingView() : nullptr;
}

}  // namespace

HeroServices::HeroServices(CGameHero& hero) : hero_(hero) {
  hero.obj().keep(Listeners<OwnHeroListener>::add(*this));
  CheckSelectHero(true);
  if (hp() < maxHp()) StartRest();
  if (const int left = hero.GetServerData().RemainingUpHaloTime; left > 0) m_nRemainingUpgradeHaloTime = left;
}

double HeroServices::hp() const { return *hero_.hp.Get(); }

double HeroServices::maxHp() const { return *hero_.max_hp.Get(); }

void HeroServices::setHp(double points) {
  hero_.hp.Set(points);
  hero_.GetServerData().hp = static_cast<int>(points);
  hero_.obj().vm().setHp(maxHp(), points);
}

void HeroServices::Tick(double seconds) {
  if (rest_) OnReset(seconds);
  if (m_nRemainingUpgradeHaloTime && (*m_nRemainingUpgradeHaloTime -= seconds) <= 0) UpgradeHaloOk();
}

void HeroServices::CheckSelectHero(bool isInitial) {
  if (mayChoose(hero_) && hero_.land().isOwnHome()) hero_.land().shouldShowHeroChoose(isInitial);
}

void HeroServices::SelectHero(int heroType, bool isTransform) {
  if (!isTransform && !mayChoose(hero_)) return;
  const HeroRow& row = heroRow(heroType, isTransform ? g_mainPlayer.playerLv_ : kChoiceLevel);
  const int haloLevel = isTransform ? config::halo_config().at(hero_.GetLogicObject()->GetHaloConfigId()).lv : 1;
  const std::optional<int> haloId = GetHaloLevelConfigId(row.halo_type, haloLevel);
  require(haloId, "no halo of type {} has level {}", row.halo_type, haloLevel);

  pendingChoice = {row.id, *haloId};
  resmng::sendGsData(isTransform ? gamesvr::packTransformHero(heroType) : gamesvr::packageSelectHero(heroType));
}

void HeroServices::OnSelectHeroReturn(int result, const std::string& tip) {
  if (result != SELECT_HERO_DONE) return showColorTips(tip);
  require(pendingChoice, "no hero has been chosen");
  const HeroChoice choice = *std::exchange(pendingChoice, std::nullopt);
  const tHero chosen{.Name = g_mainPlayer.playerName_,
                     .BelongType = HERO_SELF,
                     .HeroConfigId = choice.heroConfigId,
                     .HaloConfigId = choice.haloConfigId,
                     .hp = config::heroFullHp(choice.heroConfigId),
                     .HeroBuildingId = hero_.GetServerData().HeroBuildingId,
                     .VipLv = hero_.GetServerData().VipLv};
  OnResetOk();
  hero_.Release();

  land_t& land = hero_.land();
  const Point tile = land.village().GenBuildingPointById(chosen.HeroBuildingId).tile;
  land.objects().addHero(obj_factory::createHero(land, chosen), tile);
}

void HeroServices::OnUpdatePlayerProperty(int level, int exp, int heroConfigId) {
  const HeroRow* row = config::hero_config().find(heroConfigId);
  require(row, "update player info error! heroId:{}", heroConfigId);
  require(config::army_config().contains(row->army_id), "OnUpdatePlayerProperty, tArmyConfig error:{}", row->army_id);
  const bool hasRisen = row->lv > hero_.GetLevel();

  HeroRecord& record = hero_.GetServerData();
  record.setHeroConfig(heroConfigId);
  record.RemainingUpHaloTime = static_cast<int>(std::ceil(m_nRemainingUpgradeHaloTime.value_or(0)));
  hero_.obj().armyConfig = record.armyConfig;
  hero_.max_hp.Set(record.armyConfig->hp);
  setHp(hasRisen ? maxHp() : hp());
  g_mainPlayer.setCurLevelAndExp(level, exp, true);

  vm_move_npc_t& view = hero_.obj().unitView();
  view.ShowNameAndLevel(record.Name, record.armyConfig->lv);
  view.beHurt(0);
  if (!hasRisen) return;
  OnResetOk();
  CheckSelectHero(false);
}

// The seconds are the missing points times the whole rest over the full points, not the missing points over the rate:
// the rate is a rounded quotient already, so a whole number of seconds, such as half of a rest of 4,552 points, comes
// out a hair above itself, and rounding up would add a second that the rest does not last.
void HeroServices::StartRest() {
  const int seconds = static_cast<int>(std::ceil((maxHp() - hp()) * kHeroFullRestSeconds / maxHp()));
  rest_ = {maxHp() / kHeroFullRestSeconds, seconds};
  hero_.AddSleep();
  hero_.obj().unitView().rest();
  hero_.obj().unitView().RemoveHeroClickArea();
  // The bar counts what is done of a whole rest, as every later refresh does, and looks like every other work's bar.
  if (vm_building_t* station = stationViewOf(hero_)) {
    station->createProgressAndTime(kHeroFullRestSeconds, kHeroFullRestSeconds - seconds);
  }
}

void HeroServices::OnReset(double seconds) {
  Rest& rest = *rest_;
  rest.escapeTime += seconds;
  if (rest.escapeTime + kTimeSlack >= 1) {
    rest.escapeTime = std::max(0.0, rest.escapeTime - 1);
    rest.gatheredHp += rest.perSecond;
    if (hp() + rest.gatheredHp + kHpSlack >= maxHp()) {
      setHp(maxHp());
      OnResetOk();
      return;
    }
    const double whole = std::floor(rest.gatheredHp + kHpSlack);
    rest.gatheredHp -= whole;
    setHp(hp() + whole);
    hero_.obj().unitView().showBloodAndAutoFadeOut(100 * hp() / maxHp());
    --rest.remainingTime;
  }

  // The station's count runs on a clock of its own, and shows what is left of the second under way too.
  rest.refreshTime += seconds;
  if (rest.refreshTime <= 1) return;
  rest.refreshTime -= 1;
  if (vm_building_t* station = stationViewOf(hero_)) {
    station->setTimeAndPercent(std::floor(rest.remainingTime - rest.escapeTime), hp() / maxHp());
  }
}

void HeroServices::OnResetOk() {
  if (!std::exchange(rest_, std::nullopt)) return;
  hero_.obj().unitView().AddHeroClickArea();
  hero_.obj().unitView().showBloodAndAutoFadeOut(100);
  hero_.RemoveSleep();
  if (vm_building_t* station = stationViewOf(hero_)) station->removeProgress();
}

// A long frame gathers several seconds, which the rest counts off one a frame; they are spent already, and the price
// must not ask for them.
int HeroServices::GetRemainingRestTime() const {
  if (!rest_) return 0;
  return rest_->remainingTime - static_cast<int>(std::floor(rest_->escapeTime + kTimeSlack));
}

int HeroServices::GetRestNowCost() const {
  if (const Revivals left = revivalsLeft(); left.bySeal > 0 || left.free > 0) return 0;
  return global::calGemByRest(GetRemainingRestTime(), vipRow().hero_renew_reduce_rate);
}

// A hero that is not resting has nothing to end: the server would refuse it, and no revival of the day is spent.
void HeroServices::ResetNow() {
  if (!rest_ || !g_mainPlayer.addGems(-GetRestNowCost())) return;
  setHp(maxHp());
  OnResetOk();
  resmng::sendGsData(gamesvr::packageHeroRestNow());

  // The seal's uses are counted against what its row grants (three), as the server counts them.
  const Revivals left = revivalsLeft();
  if (left.bySeal > 0) {
    ++seals::g_tOpenSealEffect[SEAL_HERO_REVIVAL];
  } else if (left.free > 0) {
    ++g_mainPlayer.DailyHeroFreeCount;
  } else if (left.paid > 0) {
    ++g_mainPlayer.DailyHeroGemCount;
  }
}

int HeroServices::GetMaxHaloLevel() const {
  return hero_.GetLevel() < kChoiceLevel ? 0 : hero_.GetLevel() / kLevelsPerHaloLevel;
}

std::optional<std::string> HeroServices::haloUpgradeRefusal() const {
  const obj_t* hall = hero_.land().objects().getTownHall();
  const HaloRow* halo = config::halo_config().find(hero_.GetLogicObject()->GetHaloConfigId());
  if (IsOnUpgradeHalo()) return text("ui_hero_halo_updating_tips");
  if (hall && hall->building().isBuilding()) return text("ui_hero_halo_updateError_townHallUpdating");
  if (!halo) return text("ui_hero_halo_updateError_withoutHalo");
  if (halo->lv >= GetMaxHaloLevel()) return text("ui_hero_halo_updateError_updateHeroFirst");
  if (!GetNextHaloLevelId(halo->id)) return text("ui_hero_halo_updateError_maxLevel");
  return {};
}

void HeroServices::UpgradeHalo() {
  if (!CanUpgradeHalo()) return;
  const HaloRow& halo = config::halo_config().at(hero_.GetLogicObject()->GetHaloConfigId());
  const Cost price = config::getCostTypeAndVal(halo.upgrade_cost);
  if (!payments::pay(price.type, price.amount)) {
    return ui_factory_t::createBuyResTipsWithValue(price.type, payments::missing(price.type, price.amount));
  }
  resmng::sendGsData(gamesvr::packageHeroUpgradeHalo());
  m_nRemainingUpgradeHaloTime = halo.upgrade_time;
}

void HeroServices::UpgradeHaloNow() {
  if (!IsOnUpgradeHalo() || !g_mainPlayer.addGems(-global::calGemByTime(std::ceil(*IsOnUpgradeHalo())))) return;
  UpgradeHaloOk();
  resmng::sendGsData(gamesvr::packageUpgradeHaloNow());
}

void HeroServices::UpgradeHaloOk() {
  m_nRemainingUpgradeHaloTime.reset();
  HeroRecord& record = hero_.GetServerData();
  const std::optional<int> next = GetNextHaloLevelId(record.HaloConfigId);
  require(next, "halo {} is at its top level", record.HaloConfigId);
  record.HaloConfigId = *next;
  record.RemainingUpHaloTime = 0;
}

std::optional<int> GetHeroLevelConfigId(int heroType, int level) {
  const HeroRow* row = global::getHeroConfigByTypeAndLevel(heroType, level);
  return row ? std::optional(row->id) : std::nullopt;
}

std::optional<int> GetHaloLevelConfigId(int haloType, int level) {
  const HaloRow* row = global::getHaloConfigByTypeAndLevel(haloType, level);
  return row ? std::optional(row->id) : std::nullopt;
}

std::optional<int> GetNextHaloLevelId(int haloId) {
  const HaloRow& row = config::halo_config().at(haloId);
  return GetHaloLevelConfigId(row.type, row.lv + 1);
}

HeroProperties GetHeroPropertyMaxValueWithType(int heroType) {
  const int level = heroType == kStartingHeroType ? kChoiceLevel : kTopLevel;
  const ArmyRow& body = config::army_config().at(heroRow(heroType, level).army_id);
  return {body.damage, body.hp, body.defense};
}

}  // namespace stockade
