/*
 * Wraps a node for a guide report and unwraps it again, giving null once it has gone.
 */
#include "widgets/guides/guide_reports.h"

#include "engine/scene/node.h"

namespace stockade {

NodeParent::NodeParent(Node* node) : node_(node), named_(node != nullptr) {}

Node* NodeParent::nodeOf(const GuideParent* parent) {
  const auto* node = dynamic_cast<const NodeParent*>(parent);
  return node ? node->node_.get() : nullptr;
}

}  // namespace stockade
