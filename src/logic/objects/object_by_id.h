// Finds the object that holds an id, for those who ask about the same id on every tick.
#pragma once

#include "logic/avatar.h"

namespace stockade {

// A living object is the one under its id, so only after its death is the manager asked again: it may have been purged
// by then, or revived as a new object.
class ObjectById {
 public:
  explicit ObjectById(CLogicAvatar& avatar) : objects_(avatar.GetGameObjectManager()) {}

  CLogicGameObject* find(int id) {
    if (!last_ || id != lastId_ || last_->isRemoved()) last_ = objects_.GetObjectById(lastId_ = id);
    return last_;
  }

 private:
  const LogicObjectManager& objects_;
  CLogicGameObject* last_ = nullptr;
  int lastId_ = 0;
};

}  // namespace stockade
