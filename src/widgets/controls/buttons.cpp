#include "widgets/controls/buttons.h"

#include <algorithm>
#include <cmath>

#include "config/tables/resources.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "widgets/bases/home_hud.h"
#include "widgets/layout/layout.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

// A plate has a lip at the bottom, so the middle of its top face lies this share of the height up.
constexpr double kFaceMiddle = PlateButton::kContentMiddle;
// A price of this many characters or more, 100,000 and up, shows in ten-thousands.
constexpr std::size_t kLongPrice = 6;

Ref<Sprite> greyed(Ref<Sprite> face) {
  face->setGrey(true);
  return face;
}

// The faces of the close, back and yes buttons, stretched to a size, keep this border.
constexpr double kRoundFaceCap = 8;

Ref<Sprite> roundFace(const Picture& picture, Size size) {
  if (size.width <= 0 && size.height <= 0) return sprite(picture);
  return nineSlice(picture, size, kRoundFaceCap);
}

Ref<Button> enlarged(const Picture& picture, OnTap onTap, double touchSide, Size size) {
  if (touchSide <= 0) return make<Button>(roundFace(picture, size), std::move(onTap));
  return make<Button>(boxed(roundFace(picture, size), {touchSide, touchSide}), std::move(onTap));
}

ButtonLook atArtSize(ButtonLook look) {
  if (look.size.width <= 0 || look.size.height <= 0) look.size = getArtOriginalSize(look.face);
  return look;
}

ShortAmount shortPrice(std::string_view price) {
  if (const std::optional<double> number = toNumber(price); number && *number == std::trunc(*number)) {
    return roundedAmount(static_cast<std::int64_t>(*number));
  }
  require(price.size() < kLongPrice, "the price {} is not a number", price);
  return {std::string(price)};
}

}  // namespace

PlateButton::PlateButton(OnTap onTap, const ButtonLook& look, Size touchArea)
    : Button(touchArea.width > 0 ? touchArea : look.size, std::move(onTap)),
      plate_{(width() - look.size.width) / 2, (height() - look.size.height) / 2, look.size.width, look.size.height},
      fontSize_(look.fontSize > 0 ? look.fontSize : std::clamp(std::round(look.size.height * 0.43), 16.0, 32.0)),
      sideMargin_(look.sideMargin) {
  setPlate(look.face);
}

void PlateButton::setPlate(std::string_view face) {
  const auto onButton = [this](Ref<Sprite> plate) -> Ref<Node> {
    if (plate_.size() == size()) return plate;
    const auto area = make<Node>(size());
    area->add(std::move(plate), plate_.origin(), anchor::kBottomLeft);
    return area;
  };
  // Our faces are drawn 150 by 60 with round corners of radius 13 and a rim of 2.6. Scaled to fill a plate, the price
  // button of 260 by 60 would get corners 22.5 wide and 13 high, and side rims of 4.5 against 2.6 at the top and
  // bottom; kept as a 9-slice, the corners stay round and the rim even (on a plate lower than the art, alike on both
  // axes).
  const Ref<Sprite> normal = nineSlice(face, plate_.size());
  plateFace_ = normal.get();
  setFace(onButton(normal));
  setDisabledFace(onButton(greyed(nineSlice(face, plate_.size()))));
}

void PlateButton::setGrey(bool grey) {
  if (Sprite* plate = plateFace_.get()) plate->setGrey(grey);
}

double PlateButton::contentWidth() const { return std::max(plate_.width - 2 * sideMargin_, plate_.width / 2); }

