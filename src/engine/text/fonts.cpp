/*
 * Chooses a source for each character of a named font, measures it, and keeps pictures of glyphs
 * on shared texture pages. A character comes from the font's own frames, else from its typeface,
 * else from the standard one; glyph() remembers the choice and the advance. For typeface glyphs,
 * image() rasterises, outlines on request and packs the result through place(), once for each
 * character, size, outline and typeface. Those pictures point into the pages, so trim() drops both
 * together and takes a new generation number.
 */
#include "engine/text/fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "engine/device/sdl_handle.h"
#include "engine/graphics/frame_cache.h"
#include "engine/graphics/texture.h"
#include "engine/resource_roots.h"
#include "engine/text/label.h"
#include "engine/text/unicode.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr const char* kStandardFont = "Noto Sans CJK SC:bold";
// Advances are measured at this size and divided by it: 600 units become 0.6 of the font size,
// which then serves text of any size.
constexpr int kMeasuringSize = 1000;
// Not a power of two, as the sides of most pages are not: the software renderer compiles its code apart for each.
constexpr int kPageSide = 1020;
constexpr std::size_t kMostPages = 6;

struct FontFile {
  std::string path;
  int index = 0;
};

// Fontconfig returns the nearest match, so the file may belong to another font than the one asked
// for. The two substitutions have to come before the match, which relies on the completed pattern.
FontFile findStandardFont() {
  const SdlHandle<FcConfig, FcConfigDestroy> config(FcInitLoadConfigAndFonts());
  const SdlHandle<FcPattern, FcPatternDestroy> wanted(FcNameParse(reinterpret_cast<const FcChar8*>(kStandardFont)));
  FcConfigSubstitute(config.get(), wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result{};
  const SdlHandle<FcPattern, FcPatternDestroy> match(FcFontMatch(config.get(), wanted.get(), &result));
  FcChar8* path = nullptr;
  require(match && FcPatternGetString(match.get(), FC_FILE, 0, &path) == FcResultMatch, "no font is installed");
  // The path belongs to `match`, so it is copied into the string before the pattern is freed. If
  // the pattern has no index, the field keeps its 0.
  FontFile file{reinterpret_cast<const char*>(path)};
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &file.index);
  return file;
}

// A glyph's coverage, cut to its ink, and the place of its lower left corner from the pen.
struct Ink {
  Image image;
  Point offset;
};

// Rows count downwards here, while the offset counts upwards from the baseline. With the baseline
// at row 80 and the last inked row 84, `bottom` is 85 and the offset's y is -5: the glyph hangs 5
// below the line.
Ink cutToInk(const Image& line, int penX, int baseline) {
  int left = line.width, right = 0, top = line.height, bottom = 0;
  for (int y = 0; y < line.height; ++y) {
    for (int x = 0; x < line.width; ++x) {
      if (line.at(x, y).a == 0) continue;
      left = std::min(left, x), right = std::max(right, x + 1);
      top = std::min(top, y), bottom = y + 1;
    }
  }
  // Without a single inked pixel, as for a space, `left` keeps the full width and `right` stays 0.
  // The empty image tells image() that there is nothing to place.
  if (left >= right) return {};
  Ink ink{Image(right - left, bottom - top),
          {static_cast<double>(left - penX), static_cast<double>(baseline - bottom)}};
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) ink.image.at(x - left, y - top).a = line.at(x, y).a;
  }
  return ink;
}

// Grows the ink by a round pen, and lets it hang a little, as a shadow does.
Ink outlineOf(const Ink& ink, int size) {
  // At size 48 the radius is 3, the drop 2 and the reach 3, so the picture grows by 6 in width and
  // 8 in height, and its lower left corner moves 3 left and 5 down.
  const double radius = std::max(1.0, size / 16.0);
  const int drop = std::max(1, size / 24);
  const int reach = static_cast<int>(std::ceil(radius));
  Ink grown{Image(ink.image.width + 2 * reach, ink.image.height + 2 * reach + drop),
            ink.offset - Point{static_cast<double>(reach), static_cast<double>(reach + drop)}};
  for (int dy = -reach; dy <= reach + drop; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      // The clamp measures the distance to a vertical stroke `drop` long, which makes the pen
      // hang. Weight is full up to the radius and fades within one pixel: for radius 3, a distance
      // of 3.16 weighs 0.84 and 4 weighs nothing.
      const double weight = std::min(1.0, radius + 1 - std::hypot(dx, dy - std::clamp(dy, 0, drop)));
      for (int y = 0; weight > 0 && y < ink.image.height; ++y) {
        for (int x = 0; x < ink.image.width; ++x) {
          std::uint8_t& alpha = grown.image.at(x + reach + dx, y + reach + dy).a;
          // Taking the maximum, not the sum, keeps overlapping stamps of the pen from building up
          // or overflowing the byte.
          alpha = std::max(alpha, static_cast<std::uint8_t>(ink.image.at(x, y).a * weight));
        }
      }
    }
  }
  return grown;
}

