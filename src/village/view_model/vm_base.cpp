#include "village/view_model/vm_base.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "village/land/grids.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// Of the footprint's grass and the figures' shadows, and of the view's own point, its arrows and its rings. Each view
// takes one use of each and gives it back once, at its release: a building gathers its frames again at each new level,
// and giving the sheets back with each old set of frames would return more uses than were taken.
constexpr std::array<std::string_view, 2> kSheets{"otherImage/otherImage.plist", "ground/grass_shadow.plist"};

}  // namespace

vm_base_t::vm_base_t(Ref<Node> node) : node_(std::move(node)) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  node_->on(NodeEvent::Cleanup, lifetime_.guard([this] { release(); }));
}

Point vm_base_t::tileToPixelCoords(Point tile) { return kMapGrid.tileToPixelCoords(tile); }

Point vm_base_t::pixelToTileCoords(Point pixel) { return kMapGrid.pixelToTileCoords(pixel); }

void vm_base_t::setHp(double maximum, double current) {
  maxHp_ = maximum;
  curHp_ = current;
}

void vm_base_t::beHurt(double damage, bool isEnemy) {
  if (curHp_ <= 0) return cclog("a view without hit points was hurt by {}", damage);
  curHp_ = std::min(curHp_ - damage, maxHp_);
  if (curHp_ > 0) showBloodAndAutoFadeOut(curHp_ / maxHp_ * 100, isEnemy);
}

void vm_base_t::AddEffect(EffectId id) {
  if (released_) return releaseEffect(id);
  // Every hit brings an effect, so those that have ended must not pile up.
  if (const auto* effects = CGraphicObjectManager::current()) {
    std::erase_if(m_tEffect, [&](EffectId held) { return !effects->Get(held); });
  }
  m_tEffect.push_back(id);
}

// At the middle of the node's own content. Half of its bounding box would be measured after its scale, in its parent's
// space, while the effect hangs in the node's: on a figure drawn at 2731/4096 that point lies a third of the way up and
// across, beside the body rather than on it.
EffectId vm_base_t::AddEffectToNode(std::string_view effect, int z) {
  if (released_) return kNoEffect;
  const EffectId id = playEffect(effect, node_.get(), node_->size().center(), z);
  AddEffect(id);
  return id;
}

EffectId vm_base_t::AddEffectUnplaced(std::string_view effect) {
  if (released_) return kNoEffect;
  // A first placement at the origin leaves every picture at its offset, as if none were given.
  const EffectId id = playEffect(effect, node_.get(), Point{});
  AddEffect(id);
  return id;
}

void vm_base_t::RemoveEffectById(EffectId id) { releaseEffect(id); }

void vm_base_t::RemoveFromParentAndCleanup() {
  if (!released_) node_->remove();
}

void vm_base_t::releaseSilently() {
  onReleased_ = {};
  RemoveFromParentAndCleanup();
}

void vm_base_t::release() {
  if (std::exchange(released_, true)) return;
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  onNodeCleanup();
  for (const EffectId id : std::exchange(m_tEffect, {})) releaseEffect(id);
  if (const auto tell = std::exchange(onReleased_, {})) tell();
}

}  // namespace stockade
