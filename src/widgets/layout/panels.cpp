/*
 * Builds the windows, panels and backgrounds that screens stand on, nearly all of them pictures
 * stretched by their caps to the size asked for. Most windows are a wooden panel with a sheet of
 * parchment on it, and parchmentIn and bodyIn decide how much wood shows around that sheet. Window
 * adds the title and the close button on top; the numbered background functions put similar layers
 * straight into a parent the caller already has.
 */
#include "widgets/layout/panels.h"

#include "engine/graphics/picture_marks.h"
#include "foundation/platform_facts.h"
#include "widgets/controls/buttons.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr double kMargin = 14;
constexpr double kSideWood = 1.5 * kMargin;
constexpr double kWoodCap = 35;
constexpr double kWoodRim = 6;
constexpr double kSheetCap = 18;
// A window below this height gives up some of its wood for the parchment.
constexpr double kLowWindow = 200;
// In the game's own windows, from the top edge to the middle of the title and of the close button, which share one
// line in the middle of the wood above the parchment, whatever the title's height.
constexpr double kHeadline = 37;

// The wood is 21 wide at the sides and the bottom, and `border` + 7 high at the top: a 600 by 400
// window with a border of 60 has its parchment from 21 up to 333, which leaves 67.
Rect parchmentIn(Size size, double border) {
  return {kSideWood, kSideWood, size.width - 2 * kSideWood, size.height - border - 2 * kMargin};
}

// A low window's sheet starts 7 lower and ends 21 higher. At a height of 180 with a border of 60
// it runs from 14 to 134 instead of from 21 to 113.
Rect bodyIn(Size size, double border) {
  Rect body = parchmentIn(size, border);
  if (size.height < kLowWindow) {
    body.y -= kMargin / 2;
    body.height += 2 * kMargin;
  }
  return body;
}

void addSheet(Node& parent, Ref<NineSlice> (*surface)(Size), const Rect& area) {
  parent.add(surface(area.size()), area.center());
}

}  // namespace

// The order matters: the wood goes in first, the parchment over it, and the title before the close
// button, which may take its height from the title. body_ is worked out even when the look has no
// parchment, so tabsAt still has an answer.
Window::Window(Size size, std::string_view title, std::function<void()> onClose, WindowLook look)
    : Node(size, anchor::kCenter), body_(look.standing ? parchmentIn(size, look.border) : bodyIn(size, look.border)) {
  add1IconBackground(*this, size);
  if (look.parchment) addSheet(*this, parchment, body_);

  // Room for the close button is left on both sides, since the title is centred and would
  // otherwise reach it on the right.
  const double titleWidth = size.width - 2 * kEnlargedSide;
  if (look.standing) {
    constexpr double kTitleSize = 30;
    title_ = &add(createLabel(title, kTitleSize, COLOR_WHITE));
    title_->setMaxWidth(titleWidth);
    // The distance from the top edge is the title's own height, so a taller title stands lower.
    title_->setPosition({size.width / 2, size.height - title_->height()});
  } else {
    const bool low = size.height < kLowWindow;
    // The headline moves up in a low window, to stay in the thinner strip of wood that bodyIn
    // leaves there.
    const double headline = size.height - (low ? 27 : kHeadline);
    title_ = &add(label(title, low ? 26 : 30, theme::kCream, titleWidth), {size.width / 2, headline});
  }
  const Point closeAt = look.standing ? Point{size.width - kEnlargedSide / 2, size.height - kEnlargedSide / 2}
                                      : Point{size.width - kEnlargedSide / 2, title_->position().y};
  // The button is made even when the look hides it, so closeButton_ is always set.
  closeButton_ = &add(createCloseBtn(std::move(onClose)), closeAt, 1);
  closeButton_->setVisible(look.closeButton);
}

Ref<Window> createStandWindow(Size size, std::function<void()> onClose, std::string_view title, bool hideClose) {
  const auto window =
      make<Window>(size, title, std::move(onClose), WindowLook{.closeButton = !hideClose, .standing = true});
  // Window centres its anchor, so this has to follow the construction. The parts inside do not
  // move, being placed from the window's own lower left corner.
  window->setAnchor(anchor::kBottomLeft);
  return window;
}

// The tabs reach over the parchment's outline.
Point Window::tabsAt() const { return {body_.x + 18, body_.top() - 4}; }

Ref<NineSlice> woodPanel(Size size) {
  const Ref<NineSlice> panel = nineSlice("ui_layer_bg_1.png", size, kWoodCap);
  // The wood is opaque but for its outermost pixels, so the village beneath it need not be drawn.
  panel->add(make<Occluder>(kWoodRim), Point{}, -1);
  return panel;
}
Ref<NineSlice> parchment(Size size) { return nineSlice("ui_layer_bg_2.png", size, kSheetCap); }
Ref<NineSlice> card(Size size) { return nineSlice(kCardFrame, size, kSheetCap); }
Ref<NineSlice> well(Size size) { return nineSlice(kWellFrame, size, kSheetCap); }
// The plate's corners, rounded by 9 from an inset of 1, end 10 from its edges, so its caps of 10 hold them whole.
Ref<NineSlice> darkPlate(Size size) { return nineSlice("home_icon_2/shop_word_bg.png", size, 10); }

