// The profile's blessing page and its three star pages.
#include "config/tables/heroes.h"
#include "config/tables/stars.h"
#include "foundation/constants/stars.h"
#include "foundation/text/text_tools.h"
#include "screens/profile/profile_screen.h"
#include "widgets/kit.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {
namespace {

// Slots count from 1 up to this number; kSlotLooks is read at slot - 1 and so needs as many rows.
constexpr int kSlots = 3;
constexpr double kRingSide = 96;
constexpr double kLockSide = 54;
constexpr double kStarSide = 70;
constexpr double kPictureSide = 200;
constexpr Size kBlessBox{360, 170};

struct StarPageLook {
  int equipType;
  std::array<int, 4> opensAt;  // By hole; 0 for a hole that the page lacks.
};

// The rows stand in page order from PAGE_HERO_STARS, because lookOf finds a row by subtraction
// alone. Hole 3 of the hero page, for one, opens at level 35.
constexpr StarPageLook kStarPages[] = {{EQUIP_STAR_TYPE_HERO, {15, 25, 35, 45}},
                                       {EQUIP_STAR_TYPE_ARMY, {20, 30, 40, 50}},
                                       {EQUIP_STAR_TYPE_BUILDING, {25, 35, 45, 0}}};

// Pages 2, 3 and 4 give rows 0, 1 and 2. The clamp keeps any other index inside the table: page 0
// would get the hero's row.
const StarPageLook& lookOf(int page) { return kStarPages[std::clamp(page - PAGE_HERO_STARS, 0, 2)]; }

// The captions of a slot's two lines, and whether its second value is shown turned about.
struct SlotLook {
  std::string_view first;
  std::string_view second;
  bool colons;
  bool negatesSecond;
};

// Slot 1 comes first. Slots 1 and 3 turn the sign of their second value, and slot 3 joins its
// captions to the values with a space alone.
constexpr SlotLook kSlotLooks[] = {{"ui_hero_attribute_damageValue", "ui_hero_attribute_damageSpeed", true, true},
                                   {"ui_bless_attr_self_defense", "ui_bless_attr_self_life", true, false},
                                   {"ui_magic_info_move_speed", "ui_moreInfo_EnemySpeed", false, true}};

// Slot 1's file carries no number, while slot 2 gives blessing_goddess_2.png.
std::string goddessOf(int slot) {
  return slot == 1 ? "blessing_h/blessing_goddess.png" : formatText("blessing_h/blessing_goddess_%d.png", slot);
}

// Holes lie two by two around the page's picture: 1 top left, 2 top right, 3 bottom left, 4 bottom right.
Point holeAt(Size page, int hole) {
  // Odd holes take the left column, and y grows upwards. On a page of 546 by 593, hole 3 lies at
  // about 109, 178.
  const double x = page.width * (hole % 2 == 1 ? 0.2 : 0.8);
  const double y = page.height * (hole <= 2 ? 0.74 : 0.3);
  return {x, y};
}

}  // namespace

std::string captionOf(std::string_view key, bool colon) {
  // The trim must come before the separator is added, or a text that ends in a space would leave
  // two.
  return std::string(trimmed(text(key))) + (colon ? ": " : " ");
}

// A wish does not name its slot itself; its config row does, so each one is looked up by WishId,
// and one whose row is missing is passed over. The result points into the profile's own list and
// is good only while that list stands unchanged.
const tWish* wishInSlot(const OtherInfoReply& profile, int slot) {
  for (const tWish& wish : profile.wishes) {
    const auto row = config::wish_config().find(wish.WishId);
    if (row && row->type == slot) return &wish;
  }
  return nullptr;
}

// The loop runs to the end on purpose: a later entry for the same hole replaces an earlier one,
// whereas wishInSlot stops at its first match. The result points into the profile.
const playerStar* starInHole(const OtherInfoReply& profile, int equipType, int hole) {
  const playerStar* found = nullptr;
  for (const playerStar& star : profile.equip_star) {
    if (star.EquipType == equipType && star.HopePos == hole) found = &star;
  }
  return found;
}

