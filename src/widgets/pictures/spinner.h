// The wheel that turns while a screen waits.
#pragma once

#include "engine/scene/node.h"

namespace stockade {

// 100 points square, anchored at its centre.
class Spinner : public Node {
 public:
  Spinner();
};

// The one spinner that the screens share. It ends with its parent.
namespace loadingAction {

// Null while the shared spinner exists.
Ref<Node> createLoadingAction();
// Shows it, unless it exists.
void RefreshWaiting(Node& parent, Point at);
void cleanLoadingAction();

}  // namespace loadingAction
}  // namespace stockade
