// The one way in which screens and effects bring sprite sheets and images into the engine's caches.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/descriptors/descriptor_check.h"
#include "engine/actions/action.h"
#include "engine/graphics/frame_cache.h"

namespace stockade {
class Node;
struct ModelDescriptor;
struct EffectNode;
}  // namespace stockade

namespace stockade::resmng {

// Names are whole paths, such as `g_res_prefix + "ui/shop/shop.plist"`. A sheet is read on its first request and stays
// for the run, so that a screen opens at no cost the second time: giving one back releases nothing.
void loadPlistRes(std::string_view sheet);
void unloadPlistRes(std::string_view sheet);
// Whether a sheet that was asked for is there, by its own name or by its texture's, as "ui/shop/shop.pvr".
bool isPlistLoaded(std::string_view sheetOrTexture);
void loadImageRes(std::string_view image);
inline void unLoadImageRes(std::string_view) {}

// Asks for the sheets, named under the edition's root, as "ui/chat/chat.plist", and gives them back at the owner's
// cleanup.
void holdPlistRes(Node& owner, std::vector<std::string_view> sheets);

// The action, asking for the sheet as each run of it starts and giving it back as that run ends, done, stopped or gone
// with its node.
Action holdingSheet(std::string sheet, Action action);

// Has the pages that a figure's pictures stand on, of its loaded sheets, read on the reading thread, so that the frame
// that first shows it does not decode a page of one level of a troop. Dropping what it gives lets them go.
FrameCache::PagesAhead readModelAhead(const ModelDescriptor& model);
// The same for every picture of an effect and of the nodes under it, whose sheets it loads.
FrameCache::PagesAhead readEffectAhead(const EffectNode& effect);

// How often a sheet has been requested, and how often given back.
int plistCount(std::string_view sheet);
int plistReturns(std::string_view sheet);
void resetPlistCounts();

// The large textures that the loading scene brings in, one a frame, for this edition and device. It is worked out from
// facts that hold for the whole run, so each call gives the same list.
std::vector<std::string> g_preloadRes();

// While one lives, the descriptors that army rows name are checked against the engine's frames.
class SheetDescriptorCheck final : public config::DescriptorCheck {
 private:
  void loadPlistRes(const std::string& path) override { resmng::loadPlistRes(path); }
  void unloadPlistRes(const std::string& path) override { resmng::unloadPlistRes(path); }
  bool hasFrame(const std::string& name) const override;
};

}  // namespace stockade::resmng
