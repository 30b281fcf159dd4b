#include "engine/graphics/image.h"

#include <SDL_image.h>

#include <algorithm>

#include "engine/device/sdl_handle.h"

namespace stockade {
namespace {

constexpr int kLargestSide = 8192;
constexpr int kJpegQuality = 88;

}  // namespace

std::optional<Image> readImageFile(const std::filesystem::path& file) {
  const SdlHandle<SDL_RWops, SDL_RWclose> stream(SDL_RWFromFile(file.c_str(), "rb"));
  // Photos come from other players, so the decoders of all other formats are kept out of reach.
  if (!stream || !(IMG_isPNG(stream.get()) || IMG_isJPG(stream.get()))) return std::nullopt;
  const SurfaceHandle loaded(IMG_Load_RW(stream.get(), 0));
  if (!loaded || loaded->w > kLargestSide || loaded->h > kLargestSide) return std::nullopt;
  return imageOf(*loaded);
}

std::optional<Image> imageOf(SDL_Surface& surface) {
  SurfaceHandle converted;
  const SDL_Surface* rgba = &surface;
  if (surface.format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) return std::nullopt;
    rgba = converted.get();
  }
  Image image(rgba->w, rgba->h);
  SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, rgba->pixels, rgba->pitch,
                    SDL_PIXELFORMAT_RGBA32, image.pixels.data(), pitchOf(image));
  return image;
}

bool writeImageFile(const Image& image, const std::filesystem::path& file) {
  const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Color*>(image.pixels.data()), image.width, image.height, 32, pitchOf(image), SDL_PIXELFORMAT_RGBA32));
  if (!surface) return false;
  return (file.extension() == ".jpg" ? IMG_SaveJPG(surface.get(), file.c_str(), kJpegQuality)
                                     : IMG_SavePNG(surface.get(), file.c_str())) == 0;
}

Image squareThumbnail(const Image& image, int side) {
  const int crop = std::min(image.width, image.height);
  const int left = (image.width - crop) / 2;
  const int top = (image.height - crop) / 2;
  Image result(side, side);
  for (int y = 0; y < side && crop > 0; ++y) {
    for (int x = 0; x < side; ++x) {
      // The mean of the pixels that fall on this one, of which there is at least one.
      int red = 0, green = 0, blue = 0, alpha = 0, count = 0;
      for (int v = y * crop / side; v == y * crop / side || v < (y + 1) * crop / side; ++v) {
        for (int u = x * crop / side; u == x * crop / side || u < (x + 1) * crop / side; ++u, ++count) {
          const Color pixel = image.at(left + u, top + v);
          red += pixel.r, green += pixel.g, blue += pixel.b, alpha += pixel.a;
        }
      }
      result.at(x, y) = {red / count, green / count, blue / count, alpha / count};
    }
  }
  return result;
}

}  // namespace stockade
