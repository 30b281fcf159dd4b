// Makes the players of effects and figures, and ticks them once a frame. Each village has a manager of its own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/descriptors/effect_descriptor.h"
#include "engine/graphics/frame_cache.h"
#include "foundation/listener.h"
#include "foundation/time/ticker.h"
#include "widgets/effects/graphic_obj.h"

namespace stockade {

class CMapGraphicObj;
struct ModelDescriptor;

// Players refer to their descriptor, which must outlive them. A player may outlive its manager, and then stands still.
class CGraphicObjectManager final : public CTicker {
 public:
  using Creator = std::function<std::shared_ptr<CGraphicObj>(const EffectNode&, Node* parent)>;

  // Knows the kinds "queue", "group" and "time", and models.
  CGraphicObjectManager();
  CGraphicObjectManager(const CGraphicObjectManager&) = delete;
  CGraphicObjectManager& operator=(const CGraphicObjectManager&) = delete;

  // The newest one that lives; null before the first map.
  static CGraphicObjectManager* current() { return Listeners<CGraphicObjectManager>::current(); }

  void RegisterObjectCreateFunction(std::string kind, Creator creator);

  // Loads the node's sheets and makes all its sprites, under `parent` or else on the sky layer. Only a registered
  // player is ticked. Null for a kind that has no creator.
  std::shared_ptr<CGraphicObj> CreateObject(const EffectNode& node, Node* parent = nullptr, bool registered = true);
  // The pages of a figure's look are read ahead the first time, for a figure that walks into sight later.
  std::shared_ptr<CMapGraphicObj> CreateObject(const ModelDescriptor& model, bool registered = true);
  // Reads ahead, once, the pages of an effect that a weapon on the field may fire, such as its projectile, its blast or
  // what its hit shows, so that its first shot decodes none in the frame that shows it. A name with no effect is
  // passed over.
  void readEffectAhead(std::string_view name);

  void AddObject(std::shared_ptr<CGraphicObj> player, std::vector<std::string> sheets);
  void DeleteObject(EffectId id);
  void DeleteAllObjects();
  // Null once the player has been deleted, and for an id of another village.
  CGraphicObj* Get(EffectId id) const;
  int objectCount() const { return static_cast<int>(players_.size()); }

  // Ticks the players in the order of their making, then deletes those that have ended.
  void Tick() override;

 private:
  struct Entry {
    std::shared_ptr<CGraphicObj> player;
    std::vector<std::string> sheets;
  };

  template <typename Branch>
  void registerBranch(std::string kind);

  std::map<std::string, Creator, std::less<>> creators_;
  std::map<EffectId, Entry> players_;
  std::set<const ModelDescriptor*> looksAhead_;
  std::set<const EffectNode*> effectsAhead_;
  FrameCache::PagesAhead pagesAhead_;
  Subscription registration_ = Listeners<CGraphicObjectManager>::add(*this);
};

// Plays the named effect through the current manager, at a point of `parent` or else of the sky layer. The id may be
// ignored: an effect that does not loop ends by itself, and any effect ends with its parent. Without a manager nothing
// shows, and the id is kNoEffect.
EffectId playEffect(std::string_view name, Node* parent, Point at, int z = 0);

// Ends an effect early. Any id will do, also a stale one.
void releaseEffect(EffectId id);

}  // namespace stockade
