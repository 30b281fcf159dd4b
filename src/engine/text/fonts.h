// The open fonts, and the pages onto which their glyphs are rasterised.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/graphics/sprite_frame.h"

namespace stockade {

class FrameCache;
class ResourceRoots;
class Typeface;
struct Image;

// How a character of some font is drawn: by a typeface, or from a bitmap font's frame.
struct Glyph {
  Typeface* typeface = nullptr;
  const SpriteFrame* frame = nullptr;
  double advance = 0;  // For a text size of 1.
};

// A rasterised glyph. Without a texture it has no ink.
struct GlyphImage {
  Texture* texture = nullptr;
  Rect pixels;
  Point offset;  // From the pen on the baseline to its lower left corner, in pixels, y up.
};

class Fonts {
 public:
  struct Font {
    bool isBitmap = false;
    Typeface* typeface = nullptr;
    std::unordered_map<char32_t, FrameRef> frames;
    std::unordered_map<char32_t, Glyph> glyphs;
  };

  Fonts(const ResourceRoots& roots, FrameCache& frames);
  ~Fonts();

  Font& font(const std::string& name);
  const Glyph& glyph(Font& font, char32_t character);
  // The glyph at a size in pixels, or the shape of its outline. Good until the next call of trim.
  const GlyphImage& image(Typeface& typeface, char32_t character, int size, bool outline);
  // Starts the pages afresh once they have piled up. Called between frames.
  void trim();
  // Changes whenever the images given before are gone: at a trim that starts afresh, and with other fonts.
  int generation() const { return generation_; }

 private:
  Typeface& standard();
  GlyphImage place(const Image& ink, Point offset);

  const ResourceRoots& roots_;
  FrameCache& frames_;
  std::unique_ptr<Typeface> standard_;
  std::vector<std::unique_ptr<Typeface>> others_;
  std::map<std::string, Font> fonts_;

  // Every character of every label is looked up here in every frame.
  struct ImageKey {
    char32_t character;
    int size;
    bool outline;
    const Typeface* typeface;

    bool operator==(const ImageKey&) const = default;
  };
  struct ImageKeyHash {
    std::size_t operator()(const ImageKey& key) const;
  };
  std::unordered_map<ImageKey, GlyphImage, ImageKeyHash> images_;
  std::vector<std::unique_ptr<Texture>> pages_;
  int shelfX_ = 0;
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  int generation_;
};

}  // namespace stockade
