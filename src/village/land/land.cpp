/*
 * Builds the layers and helpers of one village map, runs its simulation and takes it down again. A
 * new map retires the one before it, subscribes itself and its views as listeners, and then starts
 * two timers: one for the simulation each frame, one for the second ticker. Stopping has two
 * stages: retire() ends the timers and subscriptions, and onCleanup() also marks the objects gone
 * and gives back the sheets. After retire() a map cannot be started again.
 */
#include "village/land/land.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/graphics/picture_marks.h"
#include "foundation/platform_facts.h"
#include "logic/battle/recorder.h"
#include "session/battle/battle_state.h"
#include "session/listeners/scenes.h"
#include "session/village/home.h"
#include "village/land/listeners.h"
#include "village/land/session_view.h"
#include "village/older/skill_layer.h"
#include "village/presentation/game_state_control.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr std::string_view kSheets[]{"ground/effect_send_army.plist", "ground/grass_shadow.plist",
                                     "ground/guard/guard.plist"};
// Read into the frame cache straight, uncounted: the map's views count their own requests for it.
constexpr std::string_view kSkillSheet = "otherImage/otherImage.plist";
constexpr std::string_view kGuideSheet = "ui/guide/new_guide.plist";
constexpr double kHeroChoiceDelay = 2;
constexpr int kHeroChoiceDialogue = 1017;

}  // namespace

land_t::land_t(VillageMode mode, const battleData* battle)
    : Node(kMapGrid.sizeInPoints()),
      mode_(mode),
      guardNode_(addLayer(-1)),
      grassNode_(addLayer()),
      backdropEnd_(add<BackdropEnd>()),
      figureShadowNode_(addLayer()),
      floorNode_(addLayer()),
      objsNode_(addLayer()),
      skyNode_(addLayer()),
      skillNode_(skyNode_.add<SkillLayer>()),
      infoNode_(addLayer()) {
  // Speech and bubbles stand above every building and figure of the map, and the HUD above them.
  setGathersLifted(true);
  // current() still names the earlier map here, because this one subscribes further down. Retiring
  // it first keeps two simulations from running at once.
  if (land_t* last = current()) last->retire();
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(sheet);
  engine().frames().loadSheet(g_res_prefix + std::string(kSkillSheet));

  // avatar() and village() go through control_, so it has to exist before ExecuteNewAI() asks for
  // the avatar.
  control_ = std::make_unique<CGameStateControl>(*this, mode, battle);
  sessionView_ = std::make_unique<SessionView>(*this);
  vipView_ = std::make_unique<VipView>(*this);
  listening_.push_back(Listeners<land_t>::add(*this));
  listening_.push_back(Listeners<VillageListener>::add(*sessionView_));
  listening_.push_back(Listeners<VipListener>::add(*vipView_));
  listening_.push_back(Listeners<EffectStage>::add(*control_));
  ExecuteNewAI();
}

// A map that was dropped without ever being removed lets its views go while all that they reach still exists.
land_t::~land_t() {
  // After a regular cleanup there is nothing left to do, and the sheets must not be given back
  // twice. Otherwise the children go here, while the members still exist; the base class would
  // drop them only after those.
  if (m_bIsCleanup) return;
  onCleanup();
  removeChildren();
}

land_t* land_t::current() { return Listeners<land_t>::current(); }

land_t* land_t::homeLand() {
  land_t* land = current();
  return land && land->isOwnHome() ? land : nullptr;
}

Node& land_t::addLayer(int z) { return add(make<Node>(size()), z); }

Point land_t::convertTouchToTilePos(Point world) const {
  const Point tile = tileAt(world);
  // A point at -2.5 becomes 0. The upper bound is the width itself, so a point on the far edge,
  // cut to a whole number, gives a column one past the last.
  return {std::clamp<double>(tile.x, 0, grids().width()), std::clamp<double>(tile.y, 0, grids().height())};
}

CLogicAvatar& land_t::avatar() const { return control_->avatar(); }

CLogicVillage& land_t::village() const { return avatar().GetVillage(); }

void land_t::ExecuteNewAI() {
  // A second call changes nothing while the timer runs, and a retired map stays stopped because
  // its avatar is marked removed. Only the frame timer is tested, so both timers must start and
  // stop together.
  if (m_oNewAITick || avatar().IsRemoved()) return;
  m_oNewAITick = everyFrame([this](double seconds) { control_->Update(seconds); });
  m_oSecondTicker = every(SecondTicker::kStepSeconds, [this] { avatar().GetSecTickMgr().Tick(); });
}

void land_t::StopNewAI() {
  m_oNewAITick.cancel();
  m_oSecondTicker.cancel();
}

void land_t::battleEndWithWin(const BattleEnding& ending) {
  const bool isArena = avatar().GetBattleRecorder().GetBattleMode() == BATTLE_MODE_ARENA;
  global::isReopenArenaLayer = isArena;
  // A battle that started but has neither a record nor a timeout counts as not fought. Outside the
  // arena it leads straight home, as does any battle without a listening scene.
  const bool wasFought = ending.started && (ending.recordStarted || ending.timedOut);
  BattleSceneListener* scene = Listeners<BattleSceneListener>::current();
  if (scene && (isArena || wasFought)) {
    scene->ShowBattleEnd(ending.won, ending.recordStarted);
  } else {
    global::toOwnHome = true;
    scenes::landClose(gamesvr::requestOwnVillage);
  }
}

void land_t::shouldShowHeroChoose(bool initial) {
  // The stage editor's map is in home mode too, but it is not the home scene's.
  HomeSceneListener* scene = isEditing() ? nullptr : Listeners<HomeSceneListener>::current();
  require(scene && isOwnHome(), "invalid shouldShowHeroChoose call way");
  // Set only after the check above, so a call that fails there does not use up the one showing.
  // The delayed and the dialogue path share this mark.
  if (std::exchange(m_bShowHeroChoose, true)) return;
  const auto choose = [] { showScreen(to::HeroSelection{}); };
  if (initial) {
    after(kHeroChoiceDelay, choose);
    return;
  }
  const std::string guide = g_res_prefix + std::string(kGuideSheet);
  resmng::loadPlistRes(guide);
  // The sheet is needed only for the dialogue and is released before the choice opens. The
  // callback holds its own copy of the name, as the local one is gone by then. A scene that keeps
  // the default showDialogue() calls it at once.
  scene->showDialogue(kHeroChoiceDialogue, Node::guard([guide, choose] {
                        resmng::unloadPlistRes(guide);
                        choose();
                      }));
}

// Can run twice for one map, first when a newer map replaces it and again at its own cleanup, so
// each step has to bear repeating.
void land_t::retire() {
  StopNewAI();
  avatar().GetSecTickMgr().CleanTicker();
  avatar().SetRemoved();
  listening_.clear();
}

void land_t::onCleanup() {
  retire();
  m_bIsCleanup = true;
  objects_.endAll();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(sheet);
}

}  // namespace stockade
