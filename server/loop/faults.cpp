#include "server/loop/faults.h"

namespace stockade::server {

bool Faults::cutsAfterPacket() {
  ++passed_;
  if (beforeStall_ && --*beforeStall_ == 0) {
    beforeStall_.reset();
    isStalled_ = true;
  }
  if (beforeCut_ && --*beforeCut_ == 0) {
    beforeCut_.reset();
    return true;
  }
  return false;
}

// The request that the stall begins with is held too.
bool Faults::holds(PacketId request) {
  isStalled_ |= stallsFrom_ == request;
  return isStalled_;
}

void Faults::stall(std::optional<PacketId> from) {
  stallsFrom_ = from;
  isStalled_ = !from;
}

void Faults::resume() {
  beforeStall_.reset();
  stallsFrom_.reset();
  isStalled_ = false;
}

}  // namespace stockade::server