void PlateButton::setContent(Ref<Node> content) {
  if (content->scaledSize().width > contentWidth()) content->setScale(contentWidth() / content->width());
  setContent(std::move(content), plate_.origin() + plate_.size().at(0.5, kFaceMiddle), anchor::kCenter);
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

CostButton::CostButton(Cost price, OnTap onTap, const ButtonLook& look, std::string caption, Size touchArea)
    : PlateButton(std::move(onTap), atArtSize(look), touchArea),
      caption_(std::move(caption)),
      iconScale_(look.iconScale) {
  setPrice(price);
}

void CostButton::setPrice(Cost price) { setPrice(price.type, std::to_string(price.amount)); }

void CostButton::setPrice(CostType type, std::optional<std::string_view> price) {
  // The word of the ten-thousand form ends where the price does, and the number where the word starts.
  constexpr double kWordGap = 0;
  const Ref<AmountLabel> shown =
      make<AmountLabel>(price ? shortPrice(*price) : ShortAmount{}, fontSize(), Ref<Sprite>{}, 1, kWordGap);
  shown->setTextColor(priceColor_);
  shown->setVisible(price.has_value());
  price_ = shown.get();
  const Rect& face = plate();
  Ref<Sprite> mark;
  if (const std::string_view frame = config::imagesForCost(type); !frame.empty()) {
    mark = sprite(frame);
    mark->setScale(iconScale_);
  }
  icon_ = mark.get();
  shown_.remove();
  if (!caption_.empty()) {
    return setContent(row({label(caption_, fontSize(), COLOR_WHITE), shown, mark}, fontSize() / 2));
  }
  // The price ends where the icon starts, and shrinks rather than run past the plate's left side: our word of
  // ten-thousands is wide ("×10k"), and "143×10k" at 30 points measures 142 against the 116 left of the icon on the
  // upgrade panels' plate of 193.
  const Point end = face.origin() + face.size().at(kPriceEnd, kFaceMiddle);
  shown->setMaxWidth(end.x - face.x - sideMargin());
  setContent(shown, end, anchor::kRight);
  if (mark) shown_ = &add(std::move(mark), end, anchor::kLeft);
}

void CostButton::setPriceColor(Color color) {
  priceColor_ = color;
  price_->setTextColor(color);
}

// The button is drawn before its content, so the icon follows however the button came to be grey.
void CostButton::draw(Canvas&) {
  if (Sprite* mark = icon_.get()) mark->setGrey(!enabled() || plateGrey());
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
  return make<CostButton>(price, std::move(onTap), look, "", touchArea);
}

Ref<Button> iconButton(const Picture& picture, OnTap onTap, double side) {
  const auto faceOf = [&] { return side > 0 ? icon(picture, side) : sprite(picture); };
  const auto made = make<Button>(faceOf(), std::move(onTap));
  made->setDisabledFace(greyed(faceOf()));
  return made;
}

Ref<Button> hiddenButton(const Picture& picture, OnTap onTap) { return make<Button>(picture.size(), std::move(onTap)); }

Ref<Button> roundButton(const Picture& picture, OnTap onTap) {
  constexpr double kIconShare = 0.72;
  const auto made = iconButton("home_icon_2/smallItemGround.png", std::move(onTap));
  made->add(icon(picture, made->width() * kIconShare), made->size().at(0.5, 0.53));
  return made;
}

Ref<Button> makeScaleBtn(Ref<Node> normal, OnTap onTap, Ref<Node> selected, std::optional<double> selectedScale,
                         Ref<Node> disabled) {
  const auto made = make<Button>(normal, std::move(onTap));
  if (selected && selected != normal) {
    if (selectedScale) {
      selected->setScale(*selectedScale);
      selected = boxed(std::move(selected), made->size());
    }
    made->setPressedFace(std::move(selected));
  }
  made->setDisabledFace(std::move(disabled));
  return made;
}

Ref<Menu> createButton(OnTap onTap, Ref<Node> normal, Ref<Node> selected, Ref<Node> disabled, std::optional<int> tag) {
  Ref<Button> item;
  if (selected && selected != normal) {
    item = makeScaleBtn(std::move(normal), std::move(onTap), std::move(selected), kSelectedScale, std::move(disabled));
  } else {
    // One face in every state, which is not made smaller as a pressed face would be; the button still shrinks while
    // pressed, as all but the tabs do.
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
  return makeScaleBtn(sprite(normal), std::move(onTap), faceOf(selected), kSelectedScale, faceOf(disabled));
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
