// An image that triangles are drawn from.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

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
  // A grey copy of the part `pixels` of this picture and a pixel around it, as a small picture of its own, made once:
  // greying a frame copies only that frame, not its page. Its pixels come from this one's in memory, else from the
  // graphics card, else from the file. Gives the copy and where the part lies on it.
  std::pair<std::shared_ptr<Texture>, Rect> greyPart(const Rect& pixels);

  // Whether its pixels are in memory, on the graphics card, or on their way.
  bool isRead() const { return !image_.pixels.empty() || onCard_ || !ahead_.expired(); }
  // Has `reader` read the file before it is drawn, as long as the caller, or another who asked for it, holds what this
  // returns: one on its way already is shared. Null for one that is not made from a file, or in memory or on the card.
  std::shared_ptr<ReadAhead::Pending> readAhead(ReadAhead& reader);
  // Read ahead, and not on the graphics card yet; or on its way still.
  bool isReadAhead() const;
  bool isBeingReadAhead() const;
  // Reads here one that is being read ahead, in the reader's place, or waits for the reader where it has it in hand.
  void readAheadHere();

  // Frees what can be made again, and drops a file on its way, unless it is kept.
  void release();
  void keep() { kept_ = true; }

 private:
  friend class GameWindow;

  // Grey parts are made of one whole picture, which keeps them; they keep no pixels once they are on the card.
  Texture(Texture& whole, const Rect& part);
  // The part's pixels, the part `at` of `from`, made grey.
  void setPart(const Image& from, const Rect& at);
  bool isPart() const { return whole_ != nullptr; }

  std::filesystem::path file_;
  Image image_;
  Size size_;
  bool kept_ = false;
  Texture* whole_ = nullptr;
  Rect part_;  // On the whole, in whole pixels.
  std::vector<std::shared_ptr<Texture>> greyParts_;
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
