/*
 * Builds picture nodes at a wanted size and, for many of them, puts a caption in the middle. Plain
 * sprites are scaled, while 9-slices stretch inside a fixed border. The face gets its size before
 * its caption is added, because the caption's place is worked out once from that size and does not
 * follow later changes.
 */
#include "widgets/pictures/sprites.h"

#include <algorithm>
#include <map>
#include <string>

#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"
#include "widgets/layout/layout.h"
#include "widgets/text/labels.h"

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

// Each axis falls back by itself: a 40 by 20 frame asked for at {100, 0} becomes 100 by 20.
Ref<NineSlice> nineSlice(const Picture& picture, Size size, double cap) {
  const Size drawn = picture.size();
  return make<NineSlice>(picture, cap,
                         Size{size.width > 0 ? size.width : drawn.width, size.height > 0 ? size.height : drawn.height});
}

Ref<NineSlice> nineSlice(const Picture& picture, Size size) {
  constexpr double kWidestCap = 35;
  // One point less than half the shorter side leaves at least 2 points in the middle to stretch. A
  // 60 by 40 frame gets a border of 19, a 100 by 100 one is held to 35, and a frame under 2 points
  // gets 0 rather than a negative border.
  const double half = std::min(picture.size().width, picture.size().height) / 2;
  return nineSlice(picture, size, std::clamp(half - 1, 0.0, kWidestCap));
}

Ref<Node> captioned(Ref<Node> face, Ref<Label> caption) {
  constexpr double kUsableWidth = 0.88;
  // A face 200 wide leaves its caption 176, a margin of 12 at either end.
  caption->setMaxWidth(face->width() * kUsableWidth);
  face->setCascadeOpacity(true).add(std::move(caption), face->size().center());
  return face;
}

Ref<NineSlice> addCCScale9WithSpriteFrameName(const Picture& frame, double cap, Size size) {
  return nineSlice(frame, size, cap);
}

Ref<NineSlice> newCCScale9WithSpriteFrameName(const Picture& frame, Point cap, Size size, std::optional<Size> centre) {
  const Size drawn = frame.size();
  // A 40 by 40 frame with its corner at {15, 10} stretches a middle part of 10 by 20. Without
  // `centre`, the corner must stay under half the frame on both axes, or nothing is left to
  // stretch.
  const Size stretching = centre.value_or(Size{drawn.width - 2 * cap.x, drawn.height - 2 * cap.y});
  return make<NineSlice>(frame, Rect{cap.x, cap.y, stretching.width, stretching.height}, size);
}

Ref<NineSlice> addCCScale9Sprite(std::string_view image, double cap, Size size) {
  // Lives as long as the program and gains one entry for each new name. The transparent comparison
  // lets a view be looked up directly, so a string is built only on a miss.
  static std::map<std::string, Picture, std::less<>> known;
  auto found = known.find(image);
  if (found == known.end()) found = known.emplace(std::string(image), Picture(image)).first;
  return nineSlice(found->second, size, cap);
}

Ref<Sprite> addCCGraySpriteWithFrameName(const Picture& frame, Size size) { return stretched(frame, size); }

namespace {

// Takes the centre from the face's size at this moment, so call it once that size is final.
Label& addCaption(Node& face, Ref<Label> caption, int z = 0) {
  return face.add(std::move(caption), face.size().center(), anchor::kCenter, z);
}

}  // namespace

Ref<Sprite> createSpriteWithBackgroundAndTitle(const Picture& frame, std::string_view title,
                                               std::optional<CaptionStyle> style) {
  constexpr double kPlainSize = 20;
  require(!title.empty(), "invald strTitle in createSpriteWithBackgroundAndTitle");
  const Ref<Sprite> face = sprite(frame);
  // Without a style the caption is 20 points, not the 30 that a default CaptionStyle would give.
  addCaption(*face, style ? createLabel(title, style->size, style->color) : createLabel(title, kPlainSize));
  return face;
}

Ref<Sprite> createSpriteWithTitle(const Picture& frame, std::string_view title, double size, Color color, bool shadow) {
  const Ref<Sprite> face = sprite(frame);
  // The shadow is drawn as an outline in the theme's colour.
  addCaption(*face, addLabel(title, size, color, shadow ? std::optional(theme::kOutline) : std::nullopt));
  return face;
}

Ref<Sprite> createButtonNode(std::string_view image, std::string_view text, double size, Color color) {
  require(!text.empty(), "invald _str");
  const Ref<Sprite> face = sprite(image);
  addCaption(*face, createLabel(text, size, color));
  return face;
}

Ref<Sprite> createButtonAndLabelByFrameName(const Picture& frame, std::string_view text, double size, Color color,
                                            std::optional<Color> stroke) {
  require(!text.empty(), "invald _str");
  const Ref<Sprite> face = sprite(frame);
  addCaption(*face, addLabel(text, size, color, stroke));
  return face;
}

FaceWithCaption addSpriteAndLabel(const Picture& frame, std::string_view text, const CaptionStyle& style) {
  const Ref<Sprite> face = sprite(frame);
  Label& caption = addCaption(*face, addLabel(text, style.size, style.color, style.stroke));
  // The face holds the caption, so this plain pointer is good only while the face lives and keeps
  // it.
  return {face, &caption};
}

FaceWithCaption addSpriteAndLabel2(const Picture& frame, std::string_view text, Size size, const CaptionStyle& style) {
  constexpr double kCap = 15;
  const Ref<Sprite> face = nineSlice(frame, size, kCap);
  const std::optional<Color> stroke = style.stroke                 ? style.stroke
                                      : style.color == COLOR_WHITE ? std::optional(theme::kOutline)
                                                                   : std::nullopt;
  Label& caption = addCaption(*face, addLabel(text, style.size, style.color, stroke), 1);
  return {face, &caption};
}

GreyFace addCCGraySpriteAndLabel(const Picture& frame, Size size, std::string_view text, double fontSize, Color color) {
  const Size own = frame.size();
  const Size box{size.width > 0 ? size.width : own.width, size.height > 0 ? size.height : own.height};
  const auto holder = make<Node>(box);
  // Face and caption are siblings in the holder because the face is scaled on each axis by itself:
  // inside a 50 by 50 frame stretched to 100 by 50, letters would come out twice as wide.
  Sprite& face = holder->add(stretched(frame, box), box.center(), anchor::kCenter);
  Label* caption = text.empty() ? nullptr : &addCaption(*holder, createLabel(text, fontSize, color));
  return {holder, &face, caption};
}

double tools::getSpriteScaleForFitSize(const Node& sprite, Size box) {
  // The tighter axis decides: 200 by 100 in a box of 100 by 100 gives 0.5, so 100 by 50 is drawn.
  // A sprite smaller than the box gets a factor above 1.
  return std::min(box.width / sprite.width(), box.height / sprite.height());
}

Ref<Node> tools::packStretchSpriteToSize(Ref<Node> sprite, Size box) {
  sprite->fitInto(box);
  return boxed(std::move(sprite), box);
}

FrameRef tools::createFrameFromPng(const std::filesystem::path& file) { return engine().frames().readImage(file); }

}  // namespace stockade
