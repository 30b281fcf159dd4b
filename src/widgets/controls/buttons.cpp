#include "widgets/controls/buttons.h"

#include <algorithm>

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

Ref<Button> enlarged(const Picture& picture, OnTap onTap, double touchSide) {
  if (touchSide <= 0) return iconButton(picture, std::move(onTap));
  return make<Button>(boxed(sprite(picture), {touchSide, touchSide}), std::move(onTap));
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
  content_.remove();
  if (content->scaledSize().width > contentWidth()) content->setScale(contentWidth() / content->width());
  content_ = add(std::move(content), size().at(0.5, kFaceMiddle), anchor::kCenter);
}

TextButton::TextButton(std::string_view caption, OnTap onTap, const ButtonLook& look)
    : PlateButton(std::move(onTap), look) {
  const Ref<Label> shown = label(caption, fontSize(), COLOR_WHITE, contentWidth());
  caption_ = shown.get();
  setContent(shown);
}

CostButton::CostButton(Cost price, OnTap onTap, const ButtonLook& look, std::string caption)
    : PlateButton(std::move(onTap), look), caption_(std::move(caption)) {
  setPrice(price);
}

void CostButton::setPrice(Cost price) {
  const Ref<AmountLabel> shown = priceLabel(price, fontSize(), priceColor_);
  price_ = shown.get();
  if (caption_.empty()) {
    shown->setMaxWidth(contentWidth());
    return setContent(shown);
  }
  setContent(row({label(caption_, fontSize(), COLOR_WHITE), shown}, fontSize() / 2));
}

void CostButton::setPriceColor(Color color) {
  priceColor_ = color;
  price_->setTextColor(color);
}

// The button is drawn before its content, so the icon follows however the button came to be grey.
void CostButton::draw(Canvas&) {
  const auto* plate = dynamic_cast<const Sprite*>(face());
  if (price_->icon()) price_->icon()->setGrey(!enabled() || (plate && plate->grey()));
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

Ref<Button> createMenuItemWithSpriteFrameName(OnTap onTap, const Picture& normal, const Picture& selected,
                                              const Picture& disabled) {
  const auto faceOf = [](const Picture& picture) { return picture.frame ? sprite(picture) : nullptr; };
  return makeScaleBtn(sprite(normal), std::move(onTap), faceOf(selected), 0.8, faceOf(disabled));
}

Ref<Button> createCloseBtn(OnTap onTap, double touchSide, const Picture& picture) {
  return enlarged(picture, std::move(onTap), touchSide);
}

Ref<Button> createBackBtn(OnTap onTap) { return iconButton("home_icon_2/comeback.png", std::move(onTap)); }

Ref<Button> createYesBtn(OnTap onTap, double touchSide) {
  Listeners<TargetWindowListener>::notify(&TargetWindowListener::hideIfShown);
  return enlarged("dagou.png", std::move(onTap), touchSide);
}

Ref<Menu> createRepeatPressMenu() { return make<Menu>(RepeatPress{}); }

Ref<Menu> createMenuInScrollView() {
  const auto menu = createRepeatPressMenu();
  menu->setLetsDragsThrough(true);
  return menu;
}

}  // namespace stockade
