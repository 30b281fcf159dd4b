#include "screens/shop/offer_card.h"

#include <algorithm>
#include <cstdint>

#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "session/shop/new_buildings.h"
#include "session/village/purchases.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr double kHalfTurnSeconds = 0.2;
constexpr double kEdgeOn = 0.001;
constexpr int kTimeUnits = 4;

// Our box frame is 96 by 256, and its rounded rims reach 21 in from every edge: a border of 24 on each side keeps them
// whole, where a border of 15 across and 30 down, with a middle 9 wide, would cut the corners and stretch the rims.
constexpr double kGroundCap = 24;
constexpr double kGroundOverhang = 10;
constexpr double kPriceBarCap = 20;
constexpr double kPriceBarFoot = 10;
constexpr Point kBadgeCap{8, 12};
constexpr Size kBadgeCentre{8, 3};
constexpr Size kBadge{38, 40};
constexpr Point kBadgeInset{10, 10};
constexpr double kNameSize = 25;
constexpr double kDescriptionSize = 26;
constexpr double kPriceSize = 30;
constexpr double kTabletCurrencyScale = 0.5;
constexpr double kInfoButtonOver = 15;
constexpr double kInfoButtonUp = 10;

constexpr double kRequirementSize = 25;
constexpr double kLevelRequirementSize = 18;
constexpr double kRequirementOverBar = 4;
constexpr double kClockScale = 0.6;
constexpr double kRowSize = 30;
constexpr double kCaptionSize = 25;
constexpr double kTimeToCountGap = 8;

// Our box's rim is 11 thick at its sides, where the time line's 10 would set its outline on the rim: it stands 6
// further in, and the count-down's clock with it.
constexpr double kTimeLineX = 16;
constexpr double kCountDownX = 11;
constexpr double kCountDownClockScale = 0.5;
constexpr double kCountDownSize = 20;
constexpr Point kCountDownAnchor{0, 0.2};

constexpr double kGemScale = 0.5;
constexpr double kGemNumberSize = 60;  // On the half-size gem, so it shows at 30.

const char* groundFrame(bool grey) { return grey ? "shop/box_2.png" : "shop/box_1.png"; }

std::string buildTimeText(const BuildingRow& row) {
  const std::string time(trimmed(tools::convertSecToStr(row.build_time, kTimeUnits)));
  return time.empty() ? text("shopLayer_t_builtTimeNone") : time;
}

// The wait between two purchases as the table gives it, in up to four units.
std::string coolDownText(const ShopRow& offer) {
  const ShopDuration& wait = offer.buy_cd;
  const tools::TimeTable time{
      .d = wait.d.value_or(0), .h = wait.h.value_or(0), .m = wait.m.value_or(0), .s = wait.s.value_or(0)};
  return std::string(trimmed(tools::timeTableToStr(time, kTimeUnits)));
}

// Puts a number before a node: the number's lower right corner at the node's lower left, and the node moved right by
// half the number's width, so that the two stand about where the node stood.
void addNumLabAtPre(std::string_view number, double size, Node& parent) {
  Label& label = parent.add(createIBMLable(number, size), {0, 0}, anchor::kBottomRight);
  parent.setX(parent.x() + label.width() / 2);
}

}  // namespace

GoodsPosCfg::GoodsPosCfg(Size size)
    : width(size.width),
      height(size.height),
      midWidth(size.width / 2),
      midHeight(size.height / 2),
      width09(size.width * 0.9),
      height09(size.height * 0.9),
      height085(size.height * 0.85),
      height07(size.height * 0.7),
      width045(size.width * 0.45),
      height04(size.height * 0.4),
      height03(size.height * 0.3),
      height025(size.height * 0.25),
      width02(size.width * 0.2),
      height02(size.height * 0.2),
      height01(size.height * 0.1),
      width_10(size.width - 20),
      height_10(size.height - 10),
      width_30(size.width - 30) {}

ui_shop_base_button_t::ui_shop_base_button_t(const ShopRow& offer, Size size, OnTap buy)
    : Node(size, anchor::kCenter), offer_(offer), pos_(size), isBigScreen_(platformFacts().tablet) {
  const Ref<Node> face = make<Node>(size);
  face_ = face.get();
  ground_ = &face->add(ground(false), size.center());
  face->add(greyable(sprite("shop/bg_light.png")), size.center());
  if (const int count = shop::newBuildingsOfOffer(offer.id); count > 0) {
    face->add(newCCScale9WithSpriteFrameName("numItemGround.png", kBadgeCap, kBadge, kBadgeCentre),
              {kBadgeInset.x, pos_.height - kBadgeInset.y}, anchor::kTopLeft)
        .add(createIBMLable(count, 20), kBadge.center());
  }
  picture_ = &face->add(greyable(sprite(offer.icon)), size.center());
  // Our longest names, in the regional edition, are wider than a card at 25: they shrink within its rims.
  name_ = &face->add(label(offer.name, kNameSize, COLOR_WHITE, pos_.width - 2 * kGroundCap),
                     {pos_.midWidth, pos_.height09});

  firstItem_ = &add(make<Button>(face, [this, buy = std::move(buy)] { isInfo_ ? void() : buy(); }), size.center());
  firstItem_->setPressScale(1);
  if (offer.description.empty() || offer.type == GOODS_TYPE_TREASURE) return;
  firstItem_->add(make<Button>(greyable(sprite("info_button.png")), [this] { turn(true); }),
                  {pos_.width_10 + kInfoButtonOver, pos_.height_10 + kInfoButtonUp}, anchor::kTopRight);
}

