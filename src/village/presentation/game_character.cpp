#include "village/presentation/game_character.h"

#include "config/tables/chatter.h"
#include "config/tables/heroes.h"
#include "foundation/time/clock.h"
#include "logic/components/hitpoints.h"
#include "logic/components/movement.h"
#include "logic/objects/building.h"
#include "session/listeners/tutorial.h"
#include "village/ai/villager_ai.h"
#include "village/land/land.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/vm_move_npc.h"

namespace stockade {
namespace {

// Seconds from the start of a talk window to the end of its bubble, and to the next window.
constexpr int kTalkSeconds = 3;
constexpr int kWindowSeconds = 4;

}  // namespace

CGameCharacter::CGameCharacter(obj_t& obj) : CGameFigure(obj, {.onTheWay = obj.ai() ? 2.0 : 1.0}) {
  view().whenReleased(lifetime_.guard([this] { OnVMRelease(); }));
}

void CGameCharacter::CreateLogicObject(const ArmyRow& row, UnitRecord record) {
  SetLogicObject(land().avatar().createCharacter(row, std::move(record)));
}

void CGameCharacter::SetLogicObject(CLogicCharacter& logic) {
  require(!m_oLogicObject, "the character {} has a logic object already", GetId());
  m_oLogicObject = &logic;
  logic.SetObjectStateListener(this);
  if (const auto* hitpoints = logic.GetComponent<CLogicHitpointComponent>()) {
    view().setHp(hitpoints->GetMaxHp(), hitpoints->GetHp());
  }
  // One that the simulation has made is placed already, and may be shot at before it has moved.
  RefPos();
  if (!IsNeedTick()) m_oTick = view().getSpriteNode().everyFrame([this](double frameTime) { Tick(frameTime); });
}

void CGameCharacter::SetNoTomb() {
  view().SetNoTomb();
  if (m_oLogicObject) m_oLogicObject->SetNoTomb();
}

bool CGameCharacter::IsNeedTick() const { return !land().isOnWar(); }

// The logic object stays in the simulation, which may still tell it of blows and of buffs that end; once nothing shows
// it, nobody hears them, and a look-up of its presentation finds none.
void CGameCharacter::Release() {
  if (IsExpired()) return;
  if (m_oLogicObject && m_oLogicObject->GetObjectStateListener() == this)
    m_oLogicObject->SetObjectStateListener(nullptr);
  m_oLogicObject = nullptr;
  m_oTick.cancel();
  SetExpired();
}

void CGameCharacter::Tick(double frameTime) {
  const double seconds = stepOf(frameTime);
  tickTalk(seconds);
  if (m_oLogicObject) {
    followLogic(seconds, true);
    // Every frame, whatever the logic does: shots aim at where the logic object stands, which only it moves.
    RefPos();
  } else if (auto* ai = obj().aiAs<VillagerAi>()) {
    TickLogicGraphics(*ai, seconds);
  }
}

void CGameCharacter::showState(LogicState state, bool killedByEjector) {
  if (state != OS_DEAD) return;
  view().die(DEAD_TOMB, killedByEjector, graveOfFlyer());
  guide::GatherAchieve(GUIDE_OBJ_DIE, obj().armyConfig->type_id, 1);
}

// A flyer that falls on a building is buried beside it.
std::optional<Point> CGameCharacter::graveOfFlyer() const {
  if (!IsFly() || !view().lastTile()) return std::nullopt;
  const auto below = land().village().QueryGridGameObjects(cellAt(*view().lastTile() + Point{0.5, 0.5}));
  for (CLogicGameObject* object : below.value_or(std::vector<CLogicGameObject*>{})) {
    const CGameObject* shown = object->asBuilding() ? presentationOf(*object) : nullptr;
    if (shown) return shown->obj().getRandomFreeTile();
  }
  return std::nullopt;
}

void CGameCharacter::OnGetHaloEffect(int haloConfigId) {
  const HaloRow* halo = config::halo_config().find(haloConfigId);
  const std::string_view effect = halo ? hero_effect_halos(halo->type) : "";
  if (effect.empty() || !m_tHalos.insert(haloConfigId).second) return;
  if (CGraphicObj* playing = GetAvatar().GetGraphicObjectManager().Get(playHalo(effect))) playing->SetLoopTime(1);
}

// Any call into the AI may take the figure off the map.
void CGameCharacter::TickLogicGraphics(VillagerAi& ai, double seconds) {
  if (std::exchange(ai.isFindingTarget_, false)) {
    ai.findTarget();
    HandleStopMove();
  }
  if (std::exchange(ai.isFindingHome_, false)) HandleStopMove();
  ai.step(seconds);
  if (obj().isGone()) return;

  if (m_oPath) {
    walkOn(seconds);
  } else if (ai.state_ == STATE_MOVING) {
    GraphicMoveTo(ai.destinationPoint_);
  }
}

void CGameCharacter::GraphicMoveTo(Point goal) {
  HandleStopMove();
  const Point start = GetVMPosition();
  if (!isSamePlace(start, goal)) m_oPath = land().village().CreatePath(start, goal, PF_ASTARNEARBY, MOVEBLOCK, false);
  if (!m_oPath) tellWalkEnded();
}

void CGameCharacter::HandleStopMove() {
  if (!std::exchange(m_oPath, std::nullopt)) return;
  // The view's stop puts the figure back on the ground, which ends a jump there; so the jump ends here too. A lift kept
  // would have the next walk begin in the air above the spot where the figure was seen to land, and sink from there.
  walk_.end();
  view().stop();
}

void CGameCharacter::walkOn(double seconds) {
  for (double budget = obj().armyConfig->speed * seconds; budget > 0;) {
    if (!walk_.hasLine()) {
      const auto line = m_oPath->GetLine();
      if (!line) {
        if (tellWalkEnded()) Release();
        return;
      }
      walk_.begin(*line, true, seconds);
    }
    SetVMPosition(walk_.advance(budget, true, seconds));
  }
}

bool CGameCharacter::tellWalkEnded() {
  HandleStopMove();
  auto* ai = obj().aiAs<VillagerAi>();
  return ai && !obj().isGone() && ai->doWithMoveEnd();
}

// The view lays out its bar for the kind of unit when it makes it, lowered for a wall breaker, so a frame has no bar to
// move.
void CGameCharacter::tickTalk(double seconds) {
  view().showVillagerDlg(seconds);

  const std::int64_t now = gameClock().now();
  // A line goes when the fourth second of the window it was said in begins, whichever window is open by then. Were it
  // to wait for the fourth second of the open one, a frame that comes late, after a stall or a replay's skip past the
  // window's end, would open the next window first, and the line would stand through that window's wait of 5 to 10
  // seconds and its 3 more, beside the line of the troop whose turn that window is: two troops would talk at once.
  if (talksUntil_ && now >= *talksUntil_) {
    talksUntil_.reset();
    view().cleanNpcDlg();
  }
  TalkWindow& window = GetAvatar().talkWindow();
  const std::int64_t opened = window.GetDlgRandomTime();
  if (window.GetDlgLeftTalk() > 0 && now > opened && now < opened + kTalkSeconds) {
    window.SetDlgLeftTalk(window.GetDlgLeftTalk() - 1);
    talksUntil_ = opened + kTalkSeconds;
    createNpcDlg();
  } else if (now >= opened + kWindowSeconds) {
    window.SetDlgRandomTime();
  }
}

void CGameCharacter::createNpcDlg() {
  const TalkLines& talk = config::talk();
  const UnitType type = obj().armyConfig->type_id;
  const bool atWar = land().isOnWar();
  if (const auto& faces = talk.duck_sprite_path; atWar && type == ARMY_WALLBREAKER && !faces.empty()) {
    view().createDuckDlg(faces.begin()[sharedRandom().between(0, static_cast<int>(faces.size()) - 1)]);
  }
  if (!talk.army_home.contains(type)) return;
  if (const auto line = figureTalkLine(atWar ? talk.army_atk : talk.army_home, type)) view().createNpcDlg(*line);
}

}  // namespace stockade
