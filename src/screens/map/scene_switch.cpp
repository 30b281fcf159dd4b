#include "screens/map/scene_switch.h"

#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/map/curtain.h"
#include "screens/map/first_picture.h"
#include "screens/map/map_scene.h"
#include "session/account/login.h"
#include "session/net/connection_events.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/view_model/army_buildings.h"
#include "widgets/bases/scenes.h"

namespace stockade {
namespace {

constexpr double kMaxWaitSeconds = 60;
constexpr double kEnterCheckSeconds = 1;
constexpr double kZoomOutSeconds = 0.3;
constexpr double kZoomInSeconds = 0.6;
constexpr double kLeastStartZoom = 0.05;
// Checks of the curtain that wait for the next scene's pages, at most, before it opens on them all the same.
constexpr int kMostChecksForPages = 3;

double zoomOutDepth() { return hasSmallScreen() ? 0.7 : 0.6; }
double zoomInDepth() { return hasSmallScreen() ? 1.2 : 0.9; }

struct SceneMaker {
  Ref<Node> operator()(VillageScene) const { return makeScreen(to::HomeScene{}); }
  Ref<Node> operator()(const std::shared_ptr<battleData>& battle) const { return makeScreen(to::BattleScene{battle}); }
  Ref<Node> operator()(const std::shared_ptr<replayData>& replay) const { return makeScreen(to::ReplayScene{replay}); }
};

ui_game_layer_base_t& showScene(const NextScene& next) {
  next.beforeBuilding();
  const Ref<Node> made = std::visit(SceneMaker{}, next.content);
  auto* scene = dynamic_cast<ui_game_layer_base_t*>(made.get());
  require(scene, "the next scene is no map scene");
  scene->becomeCurrent();
  next.afterShowing();
  return *scene;
}

}  // namespace

scene_switch_land_t::~scene_switch_land_t() {
  for (Timer* timer : {&moving_, &LandSwitchSizeFunc, &timeOutFunc, &checkOnEnterFunc_}) timer->cancel();
}

void scene_switch_land_t::landClose(std::function<void()> send) {
  if (isTimeOut) return;
  if (phase_ == Phase::Idle || phase_ == Phase::Opening) startClosing();
  next_.reset();
  nextAhead_.reset();
  checkOnEnterFunc_.cancel();
  timeOutFunc.cancel();
  timeOutFunc = engine().scheduler().after(kMaxWaitSeconds, [this] { timeOut(); });

  if (!send) return;
  if (phase_ == Phase::Closed) return send();
  sends_.push_back(std::move(send));
}

void scene_switch_land_t::startClosing() {
  stop();
  phase_ = Phase::Closing;
  engine().input().setEnabled(false);
  switchScene_ = curtain::switchScene();
  clouds_ = &curtain::close(nowSceneObj());
  moving_ = engine().scheduler().after(curtain::kCloseSeconds, [this] { closeEnd(); });

  auto* scene = dynamic_cast<ui_game_layer_base_t*>(&nowSceneObj());
  if (!scene || Listeners<MapCover>::current()) return;
  zoom(*scene, kBoard.center(), scene->getScale(), -zoomOutDepth(), kZoomOutSeconds);
  scene->land().StopNewAI();
}

void scene_switch_land_t::closeEnd() {
  phase_ = Phase::Closed;
  for (const auto& send : std::exchange(sends_, {})) {
    send();
    // A send may give the switch up and show a scene of its own, as the way home does to the login when no one has
    // logged in: the switch scene must not take that one's place.
    if (phase_ != Phase::Closed) return;
  }
  army_buildings::armyBuildingId.clear();
  army_buildings::soldiersBuildingId.clear();
  LandSwitchSizeFunc.cancel();
  clouds_.reset();  // They go with their scene.
  Node& waiting = *switchScene_;
  replaceScene(std::exchange(switchScene_, nullptr));
  engine().frames().releaseTextures();
  curtain::runDuck(waiting);
  if (next_) readNextAhead();
}

void scene_switch_land_t::readNextAhead() {
  nextAhead_ = engine().frames().readAhead(firstPicturePages(*next_));
  checksWaited_ = 0;
}

bool scene_switch_land_t::waitsForPages() {
  FrameCache& frames = engine().frames();
  const bool busy = (nextAhead_ && !nextAhead_->empty() && (frames.isReadingAhead() || frames.isSendingAhead())) ||
                    !engine().isDrawingPrepared();
  return busy && checksWaited_++ < kMostChecksForPages;
}

void scene_switch_land_t::landOpen(NextScene next) {
  if (isTimeOut) return;
  if (phase_ == Phase::Idle || phase_ == Phase::Opening) {
    stop();
    showScene(next);
    return;
  }
  // With the reply in hand the minute stops. On the way home the wait for the achievements would otherwise have no end:
  // it gets a minute of its own.
  timeOutFunc.cancel();
  if (global::toOwnHome) timeOutFunc = engine().scheduler().after(kMaxWaitSeconds, [this] { timeOut(); });
  next_ = std::move(next);
  if (phase_ == Phase::Closed) readNextAhead();
  if (!checkOnEnterFunc_)
    checkOnEnterFunc_ = engine().scheduler().every(kEnterCheckSeconds, [this] { checkOnEnter(); });
}

void scene_switch_land_t::checkOnEnter() {
  if (phase_ != Phase::Closed) return;
  if (waitsForPages()) return;
  if (global::toOwnHome && !std::exchange(global::isAchieveReady, false)) return;
  CloudOpen(*std::exchange(next_, std::nullopt));
}

void scene_switch_land_t::CloudOpen(NextScene next) {
  isTimeOut = false;
  stop();
  ui_game_layer_base_t& scene = showScene(next);
  // What was read ahead is on the card, and what was not yet is read as it is drawn.
  nextAhead_.reset();
  // What the new scene set off may have closed the curtain again.
  if (phase_ == Phase::Idle && &nowSceneObj() == &scene) startOpening(scene);
}

void scene_switch_land_t::startOpening(ui_game_layer_base_t& scene) {
  phase_ = Phase::Opening;
  engine().input().setEnabled(false);
  curtain::askForSheets();
  clouds_ = &curtain::open(scene);
  scene.land().StopNewAI();
  moving_ = engine().scheduler().after(curtain::kOpenSeconds, [this] {
    stop();
    curtain::cleanDuck();
    curtain::giveBackSheets();
  });

  const double start = scene.getScale() > zoomInDepth() ? scene.getScale() - zoomInDepth() : kLeastStartZoom;
  scene.zoomTo(kBoard.center(), start);
  const Point about = global::oGuideMoveMap ? scene.land().toWorld(*global::oGuideMoveMap) : kBoard.center();
  zoom(scene, about, start, zoomInDepth(), kZoomInSeconds);
}

void scene_switch_land_t::zoom(ui_game_layer_base_t& scene, Point about, double from, double by, double seconds) {
  LandSwitchSizeFunc = scene.everyFrame([=, this, &scene, elapsed = 0.0](double step) mutable {
    elapsed += step;
    // Held at the target: a step past it would be as long as the last frame, and the frames right after a switch may
    // stall while the new map draws its first pictures, which would leave the map far from its zoom, by chance.
    scene.zoomTo(about, from + by * std::min(elapsed / seconds, 1.0));
    if (elapsed > seconds) LandSwitchSizeFunc.cancel();
  });
}

void scene_switch_land_t::timeOut() {
  stop();
  isTimeOut = true;
  gamesvr::onGsLost(gamesvr::LossCause::kTimeOut);
}

// A switch that went on would take the connection dialog away with the scene that it is in.
void scene_switch_land_t::allowTouches() { stop(); }

void scene_switch_land_t::clearTimeOut() {
  stop();
  isTimeOut = false;
}

void scene_switch_land_t::stop() {
  if (phase_ == Phase::Opening && land_t::current()) land_t::current()->ExecuteNewAI();
  phase_ = Phase::Idle;
  for (Timer* timer : {&moving_, &LandSwitchSizeFunc, &timeOutFunc, &checkOnEnterFunc_}) timer->cancel();
  sends_.clear();
  switchScene_ = nullptr;
  next_.reset();
  clouds_.remove();
  engine().input().setEnabled(true);
}

}  // namespace stockade
