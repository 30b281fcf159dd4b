#include "engine/graphics/image.h"

#include <SDL_image.h>
#include <png.h>

#include <algorithm>

#include "engine/device/sdl_handle.h"

namespace stockade {
namespace {

constexpr int kLargestSide = 8192;
constexpr int kJpegQuality = 88;

bool fitsATexture(Uint32 width, Uint32 height) { return width <= kLargestSide && height <= kLargestSide; }

bool pngFits(SDL_RWops* stream) {
  constexpr int kFirstChunkType = 12;
  SDL_RWseek(stream, kFirstChunkType, RW_SEEK_SET);
  if (SDL_ReadLE32(stream) != SDL_FOURCC('I', 'H', 'D', 'R')) return false;
  const Uint32 width = SDL_ReadBE32(stream);
  return fitsATexture(width, SDL_ReadBE32(stream));
}

// Walks the segments up to the frame header. A read beyond the end gives 0, which is no marker.
bool jpegFits(SDL_RWops* stream) {
  constexpr int kFill = 0xff;
  SDL_RWseek(stream, 2, RW_SEEK_SET);
  while (SDL_ReadU8(stream) == kFill) {
    int marker = kFill;
    while (marker == kFill) marker = SDL_ReadU8(stream);
    const int length = SDL_ReadBE16(stream);
    // Markers without a length belong in the picture's data; here they could hide a header from this walk.
    if (marker < 0xc0 || (marker >= 0xd0 && marker <= 0xda) || length < 2) return false;
    const bool isFrameHeader = marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
    if (isFrameHeader) {
      SDL_ReadU8(stream);  // The precision.
      const Uint32 height = SDL_ReadBE16(stream);
      return fitsATexture(SDL_ReadBE16(stream), height);
    }
    SDL_RWseek(stream, length - 2, RW_SEEK_CUR);
  }
  return false;
}

// Straight into the image's own pixels: a page read through a surface would be held twice while it is copied, and the
// largest pages hold tens of megabytes.
std::optional<Image> readPng(const std::filesystem::path& file) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, file.c_str()) == 0) return std::nullopt;
  if (!fitsATexture(png.width, png.height)) {
    png_image_free(&png);
    return std::nullopt;
  }
  png.format = PNG_FORMAT_RGBA;
  Image image(static_cast<int>(png.width), static_cast<int>(png.height));
  // Frees what it set up, whether it succeeds or not.
  if (png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) == 0) return std::nullopt;
  return image;
}

}  // namespace

std::optional<Image> readImageFile(const std::filesystem::path& file) {
  const SdlHandle<SDL_RWops, SDL_RWclose> stream(SDL_RWFromFile(file.c_str(), "rb"));
  if (!stream) return std::nullopt;
  // Photos come from other players. So the decoders of all other formats are kept out of reach, and the size is looked
  // at before decoding: a small file can ask for gigabytes.
  const bool isPng = IMG_isPNG(stream.get());
  const bool fits = isPng ? pngFits(stream.get()) : IMG_isJPG(stream.get()) && jpegFits(stream.get());
  if (!fits) return std::nullopt;
  if (isPng) return readPng(file);
  SDL_RWseek(stream.get(), 0, RW_SEEK_SET);
  const SurfaceHandle loaded(IMG_Load_RW(stream.get(), 0));
  return loaded ? imageOf(*loaded) : std::nullopt;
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
