#include "screens/shop/offer_card.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "session/shop/new_buildings.h"
#include "session/village/purchases.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

// A card is laid out on our frames: its name on the name plate at the top, the price on a bar of at most 56 at the
// foot, and the details of the offer between the picture and the bar, each part and its type scaled with the card's
// height. The page hands each card its size, as it lays out a phone's column or a tablet's two rows.
constexpr double kLargestHeight = 430;
constexpr double kSmallestType = 16;
constexpr double kRim = 14;
constexpr double kHalfTurnSeconds = 0.2;
constexpr double kEdgeOn = 0.001;
constexpr int kTimeUnits = 4;

const char* groundFrame(bool grey) { return grey ? "shop/box_2.png" : "shop/box_1.png"; }

std::string buildTimeText(const BuildingRow& row) {
  const std::string time(trimmed(tools::convertSecToStr(row.build_time, kTimeUnits)));
  return time.empty() ? text("shopLayer_t_builtTimeNone") : time;
}

// In the words of the count-down that replaces it while the wait runs.
std::string coolDownText(const ShopRow& offer) {
  const double seconds = offer.buy_cd.seconds();
  return seconds >= 1 ? tools::convertTimeSecondsToStr(seconds) : "";
}

}  // namespace

ui_shop_base_button_t::ui_shop_base_button_t(const ShopRow& offer, Size size, OnTap buy)
    : Node(size, anchor::kCenter), offer_(offer) {
  const Ref<Node> face = make<Node>(size);
  face_ = face.get();
  ground_ = &face->add(ground(false), size.center());

  const double floor = kRim + barHeight() + detailsSize().height * 0.8;
  const Size stage{size.width - 4 * kRim, size.height - barHeight() - floor};
  const Point middle{size.width / 2, floor + stage.height / 2};
  face->add(greyable(icon("shop/bg_light.png", std::min(size.width - 2 * kRim, stage.height * 1.3))), middle);
  face->add(greyable(fitted(offer.icon, stage)), middle);
  face->add(nameLine());
  face->add(make<CountBadge>(shop::newBuildingsOfOffer(offer.id)), {16, size.height - 14}).setScale(1.25);

  firstItem_ = &add(make<Button>(face, [this, buy = std::move(buy)] { isInfo_ ? void() : buy(); }), size.center());
  firstItem_->setPressScale(0.97);
  if (offer.description.empty() || offer.type == GOODS_TYPE_TREASURE) return;
  const double side = typeSize(40);
  firstItem_
      ->add(make<Button>(greyable(icon("info_button.png", side)), [this] { turn(true); }),
            {size.width - kRim - side * 0.7, size.height - kRim - barHeight() - side * 0.5})
      .setHitScale(1.5, 1.5);
}

double ui_shop_base_button_t::typeSize(double largest) const {
  return std::max(kSmallestType, largest * (0.5 + 0.5 * height() / kLargestHeight));
}

double ui_shop_base_button_t::barHeight() const { return std::min(56.0, height() * 0.16); }

Size ui_shop_base_button_t::detailsSize() const { return {width() - 3 * kRim, std::min(66.0, height() * 0.2)}; }

Ref<NineSlice> ui_shop_base_button_t::ground(bool grey) const { return nineSlice(groundFrame(grey), size(), 24); }

Ref<Node> ui_shop_base_button_t::nameLine() const {
  const Size plate{width() - 2 * kRim, barHeight() * 0.86};
  const Ref<Node> line =
      captioned(nineSlice("shop/name_bar.png", plate, 14), label(offer_.name, typeSize(26), COLOR_WHITE));
  line->setPosition(width() / 2, height() - kRim - plate.height / 2);
  return line;
}

Ref<Sprite> ui_shop_base_button_t::greyable(Ref<Sprite> sprite) {
  spriteTable_.emplace_back(sprite.get());
  return sprite;
}

void ui_shop_base_button_t::setGray(bool sprites, bool background) {
  isGray_ = sprites;
  ground_->setFrame(groundFrame(background));
  for (const Weak<Sprite>& sprite : spriteTable_) {
    if (sprite) sprite->setGrey(sprites);
  }
}

void ui_shop_base_button_t::addPrice(Cost price, bool priceIsChecked) {
  const Size bar{width() - 2 * kRim, barHeight()};
  const Color color =
      priceIsChecked ? global::getColor3ByCost(price.type, price.amount, COLOR_WHITE, theme::kRed) : COLOR_WHITE;
  face_->add(nineSlice("shop/res_ground.png", bar, 14), {width() / 2, kRim + bar.height / 2})
      .add(row({createIBMLable(price.amount, typeSize(30), color),
                greyable(icon(config::imagesForCost(price.type), bar.height * 0.72))}),
           bar.center());
}

void ui_shop_base_button_t::setDetails(Ref<Node> details) {
  details_.remove();
  details_ = face_->add(boxed(std::move(details), detailsSize()),
                        {width() / 2, kRim + barHeight() + 3 + detailsSize().height / 2});
}

Button& ui_shop_base_button_t::addInfoFace() {
  const Ref<Node> back = ground(isGray_);
  back->add(nameLine());
  const Size sheet{width() - 2 * kRim, height() - 2 * kRim - barHeight()};
  back->add(card(sheet), {width() / 2, kRim + sheet.height / 2})
      .add(paragraph(offer_.description, {sheet.width - 28, sheet.height - 20}, {.size = typeSize(25)}),
           sheet.center());
  Button& item = add(make<Button>(back, [this] { turn(false); }), size().center());
  item.setPressScale(1).setVisible(false);
  return item;
}

