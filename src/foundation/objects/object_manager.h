// Makes the objects of one simulation, finds them by id and ticks them in ascending id order.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/objects/base_object.h"
#include "foundation/time/ticker.h"

namespace stockade {

// The part of CGameObjectManager that does not depend on the objects' type.
//
// An object that has been removed is no longer found or ticked, but it is freed only with the
// manager: projectiles, buffs and groups go on reading the dead.
class ObjectRegistry : public CTicker, public ExpiryList {
 public:
  ObjectRegistry() = default;
  ObjectRegistry(const ObjectRegistry&) = delete;
  ObjectRegistry& operator=(const ObjectRegistry&) = delete;

  // One pass. Objects made during it join when it ends; expired ones are found until it ends.
  void Tick(double frameTime);
  void Tick() override { Tick(0); }

  void SetExpired(CBaseObject& object) override;
  // Forgets the id without releasing the object.
  void DeleteObject(int id);
  // Releases and forgets every object, when the simulation ends.
  void DeleteAllObjects();

 protected:
  void adopt(std::unique_ptr<CBaseObject> object);
  CBaseObject* find(int id) const;
  static void reportUnknownType(int type);

 private:
  // Objects by ascending id, flat because every pass walks all of them.
  class Index {
   public:
    using Entry = std::pair<int, CBaseObject*>;

    void put(int id, CBaseObject& object);
    void erase(int id);
    CBaseObject* find(int id) const;
    // The position of the first entry with a greater id.
    std::size_t placeAfter(int id) const;

    std::vector<Entry> entries;
  };

  void join(int id, CBaseObject& object);

  std::vector<std::unique_ptr<CBaseObject>> owned_;
  Index joined_;
  Index ticked_;
  Index asked_;  // Those whose IsExpired does more than read a mark.
  Index waiting_;
  std::vector<int> expiredIds_;
  bool inPass_ = false;
};

// `Object` is the common base of the managed objects. `CreationArgs` are the arguments of the
// functions that make objects by a type number, where that is used.
template <class Object, class... CreationArgs>
class CGameObjectManager : public ObjectRegistry {
 public:
  using CreateFunction = std::function<std::unique_ptr<Object>(CreationArgs...)>;

  // Makes a `Class` from `args`. It takes over the id of an object that has expired.
  template <class Class, class... Args>
  Class& CreateObject(Args&&... args) {
    auto object = std::make_unique<Class>(std::forward<Args>(args)...);
    Class& made = *object;
    adopt(std::unique_ptr<Object>(std::move(object)));
    return made;
  }

  void RegisterObjectCreateFunction(int type, CreateFunction create) { creators_[type] = std::move(create); }

  // Null, with a log line, when the type has no creation function.
  Object* CreateObject(int type, CreationArgs... args) {
    const auto creator = creators_.find(type);
    if (creator == creators_.end()) {
      reportUnknownType(type);
      return nullptr;
    }
    auto object = creator->second(std::forward<CreationArgs>(args)...);
    Object* made = object.get();
    adopt(std::move(object));
    return made;
  }

  Object* GetObjectById(int id) const { return static_cast<Object*>(find(id)); }

 private:
  std::map<int, CreateFunction> creators_;
};

}  // namespace stockade
