/*
 * Runs the game in fixed steps and ties the scene, the timers, the window and the caches together.
 * `run` takes input, steps once or several times to catch up, and draws at most once per round. A
 * scene given to `replaceScene` waits in `nextScene_` until the timers of a step are done, so the
 * running scene is not swapped while its own code runs there. Each picture is painted into one
 * reused canvas, which the window then draws.
 */
#include "engine/engine.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/device/desktop_services.h"
#include "engine/device/event_pump.h"
#include "engine/device/game_window.h"
#include "engine/device/sdl_handle.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/texture.h"
#include "engine/text/fonts.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// A slow machine steps up to this many frames for each that it draws; beyond that the game slows down.
constexpr int kMostStepsPerDraw = 4;
// Of a frame that prepares the renderer for ways of drawing, in which a software renderer compiles about one.
constexpr double kWarmUpMilliseconds = 15;

Engine* current = nullptr;

}  // namespace

Engine& engine() {
  require(current, "there is no engine");
  return *current;
}

bool hasEngine() { return current != nullptr; }

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      roots_(options_.resourceRoots),
      canvas_(std::make_unique<Canvas>()),
      services_(std::make_unique<DesktopServices>(options_.offScreen)),
      frames_(roots_, !options_.offScreen),
      audio_(roots_, !options_.offScreen),
      scene_(make<Scene>()) {
  require(!current, "there is an engine already");
  fonts_ = std::make_unique<Fonts>(roots_, frames_);
  if (!options_.offScreen) window();
  // Has to come before the scene enters, whose nodes reach the services through `engine()`. The
  // members built above cannot use it yet.
  current = this;
  scene_->enter();
}

// `current` is reset last, so `engine()` still answers while scenes clean up and nodes are freed.
// The second clearing and collecting takes whatever the first collecting scheduled or let go.
Engine::~Engine() {
  scene_->exit();
  scene_->cleanUp();
  while (const Ref<Node> waiting = std::exchange(nextScene_, {})) waiting->cleanUp();
  input_.cancelTouches();
  scheduler_.clear();
  scene_ = {};
  Counted::collect();
  scheduler_.clear();
  Counted::collect();
  current = nullptr;
}

void Engine::replaceScene(Ref<Node> scene) {
  require(scene && !scene->parent(), "a scene must be a node without a parent");
  // Asking for the running scene cancels a change that is waiting. Asking twice for the same scene
  // must not clean it up, hence the check below.
  const Ref<Node> superseded = std::exchange(nextScene_, scene == scene_ ? nullptr : scene);
  if (superseded && superseded != scene) superseded->cleanUp();
}

void Engine::changeScene() {
  if (!nextScene_) return;
  input_.cancelTouches();
  scene_->exit();
  scene_->cleanUp();
  // The old scene's hooks may have asked for yet another.
  scene_ = nextScene_ ? std::exchange(nextScene_, {}) : Ref<Node>(make<Scene>());
  scene_->revive();
  scene_->enter();
  sceneDrawn_ = false;
}

void Engine::step() {
  ++frameCount_;
  scheduler_.advance(kFrameSeconds);
  changeScene();
  Counted::collect();
}

void Engine::run(const std::function<void()>& betweenFrames) {
  using Steady = std::chrono::steady_clock;
  const auto frame = std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(kFrameSeconds));
  EventPump events(window(), input_);
  auto due = Steady::now();
  for (quitting_ = false; !quitting_ && events.pump();) {
    int steps = 0;
    do {
      if (betweenFrames) guarded(betweenFrames);
      step();
      // At 30 frames a second, a loop that is 70 ms late steps until `due` has moved by 33, 67 and
      // then 100 ms: three steps, then one picture.
      due += frame;
    } while (++steps < kMostStepsPerDraw && due <= Steady::now() && !quitting_);
    // Lateness that the steps did not make up is forgotten here, or it would pile up and keep
    // later rounds at the full number of steps.
    due = std::max(due, Steady::now());
    if (!events.minimized()) guarded([this] { draw(); });
    std::this_thread::sleep_until(due);
  }
}

Size Engine::boardPixels() const { return window_ ? window_->boardPixels().size() : kBoard; }

void Engine::paint(Canvas& canvas) {
  ++paintCount_;
  fonts_->trim();
  scene_->render(canvas, canvas.begin(boardPixels()), COLOR_WHITE);
  // `begin` leaves nothing out after a missed cover, so one repeat is enough. `paintCount_` goes
  // up once for both passes.
  if (canvas.missedCover()) scene_->render(canvas, canvas.begin(boardPixels()), COLOR_WHITE);
}

void Engine::render(double warmUpMilliseconds) {
  // Opened before painting, because `boardPixels` answers `kBoard` as long as there is no window.
  GameWindow& target = window();
  paint(*canvas_);
  target.draw(*canvas_, warmUpMilliseconds);
}

void Engine::draw() {
  drawnAt_ = frameCount_;
  const bool firstPicture = !std::exchange(sceneDrawn_, true);
  // The request is used up even by a scene's first picture, which then goes without preparing.
  const bool prepares = std::exchange(preparesDrawing_, false) && !firstPicture;
  render(prepares ? kWarmUpMilliseconds : 0);
  window_->present();
  // One page a frame, after the picture: on software rendering a large upload costs a frame tens of milliseconds.
  if (Texture* page = frames_.nextToSend()) window_->upload(*page);
}

Image Engine::shot() {
  render();
  return window_->readBoard();
}

// A picture drawn at frame 100 counts up to frame 104, as `run` may take that many steps between
// two pictures.
bool Engine::isDrawn() const { return window_ && frameCount_ <= drawnAt_ + kMostStepsPerDraw; }

bool Engine::isDrawingPrepared() const { return !isDrawn() || window_->hasTriedEveryWay(); }

void Engine::setResourceRoots(std::vector<std::filesystem::path> folders) {
  roots_ = ResourceRoots(std::move(folders));
  frames_.clear();
  audio_.forgetFiles();
}

GameWindow& Engine::window() {
  if (!window_) window_ = std::make_unique<GameWindow>(options_.title, options_.windowSize, options_.offScreen);
  return *window_;
}

std::string Engine::clipboardText() const {
  if (options_.offScreen) return clipboard_;
  const SdlHandle<char, SDL_free> text(SDL_GetClipboardText());
  return text ? text.get() : "";
}

void Engine::setClipboardText(const std::string& text) {
  clipboard_ = text;
  if (!options_.offScreen) SDL_SetClipboardText(text.c_str());
}

double Engine::jitter(double least, double most) {
  // The unsigned state wraps at 2^32, so the division below gives a share from 0 to just under 1.
  // From the initial state of 1, the first call with 0 and 10 returns about 2.36.
  jitterState_ = jitterState_ * 1664525 + 1013904223;
  return least + (most - least) * jitterState_ / 4294967296.0;
}

}  // namespace stockade
