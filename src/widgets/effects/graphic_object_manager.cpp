/*
 * Turns descriptors into players by looking up a creator for the node's type. The creator of a
 * branch calls CreateObject again for its children, so one call builds a whole tree. Those
 * children stay out of players_, since the branch ticks them itself. Tick asks the registered
 * players whether they have ended, and DeleteObject then releases those that have and unloads the
 * sheets stored with them. The free functions at the end work through the newest living manager.
 */
#include "widgets/effects/graphic_object_manager.h"

#include <iterator>

#include "config/descriptors/step_reading.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "widgets/effects/composite_graphic_obj.h"
#include "widgets/effects/map_graphic_obj.h"
#include "widgets/effects/time_graphic_obj.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

void loadSheets(const std::vector<std::string>& sheets) {
  for (const std::string& sheet : sheets) resmng::loadPlistRes(g_res_prefix + sheet);
}

}  // namespace

template <typename Branch>
void CGraphicObjectManager::registerBranch(std::string kind) {
  // The creator holds this manager's address, so in a copied manager it would still build children
  // through the old one.
  RegisterObjectCreateFunction(std::move(kind), [this](const EffectNode& node, Node* parent) {
    const auto branch = std::make_shared<Branch>();
    for (const EffectNode& child : node.children) {
      // A child of an unknown kind is left out, and its siblings still play.
      if (auto player = CreateObject(child, parent, false)) branch->addChild(std::move(player));
    }
    return branch;
  });
}

CGraphicObjectManager::CGraphicObjectManager() {
  registerBranch<CQueueGraphicObj>("queue");
  registerBranch<CGroupGraphicObj>("group");
  RegisterObjectCreateFunction(
      "time", [](const EffectNode& node, Node* parent) { return std::make_shared<CTimeGraphicObj>(node, parent); });
}

void CGraphicObjectManager::RegisterObjectCreateFunction(std::string kind, Creator creator) {
  creators_[std::move(kind)] = std::move(creator);
}

std::shared_ptr<CGraphicObj> CGraphicObjectManager::CreateObject(const EffectNode& node, Node* parent,
                                                                 bool registered) {
  const auto creator = creators_.find(node.type);
  if (creator == creators_.end()) {
    cclog("Can't not found ObjCreateFun :{}", node.type);
    return nullptr;
  }
  loadSheets(node.plist);
  auto player = creator->second(node, parent);
  if (registered) AddObject(player, node.plist);
  return player;
}

std::shared_ptr<CMapGraphicObj> CGraphicObjectManager::CreateObject(const ModelDescriptor& model, bool registered) {
  // The sheets come first, because the player's constructor already looks up the picture of its
  // first step.
  loadSheets(model.plist);
  // The set knows a model by its address, so a second figure of the same model reads nothing
  // ahead.
  if (looksAhead_.insert(&model).second)
    std::ranges::move(resmng::readModelAhead(model), std::back_inserter(pagesAhead_));
  auto player = std::make_shared<CMapGraphicObj>(model);
  if (registered) AddObject(player, model.plist);
  return player;
}

void CGraphicObjectManager::readEffectAhead(std::string_view name) {
  if (name.empty()) return;
  const auto& effects = config::effectDescriptors();
  const auto found = effects.find(config::bareDescriptorName(name));
  if (found == effects.end() || !effectsAhead_.insert(&found->second).second) return;
  std::ranges::move(resmng::readEffectAhead(found->second), std::back_inserter(pagesAhead_));
}

void CGraphicObjectManager::AddObject(std::shared_ptr<CGraphicObj> player, std::vector<std::string> sheets) {
  // Read before the next line moves from `player` and leaves it null.
  const EffectId id = player->GetId();
  players_[id] = {std::move(player), std::move(sheets)};
}

void CGraphicObjectManager::DeleteObject(EffectId id) {
  // Taken out first: releasing a figure runs its cleanup, which may release or delete other players.
  const auto taken = players_.extract(id);
  // An id that is unknown or already deleted stops here, so a repeated delete does not unload the
  // sheets twice.
  if (!taken) return;
  taken.mapped().player->Release();
  for (const std::string& sheet : taken.mapped().sheets) resmng::unloadPlistRes(g_res_prefix + sheet);
}

// Takes the first entry anew each time, because a delete may remove other entries too and so
// invalidate an iterator held across it.
void CGraphicObjectManager::DeleteAllObjects() {
  while (!players_.empty()) DeleteObject(players_.begin()->first);
}

CGraphicObj* CGraphicObjectManager::Get(EffectId id) const {
  const auto found = players_.find(id);
  return found == players_.end() ? nullptr : found->second.player.get();
}

void CGraphicObjectManager::Tick() {
  // A player that is registered during the walk is first ticked in the next frame.
  std::vector<std::shared_ptr<CGraphicObj>> walk;
  // The copied pointers keep a player alive if another one's tick deletes it, and changes to
  // players_ cannot disturb the walk.
  walk.reserve(players_.size());
  for (const auto& [id, entry] : players_) walk.push_back(entry.player);

  std::vector<EffectId> ended;
  for (const auto& player : walk) {
    if (player->Tick()) ended.push_back(player->GetId());
  }
  for (const EffectId id : ended) DeleteObject(id);
}

EffectId playEffect(std::string_view name, Node* parent, Point at, int z) {
  CGraphicObjectManager* manager = CGraphicObjectManager::current();
  const auto effect = manager ? manager->CreateObject(config::effectDescriptor(name), parent) : nullptr;
  if (!effect) return kNoEffect;
  effect->SetVisible(true);
  effect->SetPosition(at);
  effect->SetZOrder(z);
  return effect->GetId();
}

void releaseEffect(EffectId id) {
  const CGraphicObjectManager* manager = CGraphicObjectManager::current();
  // The entry stays for now: its sheets are unloaded when the manager's next Tick finds the player
  // ended.
  if (CGraphicObj* effect = manager ? manager->Get(id) : nullptr) effect->Release();
}

}  // namespace stockade
