// The tutorial's reports as the screens make them: with the node that a report comes from, which the presenter may
// later hang the step's arrows on.
#pragma once

#include <optional>
#include <utility>

#include "engine/scene/ref.h"
#include "foundation/constants/progress.h"
#include "session/listeners/tutorial.h"

namespace stockade {

class Node;

// A node as a report carries it. The handle is weak, since the presenter may read it after the node has gone.
class NodeParent final : public GuideParent {
 public:
  explicit NodeParent(Node* node);

  // Null for no node, so that the session sees no parent at all.
  const GuideParent* get() const { return named_ ? this : nullptr; }
  // The node that a parent from the screens stands for; null for none.
  static Node* nodeOf(const GuideParent* parent);

 private:
  Weak<Node> node_;
  bool named_ = false;
};

namespace guide {

inline bool Achieve(GuideEvent event, std::optional<GuideSubject> subject, std::optional<int> count, Node* parent) {
  return Achieve(event, std::move(subject), count, NodeParent(parent).get());
}
inline void StartTargetGuide(int guideId, std::optional<int> type, Node* parent, bool notSaved = false) {
  StartTargetGuide(guideId, type, NodeParent(parent).get(), notSaved);
}
inline void AchieveTargetGuide(TargetGuideEvent event, std::optional<int> type, std::optional<int> subType,
                               Node* parent) {
  AchieveTargetGuide(event, type, subType, NodeParent(parent).get());
}

}  // namespace guide
}  // namespace stockade