Ref<NineSlice> ui_shop_base_button_t::ground(bool grey) const {
  return nineSlice(groundFrame(grey), {pos_.width, pos_.height + kGroundOverhang}, kGroundCap);
}

Ref<Sprite> ui_shop_base_button_t::greyable(Ref<Sprite> sprite) {
  spriteTable_.emplace_back(sprite.get());
  return sprite;
}

void ui_shop_base_button_t::fitPictureBelowName(double foot) {
  const double top = pos_.height09 - name_->scaledSize().height / 2;
  const Size room{pos_.width - 2 * kGroundCap, top - foot};
  const Size shown = picture_->scaledSize();
  if (shown.width > room.width || shown.height > room.height) picture_->fitInto(room);
  picture_->setPosition({pos_.midWidth, (foot + top) / 2});
}

void ui_shop_base_button_t::setGray(bool sprites, bool background) {
  isGray_ = sprites;
  ground_->setFrame(groundFrame(background));
  for (const Weak<Sprite>& sprite : spriteTable_) {
    if (sprite) sprite->setGrey(sprites);
  }
}

Node& ui_shop_base_button_t::addPriceBar() {
  return face_->add(nineSlice("shop/res_ground.png", {pos_.width09, pos_.height02}, kPriceBarCap),
                    {pos_.midWidth, kPriceBarFoot}, anchor::kBottom);
}

void ui_shop_base_button_t::addPrice(Cost price) {
  Node& bar = addPriceBar();
  const Ref<Sprite> currency = greyable(sprite(config::imagesForCost(price.type)));
  Label& amount =
      bar.add(createIBMLable(price.amount, kPriceSize), {pos_.width045 - currency->width() / 4, pos_.height01});
  currency->setScale(isBigScreen_ ? kTabletCurrencyScale : 1);
  bar.add(currency, {amount.x() + amount.width() / 2, pos_.height01}, anchor::kLeft);
}

Button& ui_shop_base_button_t::addInfoFace() {
  const Ref<Node> back = make<Node>(size());
  back->add(ground(isGray_), size().center());
  back->add(label(offer_.name, kNameSize), {pos_.midWidth, pos_.height085}, anchor::kBottom);
  back->add(paragraph(offer_.description, {pos_.width_30, 0},
                      {.size = kDescriptionSize, .color = COLOR_WHITE, .outlined = true}),
            {pos_.midWidth, pos_.height085}, anchor::kTop);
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
    addPrice(config::getCostTypeAndVal(offer.configData->cost));
    return;
  }
  const auto [resource, amount, gems] = *offer.refill;
  const std::string word = text(resource == COST_GOLD     ? "ui_buy_tips_gold"
                                : resource == COST_ELIXIR ? "ui_buy_tips_elixir"
                                                          : "ui_buy_tips_dark_elixir");
  addNumLabAtPre(groupedNumber(amount), kRowSize, addToFace(label(word, kRowSize), {pos().midWidth, pos().height07}));
  Node& gem = addPriceBar().add(greyable(sprite("home_icon_2/jewel.png")), {pos().width045, pos().height01});
  gem.setScale(kGemScale);
  addNumLabAtPre(groupedDigits(gems), kGemNumberSize, gem);
}

ui_shop_button_other_t::ui_shop_button_other_t(const shop::ListedOffer& offer, Size size, OnTap buy, bool isEditor)
    : ui_shop_base_button_t(*offer.configData, size, std::move(buy)) {
  using enum shop::BuildingStanding::Lack;
  const shop::BuildingStanding& building = *offer.building;
  const auto lack = !isEditor ? building.lack : shop::lacksVipLevel(*offer.configData) ? kVipLevel : kNothing;
  switch (lack) {
    case kTownHall:
      addRequirement(paragraph(text("ui_shop_town_level", building.row->townhall_level), {pos().width_30, 0},
                               {.size = kRequirementSize, .color = COLOR_WHITE, .outlined = true}));
      break;
    case kPlayerLevel:
      addRequirement(label(text("ui_shop_player_level", building.row->player_lv), kLevelRequirementSize));
      break;
    case kVipLevel:
      addRequirement(label(text("ui_vip_need"), kLevelRequirementSize));
      break;
    case kNothing:
      addTimeAndBuiltCount(building);
      break;
  }
  addPrice(config::getCostTypeAndVal(offer.configData->cost));
  const bool grey = lack != kNothing || (building.atLimit() && !isEditor);
  setGray(grey, grey);
}

