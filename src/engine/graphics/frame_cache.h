// The loaded sprite sheets, their frames and animations by name, and the textures behind them.
#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/graphics/read_ahead.h"
#include "engine/graphics/sprite_frame.h"

namespace stockade {

class ResourceRoots;

// Loading a sheet reads only its index; a texture is read when it is first drawn, and again after it was released.
// Sheets and textures are named by their path under a resource root, with any extension.
class FrameCache {
 public:
  // Without `preloads`, even preloaded textures wait until they are drawn.
  FrameCache(const ResourceRoots& roots, bool preloads) : roots_(roots), preloads_(preloads) {}

  // Returns false, and reports it as missing, when there is no such sheet. A second call does nothing.
  bool loadSheet(std::string_view sheet);
  bool sheetExists(std::string_view sheet) const;
  // Whether a sheet has been loaded and read, so that its textures are at hand: by its own name or its texture's.
  bool isLoaded(std::string_view sheet) const;
  // The frames of a sheet, without entering their names into the cache.
  const std::vector<FrameRef>& framesOf(std::string_view sheet);

  // Whether a loaded sheet has this frame.
  bool has(std::string_view name) const;
  // A frame of a loaded sheet, else a lone picture, else a frame of any other sheet, which is then loaded. Or null.
  FrameRef find(std::string_view name);
  // As find, and reports a frame that does not exist.
  FrameRef get(std::string_view name);
  // An image file from outside the resources, such as a photo, a pixel to the point. Null when it cannot be read.
  FrameRef readImage(const std::filesystem::path& file);

  // Reads a sheet's common textures now; a page for one level of one building still waits until it is drawn. Those
  // that are `kept` survive releaseTextures.
  void preloadTextures(std::string_view sheet, bool kept = false);
  void releaseTextures();
  // Pages on their way, and read but not drawn yet. Dropping it drops them.
  using PagesAhead = std::vector<std::shared_ptr<ReadAhead::Pending>>;
  // What of a sheet to read ahead.
  struct SheetAhead {
    std::string sheet;
    // In place of the common pages, as for a figure that a screen shows at one level of its many.
    std::vector<std::size_t> pages{};
    // They survive releaseTextures, as those of preloadTextures(sheet, true) do.
    bool kept = false;
  };
  // The pages of a sheet that hold its frames whose names begin so, in order.
  std::vector<std::size_t> pagesOf(std::string_view sheet, std::string_view framePrefix);
  // Has the common pages of these sheets, of those not in memory yet, read on another thread in this order, so that a
  // screen that shows them first does not wait for their decoding. Empty where textures are not preloaded, where the
  // pages to be kept are marked all the same.
  PagesAhead readAhead(std::span<const std::string> sheets);
  PagesAhead readAhead(std::span<const SheetAhead> sheets);
  // The same for the pages that hold these frames of loaded sheets, such as a figure's that is about to show: a page of
  // one level of a troop is not among its sheet's common ones.
  PagesAhead readAheadPagesOf(std::span<const std::string> frames);
  bool isReadingAhead() { return reader_.isBusy(); }
  // The next page that has been read ahead and waits to be sent to the graphics card, so that even its upload is done
  // before the screen that shows it first opens: the first in line that is read. Null when those left are still being
  // read, or none is left.
  Texture* nextToSend();
  bool isSendingAhead();
  // Whether a page in line to be sent has not been read yet. One that cannot be read counts as read: it is reported
  // when it is sent, and shows clear.
  bool hasPagesToRead();
  // Reads the first of those here and now, or waits for the reader where it has that one in hand: for a screen that
  // cannot go on without its pages, one a frame, so that it never waits on a reader that lags behind, or that could not
  // start.
  void readNextHere();
  // Off screen, pictures are read only when drawn, unless this turns preloading on, as for a window.
  void setPreloads(bool preloads) { preloads_ = preloads; }

  void addAnimation(std::string name, Animation animation);
  void removeAnimation(std::string_view name);
  // Or null.
  const Animation* animation(std::string_view name) const;
  // Loads a sheet and makes an animation of each run of frames "NAME_1.png", "NAME_2.png", ..., called NAME.
  void loadAnimations(std::string_view sheet, double secondsPerFrame = 2.0 / 30);
  // They go when every load has been undone, since the next scene loads before the last one unloads.
  void unloadAnimations(std::string_view sheet);

  // Forgets everything, as when the resource roots have changed. Frames in use stay good.
  void clear();

 private:
  struct Sheet {
    bool exists = false;
    bool loaded = false;
    int animationUsers = 0;
    std::vector<std::shared_ptr<Texture>> pages;
    std::size_t commonPages = 0;  // The first ones.
    std::vector<FrameRef> frames;
  };
  struct NameHash : std::hash<std::string_view> {
    using is_transparent = void;
  };
  template <typename Value>
  using ByName = std::unordered_map<std::string, Value, NameHash, std::equal_to<>>;

  Sheet& read(std::string_view sheet);
  FrameRef findInOtherSheets(std::string_view name);
  void readPageAhead(const std::shared_ptr<Texture>& page, PagesAhead& ahead);
  std::shared_ptr<Texture> nextToRead();

  const ResourceRoots& roots_;
  bool preloads_;
  ByName<Sheet> sheets_;
  ByName<FrameRef> frames_;
  ByName<Animation> animations_;
  std::optional<ByName<std::string>> sheetOfFrame_;
  ReadAhead reader_;
  std::deque<std::weak_ptr<Texture>> toSend_;  // In the order in which they were read ahead.
};

}  // namespace stockade
