/*
 * Turns painted frames into PNG pages and a JSON index that says where each frame lies. cutOut
 * trims a picture and remembers its place in the whole; packSheet then finds equal pictures, gives
 * each group pages of its own and draws, bleeds and encodes the pages. Pictures have premultiplied
 * colours until blitWithBorder copies them, and the pages hold straight ones. A Slot includes the
 * border, so the index adds kBorder to reach the picture itself.
 */
#include "baker/packer.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

namespace stockade::art {
namespace {

constexpr int kPageSide = 2048;
// Each picture's edge pixels are repeated this far, so that filtering never reaches a neighbour.
constexpr int kBorder = 1;
constexpr int kBleedSteps = 2;

struct Slot {
  int page = 0, x = 0, y = 0;
};

// Stacks rectangles in a page of fixed width, each as high up as it fits.
class Skyline {
 public:
  // For each column of pixels, the first row that is still free below everything placed there.
  explicit Skyline(int width) : depths_(width) {}

  std::optional<Slot> place(int w, int h) {
    std::optional<Slot> best;
    // A rectangle wider than the page finds no place at all. pageWidthFor rules this out;
    // otherwise placeOnNewPages would add pages without end.
    for (int x = 0; x + w <= std::ssize(depths_); ++x) {
      // With equal depths, starting one column further left is at least as good, so only the start
      // of a level stretch is tried.
      if (x > 0 && depths_[x] == depths_[x - 1]) continue;
      const int y = *std::max_element(depths_.begin() + x, depths_.begin() + x + w);
      // A picture taller than kPageSide is still accepted at the very top, or it would fit on no
      // page. On equal height the leftmost place wins.
      if ((y == 0 || y + h <= kPageSide) && (!best || y < best->y)) best = Slot{0, x, y};
    }
    if (best) {
      // Room under an uneven edge is given up: over depths 3 and 5, a rectangle of 2 by 4 starts
      // at row 5 and both columns become 9.
      std::fill_n(depths_.begin() + best->x, w, best->y + h);
      usedWidth_ = std::max(usedWidth_, best->x + w);
    }
    return best;
  }

  Bitmap blankPage() const { return {usedWidth_, std::ranges::max(depths_)}; }

 private:
  std::vector<int> depths_;
  int usedWidth_ = 0;
};

uint32_t unpremultiply(uint32_t pixel) {
  const uint32_t alpha = pixel >> 24;
  if (alpha == 0 || alpha == 255) return alpha ? pixel : 0;
  // A channel of 64 at alpha 128 becomes 127. The min keeps a channel that exceeds its alpha from
  // spilling into the next one.
  const auto channel = [&](int shift) { return std::min(255U, (pixel >> shift & 255) * 255 / alpha) << shift; };
  return alpha << 24 | channel(16) | channel(8) | channel(0);
}

// Gives transparent pixels the colour of a neighbour; otherwise filtering would darken the edges.
void bleed(Bitmap& page) {
  for (int step = 0; step < kBleedSteps; ++step) {
    // Reading from a copy limits a step to one pixel; otherwise colour would run on along the
    // direction of the loops.
    const Bitmap before = page;
    for (int y = 0; y < page.height; ++y) {
      for (int x = 0; x < page.width; ++x) {
        if (before.at(x, y)) continue;
        // Alpha is the top byte, so the largest value belongs to the most opaque neighbour.
        const uint32_t mostOpaque =
            std::max({before.at(std::max(x - 1, 0), y), before.at(std::min(x + 1, page.width - 1), y),
                      before.at(x, std::max(y - 1, 0)), before.at(x, std::min(y + 1, page.height - 1))});
        // Only the colour is taken and alpha stays 0, so the pixel remains invisible but can pass
        // its colour on in the next step.
        page.at(x, y) = mostOpaque & 0xffffff;
      }
    }
  }
}

void blitWithBorder(const Bitmap& from, Bitmap& page, Slot slot) {
  for (int y = -kBorder; y < from.height + kBorder; ++y) {
    for (int x = -kBorder; x < from.width + kBorder; ++x) {
      // In a picture 10 wide, column -1 repeats column 0 and column 10 repeats column 9.
      page.at(slot.x + kBorder + x, slot.y + kBorder + y) =
          unpremultiply(from.at(std::clamp(x, 0, from.width - 1), std::clamp(y, 0, from.height - 1)));
    }
  }
}

std::string encodePng(const Bitmap& straight) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = straight.width;
  image.height = straight.height;
  // Pixels are 32-bit numbers with alpha on top, which a little-endian machine stores as blue,
  // green, red, alpha.
  image.format = PNG_FORMAT_BGRA;
  image.flags = PNG_IMAGE_FLAG_FAST;
  // An upper bound for the buffer; writing sets `size` to the real length, to which the string is
  // then cut.
  png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image);
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, straight.pixels.data(), 0, nullptr)) {
    throw std::runtime_error(image.message);
  }
  bytes.resize(size);
  return bytes;
}