// Our price bar is opaque to its top edge, 0.2 of the card and 10 above its foot: a requirement centred at a quarter
// of the card, as two lines of ours at 25 are ("Needs a level 2 Town Hall"), would run under it, so it stands on the
// bar where it must.
void ui_shop_button_other_t::addRequirement(Ref<Label> requirement) {
  const double barTop = kPriceBarFoot + pos().height02;
  const double y = std::max(pos().height025, barTop + kRequirementOverBar + requirement->height() / 2);
  addToFace(std::move(requirement), {pos().midWidth, y});
}

void ui_shop_button_other_t::addTimeAndBuiltCount(const shop::BuildingStanding& building) {
  const Point at{pos().width02, pos().height03};
  addToFace(greyable(sprite("home_icon_2/clock.png")), at, anchor::kRight).setScale(kClockScale);
  const Point countAt{pos().width_10, pos().height03};
  const Node& count =
      addToFace(createIBMLable(formatText("%d/%d", building.buildingNum, building.buildingCount), kRowSize), countAt,
                anchor::kRight);
  // A long time ("At once" in our words) beside a count of hundreds would run into it at 30: it shrinks short of it.
  const double room = countAt.x - count.width() - kTimeToCountGap - at.x;
  addToFace(label(buildTimeText(*building.row), kRowSize, COLOR_WHITE, room), at, anchor::kLeft);
  addToFace(label(text("shopLayer_t_builtAmount"), kCaptionSize), countAt + Point{0, count.height()},
            anchor::kBottomRight);
}

ui_shop_button_six_t::ui_shop_button_six_t(const shop::ListedOffer& offer, Size size, OnTap buy)
    : ui_shop_base_button_t(*offer.configData, size, std::move(buy)),
      time_(offer.building ? buildTimeText(*offer.building->row) : coolDownText(*offer.configData)) {
  const ShopRow& ware = *offer.configData;
  const std::int64_t secondsLeft = shop::coolDownLeft(ware).value_or(0);
  if (shop::lacksVipLevel(ware)) {
    addTimeLine(textAt("tWordMap", ware.need_vip_lv + 1), pos().height03);
  } else if (ware.need_vip_lv <= 0 && secondsLeft > 0) {
    startTimer(secondsLeft);
  } else {
    createCDTimeInfo();
  }
  addPrice(config::getCostTypeAndVal(ware.cost));
  // The editor's cards are smaller than the shop's, 264 high against 430, and our buildings' pictures (200 by 170),
  // centred, would reach from the price bar to the name across the time line: there they stand above it.
  if (offer.building) fitPictureBelowName(timeLinesTop_);
  setGray(offer.isGray || shop::isBarredByTrialVip(ware), offer.isGray);
}

// Counted by the clock, so that a stalled process, whose timers run late, shows no more than the server counts. Our
// labels have no drop shadow: the time left is outlined in black instead.
void ui_shop_button_six_t::startTimer(std::int64_t seconds) {
  needSecCount_ = seconds;
  Node& clock = addToFace(sprite("home_icon_2/clock.png"), {kCountDownX, pos().height03}, anchor::kLeft);
  clock.setScale(kCountDownClockScale);
  ccSpriteClock_ = &clock;
  Label& timeLeft = addToFace(
      addLabel(tools::convertTimeSecondsToStr(static_cast<double>(seconds)), kCountDownSize, COLOR_WHITE, COLOR_BLACK),
      {kCountDownX + clock.scaledSize().width, pos().height03}, kCountDownAnchor);
  ccLabelColdTime_ = &timeLeft;
  countDown_ = every(1, [this, left = SecondsCountDown(static_cast<int>(seconds))]() mutable {
    needSecCount_ = left.tick();
    if (needSecCount_ > 0) {
      if (ccLabelColdTime_)
        ccLabelColdTime_->setText(tools::convertTimeSecondsToStr(static_cast<double>(needSecCount_)));
      return;
    }
    countDown_.cancel();
    setGray(false, false);
    createCDTimeInfo();
  });
}

void ui_shop_button_six_t::createCDTimeInfo() {
  ccSpriteClock_.remove();
  ccLabelColdTime_.remove();
  // A tenth of a small card, the editor's 264 or a tablet's 257, would set the caption 26 above the time, where our
  // face at 30 needs 30 to keep the regional edition's marks clear of the descenders of the line above: it stands no
  // closer.
  if (time_.size() > 1) addTimeLine(text("shieldLimitation"), std::max(pos().height04, pos().height03 + kRowSize));
  addTimeLine(time_, pos().height03);
}

void ui_shop_button_six_t::addTimeLine(std::string_view line, double y) {
  const Label& shown = addToFace(label(line, kRowSize), {kTimeLineX, y}, anchor::kLeft);
  timeLinesTop_ = std::max(timeLinesTop_, y + shown.height() / 2);
}

}  // namespace stockade