std::optional<int> holeOpensAt(int page, int hole) {
  // The hole is checked before it becomes an index. Hole 4 of the troop page gives 50, hole 4 of
  // the building page holds 0 and gives nothing, and so does hole 5.
  if (hole < 1 || hole > 4) return std::nullopt;
  const int level = lookOf(page).opensAt[hole - 1];
  return level > 0 ? std::optional(level) : std::nullopt;
}

// Builds the parts once and points the weak members at them. From then on a slot button changes
// these parts in place through setGoddsInfo, and the page is not built again for it.
void ui_moreInfo_layer::addBlessingPage(Node& page) {
  const Size size = page.size();
  spGoddess_ = &page.add(fitted(goddessOf(1), {size.width * 0.55, size.height * 0.62}),
                         Point{size.width * 0.38, size.height * 0.62});
  // The buttons go down the right side, at 0.74, 0.58 and 0.42 of the height. Each lambda holds
  // its own copy of the slot.
  for (int slot = 1; slot <= kSlots; ++slot) {
    page.add(
        iconButton(formatText("blessing/blessing_icon_%d.png", slot), guard([this, slot] { setGoddsInfo(slot); }), 84),
        Point{size.width * 0.84, size.height * (0.9 - 0.16 * slot)});
  }
  const Point boxAt{size.width / 2, size.height * 0.17};
  page.add(nineSlice("more_equipmentbg.png", kBlessBox), boxAt);
  spGoddessBlessInfo_ = &page.add(fitted(formatText("blessing/blessing_text_%d.png", 1), {kBlessBox.width - 40, 48}),
                                  boxAt + Point{0, 56});
  // Our caption pictures are banners without words, 220 by 56 with an emblem at either end, since one picture serves
  // both editions: the slot's name written in the 116 between the emblems is the caption that the picture carries. Its
  // scale is the banner's, so it is given in the banner's points.
  constexpr double kBannerNameSize = 24;
  constexpr double kBannerNameWidth = 116;
  goddessName_ = &spGoddessBlessInfo_->add(label("", kBannerNameSize, COLOR_WHITE, kBannerNameWidth),
                                           spGoddessBlessInfo_->size().center());
  lableGoddessLv_ = &page.add(label("", 22, COLOR_YELLOW, kBlessBox.width - 40), boxAt + Point{0, 14});
  lableGoddessAttack_ = &page.add(label("", 20, COLOR_WHITE, kBlessBox.width - 40), boxAt + Point{0, -22});
  lableGoddessDefence_ = &page.add(label("", 20, COLOR_WHITE, kBlessBox.width - 40), boxAt + Point{0, -54});
  // This comes last because setGoddsInfo writes into the labels made above. It also means that a
  // page filled anew starts from slot 1, whichever slot was shown before.
  setGoddsInfo(1);
}

void ui_moreInfo_layer::setGoddsInfo(int slot) {
  // The level label stands for all the page's parts: they are made together on one page, so they
  // are there when it is.
  if (!data_ || slot < 1 || slot > kSlots || !lableGoddessLv_) return;
  goddessSlot_ = slot;
  const SlotLook& look = kSlotLooks[slot - 1];
  spGoddess_->setFrame(goddessOf(slot));
  spGoddessBlessInfo_->setFrame(formatText("blessing/blessing_text_%d.png", slot));
  goddessName_->setText(text(formatText("ui_bless_tab%d", slot)));
  double first = 0;
  double second = 0;
  int level = 0;
  // Without a wish in the slot, the level and both values stay 0 and the lines are still written.
  if (const tWish* wish = wishInSlot(*data_, slot)) {
    const WishRow& row = config::wish_config().at(wish->WishId);
    level = row.lv;
    // A row may have no effect or just one, and an effect may have no value; each gap leaves 0 in
    // its place.
    if (!row.effect.empty()) first = row.effect[0].nValue.value_or(0);
    if (row.effect.size() > 1) second = row.effect[1].nValue.value_or(0);
    // For slots 1 and 3 a second value of -20 is passed on to be written as 20.
    if (look.negatesSecond) second = -second;
  }
  lableGoddessLv_->setText(text("ui_moreInfo_HeroLV") + std::to_string(level));
  lableGoddessAttack_->setText(captionOf(look.first, look.colons) + percentText(first));
  lableGoddessDefence_->setText(captionOf(look.second, look.colons) + percentText(second));
}

