#include "widgets/pictures/sprites.h"

#include <algorithm>

#include "engine/engine.h"
#include "widgets/layout/layout.h"

namespace stockade {

Ref<Sprite> icon(Picture picture, double side) { return fitted(std::move(picture), {side, side}); }

Ref<Sprite> fitted(Picture picture, Size box) {
  const auto shown = sprite(std::move(picture));
  shown->fitInto(box);
  return shown;
}

Ref<Sprite> stretched(Picture picture, Size size) {
  const auto shown = sprite(std::move(picture));
  shown->stretchTo(size);
  return shown;
}

Ref<NineSlice> nineSlice(const Picture& picture, Size size, double cap) {
  const Size drawn = picture.size();
  return make<NineSlice>(picture, cap,
                         Size{size.width > 0 ? size.width : drawn.width, size.height > 0 ? size.height : drawn.height});
}

Ref<NineSlice> nineSlice(const Picture& picture, Size size) {
  constexpr double kWidestCap = 35;
  const double half = std::min(picture.size().width, picture.size().height) / 2;
  return nineSlice(picture, size, std::clamp(half - 1, 0.0, kWidestCap));
}

Ref<Node> captioned(Ref<Node> face, Ref<Label> caption) {
  constexpr double kUsableWidth = 0.88;
  caption->setMaxWidth(face->width() * kUsableWidth);
  face->setCascadeOpacity(true).add(std::move(caption), face->size().center());
  return face;
}

double tools::getSpriteScaleForFitSize(const Node& sprite, Size box) {
  return std::min(box.width / sprite.width(), box.height / sprite.height());
}

Ref<Node> tools::packStretchSpriteToSize(Ref<Node> sprite, Size box) {
  sprite->fitInto(box);
  return boxed(std::move(sprite), box);
}

FrameRef tools::createFrameFromPng(const std::filesystem::path& file) { return engine().frames().readImage(file); }

}  // namespace stockade