void ui_shop_base_button_t::turn(bool toInfo) {
  if (!isFinishAction_) return;
  if (!secondItem_) secondItem_ = &addInfoFace();
  isFinishAction_ = false;
  isInfo_ = toInfo;
  const auto changeFaces = [this] {
    firstItem_->setVisible(!isInfo_);
    secondItem_->setVisible(isInfo_);
  };
  run(sequence(scaleTo(kHalfTurnSeconds, kEdgeOn, 1), call(changeFaces), scaleTo(kHalfTurnSeconds, 1),
               call([this] { isFinishAction_ = true; })));
}

ui_shop_button_one_t::ui_shop_button_one_t(const shop::ListedOffer& offer, Size size, OnTap buy)
    : ui_shop_base_button_t(*offer.configData, size, std::move(buy)) {
  if (!offer.refill) {
    addPrice(config::getCostTypeAndVal(offer.configData->cost), false);
    return;
  }
  const auto [resource, amount, gems] = *offer.refill;
  const std::string word = text(resource == COST_GOLD ? "ui_buy_tips_gold" : "ui_buy_tips_elixir");
  // The amount before the resource's word, the two centred together; in whole coins, as the purchase adds them.
  setDetails(row({createIBMLable(static_cast<std::int64_t>(std::floor(amount)), typeSize(30), theme::kGold),
                  label(word, typeSize(30))},
                 0));
  addPrice({COST_GEMS, gems}, false);
}

ui_shop_button_other_t::ui_shop_button_other_t(const shop::ListedOffer& offer, Size size, OnTap buy, bool isEditor)
    : ui_shop_base_button_t(*offer.configData, size, std::move(buy)) {
  using enum shop::BuildingStanding::Lack;
  const shop::BuildingStanding& building = *offer.building;
  const auto lack = !isEditor ? building.lack : shop::lacksVipLevel(*offer.configData) ? kVipLevel : kNothing;
  switch (lack) {
    case kTownHall:
      setDetails(requirement(text("ui_shop_town_level", building.row->townhall_level)));
      break;
    case kPlayerLevel:
      setDetails(requirement(text("ui_shop_player_level", building.row->player_lv)));
      break;
    case kVipLevel:
      setDetails(requirement(text("ui_vip_need")));
      break;
    case kNothing:
      setDetails(timeAndBuiltCount(building));
      break;
  }
  addPrice(config::getCostTypeAndVal(offer.configData->cost), !isEditor);
  const bool grey = lack != kNothing || (building.atLimit() && !isEditor);
  setGray(grey, grey);
}

Ref<Node> ui_shop_button_other_t::requirement(std::string_view lacking) {
  return row({icon("interface/lock.png", typeSize(32)), label(lacking, typeSize(22), theme::kCream)});
}

Ref<Node> ui_shop_button_other_t::timeAndBuiltCount(const shop::BuildingStanding& building) {
  const Size size = detailsSize();
  const Ref<Node> line = make<Node>(size, anchor::kCenter);
  const double type = typeSize(24);
  line->add(row({greyable(icon("home_icon_2/clock.png", type * 1.3)),
                 label(buildTimeText(*building.row), type, COLOR_WHITE, size.width * 0.5)}),
            {0, type * 0.8}, anchor::kLeft);
  line->add(createIBMLable(formatText("%d/%d", building.buildingNum, building.buildingCount), type * 1.1),
            {size.width, type * 0.8}, anchor::kRight);
  line->add(label(text("shopLayer_t_builtAmount"), typeSize(18), theme::kCream), {size.width, type * 1.85},
            anchor::kRight);
  return line;
}

ui_shop_button_six_t::ui_shop_button_six_t(const shop::ListedOffer& offer, Size size, OnTap buy)
    : ui_shop_base_button_t(*offer.configData, size, std::move(buy)),
      time_(offer.building ? buildTimeText(*offer.building->row) : coolDownText(*offer.configData)) {
  const ShopRow& ware = *offer.configData;
  const std::int64_t secondsLeft = shop::coolDownLeft(ware).value_or(0);
  if (shop::lacksVipLevel(ware)) {
    setDetails(
        row({icon("interface/lock.png", typeSize(32)),
             label(text("shop_vip_level", textAt("tWordMap", ware.need_vip_lv + 1)), typeSize(22), theme::kCream)}));
  } else if (ware.need_vip_lv <= 0 && secondsLeft > 0) {
    startTimer(secondsLeft);
  } else {
    createCDTimeInfo();
  }
  addPrice(config::getCostTypeAndVal(ware.cost), !offer.building);
  setGray(offer.isGray || shop::isBarredByTrialVip(ware), offer.isGray);
}

// Counted by the clock, so that a stalled process, whose timers run late, shows no more than the server counts.
void ui_shop_button_six_t::startTimer(std::int64_t seconds) {
  needSecCount_ = seconds;
  const auto showTimeLeft = [this] {
    setDetails(row({icon("home_icon_2/clock.png", typeSize(32)),
                    label(tools::convertTimeSecondsToStr(static_cast<double>(needSecCount_)), typeSize(24))}));
  };
  showTimeLeft();
  countDown_ = every(1, [this, showTimeLeft, left = SecondsCountDown(static_cast<int>(seconds))]() mutable {
    needSecCount_ = left.tick();
    if (needSecCount_ > 0) return showTimeLeft();
    countDown_.cancel();
    setGray(false, false);
    createCDTimeInfo();
  });
}

void ui_shop_button_six_t::createCDTimeInfo() {
  if (time_.empty()) return setDetails(spacer(1, 1));
  setDetails(row({label(text("shieldLimitation"), typeSize(20), theme::kCream), label(time_, typeSize(24))}, 8));
}

}  // namespace stockade
