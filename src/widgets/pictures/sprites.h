// Pictures at a given size, and pictures with a caption.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

inline Ref<Sprite> sprite(Picture picture) { return make<Sprite>(std::move(picture)); }
// Scaled alike on both axes to fit a square, or a box.
Ref<Sprite> icon(Picture picture, double side);
Ref<Sprite> fitted(Picture picture, Size box);
// Scaled on each axis to fill the size.
Ref<Sprite> stretched(Picture picture, Size size);

// Keeps a border of `cap` points as it is drawn. A width or height of 0 is the frame's own.
Ref<NineSlice> nineSlice(const Picture& picture, Size size, double cap);
// The same with the widest border that the frame allows, which suits every frame of the kit.
Ref<NineSlice> nineSlice(const Picture& picture, Size size);

inline Size getArtOriginalSize(const Picture& picture) { return picture.size(); }

// Puts a caption in the middle of a face, shrinking it to the face's width, and returns the face.
Ref<Node> captioned(Ref<Node> face, Ref<Label> caption);

// The factory's makers of faces, under the names that screens know. A size of 0 is the frame's own. A 9-slice records
// no size under a key, nor an inset: bars known by a shared key would take one another's sizes, so that a bar updated
// after another was made under its key would be drawn at that other bar's width, a plain fault. Each bar keeps its own
// sizes instead (widgets/pictures/progress.h).
Ref<NineSlice> addCCScale9WithSpriteFrameName(const Picture& frame, double cap, Size size = {});
// With its own border on each side: `cap` is the top left corner of the part that stretches, which is `centre` large,
// or else as large as the frame less twice the corner.
Ref<NineSlice> newCCScale9WithSpriteFrameName(const Picture& frame, Point cap, Size size,
                                              std::optional<Size> centre = {});
// Of a picture that is not in a sheet, such as a loose image file: its size is found once and then remembered.
Ref<NineSlice> addCCScale9Sprite(std::string_view image, double cap, Size size);
Ref<Sprite> addCCGraySpriteWithFrameName(const Picture& frame, Size size);

// A caption's look; white is outlined unless `stroke` says otherwise.
struct CaptionStyle {
  double size = 30;
  Color color = COLOR_WHITE;
  std::optional<Color> stroke;
};
struct FaceWithCaption {
  Ref<Sprite> face;
  Label* caption;
};
// Each requires a caption.
Ref<Sprite> createSpriteWithBackgroundAndTitle(const Picture& frame, std::string_view title,
                                               std::optional<CaptionStyle> style = {});
Ref<Sprite> createSpriteWithTitle(const Picture& frame, std::string_view title, double size, Color color, bool shadow);
Ref<Sprite> createButtonNode(std::string_view image, std::string_view text, double size, Color color);
Ref<Sprite> createButtonAndLabelByFrameName(const Picture& frame, std::string_view text, double size, Color color,
                                            std::optional<Color> stroke = {});
FaceWithCaption addSpriteAndLabel(const Picture& frame, std::string_view text, const CaptionStyle& style = {});
// Stretched with a border of 15; a white caption without a stroke colour is outlined, any other is plain.
FaceWithCaption addSpriteAndLabel2(const Picture& frame, std::string_view text, Size size = {},
                                   const CaptionStyle& style = {});
struct GreyFace {
  Ref<Node> node;
  Sprite* face;
  Label* caption;  // Null without a text.
};
// The face fills a node of `size`, by default the frame's own size.
GreyFace addCCGraySpriteAndLabel(const Picture& frame, Size size = {}, std::string_view text = {}, double fontSize = 18,
                                 Color color = COLOR_BLACK);

namespace tools {

double getSpriteScaleForFitSize(const Node& sprite, Size box);
// An empty node of the box's size around the sprite, which is scaled to fit it.
Ref<Node> packStretchSpriteToSize(Ref<Node> sprite, Size box);
// An image file from outside the resources, such as a photo. Null when it cannot be read.
// The picture is read afresh on every call and kept in no cache: a photo is downloaded again under the same file name
// when its owner's version moves on, and a texture cached by that name would go on showing the old face until the
// next curtain emptied the cache.
FrameRef createFrameFromPng(const std::filesystem::path& file);

}  // namespace tools
}  // namespace stockade
