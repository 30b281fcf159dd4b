#include "foundation/objects/object_manager.h"

#include <algorithm>

#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

constexpr std::size_t kLoadAhead = 4;

}  // namespace

void ObjectRegistry::Index::put(int id, CBaseObject& object) {
  const auto place = std::ranges::lower_bound(entries, id, {}, &Entry::first);
  if (place != entries.end() && place->first == id) {
    place->second = &object;
  } else {
    entries.insert(place, {id, &object});
  }
}

void ObjectRegistry::Index::erase(int id) {
  const auto place = std::ranges::lower_bound(entries, id, {}, &Entry::first);
  if (place != entries.end() && place->first == id) entries.erase(place);
}

std::size_t ObjectRegistry::Index::placeAfter(int id) const {
  return std::ranges::upper_bound(entries, id, {}, &Entry::first) - entries.begin();
}

CBaseObject* ObjectRegistry::Index::find(int id) const {
  const auto place = std::ranges::lower_bound(entries, id, {}, &Entry::first);
  return place != entries.end() && place->first == id ? place->second : nullptr;
}

void ObjectRegistry::Tick(double frameTime) {
  inPass_ = true;
  // Nothing joins during a pass, so a shorter list is the only sign of a deletion, after which the walk goes on from
  // the id that it left. The list is walked in place, not copied, because every tick of a raid walks it.
  for (std::size_t i = 0; i < ticked_.entries.size();) {
    // The objects lie all over memory: asking for those a few places on early lets their loads overlap.
    if (i + kLoadAhead < ticked_.entries.size()) __builtin_prefetch(ticked_.entries[i + kLoadAhead].second);
    const auto [id, object] = ticked_.entries[i];
    const std::size_t count = ticked_.entries.size();
    if (!object->IsExpired()) object->Tick(frameTime);
    i = ticked_.entries.size() == count ? i + 1 : ticked_.placeAfter(id);
  }
  for (const int id : std::exchange(expiredIds_, {})) DeleteObject(id);
  inPass_ = false;

  // Being asked is how a presentation object notices that its view is gone, and expires: so every joined object is
  // asked again, those that tick as well, whose view may have gone after their turn. An object whose IsExpired only
  // reads its mark is left out, since asking it does nothing, and a raid has hundreds of them.
  for (std::size_t i = 0; i < asked_.entries.size(); ++i) asked_.entries[i].second->IsExpired();

  for (const auto& [id, object] : std::exchange(waiting_.entries, {})) join(id, *object);
}

void ObjectRegistry::SetExpired(CBaseObject& object) { expiredIds_.push_back(object.GetId()); }

void ObjectRegistry::DeleteObject(int id) {
  joined_.erase(id);
  ticked_.erase(id);
  asked_.erase(id);
}

void ObjectRegistry::DeleteAllObjects() {
  for (const auto& [id, object] : std::vector(joined_.entries)) object->Release();
  joined_.entries.clear();
  // The ticked and asked lists are emptied too: they hold only joined objects, as DeleteObject keeps them, and a pass
  // after this would otherwise tick and ask released objects that no id finds any more.
  ticked_.entries.clear();
  asked_.entries.clear();
}

void ObjectRegistry::adopt(std::unique_ptr<CBaseObject> object) {
  CBaseObject& adopted = *owned_.emplace_back(std::move(object));
  adopted.SetMgr(*this);
  const int id = adopted.GetId();
  std::erase(expiredIds_, id);
  if (inPass_) {
    waiting_.put(id, adopted);
  } else {
    join(id, adopted);
  }
}

CBaseObject* ObjectRegistry::find(int id) const {
  CBaseObject* joined = joined_.find(id);
  return joined ? joined : waiting_.find(id);
}

void ObjectRegistry::reportUnknownType(int type) { cclog("Can't not found ObjCreateFun :{}", type); }

void ObjectRegistry::join(int id, CBaseObject& object) {
  joined_.put(id, object);
  const bool ticks = object.IsNeedTick();
  ticks ? ticked_.put(id, object) : ticked_.erase(id);
  object.ExpiresWhenAsked() ? asked_.put(id, object) : asked_.erase(id);
}

}  // namespace stockade
