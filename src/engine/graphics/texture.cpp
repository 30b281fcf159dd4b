#include "engine/graphics/texture.h"

#include "foundation/log.h"

namespace stockade {
namespace {

void drainColor(Image& image) {
  for (Color& pixel : image.pixels) {
    pixel.r = pixel.g = pixel.b = static_cast<std::uint8_t>((pixel.r * 77 + pixel.g * 150 + pixel.b * 29) >> 8);
  }
}

Size sizeOf(const Image& image) { return {static_cast<double>(image.width), static_cast<double>(image.height)}; }

}  // namespace

Texture::Texture(Image image) : image_(std::move(image)), size_(sizeOf(image_)) {}

const Image& Texture::pixels() {
  if (!image_.pixels.empty()) return image_;
  std::optional<Image> read = readImageFile(file_);
  if (!read) reportMissing("texture", file_.string());
  image_ = read ? std::move(*read) : Image(1, 1);
  size_ = sizeOf(image_);
  if (isGrey_) drainColor(image_);
  return image_;
}

Image& Texture::edit() {
  edited_ = true;
  return image_;
}

Texture& Texture::grey() {
  if (!grey_) {
    grey_ = file_.empty() ? std::make_unique<Texture>(image_) : std::make_unique<Texture>(file_);
    grey_->isGrey_ = true;
    drainColor(grey_->image_);
  }
  return *grey_;
}

void Texture::release() {
  if (kept_) return;
  grey_.reset();
  onCard_.reset();
  if (!file_.empty()) image_ = {};
}

FrameRef makeFrame(std::string name, Image image, double scale) {
  const Size pixels = sizeOf(image);
  const Size size = pixels * (1 / scale);
  return std::make_shared<SpriteFrame>(SpriteFrame{std::move(name),
                                                   std::make_shared<Texture>(std::move(image)),
                                                   {0, 0, pixels.width, pixels.height},
                                                   size,
                                                   {0, 0, size.width, size.height}});
}

}  // namespace stockade
