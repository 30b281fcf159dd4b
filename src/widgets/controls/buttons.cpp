#include "widgets/controls/buttons.h"

#include <algorithm>

#include "config/tables/resources.h"
#include "widgets/bases/home_hud.h"
#include "widgets/layout/layout.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr Color kPressedTint{205, 205, 205};
// A plate has a lip at the bottom, so the middle of its top face lies this share of the height up.
constexpr double kFaceMiddle = 0.545;
constexpr double kSideMargin = 11;

Ref<Sprite> darkened(Ref<Sprite> face) {
  face->setColor(kPressedTint);
  return face;
}

Ref<Sprite> greyed(Ref<Sprite> face) {
  face->setGrey(true);
  return face;
}

// `makeFace` is called once for each state.
void dress(Button& button, const std::function<Ref<Sprite>()>& makeFace) {
  button.setFace(makeFace()).setPressedFace(darkened(makeFace())).setDisabledFace(greyed(makeFace()));
}

// The faces of the close, back and yes buttons, stretched to a size, keep this border.
constexpr double kRoundFaceCap = 8;

Ref<Sprite> roundFace(const Picture& picture, Size size) {
  if (size.width <= 0 && size.height <= 0) return sprite(picture);
  return nineSlice(picture, size, kRoundFaceCap);
}

// The close, back and yes buttons shrink to 0.8 while pressed, with no face of their own for it.
constexpr double kRoundPressScale = 0.8;

Ref<Button> enlarged(const Picture& picture, OnTap onTap, double touchSide, Size size) {
  Ref<Button> made;
  if (touchSide <= 0) {
    made = make<Button>(Size{}, std::move(onTap));
    made->setFace(roundFace(picture, size)).setDisabledFace(greyed(roundFace(picture, size)));
  } else {
    made = make<Button>(boxed(roundFace(picture, size), {touchSide, touchSide}), std::move(onTap));
  }
  made->setPressScale(kRoundPressScale);
  return made;
}

}  // namespace

PlateButton::PlateButton(OnTap onTap, const ButtonLook& look)
    : Button(look.size, std::move(onTap)),
      fontSize_(look.fontSize > 0 ? look.fontSize : std::clamp(std::round(look.size.height * 0.43), 16.0, 32.0)) {
  setPlate(look.face);
}

void PlateButton::setPlate(std::string_view face) {
  dress(*this, [face, size = size()] { return nineSlice(face, size); });
}

void PlateButton::setGrey(bool grey) {
  for (Node* plate : {face(), pressedFace()}) {
    if (auto* picture = dynamic_cast<Sprite*>(plate)) picture->setGrey(grey);
  }
}

double PlateButton::contentWidth() const { return std::max(width() - 2 * kSideMargin, width() / 2); }

void PlateButton::setContent(Ref<Node> content) {
  if (content->scaledSize().width > contentWidth()) content->setScale(contentWidth() / content->width());
  setContent(std::move(content), size().at(0.5, kFaceMiddle), anchor::kCenter);
}

void PlateButton::setContent(Ref<Node> content, Point at, Point anchor) {
  content_.remove();
  content_ = add(std::move(content), at, anchor);
}

TextButton::TextButton(std::string_view caption, OnTap onTap, const ButtonLook& look)
    : PlateButton(std::move(onTap), look) {
  const Ref<Label> shown = label(caption, fontSize(), COLOR_WHITE, contentWidth());
  caption_ = shown.get();
  setContent(shown);
}

CostButton::CostButton(Cost price, OnTap onTap, const ButtonLook& look, std::string caption)
    : PlateButton(std::move(onTap), look), caption_(std::move(caption)), iconScale_(look.iconScale) {
  setPrice(price);
}

void CostButton::setPrice(Cost price) {
  // The icon keeps to the plate's face, which a small button's height or the room right of the price may not give it.
  constexpr double kIconHeightShare = 0.7;
  const Ref<AmountLabel> shown = make<AmountLabel>(roundedAmount(price.amount), fontSize());
  shown->setTextColor(priceColor_);
  price_ = shown.get();
  Ref<Sprite> mark;
  if (const std::string_view frame = config::imagesForCost(price.type); !frame.empty()) {
    mark = sprite(frame);
    const double room = std::min(height() * kIconHeightShare / mark->height(),
                                 (width() * (1 - kPriceEnd) - kSideMargin) / mark->width());
    mark->setScale(std::min(iconScale_, room));
  }
  icon_ = mark.get();
  shown_.remove();
  if (!caption_.empty()) {
    return setContent(row({label(caption_, fontSize(), COLOR_WHITE), shown, mark}, fontSize() / 2));
  }
  // The price ends where the icon starts, and shrinks rather than run past the plate's left side.
  const Point end = size().at(kPriceEnd, kFaceMiddle);
  shown->setMaxWidth(end.x - kSideMargin);
  setContent(shown, end, anchor::kRight);
  if (mark) shown_ = &add(std::move(mark), end, anchor::kLeft);
}

