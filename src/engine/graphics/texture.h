// An image that triangles are drawn from.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/graphics/image.h"
#include "engine/graphics/read_ahead.h"
#include "engine/graphics/sprite_frame.h"

namespace stockade {

// One made from a file holds no pixels until it is drawn, and none in main memory afterwards.
class Texture {
 public:
  explicit Texture(std::filesystem::path file) : file_(std::move(file)) {}
  explicit Texture(Image image);

  // In pixels.
  Size size() {
    if (size_.width == 0) pixels();
    return size_;
  }
  // A file that cannot be read is reported as missing, and gives one clear pixel.
  const Image& pixels();
  // For a texture that was made from an image; the graphics card gets the change when it is next drawn. With rows
  // (from the top), only those are sent again, as long as nothing else changes before the next drawing.
  Image& edit();
  Image& edit(int firstRow, int rowCount);
  // The same picture without its colours.
  Texture& grey();
  // Has `reader` read the file again for the grey copy, so that the first screen that shows it greyed does not decode
  // it, as long as the caller holds what this returns. Null when the copy is made, or on its way, already.
  std::shared_ptr<ReadAhead::Pending> readGreyAhead(ReadAhead& reader);
  // The grey copy, once there is one.
  std::weak_ptr<Texture> greyCopy() const { return grey_; }

  // Whether its pixels are in memory, on the graphics card, or on their way.
  bool isRead() const { return !image_.pixels.empty() || onCard_ || !ahead_.expired(); }
  // Has `reader` read the file before it is drawn, as long as the caller holds what this returns. Null for one that is
  // not made from a file, or read already.
  std::shared_ptr<ReadAhead::Pending> readAhead(ReadAhead& reader);
  // Read ahead, and not on the graphics card yet; or on its way still.
  bool isReadAhead() const;
  bool isBeingReadAhead() const;

  // Frees what can be made again, and drops a file on its way, unless it is kept.
  void release();
  void keep() { kept_ = true; }

 private:
  friend class GameWindow;

  std::filesystem::path file_;
  Image image_;
  Size size_;
  bool isGrey_ = false;
  bool kept_ = false;
  std::shared_ptr<Texture> grey_;
  std::weak_ptr<ReadAhead::Pending> ahead_;

  std::shared_ptr<void> onCard_;
  std::weak_ptr<void> uploadedTo_;
  bool edited_ = false;
  int editedFrom_ = 0;  // The rows [editedFrom_, editedTo_) have changed since the last upload.
  int editedTo_ = 0;
};

// A frame of a whole image, with `scale` pixels to the point.
FrameRef makeFrame(std::string name, Image image, double scale = 1);

}  // namespace stockade
