// The speech bubble of a building: "Full", "Request" and their like.
#pragma once

#include <optional>
#include <string>

#include "engine/text/label.h"
#include "village/view_model/building/shown_building.h"

namespace stockade {

class BuildingPicture;

// The text is held while the building is selected, under work or training, and shows again afterwards.
class BuildingBubble {
 public:
  // Set by a barracks' AI while it trains.
  bool m_bProducting = false;

  // Without a text it is removeFullTips. Does nothing while buildings are under repair.
  void addFullTips(const std::optional<std::string>& text = {});
  void removeFullTips();
  // These three keep the text.
  void hideFullTips() { fullLabelBack_.remove(); }
  void showFullTips();
  void setFullTipsVisible(bool visible) { visible ? showFullTips() : hideFullTips(); }

  // The text that is showing; empty without a bubble.
  std::string bubbleText() const { return fullLabel_ ? fullLabel_->text() : ""; }
  // Whether the bubble is in sight at a world point, where it stands over whatever the map shows beneath it.
  bool bubbleCovers(Point world) const {
    return fullLabelBack_ && fullLabelBack_->shown() && fullLabelBack_->contains(world);
  }
  Node* bubbleNode() const { return fullLabelBack_.get(); }

 protected:
  BuildingBubble(const ShownBuilding& building, const BuildingPicture& picture)
      : building_(building), picture_(picture) {}
  ~BuildingBubble() = default;

 private:
  bool busy() const { return building_.underWork() || m_bProducting; }
  void makeBubble(const std::string& text);
  void fadeBubbleIn();

  const ShownBuilding& building_;
  const BuildingPicture& picture_;
  std::optional<std::string> fullContent_;
  Weak<Node> fullLabelBack_;
  Weak<Label> fullLabel_;
};

}  // namespace stockade
