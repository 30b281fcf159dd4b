/*
 * Shows a hero by following a logic hero that the constructor creates in the map's simulation and
 * then listens to. Each tick steps the home services if there are any, brings the position up to
 * date, walks the view along its line and counts the talk clock. Changes of state arrive
 * separately, through showState. Effect ids are kept so that a halo, sleep or shield shows once
 * and can be taken away.
 */
#include "village/presentation/game_hero.h"

#include "config/tables/chatter.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/hero/hero_services.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

constexpr double kTalkSeconds = 3;
constexpr int kRestingLift = 100;  // In draw order, which brings a resting hero in front of its station.

}  // namespace

CGameHero::CGameHero(obj_t& obj)
    : CGameFigure(obj, {.atLineStart = 2, .onTheWay = 2}),
      m_oLogicObject(obj.land().avatar().createHero(obj.heroRecord())) {
  const HeroRecord& record = GetServerData();
  m_oLogicObject.SetObjectStateListener(this);
  // A revived hero starts from its own hit points, while the maximum still comes from the army
  // table.
  hp.Set(record.bIsCreateByRelive ? record.reliveHp : record.hp);
  max_hp.Set(record.armyConfig->hp);
  hp.Watch([this](double points) { m_oLogicObject.SetHp(points); });
  view().setHp(*max_hp.Get(), *hp.Get());

  if (land().isOnWar()) {
    AddHalo(hero_effect_halos(record.configData->halo_type));
  } else if (record.BelongType == HERO_SELF) {
    services_ = std::make_unique<HeroServices>(*this);
  }
}

// Defined here, where HeroServices is a complete type, as the unique_ptr needs to delete it.
CGameHero::~CGameHero() = default;

void CGameHero::Release() {
  // A second release does nothing, and the mark is set before the removals, so a call that comes
  // back during them also ends here.
  if (IsExpired()) return;
  SetExpired();
  land().village().RemoveObject(m_oLogicObject);
  land().objects().removeHero(obj());
}

void CGameHero::SendToWar() {
  m_oLogicObject.SendToWar();
  if (m_oLogicObject.IsEnemy()) view().win();
}

void CGameHero::Tick(double frameTime) {
  const double seconds = stepOf(frameTime);
  if (services_) services_->Tick(seconds);
  RefPos();
  // Without heeding stops, a hero that stops only drops its line; the view is not set back to the
  // logic position.
  followLogic(seconds, false);
  tickTalk(seconds);
}

void CGameHero::showState(LogicState state, bool killedByEjector) {
  if (state == OS_IDLE && !land().isOnWar()) {
    view().win();
  } else if (state == OS_ATTACK && services_ && services_->IsOnRest()) {
    view().rest();
    Node& figure = view().getSpriteNode();
    figure.setZ(figure.z() + kRestingLift);
  } else if (state == OS_DEAD) {
    RemoveHalo();
    view().die(m_oLogicObject.IsDieByRelive() ? DEAD_SELF_TOMB : DEAD_FAINT, killedByEjector);
  }
}

void CGameHero::AddHalo(std::string_view effect) {
  // An empty name, as for a halo type outside 1 to 3, leaves the slot free.
  if (m_nHaloEffId == kNoEffect && !effect.empty()) m_nHaloEffId = playHalo(effect);
}

void CGameHero::RemoveHalo() { releaseEffect(std::exchange(m_nHaloEffId, kNoEffect)); }

// The sleep and the shield are registered with the view as well, so that they go with it whoever releases it first.
void CGameHero::AddSleep() {
  if (m_nSleepEffId == kNoEffect) m_nSleepEffId = view().AddEffectToNode("hero_cure");
}

void CGameHero::RemoveSleep() { releaseEffect(std::exchange(m_nSleepEffId, kNoEffect)); }

void CGameHero::AddUnmatched() {
  if (m_nUnmatchEffId == kNoEffect) m_nUnmatchEffId = view().AddEffectToNode("Energy_shield");
}

void CGameHero::RemoveUnmatched() { releaseEffect(std::exchange(m_nUnmatchEffId, kNoEffect)); }

void CGameHero::AddRescue() { view().AddEffectToNode("effects_rescue"); }

void CGameHero::createHeroDlg() {
  const TalkLines& lines = config::talk();
  const UnitType type = GetServerData().armyConfig->type_id;
  if (!isHeroType(type)) return;
  // Without a line leftTime stays unset, so once the turn is due tickTalk asks again each tick.
  if (const auto line = figureTalkLine(land().isOnWar() ? lines.hero_atk : lines.hero_home, type)) {
    view().createNpcDlg(*line);
    talk_.leftTime = kTalkSeconds;
  }
}

void CGameHero::tickTalk(double seconds) {
  if (reportedState() == OS_DEAD) return endTalk();
  talk_.enterTime += seconds;
  if (!talk_.randomTime) {
    talk_.randomTime = global::homeData.isOther ? sharedRandom().between(5, 15) : sharedRandom().between(10, 30);
  }
  // With a randomTime of 12, a line starts at 12 and ends near 15. One touched off at 11 ends near
  // 14 and uses up that turn, since endTalk restarts the clock and a new time is drawn.
  const bool isOwnTurn = talk_.enterTime >= *talk_.randomTime;
  if (talk_.leftTime) {
    // A line of the hero's own turn ends at 0; one that a touch brought before the turn, only below it.
    *talk_.leftTime -= seconds;
    if (isOwnTurn ? *talk_.leftTime <= 0 : *talk_.leftTime < 0) endTalk();
  } else if (isOwnTurn) {
    createHeroDlg();
  }
}

void CGameHero::endTalk() {
  view().cleanNpcDlg();
  talk_ = {};
}

}  // namespace stockade
