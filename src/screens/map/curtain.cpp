/*
 * Moves two clouds along the board's diagonal, in to the middle to close the view and outwards
 * past the corners to open it. The functions work on a scene or parent that the caller hands in
 * and keep no state of their own. The switch scene loads the sheets when it is made and gives the
 * clouds' and its own back at cleanup, but the duck's stays until cleanDuck is called.
 */
#include "screens/map/curtain.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade::curtain {
namespace {

constexpr int kCloudZ = 1;
constexpr double kCloudScale = 2.5;
constexpr double kOpenReach = 1.2;  // Of the way from the board's middle to its corner.

constexpr double kCaptionSize = 24;
constexpr Color kCaptionColor{137, 137, 137};

constexpr int kDuckFrames = 8;
constexpr int kDuckTexts = 4;
constexpr double kDuckStepSeconds = 0.1;

// Of the main resource root in every edition.
constexpr std::string_view kDuckSheet = "res/effects/ducks_running.plist";
constexpr std::string_view kSheets[]{"ui/loading/loading.plist", "ui/cloud/cloud.plist"};

// `from` and `to` say how far each cloud is from the middle: 1 is its corner of the board.
Node& slideClouds(Node& scene, double from, double to, double seconds) {
  Node& clouds = scene.add(make<Node>(), kCloudZ);
  for (const auto& [frame, side] : {std::pair{"cloud/cloud1.png", 1.0}, std::pair{"cloud/cloud2.png", -1.0}}) {
    // The sign puts the clouds on opposite sides. At a distance of 1 the first stands at twice the
    // middle, which is the far corner, and the second at the origin.
    const Point outwards = kBoard.center() * side;
    Node& cloud = clouds.add(sprite(frame), kBoard.center() + outwards * from).setScale(kCloudScale);
    cloud.run(moveTo(seconds, kBoard.center() + outwards * to));
  }
  return clouds;
}

// The frame number wraps after eight: step 7 gives ducks_running_007.png and step 8 gives
// ducks_running_000.png again.
std::string duckFrame(int step) { return fmt::format("ducks_running_{:03}.png", step % kDuckFrames); }
// The remainder is taken before the 1 is added, so the texts run from 1 to 4: step 3 gives text 4
// and step 4 gives text 1.
std::string duckText(int step) { return text(fmt::format("scene_switch_land_t_duck_run_{}", step % kDuckTexts + 1)); }

class SwitchScene final : public Scene {
 public:
  SwitchScene() {
    // Loaded without g_res_prefix, unlike the sheets in kSheets, and therefore unloaded by the
    // same bare path in cleanDuck.
    resmng::loadPlistRes(kDuckSheet);
    askForSheets();
    add(make<ColorRect>(COLOR_WHITE, kBoard));
  }

 private:
  // Behind the closed curtain the renderer gets ready for the next map's ways of drawing.
  void onEnter() override {
    Scene::onEnter();
    // The check keeps a second entry into the scene from starting another timer.
    if (!preparing_) preparing_ = everyFrame([] { engine().prepareDrawing(); });
  }
  void onCleanup() override {
    // Answers the askForSheets of the constructor.
    giveBackSheets();
    Scene::onCleanup();
  }

  Timer preparing_;
};

}  // namespace

Node& close(Node& scene) { return slideClouds(scene, 1, 0, kCloseSeconds); }

Node& open(Node& scene) { return slideClouds(scene, 0, kOpenReach, kOpenSeconds); }

void askForSheets() {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
}

void giveBackSheets() {
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
}

Ref<Node> switchScene() { return make<SwitchScene>(); }

void runDuck(Node& parent) {
  Sprite& duck = parent.add(sprite(duckFrame(0)), kBoard.center());
  Label& caption = parent.add(label(duckText(kDuckTexts - 1), kCaptionSize, kCaptionColor),
                              {kBoard.center().x, duck.bounds().y}, anchor::kTop);
  // The timer runs on the parent that also holds the duck and the caption, and it captures both by
  // reference. Neither may be removed while it still ticks. The step count lives in the lambda
  // itself, which is why that is mutable.
  parent.every(kDuckStepSeconds, [&duck, &caption, step = 0]() mutable {
    duck.setFrame(duckFrame(++step));
    caption.setText(duckText(step));
  });
}

void cleanDuck() { resmng::unloadPlistRes(kDuckSheet); }

}  // namespace stockade::curtain
