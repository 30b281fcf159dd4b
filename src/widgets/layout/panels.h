// Windows, and the surfaces that go into them. All are anchored at their centre.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "engine/controls/button.h"
#include "engine/controls/edit_box.h"
#include "engine/graphics/sprite.h"
#include "engine/text/label.h"

namespace stockade {

struct WindowLook {
  double border = 63;  // The wood above the parchment; make it about 115 for a title and tabs.
  bool closeButton = true;
  bool parchment = true;
  // The factory's standing window: a white title a title's height below the top, the close button in the corner, and
  // the parchment below the border at any height.
  bool standing = false;
};

// A wooden frame around parchment, with a title and a close button.
class Window : public Node {
 public:
  Window(Size size, std::string_view title, std::function<void()> onClose, WindowLook look = {});

  Label& title() const { return *title_; }
  // Hidden when the look has none.
  Button& closeButton() const { return *closeButton_; }
  // The parchment, in the window's space.
  Rect body() const { return body_; }
  Point tabsAt() const;

 private:
  Rect body_;
  Label* title_;
  Button* closeButton_;
};

// A window anchored at its lower left, for a screen that places it by its corner.
Ref<Window> createStandWindow(Size size, std::function<void()> onClose, std::string_view title = {},
                              bool hideClose = false);

Ref<NineSlice> woodPanel(Size size);
Ref<NineSlice> parchment(Size size);
// On parchment: a raised light card for a row or an item, and a sunken darker well for a list or a picture. Neither is
// ever drawn empty.
inline constexpr std::string_view kCardFrame = "interface/card.png";
inline constexpr std::string_view kWellFrame = "interface/notice_box.png";
Ref<NineSlice> card(Size size);
Ref<NineSlice> well(Size size);
// Dark and translucent, behind text on the map or on a picture.
Ref<NineSlice> darkPlate(Size size);
// `content` on such a plate, `margin` wider and taller than itself; the plate fades with it.
Ref<Node> onDarkPlate(Ref<Node> content, Size margin);
// A free-standing sheet with a thin wooden rim, for pop-ups and tool tips.
Ref<NineSlice> popupPanel(Size size);
// The same with caps of its own: `caps.x` wide at the sides, `caps.y` high at the top and bottom.
Ref<NineSlice> popupPanel(Size size, Point caps);
Ref<NineSlice> divider(double width);
// A red banner with a heading on it.
Ref<Node> ribbon(std::string_view heading, double width);

Ref<EditBox> inputBox(Size size, EditOptions options = {});

// Wood with parchment as its child.
Ref<Node> createStandBackGround(Size size, double border = 63);
// Backgrounds that fill `parent` from its origin: wood alone; with parchment; with parchment and a well on its lower
// half; with parchment under a narrow border.
void add1IconBackground(Node& parent, Size size);
void add2IconBackground(Node& parent, Size size, double border = 63);
void add3IconBackground(Node& parent, Size size);
void add4IconBackground(Node& parent, Size size, double border = 40);

// A panel of other frames, with an optional inner panel and a title bar.
Ref<Node> addAccMgrBg(Size size, const Picture& outer, const Picture& inner, const Picture& titleBar,
                      std::string_view title);

// The ground of the map scenes, 2731 by 2048 points, anchored at its lower left.
Ref<Node> createBigBgr();

}  // namespace stockade
