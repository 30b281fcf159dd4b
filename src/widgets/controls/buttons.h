// Buttons in the game's look. They work under any parent and shrink while pressed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/controls/button.h"
#include "widgets/text/numbers.h"

namespace stockade {

using OnTap = std::function<void()>;

// The faces of buttons: green to go ahead, orange and blue for the alternatives, red for what cannot be undone.
namespace face {
inline constexpr std::string_view kGreen = "home_icon_2/green_button.png";
inline constexpr std::string_view kOrange = "home_icon_2/orange_btn.png";
inline constexpr std::string_view kRed = "home_icon_2/red_btn.png";
inline constexpr std::string_view kBlue = "blue_btn_bg.png";
}  // namespace face

struct ButtonLook {
  // A cost button given no size, or only one side, takes its face's art size.
  Size size{160, 60};
  std::string_view face = face::kGreen;
  double fontSize = 0;     // 0 suits it to the height.
  double iconScale = 0.8;  // Of a price's currency icon.
  double sideMargin = 11;  // Kept clear at either side of the plate by what it shows, which shrinks to keep it.
};

// A face stretched to its size, with anything on it. It shows no face of its own while pressed, only shrinking, and its
// disabled face is the plate in grey.
class PlateButton : public Button {
 public:
  // With a `touchArea`, the button has that size and the plate of the look's size lies in its middle.
  PlateButton(OnTap onTap, const ButtonLook& look, Size touchArea = {});

  // In place of what it showed before; centred, and scaled down if it would not fit.
  void setContent(Ref<Node> content);
  // The same, placed by its anchor and left at its scale.
  void setContent(Ref<Node> content, Point at, Point anchor);
  // Looks disabled, but still takes taps.
  void setGrey(bool grey);
  void setPlate(std::string_view face);
  // Where the plate lies on the button.
  const Rect& plate() const { return plate_; }
  // The plate's own picture, which can fade or blink without what stands on it.
  Sprite* plateFace() const { return plateFace_.get(); }
  // The height, as a share of the plate's, at which the content's middle stands.
  static constexpr double kContentMiddle = 0.545;

 protected:
  double fontSize() const { return fontSize_; }
  double sideMargin() const { return sideMargin_; }
  double contentWidth() const;
  bool plateGrey() const { return plateFace_ && plateFace_->grey(); }

 private:
  Rect plate_;
  double fontSize_;
  double sideMargin_;
  Weak<Sprite> plateFace_;
  Weak<Node> content_;
};

class TextButton : public PlateButton {
 public:
  TextButton(std::string_view caption, OnTap onTap, const ButtonLook& look);

  Label& caption() const { return *caption_; }

 private:
  Label* caption_;
};

// A price in its rounded short form, and the icon of its currency. Alone, the price ends and the icon starts at 60 % of
// the width; after the name of what it buys, the name, the price and the icon are centred together.
class CostButton : public PlateButton {
 public:
  static constexpr double kPriceEnd = 0.6;

  CostButton(Cost price, OnTap onTap, const ButtonLook& look, std::string caption = {}, Size touchArea = {});

  void setPrice(Cost price);
  // A price given as its decimal text; without one only the icon shows. A text of the length of the ten-thousand form
  // that is not a number is an error.
  void setPrice(CostType type, std::optional<std::string_view> price);
  void setPriceColor(Color color);
  // Hidden and empty without a price.
  AmountLabel& price() const { return *price_; }
  // Null for a price without a currency.
  Sprite* icon() const { return icon_.get(); }

 protected:
  void draw(Canvas& canvas) override;

 private:
  std::string caption_;
  double iconScale_;
  AmountLabel* price_ = nullptr;
  Weak<Node> shown_;
  Weak<Sprite> icon_;
  Color priceColor_ = COLOR_WHITE;
};

// A cost button's look when none is given: the green face at its art size.
inline constexpr ButtonLook kCostLook{.size = {}};

Ref<TextButton> button(std::string_view caption, OnTap onTap, const ButtonLook& look = {});
Ref<CostButton> costButton(Cost price, OnTap onTap, const ButtonLook& look = kCostLook);
// An action with its price, such as "Found 20,000".
Ref<CostButton> costButton(std::string caption, Cost price, OnTap onTap, const ButtonLook& look = kCostLook);
// A cost button of the size `touchArea`, all of which takes touches, with a plate of the look's size in its middle.
Ref<CostButton> addCostBtnExt(Cost price, OnTap onTap, Size touchArea, const ButtonLook& look = kCostLook);
// A picture, fitted to a square if given its side.
Ref<Button> iconButton(const Picture& picture, OnTap onTap, double side = 0);
// A picture's place to tap with no picture to see: the picture gives the size and shows at no press.
Ref<Button> hiddenButton(const Picture& picture, OnTap onTap);
// An icon on the small round ground of the HUD's buttons.
Ref<Button> roundButton(const Picture& picture, OnTap onTap);

// Any node as a button, which shrinks while pressed as every button does. A pressed face given with a scale is shrunk
// by it about the centre; a scale without a pressed face changes nothing.
Ref<Button> makeScaleBtn(Ref<Node> normal, OnTap onTap, Ref<Node> selected = {},
                         std::optional<double> selectedScale = {}, Ref<Node> disabled = {});
// The scale of a pressed face that the kit's makers shrink.
inline constexpr double kSelectedScale = 0.8;
// A menu of its own, at whose origin the button stands. A pressed face that is not the face itself shrinks by 0.8.
Ref<Menu> createButton(OnTap onTap, Ref<Node> normal, Ref<Node> selected = {}, Ref<Node> disabled = {},
                       std::optional<int> tag = {});
Ref<Button> createMenuItemWithSpriteFrameName(OnTap onTap, const Picture& normal, const Picture& selected = {},
                                              const Picture& disabled = {});

// With a `touchSide`, the button is a square of that side around its picture. Given a `size`, the picture is stretched
// to it, keeping a border of 8 points; else it has its own size. They have no pressed or disabled face of their own.
inline constexpr double kEnlargedSide = 80;
// Enlarged unless given a side of 0: every panel of the game asks for its closing button so, and writes only that.
Ref<Button> createCloseBtn(OnTap onTap, double touchSide = kEnlargedSide,
                           const Picture& picture = "home_icon_2/close.png", Size size = {});
Ref<Button> createBackBtn(OnTap onTap, Size size = {});
// Making one slides the target window out of the way.
Ref<Button> createYesBtn(OnTap onTap, double touchSide = 0, Size size = {});

// Menus whose buttons tap again and again while they are held; the second lets drags through to a list.
Ref<Menu> createRepeatPressMenu();
Ref<Menu> createMenuInScrollView();

}  // namespace stockade
