// The base of logic and presentation objects, and of the components that give them behaviour.
#pragma once

#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "foundation/objects/messages.h"

namespace stockade {

class CBaseObject;

// One piece of an object's behaviour. A disabled component is not ticked but still gets messages.
// Subclasses keep a reference to their owner under its real type.
class CComponent : public CMessagePort {
 public:
  using CMessagePort::CMessagePort;

  virtual void Tick() = 0;
  virtual void UpdateFromOwner() {}
  virtual bool IsNeedTick() const { return true; }

  void SetEnable(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }

 private:
  bool enabled_ = true;
};

// What an object knows of the manager that made it.
class ExpiryList {
 public:
  virtual void SetExpired(CBaseObject& object) = 0;

 protected:
  ~ExpiryList() = default;
};

// Subclasses keep a reference to their simulation (GetAvatar) under its real type.
class CBaseObject : public CMessageDispatcher {
 public:
  CBaseObject();  // Takes the next id of a counter shared by all objects.
  explicit CBaseObject(int id) : id_(id) {}
  CBaseObject(const CBaseObject&) = delete;
  CBaseObject& operator=(const CBaseObject&) = delete;
  virtual ~CBaseObject() = default;

  virtual int GetId() const { return id_; }
  // Asked once, when the object joins its manager.
  virtual bool IsNeedTick() const;
  // Ticks the enabled components in adding order. Logic objects get a frame time of 0.
  virtual void Tick(double frameTime);
  virtual void Release() {}
  // The object leaves its manager at the end of the manager's next pass.
  virtual void SetExpired();
  // Not const: presentation objects release themselves when asked. Such an override answers true from
  // ExpiresWhenAsked, so that its manager asks it after every pass, and one that ticks also before its tick.
  virtual bool IsExpired() { return expired_; }
  // Asked once, when the object joins its manager.
  virtual bool ExpiresWhenAsked() const { return false; }

  // The exact test: an object is not of its base class.
  template <class Class>
  bool IsClass() const {
    return typeid(*this) == typeid(Class);
  }

  // Makes a component from `args`. Its constructor must register its message handlers.
  template <class Component, class... Args>
  Component& AddComponent(Args&&... args) {
    auto component = std::make_unique<Component>(std::forward<Args>(args)...);
    Component& added = *component;
    components_.push_back(std::move(component));
    AddPort(added);
    return added;
  }

  // The component of exactly this class, or null.
  template <class Component>
  Component* GetComponent() const {
    return static_cast<Component*>(findComponent(typeid(Component)));
  }

  const std::vector<std::unique_ptr<CComponent>>& components() const { return components_; }

  void SetMgr(ExpiryList& manager) { manager_ = &manager; }

 private:
  CComponent* findComponent(const std::type_info& type) const;

  int id_;
  bool expired_ = false;
  ExpiryList* manager_ = nullptr;
  std::vector<std::unique_ptr<CComponent>> components_;
};

}  // namespace stockade