void CostButton::setPriceColor(Color color) {
  priceColor_ = color;
  price_->setTextColor(color);
}

// The button is drawn before its content, so the icon follows however the button came to be grey.
void CostButton::draw(Canvas&) {
  const auto* plate = dynamic_cast<const Sprite*>(face());
  if (Sprite* mark = icon_.get()) mark->setGrey(!enabled() || (plate && plate->grey()));
}

Ref<TextButton> button(std::string_view caption, OnTap onTap, const ButtonLook& look) {
  return make<TextButton>(caption, std::move(onTap), look);
}

Ref<CostButton> costButton(Cost price, OnTap onTap, const ButtonLook& look) {
  return make<CostButton>(price, std::move(onTap), look);
}

Ref<CostButton> costButton(std::string caption, Cost price, OnTap onTap, const ButtonLook& look) {
  return make<CostButton>(price, std::move(onTap), look, std::move(caption));
}

Ref<CostButton> addCostBtnExt(Cost price, OnTap onTap, Size touchArea, const ButtonLook& look) {
  const auto made = costButton(price, std::move(onTap), look);
  made->setHitScale(touchArea.width / look.size.width, touchArea.height / look.size.height);
  return made;
}

Ref<Button> iconButton(const Picture& picture, OnTap onTap, double side) {
  const auto made = make<Button>(Size{}, std::move(onTap));
  dress(*made, [&] { return side > 0 ? icon(picture, side) : sprite(picture); });
  return made;
}

Ref<Button> roundButton(const Picture& picture, OnTap onTap) {
  constexpr double kIconShare = 0.72;
  const auto made = iconButton("home_icon_2/smallItemGround.png", std::move(onTap));
  made->add(icon(picture, made->width() * kIconShare), made->size().at(0.5, 0.53));
  return made;
}

Ref<Button> makeScaleBtn(Ref<Node> normal, OnTap onTap, Ref<Node> selected, double selectedScale, Ref<Node> disabled) {
  const auto made = make<Button>(normal, std::move(onTap));
  if (selected && selected != normal) {
    selected->setScale(selectedScale);
    made->setPressedFace(boxed(std::move(selected), made->size())).setPressScale(1);
  }
  made->setDisabledFace(std::move(disabled));
  return made;
}

Ref<Menu> createButton(OnTap onTap, Ref<Node> normal, Ref<Node> selected, Ref<Node> disabled, std::optional<int> tag) {
  constexpr double kSelectedScale = 0.8;
  Ref<Button> item;
  if (selected && selected != normal) {
    item = makeScaleBtn(std::move(normal), std::move(onTap), std::move(selected), kSelectedScale, std::move(disabled));
  } else {
    item = make<Button>(std::move(normal), std::move(onTap));
    item->setDisabledFace(std::move(disabled));
  }
  const auto menu = make<Menu>();
  Button& placed = menu->add(std::move(item), Point{});
  if (tag) placed.setTag(*tag);
  return menu;
}

Ref<Button> createMenuItemWithSpriteFrameName(OnTap onTap, const Picture& normal, const Picture& selected,
                                              const Picture& disabled) {
  const auto faceOf = [](const Picture& picture) { return picture.frame ? sprite(picture) : nullptr; };
  return makeScaleBtn(sprite(normal), std::move(onTap), faceOf(selected), 0.8, faceOf(disabled));
}

Ref<Button> createCloseBtn(OnTap onTap, double touchSide, const Picture& picture, Size size) {
  return enlarged(picture, std::move(onTap), touchSide, size);
}

Ref<Button> createBackBtn(OnTap onTap, Size size) {
  return enlarged("home_icon_2/comeback.png", std::move(onTap), 0, size);
}

Ref<Button> createYesBtn(OnTap onTap, double touchSide, Size size) {
  Listeners<TargetWindowListener>::notify(&TargetWindowListener::hideIfShown);
  return enlarged("dagou.png", std::move(onTap), touchSide, size);
}

Ref<Menu> createRepeatPressMenu() { return make<Menu>(RepeatPress{}); }

Ref<Menu> createMenuInScrollView() {
  const auto menu = createRepeatPressMenu();
  menu->setLetsDragsThrough(true);
  return menu;
}

}  // namespace stockade