// A font file's bytes, mapped into memory as the font library maps the files that it opens itself. The library reads a
// glyph's outline in many small pieces; from the file, each would cost a seek and a read of the system's.
class MappedFile {
 public:
  // Any failure leaves `bytes_` null, and open() then goes by the path instead. The limit of
  // INT_MAX is there because SDL takes the length of a memory block as an int.
  explicit MappedFile(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return;
    struct stat facts {};
    if (::fstat(descriptor, &facts) == 0 && facts.st_size > 0 && facts.st_size <= INT_MAX) {
      const auto size = static_cast<std::size_t>(facts.st_size);
      if (void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0); bytes != MAP_FAILED) {
        bytes_ = bytes;
        size_ = size;
      }
    }
    ::close(descriptor);
  }
  ~MappedFile() {
    if (bytes_) ::munmap(bytes_, size_);
  }
  // A copy would unmap the same bytes a second time.
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Opens the font at `index` of the file, from memory where the file could be mapped.
  TTF_Font* open(const FontFile& file, int size) const {
    if (!bytes_) return TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    // The 1 makes the font close the SDL stream along with itself. The mapped bytes stay with this
    // object, which must therefore outlive the font.
    return TTF_OpenFontIndexRW(SDL_RWFromConstMem(bytes_, static_cast<int>(size_)), 1, size, file.index);
  }

 private:
  void* bytes_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace

// One font file opened twice: the measuring font stays unhinted at one size, so that advances
// scale evenly, while the drawing font changes size as glyphs are asked for.
class Typeface {
 public:
  // Null for a file that is no font.
  static std::unique_ptr<Typeface> open(const FontFile& file) {
    auto typeface = std::make_unique<Typeface>();
    typeface->file_ = std::make_unique<MappedFile>(file.path);
    typeface->measuring_.reset(typeface->file_->open(file, kMeasuringSize));
    typeface->drawing_.reset(typeface->file_->open(file, kMeasuringSize));
    if (!typeface->measuring_ || !typeface->drawing_) return nullptr;
    TTF_SetFontHinting(typeface->measuring_.get(), TTF_HINTING_NONE);
    TTF_SetFontHinting(typeface->drawing_.get(), TTF_HINTING_LIGHT);
    return typeface;
  }

  bool has(char32_t character) const { return TTF_GlyphIsProvided32(measuring_.get(), character) != 0; }

  double advance(char32_t character) const {
    int advance = 0;
    TTF_GlyphMetrics32(measuring_.get(), character, nullptr, nullptr, nullptr, nullptr, &advance);
    return static_cast<double>(advance) / kMeasuringSize;
  }

  Ink rasterise(char32_t character, int size) {
    // `drawingSize_` starts at the size that open() used, so the font is resized only when the
    // size really changes.
    if (std::exchange(drawingSize_, size) != size) TTF_SetFontSize(drawing_.get(), size);
    const SurfaceHandle surface(TTF_RenderGlyph32_Blended(drawing_.get(), character, {255, 255, 255, 255}));
    const std::optional<Image> line = surface ? imageOf(*surface) : std::nullopt;
    if (!line) return {};
    // Ink that reaches left of the pen, or above the ascent, moves the pen into the picture.
    int left = 0, top = 0;
    TTF_GlyphMetrics32(drawing_.get(), character, &left, nullptr, nullptr, &top, nullptr);
    // With a left edge of -3 the pen stands at column 3; a glyph rising 90 over an ascent of 80
    // has its baseline at row 90.
    return cutToInk(*line, std::max(0, -left), std::max(top, TTF_FontAscent(drawing_.get())));
  }

 private:
  // Outlives the fonts that read it.
  std::unique_ptr<MappedFile> file_;
  // Members are destroyed in reverse order, so both fonts close before `file_` unmaps their bytes.
  // Keep them declared below it.
  SdlHandle<TTF_Font, TTF_CloseFont> measuring_;
  SdlHandle<TTF_Font, TTF_CloseFont> drawing_;
  int drawingSize_ = kMeasuringSize;
};

namespace {

// Shared by all Fonts objects, so that a new one does not repeat the generation of an earlier one.
int lastGeneration = 0;

}  // namespace

Fonts::Fonts(const ResourceRoots& roots, FrameCache& frames)
    : roots_(roots), frames_(frames), generation_(++lastGeneration) {
  require(TTF_Init() == 0, "cannot start the font library");
}

// The typefaces must close their fonts before TTF_Quit; left to the members' own destruction, they
// would do so after it.
Fonts::~Fonts() {
  standard_.reset();
  others_.clear();
  TTF_Quit();
}

Typeface& Fonts::standard() {
  // The search for the file runs once for the whole program, while each Fonts opens its own
  // typeface, and only when first needed.
  static const FontFile file = findStandardFont();
  if (!standard_) standard_ = Typeface::open(file);
  require(standard_, "cannot open the font {}", file.path);
  return *standard_;
}