// About square for a small sheet, and never narrower than the widest picture.
int pageWidthFor(const std::vector<const Bitmap*>& pictures) {
  double area = 0;
  int widest = 0;
  for (const Bitmap* picture : pictures) {
    area += (picture->width + 2.0 * kBorder) * (picture->height + 2.0 * kBorder);
    widest = std::max(widest, picture->width + 2 * kBorder);
  }
  // The factor leaves a fifth more room for gaps: 100 pictures of 62 by 62 take 64 by 64 each with
  // borders, which gives a width of 701.
  return std::max(widest, std::min(kPageSide, static_cast<int>(std::sqrt(area * 1.2))));
}

void placeOnNewPages(std::vector<const Bitmap*> pictures, std::vector<Skyline>& skylines,
                     std::map<const Bitmap*, Slot>& slots) {
  // Tallest first keeps the lower edge even and wastes less room. Equal heights keep their order,
  // so the same frames give the same pages.
  std::ranges::stable_sort(pictures, std::greater{}, &Bitmap::height);
  const int pageWidth = pageWidthFor(pictures);
  const int firstPage = static_cast<int>(skylines.size());
  for (const Bitmap* picture : pictures) {
    // Starts at the first page of this call, so groups never share one, and tries the pages in
    // order before adding another.
    for (int page = firstPage; !slots.contains(picture); ++page) {
      if (page == std::ssize(skylines)) skylines.emplace_back(pageWidth);
      if (const auto slot = skylines[page].place(picture->width + 2 * kBorder, picture->height + 2 * kBorder)) {
        slots[picture] = {page, slot->x, slot->y};
      }
    }
  }
}

}  // namespace

Cutout cutOut(Bitmap whole, bool trim) {
  const int width = whole.width, height = whole.height;
  if (width <= 0 || height <= 0) throw std::runtime_error("the picture has no size");
  if (!trim) return {std::move(whole), 0, 0, width, height};

  int left = width, top = height, right = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (whole.at(x, y) >> 24 == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  // A fully transparent frame still needs a picture, so it becomes one clear pixel with its full
  // size kept.
  if (right < 0) return {Bitmap(1, 1), 0, 0, width, height};

  // One clear pixel stays, so that the edge still fades out when the picture is enlarged.
  left = std::max(left - 1, 0);
  top = std::max(top - 1, 0);
  // With colour in columns 5 to 9 of 20, left is 4 and the width 11 - 4 = 7: five columns and a
  // clear one on either side.
  Bitmap kept(std::min(right + 2, width) - left, std::min(bottom + 2, height) - top);
  for (int y = 0; y < kept.height; ++y) std::copy_n(&whole.at(left, top + y), kept.width, &kept.at(0, y));
  return {std::move(kept), left, top, width, height};
}

std::map<std::string, std::string> packSheet(const std::string& name, double scale,
                                             const std::map<std::string, Cutout>& frames) {
  std::vector<const Bitmap*> pictures;
  std::map<std::string, const Bitmap*> pictureOf;
  // The frames of no group come first, even when there are none.
  std::map<std::string, std::vector<const Bitmap*>> groups{{"", {}}};
  for (const auto& [frame, cutout] : frames) {
    const Bitmap* own = &cutout.bitmap;
    // Equal pictures are stored once, in the group of the frame whose name sorts first. The
    // pointers lead into `frames`, which outlives them.
    const auto twin = std::ranges::find_if(pictures, [&](const Bitmap* other) { return *other == *own; });
    const bool isNew = twin == pictures.end();
    pictureOf[frame] = isNew ? pictures.emplace_back(own) : *twin;
    if (isNew) groups[cutout.group].push_back(own);
  }

  std::map<std::string, std::string> files;
  nlohmann::json index{{"scale", scale}, {"pages", nlohmann::json::array()}, {"frames", nlohmann::json::object()}};
  std::vector<Skyline> skylines;
  std::map<const Bitmap*, Slot> slots;
  for (const auto& [group, members] : groups) {
    placeOnNewPages(members, skylines, slots);
    // The empty name sorts first, so pages 0 up to this count belong to no group: with two such
    // pages and one of a group, "common" is 2 and the group has page 2.
    if (group.empty() && groups.size() > 1) index["common"] = skylines.size();
  }
  for (int number = 0; number < std::ssize(skylines); ++number) {
    Bitmap page = skylines[number].blankPage();
    for (const auto& [picture, slot] : slots) {
      if (slot.page == number) blitWithBorder(*picture, page, slot);
    }
    bleed(page);
    const std::filesystem::path file = name + "_" + std::to_string(number) + ".png";
    files[file] = encodePng(page);
    index["pages"].push_back(file.filename().string());
  }
  for (const auto& [frame, cutout] : frames) {
    const Slot slot = slots[pictureOf[frame]];
    // Frames that share a picture get the same page and rectangle but keep their own offset and
    // full size.
    index["frames"][frame] = {{"page", slot.page},
                              {"rect", {slot.x + kBorder, slot.y + kBorder, cutout.bitmap.width, cutout.bitmap.height}},
                              {"offset", {cutout.left, cutout.top}},
                              {"size", {cutout.fullWidth, cutout.fullHeight}}};
  }
  files[name + ".json"] = index.dump();
  return files;
}

}  // namespace stockade::art
