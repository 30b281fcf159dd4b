// Pixels in memory, and image files.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/color.h"

namespace stockade {

// Rows from the top, with straight alpha.
struct Image {
  Image() = default;
  Image(int columns, int rows, Color fill = {255, 255, 255, 0})
      : width(columns), height(rows), pixels(static_cast<std::size_t>(columns) * rows, fill) {}

  Color& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  const Color& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<Color> pixels;
};

// A PNG or a JPEG. Nothing for any other file, and for one too large to be a texture.
std::optional<Image> readImageFile(const std::filesystem::path& file);
// A JPEG when the name ends in ".jpg", and else a PNG.
bool writeImageFile(const Image& image, const std::filesystem::path& file);
// The largest square in the middle, resampled to `side` pixels.
Image squareThumbnail(const Image& image, int side);

}  // namespace stockade
