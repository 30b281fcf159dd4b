/*
 * Finds sprite frames by name and steers when the textures behind them are read, sent to the
 * graphics card and released. `read` parses a sheet's index once into `sheets_`, and `loadSheet`
 * makes its frames known in `frames_`, where `find` looks first. Pages read ahead wait in
 * `toSend_`, from which the engine takes one that is ready after each picture. That line holds
 * weak pointers, so it keeps no page alive.
 */
#include "engine/graphics/frame_cache.h"

#include <malloc.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <map>

#include <nlohmann/json.hpp>
#include <span>

#include "engine/graphics/texture.h"
#include "engine/resource_roots.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

FrameRef parseFrame(const std::string& name, const json& entry, double scale,
                    const std::vector<std::shared_ptr<Texture>>& pages) {
  const auto [x, y, width, height] = entry.at("rect").get<std::array<double, 4>>();
  // A frame without an offset and a size of its own is taken as untrimmed: its content then fills
  // its whole size.
  const auto [left, top] = entry.value("offset", std::array<double, 2>{});
  const auto [fullWidth, fullHeight] = entry.value("size", std::array{width, height});
  // The index measures from the top in pixels, while the content counts from the bottom in points.
  // With a full height of 80, a top offset of 10, a height of 30 and a scale of 2, the content
  // starts at (80 - 10 - 30) / 2 = 20. A page number out of range throws here, and `read` then
  // gives up the sheet.
  return std::make_shared<SpriteFrame>(
      SpriteFrame{name,
                  pages.at(entry.value("page", 0U)),
                  {x, y, width, height},
                  {fullWidth / scale, fullHeight / scale},
                  {left / scale, (fullHeight - top - height) / scale, width / scale, height / scale}});
}

// The frames named "NAME_number.png", by NAME and then by number.
std::map<std::string, std::map<int, FrameRef>> runsOf(const std::vector<FrameRef>& frames) {
  // The inner map sorts by value, so number 2 comes before 10 even without leading zeros.
  std::map<std::string, std::map<int, FrameRef>> runs;
  for (const FrameRef& frame : frames) {
    const std::string& name = frame->name;
    const std::size_t mark = name.rfind('_');
    int number = 0;
    // Parsing stops at the first character that is no digit: "walk_12.png" becomes number 12 of
    // "walk", while "walk_a.png" has no number and belongs to no run.
    if (mark != std::string::npos &&
        std::from_chars(name.data() + mark + 1, name.data() + name.size(), number).ec == std::errc()) {
      runs[name.substr(0, mark)][number] = frame;
    }
  }
  return runs;
}

// The pages that are read with the sheet, where the others wait until they are drawn.
std::span<const std::shared_ptr<Texture>> commonPagesOf(const std::vector<std::shared_ptr<Texture>>& pages,
                                                        std::size_t common) {
  return std::span(pages).first(std::min(common, pages.size()));
}

}  // namespace

FrameCache::Sheet& FrameCache::read(std::string_view name) {
  // The entry stays even when the file is missing or broken, so later calls return the empty sheet
  // without trying again until `clear`.
  const auto [place, isNew] = sheets_.try_emplace(roots_.stem(name));
  Sheet& sheet = place->second;
  const auto file = isNew ? roots_.find(name, ".json") : std::nullopt;
  if (!file) return sheet;
  try {
    const json index = json::parse(roots_.read(name, ".json").value_or(""));
    // A JSON file without frames is no sheet. It is passed over without a log line, as
    // `findInOtherSheets` goes through every JSON file there is.
    if (!index.contains("frames")) return sheet;
    const double scale = index.value("scale", 1.0);
    require(scale > 0, "its scale is not above 0");
    for (const json& page : index.at("pages")) {
      sheet.pages.push_back(
          std::make_shared<Texture>(file->parent_path() / fs::path(page.get<std::string>()).filename()));
    }
    sheet.commonPages = index.value("common", sheet.pages.size());
    for (const auto& [frame, entry] : index.at("frames").items()) {
      sheet.frames.push_back(parseFrame(frame, entry, scale, sheet.pages));
    }
    // Set last, once all pages and frames have been parsed. A failure before this resets the whole
    // sheet, so a half-read one is never left behind.
    sheet.exists = true;
  } catch (const std::exception& error) {
    cclog("Cannot read the sheet {}: {}", file->string(), error.what());
    sheet = {};
  }
  return sheet;
}

bool FrameCache::loadSheet(std::string_view name) {
  Sheet& sheet = read(name);
  if (!sheet.exists) reportMissing("sheet", name);
  // The frames are entered once for each sheet. Where two sheets share a frame's name, the one
  // loaded first keeps it.
  if (!std::exchange(sheet.loaded, true)) {
    for (const FrameRef& frame : sheet.frames) frames_.try_emplace(frame->name, frame);
  }
  return sheet.exists;
}

