// Buttons in the game's look. They work under any parent, shrink while pressed and turn grey while disabled.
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
  Size size{160, 60};
  std::string_view face = face::kGreen;
  double fontSize = 0;  // 0 suits it to the height.
};

// A face stretched to its size, with anything on it.
class PlateButton : public Button {
 public:
  PlateButton(OnTap onTap, const ButtonLook& look);

  // In place of what it showed before; centred, and scaled down if it would not fit.
  void setContent(Ref<Node> content);
  // Looks disabled, but still takes taps.
  void setGrey(bool grey);
  void setPlate(std::string_view face);

 protected:
  double fontSize() const { return fontSize_; }
  double contentWidth() const;

 private:
  double fontSize_;
  Weak<Node> content_;
};

class TextButton : public PlateButton {
 public:
  TextButton(std::string_view caption, OnTap onTap, const ButtonLook& look);

  Label& caption() const { return *caption_; }

 private:
  Label* caption_;
};

// A price in its rounded short form, and the icon of its currency; after the name of what it buys, if it has one.
class CostButton : public PlateButton {
 public:
  CostButton(Cost price, OnTap onTap, const ButtonLook& look, std::string caption = {});

  void setPrice(Cost price);
  void setPriceColor(Color color);
  AmountLabel& price() const { return *price_; }

 protected:
  void draw(Canvas& canvas) override;

 private:
  std::string caption_;
  AmountLabel* price_ = nullptr;
  Color priceColor_ = COLOR_WHITE;
};

Ref<TextButton> button(std::string_view caption, OnTap onTap, const ButtonLook& look = {});
Ref<CostButton> costButton(Cost price, OnTap onTap, const ButtonLook& look = {});
// An action with its price, such as "Found 20,000".
Ref<CostButton> costButton(std::string caption, Cost price, OnTap onTap, const ButtonLook& look = {});
// A picture, fitted to a square if given its side.
Ref<Button> iconButton(const Picture& picture, OnTap onTap, double side = 0);
// An icon on the small round ground of the HUD's buttons.
Ref<Button> roundButton(const Picture& picture, OnTap onTap);

// Any node as a button. The pressed face is shrunk about the centre by `selectedScale`.
Ref<Button> makeScaleBtn(Ref<Node> normal, OnTap onTap, Ref<Node> selected = {}, double selectedScale = 0.8,
                         Ref<Node> disabled = {});
Ref<Button> createMenuItemWithSpriteFrameName(OnTap onTap, const Picture& normal, const Picture& selected = {},
                                              const Picture& disabled = {});

// With a `touchSide`, the button is a square of that side around its picture.
inline constexpr double kEnlargedSide = 80;
Ref<Button> createCloseBtn(OnTap onTap, double touchSide = kEnlargedSide,
                           const Picture& picture = "home_icon_2/close.png");
Ref<Button> createBackBtn(OnTap onTap);
// Making one slides the target window out of the way.
Ref<Button> createYesBtn(OnTap onTap, double touchSide = 0);

// Menus whose buttons tap again and again while they are held; the second lets drags through to a list.
Ref<Menu> createRepeatPressMenu();
Ref<Menu> createMenuInScrollView();

}  // namespace stockade
