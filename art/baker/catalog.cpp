/*
 * Collects what can be baked in a map of products, where a product is either a sheet of frame
 * painters or a file with a function that gives its bytes. Listing stores the painters without
 * running them, together with the origin digest in force at that moment. Recipe constants register
 * themselves while the program starts, and addTo later lets them fill a Catalog. Frames that copy
 * others wait in a list of their own, so settle must run after the last source has listed its
 * frames and before the products are baked.
 */
#include "baker/catalog.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "baker/files.h"

namespace stockade::art {
namespace {

// Built on first use, so that Recipe constants of other .cpp files can register in whatever order
// those files are initialised.
std::vector<const Recipe*>& recipes() {
  static std::vector<const Recipe*> registered;
  return registered;
}

// 16-bit PCM in a RIFF container.
std::string encodeWave(const Waveform& wave) {
  std::string bytes;
  // Lowest byte first, as RIFF wants: put(44100, 4) appends AC44 in hexadecimal as 44 AC 00 00.
  const auto put = [&](long value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(value >> 8 * i);
  };
  const long dataSize = static_cast<long>(wave.samples.size()) * 2;
  bytes += "RIFF";
  // The size counts what follows it: 4 bytes of "WAVE", 24 of the format chunk and 8 of the data
  // header make 36.
  put(36 + dataSize, 4);
  bytes += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(wave.channels, 2);
  put(wave.rate, 4);
  put(wave.rate * wave.channels * 2, 4);
  put(wave.channels * 2, 2);
  put(16, 2);
  bytes += "data";
  put(dataSize, 4);
  // Without the clamp a sample of 1.5 would wrap round to a negative value.
  for (const float sample : wave.samples) put(std::lround(std::clamp(sample, -1.f, 1.f) * 32767), 2);
  return bytes;
}

}  // namespace

SheetRecipe SheetRecipe::untrimmed() const {
  SheetRecipe copy = *this;
  copy.trimmed_ = false;
  return copy;
}

SheetRecipe SheetRecipe::apart(std::string group) const {
  SheetRecipe copy = *this;
  copy.group_ = std::move(group);
  return copy;
}

void SheetRecipe::add(const std::string& frame, std::function<Bitmap()> paint) const {
  // The origin is taken now, so a file read after this call does not make this frame stale.
  if (!product_->frames.try_emplace(frame, FrameRecipe{catalog_->origin(), trimmed_, group_, std::move(paint)})
           .second) {
    throw std::runtime_error("the frame \"" + frame + "\" is already in its sheet");
  }
}

void SheetRecipe::draw(const std::string& frame, double width, double height,
                       std::function<void(Canvas&)> paint) const {
  add(frame, [width, height, scale = scale(), paint = std::move(paint)] {
    Canvas canvas(width, height, scale);
    paint(canvas);
    // Cairo keeps the first error in its context instead of throwing, so one check after painting
    // covers the calls before it.
    if (const auto status = cairo_status(canvas)) throw std::runtime_error(cairo_status_to_string(status));
    return canvas.bitmap();
  });
}

void SheetRecipe::shrunk(const std::string& frame, std::string sheet, std::string source, double side) const {
  // The pointer to the product stays valid while sheets are added, since a std::map does not move
  // its entries.
  catalog_->copies_.push_back({product_, frame, FrameRecipe{catalog_->origin(), trimmed_, group_, {}}, std::move(sheet),
                               std::move(source), side});
}

SheetRecipe Catalog::sheet(const std::string& name, double scale) {
  Product& product = products_[name];
  // A new product has the scale 0, so the first caller sets it. After a sheet was listed with 2,
  // asking for it with 1 throws.
  if (product.scale != 0 && product.scale != scale) {
    throw std::runtime_error("the sheet \"" + name + "\" already has the scale " + std::to_string(product.scale));
  }
  product.scale = scale;
  return {*this, product};
}

void Catalog::sound(const std::string& name, std::function<Waveform()> synthesise) {
  file(name + ".wav", [synthesise = std::move(synthesise)] { return encodeWave(synthesise()); });
}

void Catalog::file(const std::string& name, std::function<std::string()> bytes) {
  if (!products_.try_emplace(name, Product{0, {}, origin_, std::move(bytes)}).second) {
    throw std::runtime_error("the file \"" + name + "\" is made twice");
  }
}

std::string Catalog::read(const std::string& path) {
  std::string text = readNames(path);
  // Digests are chained: a frame added after two reads depends on both texts, one added between
  // them only on the first.
  origin_ = digestOf(origin_ + text);
  return text;
}

std::string Catalog::readNames(const std::string& path) const { return readBytes(treeRoot_ + "/" + path); }

void Catalog::settle() {
  // Emptying the list first keeps a second call from adding the same copies again.
  for (Copy& copy : std::exchange(copies_, {})) {
    const auto sheet = products_.find(copy.sheet);
    const auto source = sheet == products_.end() ? nullptr : &sheet->second;
    // Copies are settled in the order they were listed, so a copy can itself be a source only for
    // copies listed after it.
    if (!source || !source->frames.contains(copy.source)) {
      throw std::runtime_error("the frame \"" + copy.frame + "\" copies \"" + copy.source + "\" of \"" + copy.sheet +
                               "\", which does not exist");
    }
    const FrameRecipe& original = source->frames.at(copy.source);
    copy.recipe.origin = digestOf(copy.recipe.origin + original.origin + std::to_string(copy.side));
    // Runs the source's painter again instead of reading its baked sheet, so the two sheets can be
    // baked in either order. Everything is captured by value, since `copy` ends with the loop.
    copy.recipe.paint = [paint = original.paint, from = source->scale, to = copy.product->scale, side = copy.side] {
      const Bitmap picture = paint();
      // Points of the picture to points of the copy, as a screen fits the picture into the square.
      const double fit = side / (std::max(picture.width, picture.height) / from);
      Canvas canvas(picture.width / from * fit, picture.height / from * fit, to);
      canvas.paste(picture, canvas.centre(), fit * to / from);
      return canvas.bitmap();
    };
    if (!copy.product->frames.try_emplace(copy.frame, std::move(copy.recipe)).second) {
      throw std::runtime_error("the frame \"" + copy.frame + "\" is already in its sheet");
    }
  }
}

Recipe::Recipe(void (*list)(Catalog&), std::source_location where) : list_(list) {
  // The added slash lets a relative "art/units/walk.cpp" match as well. The last "/art/" counts,
  // so "/art/game/art/units/walk.cpp" also gives "units/walk.cpp".
  const std::string path = std::string("/") + where.file_name();
  constexpr std::string_view kFolder = "/art/";
  file_ = path.substr(path.rfind(kFolder) + kFolder.size());
  recipes().push_back(this);
}

const std::vector<const Recipe*>& Recipe::all() { return recipes(); }

std::string numbered(const std::string& prefix, int number, int digits) {
  const std::string figures = std::to_string(number);
  // A number with more figures than `digits` is kept whole. Without the max, the negative count
  // would turn into a huge length.
  return prefix + std::string(std::max(0, digits - static_cast<int>(figures.size())), '0') + figures + ".png";
}

}  // namespace stockade::art
