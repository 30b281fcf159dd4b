// The look of an action bar: a title over a centred row of square buttons.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/controls/button.h"
#include "screens/action_bar/action_tags.h"
#include "widgets/text/numbers.h"

namespace stockade {

// How a button's icon departs from the common one.
struct IconLook {
  double scale = 1;
  double lowered = 0;  // Points.
};

// An icon over a name, with room for a price or a time in its upper right corner.
class ActionButton final : public Button {
 public:
  static constexpr double kSide = 0.12 * kBoard.width;

  ActionButton(std::string_view icon, std::string_view name, std::function<void()> onTap, IconLook look = {});

  // kShort counts six digits and more in ten-thousands beside the currency's icon; kWhole writes every digit beside
  // it; kFigure writes every digit alone, in the number font, for the gems that finish or repair now.
  enum class PriceForm { kShort, kWhole, kFigure };
  enum class PriceColour { kFollows, kStays };
  // Red when the player cannot pay it, as it stood when the amount was last written; with kStays, as it stood when it
  // was first written.
  void setPrice(Cost price, PriceForm form = PriceForm::kShort, PriceColour colour = PriceColour::kFollows);
  void setCorner(std::string_view text);
  // An empty text hides it. It stands in the upper right corner unless it is moved across the lower middle or the top.
  void setTime(std::string_view text);
  void putTimeAcrossLowerMiddle();
  void putTimeAcrossTop();
  std::string_view timeText() const;
  // It still takes taps.
  void setDimmed(bool dimmed);
  // Leaves the bare ground, in its place in the row.
  void clearFace();

 private:
  void showCorner(Ref<Node> corner);

  Label* time_;
  Weak<Node> corner_;
  Weak<Node> price_;
  Cost shownPrice_;
  Color priceColour_;
};

// As large as the board. It starts below it, for its parent to slide it up to the origin.
class ActionRow : public Node {
 public:
  static constexpr double kLoweredY = -kBoard.height / 3;

  using OnAction = std::function<void(ActionTag)>;

  // Null for a tag that has none.
  ActionButton* button(ActionTag tag) const { return menu_.child<ActionButton>(tag); }
  // In the order of the row.
  std::vector<ActionTag> tags() const;
  void setButtonVisiableWithTag(ActionTag tag, bool visible);

  // A button that is not the bar's own, such as one of the HUD's, anchored at its centre: it stands one gap past the
  // right end of the row and follows it as the row closes up. The lookups by tag never find it.
  Node& keepBeside(Ref<Node> node);

 protected:
  ActionRow(std::string_view title, OnAction onAction);

  // The row closes up, or makes room, at once.
  ActionButton& addButton(ActionTag tag, std::string_view icon, std::string_view name, IconLook look = {});
  void removeButton(ActionTag tag);
  // Leaves its place empty until the row is arranged again.
  void takeOutButton(ActionTag tag);
  // One centred row of the buttons that are left.
  void arrangeButtons();

 private:
  Menu& menu_;
  OnAction callBack_;
  Weak<Node> beside_;
};

// The bar of a figure without a station: only its hero window.
class ui_npc_attr_layer_t final : public ActionRow {
 public:
  ui_npc_attr_layer_t(std::string_view name, OnAction onAction);
};

}  // namespace stockade
