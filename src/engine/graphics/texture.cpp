#include "engine/graphics/texture.h"

#include <algorithm>
#include <utility>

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
  const std::shared_ptr<ReadAhead::Pending> pending = std::exchange(ahead_, {}).lock();
  std::optional<Image> read = pending ? pending->take() : readImageFile(file_);
  if (!read) reportMissing("texture", file_.string());
  image_ = read ? std::move(*read) : Image(1, 1);
  size_ = sizeOf(image_);
  if (isGrey_) drainColor(image_);
  return image_;
}

Image& Texture::edit() { return edit(0, image_.height); }

Image& Texture::edit(int firstRow, int rowCount) {
  const int from = std::clamp(firstRow, 0, image_.height);
  const int to = std::clamp(firstRow + rowCount, from, image_.height);
  editedFrom_ = edited_ ? std::min(editedFrom_, from) : from;
  editedTo_ = edited_ ? std::max(editedTo_, to) : to;
  edited_ = true;
  return image_;
}

Texture& Texture::grey() {
  if (!grey_) {
    grey_ = std::make_shared<Texture>(file_);
    // A copy of the pixels in memory, or on their way, takes far less than reading the file again.
    if (file_.empty() || !image_.pixels.empty() || !ahead_.expired()) {
      grey_->image_ = file_.empty() ? image_ : pixels();
      grey_->size_ = sizeOf(grey_->image_);
    }
    grey_->isGrey_ = true;
    drainColor(grey_->image_);
  }
  return *grey_;
}

std::shared_ptr<ReadAhead::Pending> Texture::readGreyAhead(ReadAhead& reader) {
  if (file_.empty() || grey_) return nullptr;
  // With the pixels at hand a copy is made at once.
  if (!image_.pixels.empty()) {
    grey();
    return nullptr;
  }
  grey_ = std::make_shared<Texture>(file_);
  grey_->isGrey_ = true;
  return grey_->readAhead(reader);
}

std::shared_ptr<ReadAhead::Pending> Texture::readAhead(ReadAhead& reader) {
  if (file_.empty() || isRead()) return nullptr;
  std::shared_ptr<ReadAhead::Pending> pending = reader.add(file_);
  ahead_ = pending;
  return pending;
}

bool Texture::isReadAhead() const {
  const std::shared_ptr<ReadAhead::Pending> pending = ahead_.lock();
  return pending && pending->isRead() && !onCard_;
}

bool Texture::isBeingReadAhead() const {
  const std::shared_ptr<ReadAhead::Pending> pending = ahead_.lock();
  return pending && !pending->isRead();
}

void Texture::release() {
  if (kept_) return;
  grey_.reset();
  ahead_.reset();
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
