/*
 * Components are ticked and searched in the order they were added, while expiry only marks the
 * object and reports it to its manager, which drops it later.
 */
#include "foundation/objects/base_object.h"

#include <algorithm>

namespace stockade {

namespace {

int nextObjectId() {
  static int lastId = 0;
  return ++lastId;
}

}  // namespace

CBaseObject::CBaseObject() : id_(nextObjectId()) {}

bool CBaseObject::IsNeedTick() const {
  return std::ranges::any_of(components_, [](const auto& each) { return each->IsNeedTick(); });
}

void CBaseObject::Tick(double /*frameTime*/) {
  // By position, because a component's tick may add another.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    if (components_[i]->IsEnabled()) components_[i]->Tick();
  }
}

void CBaseObject::SetExpired() {
  expired_ = true;
  // There is no manager until one adopts the object, so an expiry before that leaves just the
  // mark.
  if (manager_) manager_->SetExpired(*this);
}

CComponent* CBaseObject::findComponent(const std::type_info& type) const {
  for (const auto& each : components_) {
    CComponent& component = *each;
    if (typeid(component) == type) return &component;
  }
  return nullptr;
}

}  // namespace stockade
