// Marks where a picture's backdrop ends: what the frame drew before it, from the bottom, such as the ground with its
// grass and the shadows that stay. The window keeps a picture of the backdrop and draws that in one go for as long as
// it stays the same, which spares blending its layers over each other every frame.
#pragma once

#include "engine/graphics/canvas.h"
#include "engine/scene/node.h"

namespace stockade {

class BackdropEnd final : public Node {
 protected:
  void draw(Canvas& canvas) override { canvas.endBackdrop(); }
};

}  // namespace stockade
