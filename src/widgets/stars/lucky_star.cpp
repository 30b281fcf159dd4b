#include "widgets/stars/lucky_star.h"

#include <cmath>

#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr int kLastFrame = 20;
constexpr double kSecondsPerFrame = 0.1;
constexpr Size kBox{250, 120};

constexpr Color kLuckyColors[] = {{170, 170, 170}, {255, 0, 240}, COLOR_GREEN, {0, 174, 255},
                                  {255, 0, 240},   {255, 185, 0}, {255, 0, 0}};

}  // namespace

Color luckyColor(int quality) {
  if (quality < 0 || quality >= std::ssize(kLuckyColors)) return COLOR_WHITE;
  return kLuckyColors[quality];
}

Animation luckyStarFrames(std::string_view icon) {
  const std::string_view prefix = icon.substr(0, icon.find('.'));
  Animation loop{.secondsPerFrame = kSecondsPerFrame};
  for (int index = 0; index <= kLastFrame; ++index) {
    FrameRef frame = engine().frames().find(formatText("%s_%03d.png", prefix, index));
    if (!frame) break;
    loop.frames.push_back(std::move(frame));
  }
  return loop;
}

Ref<Sprite> createAniByIcon(std::string_view icon) {
  Animation loop = luckyStarFrames(icon);
  if (loop.frames.empty()) return make<Sprite>();
  Ref<Sprite> star = make<Sprite>(Picture(loop.frames.front()));
  star->run(forever(animate(std::move(loop))));
  return star;
}

std::string starEffectCaption(int effectType) {
  static constexpr std::string_view kCaptions[] = {"ui_hero_attribute_damageValue", "ui_hero_attribute_defenseValue",
                                                   "ui_hero_attribute_healthPoint", "ui_hero_attribute_damageSpeed",
                                                   "ui_hero_attribute_moveSpeed"};
  if (effectType < 1 || effectType > std::ssize(kCaptions)) return {};
  return text(kCaptions[effectType - 1]);
}

Ref<Node> starInfoBox(const StarRow& row, const playerStar& star) {
  const Ref<Node> box = make<Node>(kBox, anchor::kCenter);
  box->add(nineSlice("more_equipmentbg.png", kBox), kBox.center());
  const Nodes lines{label(row.name + " " + text("ui_moreInfo_lv", row.lv), 20, luckyColor(row.color), kBox.width - 20),
                    label(row.effect ? formatText("%s: +%.0f%%", starEffectCaption(row.effect->effectType),
                                                  std::abs(row.effect->effectRatio) * 100)
                                     : std::string(),
                          18, COLOR_WHITE, kBox.width - 20),
                    label(text("ui_moreInfo_Exp") + std::to_string(star.Exp) + "/" + std::to_string(star.AccExp), 18,
                          COLOR_WHITE, kBox.width - 20)};
  box->add(column(lines, 8), kBox.center());
  return box;
}

}  // namespace stockade
