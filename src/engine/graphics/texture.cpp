/*
 * Finds a picture's pixels when they are first asked for: in memory, from a read under way, from
 * the file or, for a grey part, out of the whole picture that made it. What pixels() finds stays
 * in image_ for later calls, until release() drops what can be made again. greyPart() only notes
 * which part is wanted; the cutting and greying wait for the copy's own pixels().
 */
#include "engine/graphics/texture.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

void drainColor(Image& image) {
  for (Color& pixel : image.pixels) {
    // The weights add up to 256, so the shift by 8 keeps the result within 0..255: white stays
    // 255, and pure red gives 255 * 77 >> 8 = 76. Alpha is left alone.
    pixel.r = pixel.g = pixel.b = static_cast<std::uint8_t>((pixel.r * 77 + pixel.g * 150 + pixel.b * 29) >> 8);
  }
}

// Clear where the part reaches past the image.
Image cut(const Image& image, const Rect& part) {
  Image copy(static_cast<int>(part.width), static_cast<int>(part.height), Color{0, 0, 0, 0});
  const int left = static_cast<int>(part.x), top = static_cast<int>(part.y);
  // A part 33 wide at x = 90 of an image 100 wide copies 10 columns. The corner must not be
  // negative, which greyPart() sees to.
  const int width = std::min(copy.width, image.width - left);
  for (int y = 0; y < copy.height && top + y < image.height; ++y) {
    if (width > 0) std::copy_n(&image.at(left, top + y), width, &copy.at(0, y));
  }
  return copy;
}

Size sizeOf(const Image& image) { return {static_cast<double>(image.width), static_cast<double>(image.height)}; }

}  // namespace

// image_ is declared before size_, so sizeOf() reads the image after it has moved in.
Texture::Texture(Image image) : image_(std::move(image)), size_(sizeOf(image_)) {}

const Image& Texture::pixels() {
  if (!image_.pixels.empty()) return image_;
  if (whole_) {
    // From the whole's pixels where they are at hand or on their way, and else from its file, without keeping the rest.
    Texture& whole = *whole_;
    if (whole.file_.empty() || !whole.image_.pixels.empty() || !whole.ahead_.expired()) {
      setPart(whole.pixels(), part_);
    } else {
      const std::optional<Image> read = readImageFile(whole.file_);
      if (!read) reportMissing("texture", whole.file_.string());
      setPart(read ? *read : Image(1, 1), part_);
    }
    return image_;
  }
  // Emptying ahead_ first ends the read-ahead for this texture, so its result is taken once.
  const std::shared_ptr<ReadAhead::Pending> pending = std::exchange(ahead_, {}).lock();
  std::optional<Image> read = pending ? pending->take() : readImageFile(file_);
  if (!read) reportMissing("texture", file_.string());
  image_ = read ? std::move(*read) : Image(1, 1);
  size_ = sizeOf(image_);
  return image_;
}

Image& Texture::edit() { return edit(0, image_.height); }

// Successive edits merge into one range that spans them all: rows 0..10 and then 50..60 give
// 0..60. Rows outside the image are clamped away.
Image& Texture::edit(int firstRow, int rowCount) {
  const int from = std::clamp(firstRow, 0, image_.height);
  const int to = std::clamp(firstRow + rowCount, from, image_.height);
  editedFrom_ = edited_ ? std::min(editedFrom_, from) : from;
  editedTo_ = edited_ ? std::max(editedTo_, to) : to;
  edited_ = true;
  return image_;
}

Texture::Texture(Texture& whole, const Rect& part) : size_(part.size()), whole_(&whole), part_(part) {}

void Texture::setPart(const Image& from, const Rect& at) {
  image_ = cut(from, at);
  drainColor(image_);
}

// Rounds outwards to whole pixels and adds one on each side, but not below 0. For x = 10.5 and
// width 30, the copy spans 9 to 42 and the part lies at 1.5 on it. Frames that round to the same
// part share one copy.
std::pair<std::shared_ptr<Texture>, Rect> Texture::greyPart(const Rect& pixels) {
  const double left = std::max(0.0, std::floor(pixels.x) - 1), top = std::max(0.0, std::floor(pixels.y) - 1);
  const Rect part{left, top, std::ceil(pixels.right()) + 1 - left, std::ceil(pixels.top()) + 1 - top};
  const Rect within{pixels.x - left, pixels.y - top, pixels.width, pixels.height};
  const auto made = std::ranges::find(greyParts_, part, [](const auto& each) { return each->part_; });
  if (made != greyParts_.end()) return {*made, within};
  return {greyParts_.emplace_back(new Texture(*this, part)), within};
}

std::shared_ptr<ReadAhead::Pending> Texture::readAhead(ReadAhead& reader) {
  if (file_.empty() || !image_.pixels.empty() || onCard_) return nullptr;
  // One on its way for another holder is held for this one too, lest it be dropped with the first.
  if (std::shared_ptr<ReadAhead::Pending> onItsWay = ahead_.lock()) return onItsWay;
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

void Texture::readAheadHere() {
  if (const std::shared_ptr<ReadAhead::Pending> pending = ahead_.lock()) pending->readHere();
}

// size_ survives, so size() need not read the file again. An image with neither file nor whole
// keeps its pixels, as nothing could restore them.
void Texture::release() {
  if (kept_) return;
  greyParts_.clear();
  ahead_.reset();
  onCard_.reset();
  if (!file_.empty() || whole_) image_ = {};
}

// An image of 200 by 100 pixels at scale 2 gives a frame of 100 by 50 points. The size is taken
// before the image is moved away.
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
