/*
 * Puts together a unit's card in one of two forms: one that can be tapped, with a price and a
 * queue count, or a disabled one with a note. Both get their card, portrait and badge from
 * addPortrait(), which also gathers the sprites that setAvailable() greys later. The members for
 * price and count stay null in the form with a note, so the methods that change them test for that
 * first.
 */
#include "widgets/pieces/unit_tile.h"

#include "config/pictures.h"
#include "foundation/text/text_format.h"
#include "session/village/purchases.h"
#include "widgets/animation/animations.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"

namespace stockade {
namespace {

constexpr std::string_view kCard = "interface/card.png";
constexpr std::string_view kLockedCard = "army/item_ground3.png";
constexpr double kCardCap = 18;
constexpr double kPortraitSide = 94;
// A portrait 94 points high spans 36 to 130 here, 2 points above the price strip, which ends at
// 34.
constexpr Point kPortraitAt{68, 83};
constexpr Size kStrip{120, 26};
constexpr Point kStripAt{68, 21};
constexpr Size kCountBadge{46, 24};
constexpr Size kNote{124, 46};

}  // namespace

UnitTile::UnitTile(int unitType, int level, Cost price, OnTap onTap, double priceIconScale,
                   std::optional<double> portraitScale)
    : Button(kSize, std::move(onTap)), price_(price) {
  addPortrait(kCard, unitType, level, portraitScale);
  priceStrip_ = &add(nineSlice("army/train_num_box.png", kStrip), kStripAt);
  priceLabel_ = &priceStrip_->add(priceLabel(price, 20, COLOR_WHITE, priceIconScale), kStrip.center());
  priceLabel_->setMaxWidth(kStrip.width - 8);
  // A price label may come without an icon, and setAvailable() calls each gathered part without a
  // test for null.
  if (priceLabel_->icon()) greyable_.push_back(priceLabel_->icon());
  Node& countBadge = add(nineSlice("interface/train_num_bg.png", kCountBadge), {6, 52}, anchor::kLeft);
  count_ = &countBadge.add(createIBMLable("", 18), kCountBadge.center()).setMaxWidth(kCountBadge.width - 4);
  setCount(0);
  recolorPrice();
}

UnitTile::UnitTile(int unitType, std::optional<int> level, std::string_view reason) : Button(kSize) {
  addPortrait(level ? kCard : kLockedCard, unitType, level);
  addNote(reason, COLOR_WHITE);
  // Last, since it greys only what addPortrait() has gathered by now.
  setAvailable(false);
}

void UnitTile::addPortrait(std::string_view ground, int unitType, std::optional<int> level,
                           std::optional<double> scale) {
  Sprite& card = add(nineSlice(ground, kSize, kCardCap), kSize.center());
  // The locked card has a look of its own and is not greyed; the portrait on it is.
  if (level) greyable_.push_back(&card);
  const std::string_view frame = global::soldierRes(unitType);
  Sprite& portrait = add(scale ? sprite(frame) : icon(frame, kPortraitSide), kPortraitAt);
  if (scale) portrait.setScale(*scale);
  greyable_.push_back(&portrait);
  if (level) badge_ = &add(getGrayLevelNode(*level), {1, kSize.height - 15});
}

void UnitTile::addNote(std::string_view note, Color color) {
  const Point at{kSize.width / 2, 7};
  add(nineSlice("army/train_num_box.png", kNote), at, anchor::kBottom);
  add(paragraph(note, {kNote.width - 4, kNote.height}, {.size = 16, .color = color, .outlined = true}), at,
      anchor::kBottom);
}

void UnitTile::setAvailable(bool available) {
  setEnabled(available);
  // These are plain pointers to the tile's children, so a part listed here must stay in the tile
  // as long as the tile is used.
  for (Sprite* part : greyable_) part->setGrey(!available);
  if (badge_) badge_->setGrey(!available);
}

void UnitTile::recolorPrice() {
  // The tile does not follow the player's stock: after the constructor, the colour changes only
  // when this is called again.
  if (priceLabel_) priceLabel_->setTextColor(global::getColor3ByCost(price_.type, price_.amount));
}

void UnitTile::setCount(int count) {
  // The label's parent is its plate, so the two vanish together at 0.
  if (count_) count_->setText(formatText("%dx", count)).parent()->setVisible(count > 0);
}

void UnitTile::showBusy(std::string_view word) {
  // A hidden strip means that the tile is already busy; a second call would lay another word and
  // another tint over the first. A tile with a strip also has a badge, since its constructor
  // requires a level.
  if (!priceStrip_ || !priceStrip_->visible()) return;
  priceStrip_->setVisible(false);
  badge_->setVisible(false);
  add(label(word, 19, theme::kRed, kStrip.width), kStripAt);
  run(ani_factory_t::createTintAni());
}

Button& UnitTile::addInfoButton(OnTap onTap) {
  return add(iconButton("info_button.png", std::move(onTap), 32), {kSize.width - 19, kSize.height - 19})
      .setHitScale(1.25, 1.25);
}

}  // namespace stockade
