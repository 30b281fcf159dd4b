/*
 * Passes requests for sheets and images on to the engine's frame cache and counts how often each
 * sheet is asked for and given back. The counts are only a record: no sheet is loaded or dropped
 * because of them. Holders tie a request to the life of a node or to one run of an action, so that
 * each request is matched by a return. The rest reads pages ahead for figures and effects, and
 * lists the textures to preload.
 */
#include "widgets/resources/sheets.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "config/descriptors/effect_descriptor.h"
#include "config/descriptors/model_descriptor.h"
#include "engine/engine.h"
#include "engine/nodes.h"
#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"

namespace stockade::resmng {
namespace {

using Counts = std::map<std::string, int, std::less<>>;

Counts& requestCounts() {
  static Counts counts;
  return counts;
}

Counts& returnCounts() {
  static Counts counts;
  return counts;
}

int countOf(const Counts& counts, std::string_view sheet) {
  const auto found = counts.find(sheet);
  return found == counts.end() ? 0 : found->second;
}

// Loads the sheets of an effect's nodes and lists the pictures that their steps show.
void gatherPictures(const EffectNode& node, std::vector<std::string>& pictures) {
  // This goes straight to the cache, so an effect's sheets do not show in the request counts.
  for (const std::string& sheet : node.plist) engine().frames().loadSheet(g_res_prefix + sheet);
  for (const AnimationStep& step : node.steps) {
    for (const std::string* name : {&step.filename, &step.filename2}) {
      if (!name->empty()) std::ranges::move(expandFrames(*name), std::back_inserter(pictures));
    }
  }
  for (const EffectNode& child : node.children) gatherPictures(child, pictures);
}

// One request and its return, tied to a lifetime. A copy would give the sheet back twice for a
// single request, hence no copying.
class HeldSheet {
 public:
  explicit HeldSheet(std::string sheet) : sheet_(std::move(sheet)) { loadPlistRes(sheet_); }
  ~HeldSheet() { unloadPlistRes(sheet_); }
  HeldSheet(const HeldSheet&) = delete;
  HeldSheet& operator=(const HeldSheet&) = delete;

 private:
  std::string sheet_;
};

// The scheduler drops a run's motion when the run ends, however it ends, and the sheet goes back with it.
class SheetHoldingMotion final : public Motion {
 public:
  SheetHoldingMotion(std::string sheet, const Action& action, Node& node)
      : held_(std::move(sheet)), inner_(action.start(node)) {}

  void seek(Node& node, const Moment& moment) override { inner_->seek(node, moment); }

 private:
  // The order of these two members matters. The sheet is requested before the action starts on the
  // node, and as members are destroyed in reverse, the motion is gone before the sheet is given
  // back.
  HeldSheet held_;
  std::unique_ptr<Motion> inner_;
};

}  // namespace

Action holdingSheet(std::string sheet, Action action) {
  const double duration = action.duration();
  return {duration, [sheet = std::move(sheet), action = std::move(action)](Node& node) -> std::unique_ptr<Motion> {
            // The closure keeps its own sheet name and action and hands out copies, so the same
            // action can be run many times, each run with a request of its own.
            return std::make_unique<SheetHoldingMotion>(sheet, action, node);
          }};
}

void loadPlistRes(std::string_view sheet) {
  // The cache knows what it has read; it starts afresh when an update changes the resource roots.
  engine().frames().loadSheet(sheet);
  // Counts requests, not reads: a sheet asked for three times counts 3, though it is read once.
  ++requestCounts()[std::string(sheet)];
}

// The sheet stays for the run all the same.
void unloadPlistRes(std::string_view sheet) { ++returnCounts()[std::string(sheet)]; }

void holdPlistRes(Node& owner, std::vector<std::string_view> sheets) {
  for (const std::string_view sheet : sheets) loadPlistRes(g_res_prefix + std::string(sheet));
  // The closure keeps views, not strings, until the owner's cleanup. The names must live that
  // long, as literals do.
  owner.on(NodeEvent::Cleanup, [sheets = std::move(sheets)] {
    for (const std::string_view sheet : sheets) unloadPlistRes(g_res_prefix + std::string(sheet));
  });
}

bool isPlistLoaded(std::string_view sheetOrTexture) { return engine().frames().isLoaded(sheetOrTexture); }

void loadImageRes(std::string_view image) { engine().frames().preloadTextures(image); }

FrameCache::PagesAhead readModelAhead(const ModelDescriptor& model) {
  // Every list begins with a picture; those of one figure stand on a page or two.
  std::vector<std::string> firsts;
  for (const auto& [name, steps] : model.lists) firsts.push_back(steps.front().filename);
  return engine().frames().readAheadPagesOf(firsts);
}

FrameCache::PagesAhead readEffectAhead(const EffectNode& effect) {
  std::vector<std::string> pictures;
  gatherPictures(effect, pictures);
  // unique() drops only neighbours that are equal, so the sort must come first: a, b, a becomes a,
  // a, b and then a, b.
  std::ranges::sort(pictures);
  const auto [end, last] = std::ranges::unique(pictures);
  pictures.erase(end, last);
  return engine().frames().readAheadPagesOf(pictures);
}

int plistCount(std::string_view sheet) { return countOf(requestCounts(), sheet); }

int plistReturns(std::string_view sheet) { return countOf(returnCounts(), sheet); }

void resetPlistCounts() {
  // A sheet still held across a reset is later given back without a request on record: its count
  // then reads 0 and its returns 1.
  requestCounts().clear();
  returnCounts().clear();
}

std::vector<std::string> g_preloadRes() {
  std::vector<std::string> list;
  const auto add = [&](std::string_view folder, std::initializer_list<const char*> files) {
    for (const char* file : files) list.push_back(g_res_prefix + std::string(folder) + file);
  };

  // With little memory the list ends after the grounds and the clouds, at 4 entries with
  // g_version_vietnam and 5 without. With enough memory, and neither that flag nor iOS 7, the
  // first two grounds are left out and the buildings bring it to 30.
  if (g_version_vietnam || util::is_low_memory() || util::is_ios7())
    add("map/", {"map_ground_1.pvr", "map_ground_2.pvr"});
  add("map/", {"map_ground_3.pvr"});
  if (!g_version_vietnam) add("otherImage/", {"otherImage.pvr"});
  add("ui/cloud/", {"cloud.pvr"});
  if (util::is_low_memory()) return list;

  constexpr std::string_view kBuildings = "ui/building/";
  add(kBuildings, {"adorn.pvr", "air_defense_a.pvr"});
  if (g_version_vietnam) add(kBuildings, {"arrows_0.png", "arrows_1.png", "attackrange.png"});
  add(kBuildings,
      {"building.pvr",       "camp_a.pvr",       "cannon.pvr",       "care_gun.pvr",       "castle.pvr",
       "gold_mine_a.pvr",    "gold_mine_b.pvr",  "gold_storage.pvr", "hero_station_a.pvr", "hero_station_b.pvr",
       "hidden_tower_a.pvr", "laboratory_a.pvr", "laboratory_b.pvr", "magic_tower.pvr",    "mortar.pvr",
       "obstacle.pvr",       "spellbook.pvr",    "tombstone_1.pvr",  "town_hall.pvr",      "trap.pvr",
       "wall.pvr",           "watchtower_a.pvr", "watchtower_b.pvr", "rail.pvr.ccz",       "support.pvr.ccz"});
  return list;
}

// Giving a sheet back releases nothing, so the frames of sheets loaded earlier are found here as
// well.
bool SheetDescriptorCheck::hasFrame(const std::string& name) const { return engine().frames().has(name); }

}  // namespace stockade::resmng