bool FrameCache::sheetExists(std::string_view sheet) const { return roots_.find(sheet, ".json").has_value(); }

// Only looks up what is known already; unlike `framesOf`, it never reads a sheet.
bool FrameCache::isLoaded(std::string_view sheet) const {
  const auto found = sheets_.find(roots_.stem(sheet));
  return found != sheets_.end() && found->second.exists && found->second.loaded;
}

const std::vector<FrameRef>& FrameCache::framesOf(std::string_view sheet) { return read(sheet).frames; }

bool FrameCache::has(std::string_view name) const { return frames_.contains(name); }

FrameRef FrameCache::find(std::string_view name) {
  if (const auto found = frames_.find(name); found != frames_.end()) return found->second;
  // A sheet of one frame is a lone picture, unless that frame has a name of its own.
  const std::vector<FrameRef>& alone = framesOf(name);
  // Asking for "flag" finds the sheet "flag" if its single frame is "flag.png". The frame is
  // returned without being entered in `frames_`.
  if (alone.size() == 1 && fs::path(alone.front()->name).stem() == fs::path(name).stem()) return alone.front();
  return findInOtherSheets(name);
}

FrameRef FrameCache::findInOtherSheets(std::string_view name) {
  // The first name found nowhere else pays for parsing the index of every sheet. The table then
  // serves until `clear`, and the first sheet listed wins a shared name.
  if (!sheetOfFrame_) {
    sheetOfFrame_.emplace();
    for (const std::string& sheet : roots_.list(".json")) {
      for (const FrameRef& frame : framesOf(sheet)) sheetOfFrame_->try_emplace(frame->name, sheet);
    }
  }
  const auto found = sheetOfFrame_->find(name);
  if (found == sheetOfFrame_->end()) return nullptr;
  loadSheet(found->second);
  // Needs no check for a miss, because `loadSheet` has made sure that every frame name of that
  // sheet is known.
  return frames_.find(name)->second;
}

FrameRef FrameCache::get(std::string_view name) {
  FrameRef frame = find(name);
  if (!frame) reportMissing("frame", name);
  return frame;
}

// The frame belongs to the caller alone: it is not entered in the cache, and it is null if the
// file gives no image.
FrameRef FrameCache::readImage(const fs::path& file) {
  std::optional<Image> image = readImageFile(file);
  return image ? makeFrame(file.filename().string(), std::move(*image)) : nullptr;
}

void FrameCache::preloadTextures(std::string_view name, bool kept) {
  const Sheet& sheet = read(name);
  if (!sheet.exists) reportMissing("sheet", name);
  for (const auto& page : commonPagesOf(sheet.pages, sheet.commonPages)) {
    // The size itself is not used; asking for it has the page read now.
    if (preloads_) page->size();
    if (kept) page->keep();
  }
}

FrameCache::PagesAhead FrameCache::readAhead(std::span<const std::string> sheets) {
  std::vector<SheetAhead> common;
  for (const std::string& sheet : sheets) common.push_back({.sheet = sheet});
  return readAhead(common);
}

FrameCache::PagesAhead FrameCache::readAhead(std::span<const SheetAhead> sheets) {
  PagesAhead ahead;
  const auto readPage = [&](const std::shared_ptr<Texture>& page, bool kept) {
    // Marked as kept even where nothing is preloaded.
    if (kept) page->keep();
    if (preloads_) readPageAhead(page, ahead);
  };
  for (const SheetAhead& wanted : sheets) {
    Sheet& sheet = read(wanted.sheet);
    if (!sheet.exists) reportMissing("sheet", wanted.sheet);
    // An empty list of pages stands for the common ones; numbers beyond the sheet's pages are
    // skipped below.
    if (wanted.pages.empty()) {
      for (const auto& page : commonPagesOf(sheet.pages, sheet.commonPages)) readPage(page, wanted.kept);
    }
    for (const std::size_t page : wanted.pages) {
      if (page < sheet.pages.size()) readPage(sheet.pages[page], wanted.kept);
    }
  }
  return ahead;
}

FrameCache::PagesAhead FrameCache::readAheadPagesOf(std::span<const std::string> frames) {
  PagesAhead ahead;
  if (!preloads_) return ahead;
  for (const std::string& name : frames) {
    // Names that no loaded sheet has brought in are passed over, without a report and without
    // reading a sheet for them.
    const auto found = frames_.find(name);
    if (found != frames_.end()) readPageAhead(found->second->texture, ahead);
  }
  return ahead;
}

void FrameCache::readPageAhead(const std::shared_ptr<Texture>& page, PagesAhead& ahead) {
  // One on its way already is in line to be sent, and a list holds it once.
  const bool inLine = page->isRead();
  // A page that gives nothing to wait for is neither put in line nor listed.
  if (auto pending = page->readAhead(reader_)) {
    if (!inLine) toSend_.push_back(page);
    if (std::ranges::find(ahead, pending) == ahead.end()) ahead.push_back(std::move(pending));
  }
}

