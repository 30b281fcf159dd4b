// The nodes that show a picture or a plain colour.
#pragma once

#include "engine/graphics/sprite_frame.h"
#include "engine/scene/node.h"

namespace stockade {

// Shows one frame, and has its untrimmed size. Without a frame it shows nothing.
class Sprite : public Node {
 public:
  explicit Sprite(Picture picture = {});

  const FrameRef& frame() const { return frame_; }
  Sprite& setFrame(Picture picture);

  // Mirrors the picture inside the node's size; children and anchor stay as they are.
  bool flippedX() const { return flipX_; }
  bool flippedY() const { return flipY_; }
  Sprite& setFlipX(bool flipped);
  Sprite& setFlipY(bool flipped);
  bool grey() const { return grey_; }
  Sprite& setGrey(bool grey);
  Sprite& setBlend(Blend blend);
  // Draws only the diamond between the middles of the picture's edges, for a tile of isometric ground whose corners are
  // clear: the software renderer blends every pixel of a quad, clear or not, and the map lays hundreds of them.
  Sprite& setDiamond(bool diamond) {
    diamond_ = diamond;
    return *this;
  }

 protected:
  void draw(Canvas& canvas) override;
  bool paintsAt(Point local) const override { return frame_ && localBounds().contains(local); }
  Blend blend() const { return blend_; }
  // Mirrors the pen within `drawn` as the flips ask, and returns the frame to draw: the grey copy of its own while
  // grey. Null without a frame.
  const SpriteFrame* prepare(Canvas& canvas, Size drawn) const;

 private:
  FrameRef frame_;
  mutable FrameRef greyOf_;  // The frame that `greyFrame_` copies.
  mutable FrameRef greyFrame_;
  bool flipX_ = false;
  bool flipY_ = false;
  bool grey_ = false;
  bool diamond_ = false;
  Blend blend_ = Blend::Normal;
};

// Stretches a frame to its size while the border around `center` stays as drawn. Below the border's own size, the
// border shrinks.
class NineSlice : public Sprite {
 public:
  // `center` is in points from the frame's top left. The node starts at the frame's size unless given another.
  NineSlice(Picture picture, Rect center, Size size = {});
  // With a border of `cap` points on every side.
  NineSlice(const Picture& picture, double cap, Size size = {});

  // Another frame with the same border, at the present size.
  NineSlice& setFrame(Picture picture);

 protected:
  void draw(Canvas& canvas) override;

 private:
  double left_, top_, right_, bottom_;
};

// Shows a part of a frame.
class ProgressSprite : public Sprite {
 public:
  // Bars grow from the named edge; a sector starts at twelve o'clock.
  enum class Fill { FromLeft, FromRight, FromBottom, FromTop, Clockwise, CounterClockwise };

  explicit ProgressSprite(Picture picture, Fill fill = Fill::FromLeft, double percent = 0);

  double percent() const { return percent_; }
  ProgressSprite& setPercent(double percent);  // Held to 0..100.
  ProgressSprite& setFill(Fill fill);

 protected:
  void draw(Canvas& canvas) override;

 private:
  void drawSector(Canvas& canvas, const SpriteFrame& shown) const;

  Fill fill_;
  double percent_ = 0;
};

// Takes a ProgressSprite from one percentage to another.
Action progressFromTo(double seconds, double from, double to);

// A rectangle of one colour, anchored at its lower left. The colour's alpha is its opacity.
class ColorRect : public Node {
 public:
  explicit ColorRect(Color color, Size size = kBoard);

 protected:
  void draw(Canvas& canvas) override;
  bool paintsAt(Point local) const override { return localBounds().contains(local); }
};

// Holds many sprites of one sheet. Neighbours on one texture are drawn in a single call under any parent; this one
// also loads the sheet.
class SpriteBatch : public Node {
 public:
  explicit SpriteBatch(std::string_view sheet);
};

}  // namespace stockade
