/*
 * Builds the level banner from a sprite sheet and hangs all that is timed on it: its own frames,
 * the shrinking number and the rockets' delays. The banner's end thus closes the show and gives
 * the sheet back. The fireworks themselves go to the scene, not to the banner.
 */
#include "screens/hud/shows/level_up_show.h"

#include <fmt/format.h>

#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "widgets/animation/animations.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr int kFireworksZ = 1000;
constexpr int kFireworkKinds = 3;
constexpr std::string_view kBannerSheet = "effects/effect_upgrade_words.plist";

struct Rocket {
  double delay;
  Point at;  // From the middle of the board, in steps of kRocketStep.
};

constexpr Size kRocketStep{0.15 * kBoard.width, 0.1 * kBoard.height};
constexpr Rocket kRockets[] = {{0, {-2, 1}},  {0, {2, 1}},     {0.3, {-1, 2}},
                               {0.3, {1, 2}}, {0.8, {0, 2.5}}, {0.8, {0, 1.5}}};

Action bannerFrames(int first, int last) {
  return animate(ani_factory_t::framesWhilePresent("effect_upgrade_words_%04d.png", first, last, 0.2));
}

Ref<Node> largeDigits(int number) {
  Nodes digits;
  for (const int digit : tools::splitNumToTable(number))
    digits.push_back(sprite(fmt::format("tips_num/num_{}.png", digit)));
  return row(digits, 0);
}

}  // namespace

void showFire(Node& scene, int number, Point at) {
  // The effects' names count from 1: number 3 gives effect_fireworks1 again, and 5 gives
  // effect_fireworks3.
  playEffect(fmt::format("effect_fireworks{}", number % kFireworkKinds + 1), &scene, at, kFireworksZ);
}

Node& playLevelUp(Node& scene, int level, std::function<void()> done) {
  const std::string sheet = g_res_prefix + std::string(kBannerSheet);
  resmng::loadPlistRes(sheet);
  Sprite& banner = scene.add(sprite("effect_upgrade_words_0000.png"), kBoard.center());
  banner.on(NodeEvent::Cleanup, [sheet] { resmng::unloadPlistRes(sheet); });
  // The banner goes before done runs, because Announcements starts no held level while its weak
  // reference still finds a banner.
  banner.run(sequence(bannerFrames(0, 8), delay(0.38), bannerFrames(9, 10), removeSelf(), call(std::move(done))));
  banner.add(largeDigits(level), banner.size().center())
      .setScale(2)
      .run(together(moveTo(1, banner.size().at(0.65, 0.55)), scaleTo(1, 1)));

  int number = 0;
  for (const Rocket& rocket : kRockets) {
    // A rocket at {-2, 1} stands 0.3 of the board's width left of the middle and 0.1 of its height
    // above it.
    const Point at = kBoard.center() + kRocketStep.at(rocket.at.x, rocket.at.y);
    // The kind is taken as the action is built, so it follows the table's order and not the
    // delays.
    banner.run(sequence(delay(rocket.delay), call([&scene, at, kind = number++] { showFire(scene, kind, at); })));
  }
  return banner;
}

}  // namespace stockade
