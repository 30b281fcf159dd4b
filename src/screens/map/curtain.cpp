#include "screens/map/curtain.h"

#include <fmt/format.h>

#include "widgets/kit.h"

namespace stockade::curtain {
namespace {

constexpr int kCloudZ = 1;
constexpr double kCloudScale = 2.5;
constexpr double kOpenReach = 1.2;  // Of the way from the board's middle to its corner.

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
  scene->add(make<ColorRect>(COLOR_WHITE, kBoard));
  Sprite& duck = scene->add(sprite(duckFrame(0)), kBoard.center());
  Label& caption = scene->add(inkLabel(duckText(kDuckTexts - 1), 24, Color{137, 137, 137}));
  // Anchored at the left of its longest text, the word stands still while its dots come and go.
  caption.setAnchor(anchor::kTopLeft).setPosition(duck.x() - caption.width() / 2, duck.bounds().y);
  scene->every(kDuckStepSeconds, [&duck, &caption, step = 0]() mutable {
    duck.setFrame(duckFrame(++step));
    caption.setText(duckText(step));
  });
  return scene;
}

}  // namespace stockade::curtain
