#include "screens/action_bar/action_row.h"

#include "foundation/text/text_format.h"
#include "session/village/purchases.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kSide = ActionButton::kSide;
constexpr double kMargin = 9;
// Our icons are drawn 72 points wide on the 96-point ground, and other sheets' icons, such as a collector's resource,
// at other sizes: each is fitted to 60 of the face's 123 points, which keeps it clear of the name, before its own
// scale.
constexpr double kIconSide = 60;
// Every icon stands at 0.6 of the face, not only one given a scale: centred, a 60-point icon's foot would come down to
// 31.5 of the 123 points, over the name, whose 19-point text reaches up to 35 from its middle 25 up; at 0.6 its foot
// stands at 44, clear of it.
constexpr double kIconY = 0.6 * kSide;
constexpr double kLowTimeY = 0.4 * kSide;
constexpr double kCornerY = kSide - 20;
constexpr double kPriceSize = 20;
constexpr int kDimmedOpacity = 122;
constexpr int kGroundZ = -2;  // Behind the face.

constexpr double kGap = 20;
constexpr double kRowY = 0.12 * kBoard.height;
constexpr double kTitleY = 0.25 * kBoard.height;

Ref<Node> faceOf(std::string_view picture, std::string_view name, IconLook look) {
  const auto face = make<Node>(Size{kSide, kSide});
  face->setCascadeOpacity(true);
  face->add(icon(picture, kIconSide * look.scale), {kSide / 2, kIconY - look.lowered});
  face->add(label(name, 19, COLOR_WHITE, kSide - 2 * kMargin), {kSide / 2, 25});
  return face;
}

}  // namespace

ActionButton::ActionButton(std::string_view icon, std::string_view name, std::function<void()> onTap, IconLook look)
    : Button(faceOf(icon, name, look), std::move(onTap)),
      time_(
          &add(label("", 18, theme::kGold, kSide - 2 * kMargin), {kSide - kMargin - 3, kCornerY}, anchor::kRight, 1)) {
  // Our ground's corners are rounded by 19 of its 96 points, with a highlight that runs to 27: a cap of 8 would stretch
  // the curve, so the caps take 28.
  add(nineSlice("home_icon_2/bigItemGround1.png", size(), 28), size().center(), kGroundZ);
  // The face is its own pressed face, as a menu item's picture that has no other stays as it is under the finger.
  setPressScale(1);
}

// A whole amount is grouped as every figure of the game is, in both editions (docs/screens.md, "The look"): a removal
// cost of 2,500 keeps all its digits and only gains the marks between their groups.
void ActionButton::setPrice(Cost price, PriceForm form, PriceColour colour) {
  // An amount that stays keeps its label and its colour: the bar asks three times a second.
  if (price_ && shownPrice_ == price) return;
  if (!price_ || colour == PriceColour::kFollows) priceColour_ = global::getColor3ByCost(price.type, price.amount);
  Ref<Node> shown;
  if (form == PriceForm::kFigure) {
    shown = createIBMLable(price.amount, kPriceSize, priceColour_);
  } else {
    const Ref<AmountLabel> amount = priceLabel(price, kPriceSize);
    if (form == PriceForm::kWhole) amount->setAmount({groupedDigits(price.amount), {}});
    amount->setTextColor(priceColour_);
    shown = amount;
  }
  shownPrice_ = price;
  price_ = shown;
  showCorner(shown);
}

void ActionButton::setCorner(std::string_view text) { showCorner(label(text, 18)); }

void ActionButton::showCorner(Ref<Node> corner) {
  corner_.remove();
  corner->setScale(std::min(1.0, (kSide - 2 * kMargin) / corner->width()));
  corner_ = face()->add(corner, {kSide - kMargin, kCornerY}, anchor::kRight);
}

void ActionButton::setTime(std::string_view text) { time_->setText(text); }

void ActionButton::putTimeAcrossLowerMiddle() { time_->setPosition(kSide / 2, kLowTimeY).setAnchor(anchor::kCenter); }

void ActionButton::putTimeAcrossTop() { time_->setPosition(kSide / 2, kCornerY).setAnchor(anchor::kCenter); }

std::string_view ActionButton::timeText() const { return time_->text(); }

// The ground stays opaque, and the time bright: it is what a dimmed button has to say.
void ActionButton::setDimmed(bool dimmed) { face()->setOpacity(dimmed ? kDimmedOpacity : 255); }

void ActionButton::clearFace() {
  face()->removeChildren();
  time_->setText("");
}

ActionRow::ActionRow(std::string_view title, OnAction onAction)
    : Node(kBoard), menu_(add<Menu>()), callBack_(std::move(onAction)) {
  setY(kLoweredY);
  // What stands on a button, such as a guide's arrow, lies over the title.
  menu_.setZ(1);
  const Ref<Label> caption = label(title, 26, theme::kGold, 0.6 * kBoard.width);
  Node& plate = add(darkPlate({caption->width() + 40, 44}), {kBoard.width / 2, kTitleY});
  plate.add(caption, plate.size().center());
}

std::vector<ActionTag> ActionRow::tags() const {
  std::vector<ActionTag> tags;
  for (const Ref<Node>& button : menu_.children()) tags.push_back(static_cast<ActionTag>(button->tag()));
  return tags;
}

void ActionRow::setButtonVisiableWithTag(ActionTag tag, bool visible) {
  if (ActionButton* found = button(tag)) found->setVisible(visible);
}

ActionButton& ActionRow::addButton(ActionTag tag, std::string_view icon, std::string_view name, IconLook look) {
  ActionButton& added = menu_.add(make<ActionButton>(
                                      icon, name, [this, tag] { callBack_(tag); }, look),
                                  0, tag);
  arrangeButtons();
  return added;
}

void ActionRow::removeButton(ActionTag tag) {
  takeOutButton(tag);
  arrangeButtons();
}

void ActionRow::takeOutButton(ActionTag tag) { menu_.removeChild(tag); }

Node& ActionRow::keepBeside(Ref<Node> node) {
  beside_.remove();
  beside_ = add(std::move(node));
  arrangeButtons();
  return *beside_;
}

void ActionRow::arrangeButtons() {
  const auto& buttons = menu_.children();
  double x = (kBoard.width - (kSide + kGap) * (std::ssize(buttons) - 1)) / 2;
  for (const Ref<Node>& button : buttons) button->setPosition(std::exchange(x, x + kSide + kGap), kRowY);
  // The row stays centred on its own: what stands beside it is not of the bar.
  if (beside_) {
    const double rowEnd = buttons.empty() ? kBoard.width / 2 : buttons.back()->x() + kSide / 2 + kGap;
    beside_->setPosition(rowEnd + beside_->width() / 2, kRowY);
  }
}

ui_npc_attr_layer_t::ui_npc_attr_layer_t(std::string_view name, OnAction onAction)
    : ActionRow(name, std::move(onAction)) {
  addButton(TAG_HERO, "home_icon_2/hero.png", text("ui_objAttrLayer_heroTitle"));
}

}  // namespace stockade