// A name that leads to no file, or to one that cannot be opened, still gets an entry. Its typeface
// stays null, so glyph() turns to the standard one and the search is not repeated.
Fonts::Font& Fonts::font(const std::string& name) {
  const auto [place, isNew] = fonts_.try_emplace(name);
  Font& font = place->second;
  if (!isNew) return font;
  if (name.ends_with(".fnt")) {
    font.isBitmap = true;
    for (const FrameRef& frame : frames_.framesOf(name)) {
      // Only a frame whose name is exactly one character stands for a glyph: "A" serves the letter
      // A, while "AB" is passed over.
      if (const std::u32string named = decodeUtf8(frame->name); named.size() == 1) font.frames[named[0]] = frame;
    }
  } else if (const auto file = roots_.find(name, ".ttf")) {
    font.typeface = others_.emplace_back(Typeface::open({file->string()})).get();
  }
  return font;
}

const Glyph& Fonts::glyph(Font& font, char32_t character) {
  if (const auto known = font.glyphs.find(character); known != font.glyphs.end()) return known->second;
  Glyph glyph;
  if (const auto drawn = font.frames.find(character); drawn != font.frames.end()) {
    glyph.frame = drawn->second.get();
    // Dividing by the drawn size gives a share of the font size, the same unit as
    // Typeface::advance.
    glyph.advance = glyph.frame->size.width / BitmapLabel::kDrawnSize;
  } else if (character >= U' ') {
    // Control characters other than the tab match no branch here, so unless the font has a frame
    // for them they have no picture and no advance.
    glyph.typeface = font.typeface && font.typeface->has(character) ? font.typeface : &standard();
    glyph.advance = glyph.typeface->advance(character);
  } else if (character == U'\t') {
    glyph.advance = 1;
  }
  return font.glyphs[character] = glyph;
}

// Outline takes bit 0, size starts at bit 1 and character at bit 16: an outlined U+0041 at size 24
// gives 0x410031 before the typeface is mixed in.
std::size_t Fonts::ImageKeyHash::operator()(const ImageKey& key) const {
  // The character varies most; the size, the outline and the face are few.
  const auto mixed = (static_cast<std::size_t>(key.character) << 16) ^ (static_cast<std::size_t>(key.size) << 1) ^
                     static_cast<std::size_t>(key.outline) ^ std::hash<const Typeface*>{}(key.typeface);
  return std::hash<std::size_t>{}(mixed);
}

const GlyphImage& Fonts::image(Typeface& typeface, char32_t character, int size, bool outline) {
  const auto [found, isNew] = images_.try_emplace({character, size, outline, &typeface});
  if (!isNew) return found->second;
  Ink ink = typeface.rasterise(character, size);
  // The empty entry stays in the map, so a blank glyph is not rasterised again.
  if (ink.image.pixels.empty()) return found->second;
  if (outline) ink = outlineOf(ink, size);
  // place() leaves `images_` alone, so `found` is still valid here. The returned reference holds
  // until trim() clears the map.
  return found->second = place(ink.image, ink.offset);
}

// Packs pictures left to right on shelves, and shelves one after another down the page. Only the
// last page is filled; a picture too large for any page yields an empty result.
GlyphImage Fonts::place(const Image& ink, Point offset) {
  // A clear pixel all round lets the edges of scaled text fade out.
  const int width = ink.width + 2;
  const int height = ink.height + 2;
  if (width > kPageSide || height > kPageSide) return {};
  // At `shelfX_` 1000 a width of 30 passes 1020, so a new shelf starts below the tallest picture
  // of this one. This must precede the page test, which reads the new `shelfY_`.
  if (shelfX_ + width > kPageSide) {
    shelfY_ += std::exchange(shelfHeight_, 0);
    shelfX_ = 0;
  }
  if (pages_.empty() || shelfY_ + height > kPageSide) {
    pages_.push_back(std::make_unique<Texture>(Image(kPageSide, kPageSide)));
    shelfX_ = shelfY_ = shelfHeight_ = 0;
  }
  Image& page = pages_.back()->edit(shelfY_ + 1, ink.height);
  for (int y = 0; y < ink.height; ++y) std::copy_n(&ink.at(0, y), ink.width, &page.at(shelfX_ + 1, shelfY_ + 1 + y));

  const auto real = [](int number) { return static_cast<double>(number); };
  const Rect pixels{real(shelfX_), real(shelfY_), real(width), real(height)};
  shelfX_ += width;
  // The current shelf may still grow, since nothing lies below it yet.
  shelfHeight_ = std::max(shelfHeight_, height);
  // The rectangle includes the clear border, so the offset moves one pixel left and down to keep
  // the ink in place.
  return {pages_.back().get(), pixels, offset - Point{1, 1}};
}

// Does nothing up to six pages; beyond that everything goes at once, since pictures are not freed
// singly. Earlier GlyphImage references and page pointers are dead afterwards, which the new
// generation marks. The shelf positions need no reset, as place() starts afresh when there is no
// page.
void Fonts::trim() {
  if (pages_.size() <= kMostPages) return;
  images_.clear();
  pages_.clear();
  generation_ = ++lastGeneration;
}

}  // namespace stockade