// Gives page numbers in rising order, each once: frames on pages 2, 0 and 2 give 0 and 2. If no
// frame matches, the list is empty, which `readAhead` would take as a wish for the common pages.
std::vector<std::size_t> FrameCache::pagesOf(std::string_view name, std::string_view framePrefix) {
  const Sheet& sheet = read(name);
  std::vector<bool> holds(sheet.pages.size());
  for (const FrameRef& frame : sheet.frames) {
    if (!frame->name.starts_with(framePrefix)) continue;
    const auto page = std::ranges::find(sheet.pages, frame->texture);
    if (page != sheet.pages.end()) holds[page - sheet.pages.begin()] = true;
  }
  std::vector<std::size_t> pages;
  for (std::size_t page = 0; page < holds.size(); ++page) {
    if (holds[page]) pages.push_back(page);
  }
  return pages;
}

Texture* FrameCache::nextToSend() {
  // A page still being read does not hold up those behind it that are read: one that was let go and read ahead again
  // keeps its first place in line but waits for its new turn on the thread, and the pages read meanwhile, which wait
  // here, stop the reader once they fill its room. Those drawn meanwhile, or dropped by whoever had them read, need
  // nothing more.
  for (auto entry = toSend_.begin(); entry != toSend_.end();) {
    const std::shared_ptr<Texture> page = entry->lock();
    // The page stays in line; a later call drops it once it no longer counts as read ahead. The
    // bare pointer does not keep the page alive, so the caller has to use it at once.
    if (page && page->isReadAhead()) return page.get();
    entry = page && page->isBeingReadAhead() ? std::next(entry) : toSend_.erase(entry);
  }
  return nullptr;
}

bool FrameCache::isSendingAhead() {
  // Called for its tidying, which drops finished entries from the front. It stops early only at a
  // page that is ready, and then the line is not empty anyway.
  nextToSend();
  return !toSend_.empty();
}

// Hands out a shared pointer, so the page stays alive while `readNextHere` reads it.
std::shared_ptr<Texture> FrameCache::nextToRead() {
  for (const std::weak_ptr<Texture>& entry : toSend_) {
    std::shared_ptr<Texture> page = entry.lock();
    if (page && page->isBeingReadAhead()) return page;
  }
  return nullptr;
}

bool FrameCache::hasPagesToRead() { return nextToRead() != nullptr; }

void FrameCache::readNextHere() {
  // Does the reading on the calling thread instead of waiting for the reader.
  if (const std::shared_ptr<Texture> page = nextToRead()) page->readAheadHere();
}

void FrameCache::releaseTextures() {
  // Sheets and frames stay known; only their pages are told to let go.
  for (const auto& [name, sheet] : sheets_) {
    for (const auto& page : sheet.pages) page->release();
  }
  // The scene before has gone too: what the allocator kept of it, between pieces still in use, goes back to the system,
  // so that the memory held from it follows what is in use from one scene to the next instead of rising by what a scene
  // scattered.
  malloc_trim(0);
}

void FrameCache::addAnimation(std::string name, Animation animation) {
  animations_.insert_or_assign(std::move(name), std::move(animation));
}

void FrameCache::removeAnimation(std::string_view name) { animations_.erase(std::string(name)); }

const Animation* FrameCache::animation(std::string_view name) const {
  const auto found = animations_.find(name);
  return found == animations_.end() ? nullptr : &found->second;
}

void FrameCache::loadAnimations(std::string_view name, double secondsPerFrame) {
  loadSheet(name);
  Sheet& sheet = read(name);
  // Counts the users, so that two loads need two unloads before the animations go. Each load
  // builds them anew, so the last caller's `secondsPerFrame` holds for all.
  ++sheet.animationUsers;
  for (const auto& [run, frames] : runsOf(sheet.frames)) {
    Animation animation{{}, secondsPerFrame};
    for (const auto& [number, frame] : frames) animation.frames.push_back(frame);
    addAnimation(run, std::move(animation));
  }
}

void FrameCache::unloadAnimations(std::string_view name) {
  Sheet& sheet = read(name);
  // An unload without a matching load does nothing, and the count cannot fall below 0.
  if (sheet.animationUsers == 0 || --sheet.animationUsers > 0) return;
  for (const auto& [run, frames] : runsOf(sheet.frames)) removeAnimation(run);
}

// `toSend_` can stay as it is: a page that nobody holds any more fails to lock and drops out in
// `nextToSend`. The counts of animation users go with the sheets.
void FrameCache::clear() {
  sheets_.clear();
  frames_.clear();
  animations_.clear();
  sheetOfFrame_.reset();
}

}  // namespace stockade
