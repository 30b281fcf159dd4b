#include "screens/map/curtain.h"

#include <fmt/format.h>

#include "engine/engine.h"
#include "widgets/kit.h"

namespace stockade::curtain {
namespace {

constexpr int kCloudZ = 1;
constexpr double kCloudScale = 2.5;
constexpr double kOpenReach = 1.2;  // Of the way from the board's middle to its corner.

// Behind the clouds, should their edges part a little.
constexpr Color kSky{150, 200, 240};
constexpr double kDuckScale = 1.5;
constexpr double kDuckLift = 20;
constexpr double kCaptionSize = 26;
constexpr Size kCaptionMargin{48, 14};
constexpr double kCaptionGap = 6;

constexpr int kDuckFrames = 8;
constexpr int kDuckTexts = 4;
constexpr double kDuckStepSeconds = 0.1;

// `from` and `to` say how far each cloud is from the middle: 1 is its corner of the board.
Node& slideClouds(Node& scene, double from, double to, double seconds) {
  Node& clouds = scene.add(make<Node>(), kCloudZ);
  for (const auto& [frame, side] : {std::pair{"cloud/cloud1.png", 1.0}, std::pair{"cloud/cloud2.png", -1.0}}) {
    const Point outwards = kBoard.center() * side;
    Node& cloud = clouds.add(sprite(frame), kBoard.center() + outwards * from).setScale(kCloudScale);
    cloud.run(moveTo(seconds, kBoard.center() + outwards * to));
  }
  return clouds;
}

std::string duckFrame(int step) { return fmt::format("ducks_running_{:03}.png", step % kDuckFrames); }
std::string duckText(int step) { return text(fmt::format("scene_switch_land_t_duck_run_{}", step % kDuckTexts + 1)); }

}  // namespace

Node& close(Node& scene) { return slideClouds(scene, 1, 0, kCloseSeconds); }

Node& open(Node& scene) { return slideClouds(scene, 0, kOpenReach, kOpenSeconds); }

Ref<Node> waitingScene() {
  const auto scene = make<Scene>();
  // The clouds stay where they met, so that the curtain stands closed while the next map is on its way.
  scene->add(make<ColorRect>(kSky, kBoard));
  for (const char* frame : {"cloud/cloud1.png", "cloud/cloud2.png"}) {
    scene->add(sprite(frame), kBoard.center()).setScale(kCloudScale);
  }
  Sprite& duck = scene->add(sprite(duckFrame(0)), kBoard.center() + Point{0, kDuckLift});
  duck.setScale(kDuckScale);
  const Ref<Label> caption = label(duckText(kDuckTexts - 1), kCaptionSize, COLOR_WHITE);
  const Size plate{caption->width() + kCaptionMargin.width, caption->height() + kCaptionMargin.height};
  Node& board = scene->add(darkPlate(plate), {kBoard.center().x, duck.bounds().y - kCaptionGap}, anchor::kTop);
  // Anchored at the left of its longest text, the word stands still while its dots come and go.
  Label& shown = board.add(caption, {kCaptionMargin.width / 2, board.height() / 2}, anchor::kLeft);
  // Behind the curtain the renderer gets ready for the next map's ways of drawing.
  scene->everyFrame([] { engine().prepareDrawing(); });
  scene->every(kDuckStepSeconds, [&duck, &shown, step = 0]() mutable {
    duck.setFrame(duckFrame(++step));
    shown.setText(duckText(step));
  });
  return scene;
}

}  // namespace stockade::curtain
