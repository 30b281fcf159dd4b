// Gathers a frame's triangles, joining neighbours that can be drawn in one call.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "engine/graphics/sprite_frame.h"
#include "engine/scene/transform.h"
#include "foundation/color.h"

namespace stockade {

// Pixels count from the top left of the board.
class Canvas {
 public:
  struct Vertex {
    float x, y;
    Color color;
    float u, v;
  };
  struct Batch {
    Texture* texture;  // Null for plain colour.
    Blend blend;
    Rect clip;
    int firstVertex = 0;
    int vertexCount = 0;  // Four to a quad.
  };
  // Set by each node before it draws.
  struct Pen {
    Transform toPixels;
    Color color;
    Color inherited;  // The share of `color` that comes from the node's ancestors.
  };

  // Starts a frame of this many pixels, and returns the map from the board to them. Quads that would lie wholly within
  // the whole pixels that the last frame hid are left out, until this frame hides them again: a village beneath a
  // window mostly stays beneath it. If it does not, `missedCover` asks for the frame to be painted again from begin,
  // and that time nothing is left out.
  Transform begin(Size pixels);
  bool missedCover() const { return leftOut_ && covered_.width > 0; }

  // In the pen's space and colour.
  void fill(const Rect& area);
  // The part `pixels` of a texture, stretched over `area`. An area of negative width or height is mirrored.
  void image(Texture& texture, const Rect& pixels, const Rect& area, Blend blend = Blend::Normal);
  // Any four corners of a frame, in the points of its untrimmed size; two may be the same.
  void patch(Texture& texture, const SpriteFrame& frame, const std::array<Point, 4>& corners, Blend blend);

  // Ends the frame's backdrop: all drawn so far, from the bottom of the frame. The window keeps a picture of it while
  // it stays the same, and draws that in its place. Only the first call of a frame counts.
  void endBackdrop();
  // The batches that make the backdrop, from the first; none when the frame marks no backdrop.
  std::span<const Batch> backdrop() const { return std::span(batches_).first(backdropBatches_); }

  // What the frame has drawn so far is hidden within `pixels`, which is about to be painted opaque: the window draws
  // those batches only around it. Of several such areas in a frame, the largest counts.
  struct Hidden {
    std::size_t batches = 0;  // From the first.
    Rect pixels;
  };
  void hideBelow(const Rect& pixels);
  const Hidden& hidden() const { return hidden_; }

  const Rect& clip() const { return clip_; }
  void setClip(const Rect& pixels) { clip_ = pixels; }

  std::span<const Vertex> vertices() const { return vertices_; }
  std::span<const Batch> batches() const { return batches_; }

  Pen pen;

 private:
  void addQuad(Texture* texture, Blend blend, const std::array<Point, 4>& corners, const std::array<Point, 4>& texels);

  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  // Where quads are left out, in whole pixels; empty once the frame's own cover of it is drawn.
  Rect covered_;
  bool leftOut_ = false;
  std::size_t backdropBatches_ = 0;
  bool backdropEnded_ = false;
  Hidden hidden_;
  // Batches from this one on may take more quads; those before end where a mark was made.
  std::size_t openBatches_ = 0;
  Rect clip_;
};

}  // namespace stockade
