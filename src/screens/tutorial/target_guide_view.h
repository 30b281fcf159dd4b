// What a target guide shows: its bouncing arrow or moving hand, the count on it, and its dialogue. The places that it
// points at are found as the tutorial's arrows find theirs.
#pragma once

#include <optional>

#include "config/tables/target_guides.h"
#include "engine/scene/ref.h"

namespace stockade {

class Label;
class Node;
class TutorialPresenter;

class TargetGuideView {
 public:
  explicit TargetGuideView(const TutorialPresenter& places) : places_(places) {}

  bool showArrow(const TargetGuideArrow& place, std::optional<int> type, bool dragMap);
  void removeArrow();
  void showCount(int tip, int count, std::optional<int> size);
  void showDialogue(int dialogue);
  void removeDialogue();

  Node* arrow() const { return arrow_.get(); }

 private:
  Node& arrowHolder(Node& place);
  static void keepOnBoard(Node& arrow, Point begin, Point end);

  const TutorialPresenter& places_;
  Weak<Node> arrow_;
  Weak<Node> holder_;
  Weak<Label> label_;
  Weak<Node> dialogue_;
};

}  // namespace stockade