// Draws the holes around the page's picture, each with one of three faces: its star, a lock while
// the player's level is below the hole's, or the bare ring. The star is asked about first, so a
// hole that has one shows it whatever the level.
void ui_moreInfo_layer::addStarPage(Node& page, int index) {
  starIdx_ = 0;
  const OtherInfoReply& profile = *data_;
  const Size size = page.size();
  const StarPageLook& look = lookOf(index);
  const Point middle{size.width / 2, size.height * 0.52};
  page.add(icon("more_magic_circle.png", kPictureSide * 1.3), middle);
  const std::string picture = index == PAGE_HERO_STARS    ? std::string(heroPictureOfStars(profile.heroId))
                              : index == PAGE_TROOP_STARS ? "non_compressed/star_equipment_army.png"
                                                          : "star_equipment_building.png";
  page.add(fitted(picture, {kPictureSide, kPictureSide}), middle);

  for (int hole = 1; hole <= 4; ++hole) {
    const std::optional<int> opensAt = holeOpensAt(index, hole);
    if (!opensAt) continue;
    const Point at = holeAt(size, hole);
    const playerStar* star = starInHole(profile, look.equipType, hole);
    // A star whose StarLuckId has no row in the table counts as no star, both here and in
    // addStartInfo.
    const StarRow* row = star ? config::star_luck_config().find(star->StarLuckId) : nullptr;
    Ref<Node> face = make<Node>(Size{kRingSide, kRingSide}, anchor::kCenter);
    face->add(icon("star_equipment_circle.png", kRingSide), Point{kRingSide / 2, kRingSide / 2});
    if (row) {
      face->add(createAniByIcon(row->icon), Point{kRingSide / 2, kRingSide / 2}).setScale(kStarSide / 64);
    } else if (profile.level < *opensAt) {
      face->add(icon("star_equipment_lock.png", kLockSide), Point{kRingSide / 2, kRingSide / 2});
    }
    // The order matters: addStartInfo sets notRemove_ when it opens a box, and onPageTapped then
    // spends the flag and lets the box stay. For a hole without a star the flag stays down, and
    // the same call closes a box left open.
    page.add(makeScaleBtn(face, guard([this, &page, index, hole, at] {
                            addStartInfo(page, index, hole, at);
                            onPageTapped(index);
                          }),
                          {}, 0.95),
             at);
    const std::string line = row ? row->name + "\n" + text("ui_moreInfo_lv", row->lv) : std::string();
    page.add(
        paragraph(line, {150, 50}, {.size = 18, .color = row ? luckyColor(row->color) : COLOR_WHITE, .outlined = true}),
        at - Point{0, kRingSide / 2 + 22});
  }
}

void ui_moreInfo_layer::addStartInfo(Node& page, int index, int hole, Point at) {
  // Set even when the hole turns out to have no star, so that the onPageTapped that follows
  // measures its distance from this page.
  starIdx_ = index;
  const playerStar* star = starInHole(*data_, lookOf(index).equipType, hole);
  const StarRow* row = star ? config::star_luck_config().find(star->StarLuckId) : nullptr;
  if (!row) return;
  notRemove_ = true;
  // The page's earlier box goes before the new one is stored, since the member can hold only one.
  if (spMoreInfoBg_ && spMoreInfoBg_->isInside(page)) spMoreInfoBg_.remove();
  // The box leans away from the tapped hole's side: on a page 546 wide it is placed at x 293 for a
  // left hole and at 253 for a right one, level with the hole.
  const double towardsMiddle = at.x < page.width() / 2 ? 1 : -1;
  spMoreInfoBg_ = &page.add(starInfoBox(*row, *star), Point{page.width() / 2 + towardsMiddle * 20, at.y}, 3);
}

}  // namespace stockade
