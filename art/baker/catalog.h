// What there is to bake. Sources list their frames here, which is cheap; a frame is painted only when its sheet is
// out of date, on any thread.
#pragma once

#include <functional>
#include <map>
#include <source_location>
#include <string>
#include <vector>

#include "paint/canvas.h"

namespace stockade::art {

// Samples from -1 to 1, channels interleaved.
struct Waveform {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
};

struct FrameRecipe {
  std::string origin;  // Changes whenever the picture may have.
  bool trimmed;
  std::string group;
  std::function<Bitmap()> paint;
};

// One thing in res/: a sheet of frames, or a single file.
struct Product {
  double scale = 0;
  std::map<std::string, FrameRecipe> frames;
  std::string fileOrigin;
  std::function<std::string()> fileBytes;
};

class Catalog;

// Adds frames to a sheet. The painters run after the recipe has returned, so they capture by value.
class SheetRecipe {
 public:
  SheetRecipe(Catalog& catalog, Product& product) : catalog_(&catalog), product_(&product) {}

  double scale() const { return product_->scale; }
  // The same sheet, but keeping transparent margins, as 9-slices and bars need.
  SheetRecipe untrimmed() const;
  // The same sheet, but on pages of this group's own, which the game reads only when it draws one of their frames.
  SheetRecipe apart(std::string group) const;

  // `paint` gives the whole frame at this sheet's scale.
  void add(const std::string& frame, std::function<Bitmap()> paint) const;
  // Sizes are in points.
  void draw(const std::string& frame, double width, double height, std::function<void(Canvas&)> paint) const;
  // A frame of another sheet, shrunk to fit a square of `side` points, so that a screen that shows a few large pictures
  // small reads one small page. The source may be listed later, by any recipe or SVG file; see Catalog::settle.
  void shrunk(const std::string& frame, std::string sheet, std::string source, double side) const;

 private:
  Catalog* catalog_;
  Product* product_;
  bool trimmed_ = true;
  std::string group_;
};

class Catalog {
 public:
  explicit Catalog(std::string treeRoot) : treeRoot_(std::move(treeRoot)) {}

  // Names are paths in res/ without extension. `scale` is pixels per point; all sources of a sheet must agree on it.
  // A lone picture is a sheet with one frame.
  SheetRecipe sheet(const std::string& name, double scale = 2);
  void sound(const std::string& name, std::function<Waveform()> synthesise);
  // Any other file; this name has its extension.
  void file(const std::string& name, std::function<std::string()> bytes);

  // A file of the tree, such as "data/sounds.json". What the recipe adds from here on is baked anew when it changes.
  std::string read(const std::string& path);
  // The same for a file that only decides which frames exist: other changes to it bake nothing.
  std::string readNames(const std::string& path) const;

  // For the baker: what the frames added from now on are made from.
  void setOrigin(std::string origin) { origin_ = std::move(origin); }
  const std::string& origin() const { return origin_; }
  const std::string& treeRoot() const { return treeRoot_; }
  const std::map<std::string, Product>& products() const { return products_; }

  // Makes the frames that copy others, once every source has listed its frames. Throws when a copied frame is missing.
  void settle();

 private:
  friend class SheetRecipe;
  struct Copy {
    Product* product;
    std::string frame;
    FrameRecipe recipe;  // Without its painter until settled.
    std::string sheet;
    std::string source;
    double side;
  };

  std::string treeRoot_;
  std::string origin_;
  std::map<std::string, Product> products_;
  std::vector<Copy> copies_;
};

// A constant of this type in a .cpp file of art/ makes its function a source:
//   const Recipe kSparks([](Catalog& catalog) { catalog.sheet("effects/sparks").draw(...); });
class Recipe {
 public:
  explicit Recipe(void (*list)(Catalog&), std::source_location where = std::source_location::current());

  static const std::vector<const Recipe*>& all();
  void addTo(Catalog& catalog) const { list_(catalog); }
  // The path below art/.
  const std::string& file() const { return file_; }

 private:
  void (*list_)(Catalog&);
  std::string file_;
};

// numbered("walk/180_", 3) is "walk/180_0003.png".
std::string numbered(const std::string& prefix, int number, int digits = 4);

}  // namespace stockade::art
