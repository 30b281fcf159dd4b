// Pictures at a given size, and pictures with a caption.
#pragma once

#include <filesystem>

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

namespace tools {

double getSpriteScaleForFitSize(const Node& sprite, Size box);
// An empty node of the box's size around the sprite, which is scaled to fit it.
Ref<Node> packStretchSpriteToSize(Ref<Node> sprite, Size box);
// An image file from outside the resources, such as a photo. Null when it cannot be read.
FrameRef createFrameFromPng(const std::filesystem::path& file);

}  // namespace tools
}  // namespace stockade
