#include "engine/scene/ref.h"

#include <vector>

#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// Never destroyed, so that a static Ref may let go at any point of the program's exit.
std::vector<Counted*>& doomedObjects() {
  static auto& objects = *new std::vector<Counted*>;
  return objects;
}

}  // namespace

Counted::~Counted() { setRetired(true); }

void Counted::collect() {
  // Freeing a node dooms its children.
  while (!doomedObjects().empty()) {
    for (Counted* object : std::exchange(doomedObjects(), {})) {
      if (object->owners_ == 0) {
        delete object;
      } else {
        object->doomed_ = false;
      }
    }
  }
}

void Counted::setRetired(bool retired) {
  retired_ = retired;
  if (presence_) *presence_ = !retired;
}

void Counted::release() {
  if (--owners_ > 0 || doomed_) return;
  doomed_ = true;
  doomedObjects().push_back(this);
  if (!hasEngine()) collect();
}

const std::shared_ptr<bool>& Counted::presence() {
  if (!presence_) presence_ = std::make_shared<bool>(!retired_);
  return presence_;
}

void failOnEmptyHandle() { fail("a node was used after it had gone"); }

}  // namespace stockade
