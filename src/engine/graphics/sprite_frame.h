// Pictures: textures, the named frames cut from them, and lists of frames.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

class Texture;

struct SpriteFrame {
  std::string name;
  std::shared_ptr<Texture> texture;
  Rect pixels;   // On the texture, from its top left.
  Size size;     // Untrimmed, in points.
  Rect content;  // Where the pixels lie within `size`, in points from the lower left.
};

using FrameRef = std::shared_ptr<const SpriteFrame>;

// A parameter that takes a frame, the name of a frame, or the file name of a lone picture. An unknown name is reported
// as missing and shows nothing.
struct Picture {
  Picture() = default;
  Picture(FrameRef frame) : frame(std::move(frame)) {}
  Picture(std::string_view name);
  Picture(const std::string& name) : Picture(std::string_view(name)) {}
  Picture(const char* name) : Picture(std::string_view(name)) {}

  Size size() const { return frame ? frame->size : Size{}; }

  FrameRef frame;
};

struct Animation {
  std::vector<FrameRef> frames;
  double secondsPerFrame = 0.1;

  double duration() const { return static_cast<double>(frames.size()) * secondsPerFrame; }
};

enum class Blend { Normal, Additive, Opaque };

}  // namespace stockade
