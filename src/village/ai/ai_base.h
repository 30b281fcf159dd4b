// What decides the doings of one map object at home. The object's presentation steps it.
#pragma once

#include <functional>
#include <map>

#include "foundation/constants/buildings.h"
#include "foundation/listener.h"

namespace stockade {

class land_t;
class obj_t;

// As it stands it is the AI of a building that does nothing but remember its state.
class ai_base_t {
 public:
  explicit ai_base_t(land_t& land) : land_(&land) {}
  ai_base_t(const ai_base_t&) = delete;
  ai_base_t& operator=(const ai_base_t&) = delete;
  virtual ~ai_base_t() = default;

  // The factory links the map object last, so a constructor must do without it.
  void setObj(obj_t& obj) { obj_ = &obj; }
  // For a building, once it has its presentation: takes over the state of a running work.
  virtual void initState();
  // The object has left the map. The AI takes no further step, and callbacks that wait for it are dropped.
  void cleanup();

  // Both are null after the cleanup.
  land_t* land() const { return land_; }
  obj_t* obj() const { return obj_; }

  virtual void setState(ObjectState state) { state_ = state; }
  // Runs the handler of the present state, if it has one.
  void step(double interval);

  // The building is back to normal after a work of its own.
  virtual void finishUpgrade() {}
  virtual void cancelUpgrade() {}

  // A building that is still being placed is given STATE_NOT_START here.
  ObjectState state_ = STATE_NORMAL;

 protected:
  land_t* land_;
  obj_t* obj_ = nullptr;
  std::map<ObjectState, std::function<void(double interval)>> stateHandler_;
  Lifetime lifetime_;
};

}  // namespace stockade