// The margin is the total for both sides: a width of 20 leaves 10 to the left and 10 to the right
// of the content.
Ref<Node> onDarkPlate(Ref<Node> content, Size margin) {
  const Size size = content->scaledSize();
  const Ref<Node> plate = darkPlate({size.width + margin.width, size.height + margin.height});
  plate->setCascadeOpacity(true).add(std::move(content), plate->size().center());
  return plate;
}
Ref<NineSlice> popupPanel(Size size) { return nineSlice("boundary.png", size, 25); }
Ref<NineSlice> popupPanel(Size size, Point caps) { return newCCScale9WithSpriteFrameName("boundary.png", caps, size); }

Ref<NineSlice> divider(double width) { return nineSlice("interface/split_line.png", {width, 0}, 0); }

Ref<Node> ribbon(std::string_view heading, double width) {
  constexpr double kTail = 44;
  const Picture cloth = "interface/ribbon.png";
  const Size drawn = cloth.size();
  const auto banner =
      make<NineSlice>(cloth, Rect{kTail, 0, drawn.width - 2 * kTail, drawn.height}, Size{width, drawn.height});
  banner->setCascadeOpacity(true).add(label(heading, 24, COLOR_WHITE, width - 2 * kTail), banner->size().at(0.5, 0.6));
  return banner;
}

Ref<EditBox> inputBox(Size size, EditOptions options) {
  // Black is swapped for the kit's ink, so a caller cannot get plain black. The placeholder's
  // colour is overwritten in any case, and the padding only raised to 12 where it is less.
  if (options.color == COLOR_BLACK) options.color = theme::kInk;
  options.placeholderColor = theme::kFaintInk;
  options.padding = std::max(options.padding, 12.0);
  return make<EditBox>(size, std::move(options), nineSlice("interface/input_box.png", size, 14));
}

// Uses parchmentIn directly, so unlike add2IconBackground it gives a low panel no extra parchment.
// The sheet is a child of the wood and moves with it.
Ref<Node> createStandBackGround(Size size, double border) {
  const Ref<Node> wood = woodPanel(size);
  addSheet(*wood, parchment, parchmentIn(size, border));
  return wood;
}

void add1IconBackground(Node& parent, Size size) { parent.add(woodPanel(size), size.center()); }

void add2IconBackground(Node& parent, Size size, double border) {
  add1IconBackground(parent, size);
  addSheet(parent, parchment, bodyIn(size, border));
}

void add3IconBackground(Node& parent, Size size) {
  const auto centered = [size](double widthShare, double heightShare, double bottom) {
    // Centres the sheet by halving what is left over: at a panel width of 1000, a share of 0.962
    // starts at 19. The bottoms passed in below come from the board's height and not from the
    // panel's.
    return Rect{size.width * (1 - widthShare) / 2, bottom, size.width * widthShare, size.height * heightShare};
  };
  add1IconBackground(parent, size);
  addSheet(parent, parchment, centered(0.962, 0.862, 0.02 * kBoard.height));
  addSheet(parent, well, centered(0.935, 0.43, 0.03 * kBoard.height));
}

void add4IconBackground(Node& parent, Size size, double border) {
  parent.add(createStandBackGround(size, border), size.center());
}

Ref<Node> addAccMgrBg(Size size, const Picture& outer, const Picture& inner, const Picture& titleBar,
                      std::string_view title) {
  constexpr double kCap = 10;
  const Ref<Node> panel = nineSlice(outer, size, kCap);
  // The inner sheet may be left out by passing a picture without a frame. It stands 20 from the
  // sides and the bottom and ends 60 below the top, just where the title bar begins.
  if (inner.frame)
    panel->add(nineSlice(inner, {size.width - 40, size.height - 80}, kCap), {size.width / 2, 20}, anchor::kBottom);
  // White and shadowed: our outline is the shadow (docs/screens.md, "The look").
  panel->add(captioned(nineSlice(titleBar, {size.width, 60}, kCap), label(title, 35)), size.at(0.5, 1), anchor::kTop);
  return panel;
}

Ref<Node> createBigBgr() {
  constexpr Size kGround{2731, 2048};
  const auto ground = make<Node>(kGround);
  // The second half starts a point early, so that no seam opens between them.
  for (const auto& [half, left] : {std::pair{1, 0.0}, std::pair{2, 2047.0}}) {
    // Each half's sheet is loaded before the sprite that is looked up by its name.
    resmng::loadPlistRes(fmt::format("{}map/map_ground_{}.plist", g_res_prefix, half));
    ground->add(sprite(fmt::format("map_ground_{}.jpg", half)), {left, kGround.height}, anchor::kTopLeft)
        .setBlend(Blend::Opaque);
  }
  return ground;
}

}  // namespace stockade
