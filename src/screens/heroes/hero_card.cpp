#include "screens/heroes/hero_card.h"

#include <cmath>

#include "config/formulas/gem_prices.h"
#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "foundation/constants/economy.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "logic/village.h"
#include "screens/heroes/own_hero.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/vip/vip.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kLongPrice = 999'999;
constexpr Color kOwnName{255, 170, 64};
constexpr Color kCountRed{255, 72, 72};
constexpr Color kShort{200, 0, 0};
constexpr int kOwnButtonOpacity = 100;
constexpr double kCap = 15;
constexpr double kCallsScale = 0.5;
constexpr double kGoldScale = 0.7;
constexpr double kPriceEnd = 42;      // From the plate's right end.
constexpr double kLongPriceEnd = 62;  // Of a price in ten thousands, whose word stands between it and the icon.
constexpr double kPriceSize = 26;
constexpr double kPlateRim = 6;

bool isOwn(const clanHeroData& entry) { return entry.PlayerId == g_mainPlayer.playerId_; }

// The clan mate's hero that stands in the village now, if any.
std::optional<std::string> calledHeroName() {
  const land_t* home = land_t::homeLand();
  const CLogicHero* called = home ? home->village().GetClanHero() : nullptr;
  return called ? std::optional(called->GetServerData().Name) : std::nullopt;
}

}  // namespace

int ClanHeroOffer::restLeft() const {
  return std::max(0, static_cast<int>(std::ceil(restEnds - gameClock().steadySeconds() - kTimeSlack)));
}

void ClanHeroOffer::endRest() {
  restEnds = gameClock().steadySeconds();
  data.RestCDTime = 0;
}

std::string callPriceText(int gold) {
  return gold > kLongPrice ? formatText("%.1f", std::floor(gold / 10000.0)) : groupedDigits(gold);
}

CUIHeroItemInExchange::CUIHeroItemInExchange(OfferRef offer, Size size, CUIHeroExchange& list)
    : Node(size), offer_(std::move(offer)), size_(size), list_(list) {
  const clanHeroData& entry = offer_->data;
  const HeroRow& row = config::hero_config().at(entry.HeroConfigId);
  const bool resting = offer_->restLeft() > 0;

  background_ = &add(make<Node>(size));
  background_->add(nineSlice(resting ? "hero_exchange_heroItem_bg2.png" : "hero_exchange_heroItem_bg.png", size, kCap),
                   size.center());
  auto& menu = add<Menu>();
  menu.setLetsDragsThrough(true);
  menu.add(make<Button>(stretched("hero_exchange_heroItem_flash.png", size), [this] { onTapped(); }), size.center());

  auto& picture = add(fitted(global::hero_icon_res(row.type), {size.width, size.height * 0.8}), size.center());
  auto& badge = add(sprite("home_icon_2/level.png"), {22, size.height - 22});
  badge.setScale(0.7);
  badge.add(addLabel(std::to_string(row.lv), 30, COLOR_WHITE, COLOR_BLACK), badge.size().center());
  const Ref<Sprite> infoFace = sprite("hero_exchange_heroItem_infoBtn.png");
  Sprite& infoSprite = *infoFace;
  auto& info = menu.add(make<Button>(infoFace, [this] { list_.showHeroInfo(offer_->data); }));
  info.setPosition(size.width - 5 - info.width() / 2, size.height - 5 - info.height() / 2);
  add(addLabel(entry.Name, 20, isOwn(entry) ? kOwnName : COLOR_WHITE, COLOR_BLACK), {size.width / 2, size.height * 0.9})
      .setMaxWidth(size.width - 92);

  const Point callsAt{30, size.height * 0.45};
  auto& calls = add(sprite("hero_exchange_heroItem_calledCount_bg.png"), callsAt);
  calls.setScale(kCallsScale);
  const Size badgeSize = calls.scaledSize();
  add(addLabel(text("ui_hero_exchange_heroCalledCount"), 20, COLOR_WHITE, COLOR_BLACK),
      callsAt + Point{0, badgeSize.height * 0.2})
      .setMaxWidth(badgeSize.width - 4);
  add(label(formatText("%d", entry.CalledCount), 24, kCountRed), callsAt - Point{0, badgeSize.height * 0.18});
  m_tCouldGraySprites = {&picture, &badge, &calls, &infoSprite};

  createCallHeroButton();
  if (resting) {
    for (Sprite* grey : m_tCouldGraySprites) grey->setGrey(true);
  }
  if (calledHeroName() == entry.Name) add(sprite("hero_exchange_heroItem_calledTag.png"), size.center());
}

void CUIHeroItemInExchange::createCallHeroButton() {
  callButton_.remove();
  timeLabel_ = nullptr;
  countDown_.cancel();
  const Size plate{size_.width - 20, 54};
  auto& button = add(nineSlice("hero_exchange_callBtn_bg.png", plate, kCap), {size_.width / 2, 8}, anchor::kBottom);
  callButton_ = button;
  const clanHeroData& entry = offer_->data;
  if (offer_->restLeft() > 0) {
    timeLabel_ = &button.add(label(convertSecondToHumanReadableText(offer_->restLeft()), 22, COLOR_BLACK, plate.width),
                             plate.center());
    startCountDown();
  } else {
    const Color color = g_mainPlayer.hasEnoughResource(COST_GOLD, entry.Gold) ? COLOR_WHITE : kShort;
    const double middle = plate.height / 2;
    auto& gold = button.add(sprite("home_icon_2/gold.png"), {plate.width, middle}, anchor::kRight);
    gold.setScale(kGoldScale);
    auto& price = button.add(createIBMLable(callPriceText(entry.Gold), kPriceSize, color),
                             {plate.width - kPriceEnd, middle}, anchor::kRight);
    // A six-figure price with its groups' marks is wider than the narrow plates of the barracks leave it.
    price.setMaxWidth(plate.width - kPriceEnd - kPlateRim);
    if (entry.Gold > kLongPrice) {
      const double goldLeft = plate.width - gold.scaledSize().width;
      auto& word = button.add(label(text("ten_thousand"), kPriceSize, color), {goldLeft, middle}, anchor::kRight);
      // Our words for ten thousand are wider than the 31 points between the icon and a price that ends 62 from the
      // right ("×10k" is about 55 at this size): the price then ends where the word begins, and the two are set
      // smaller where they would run off the narrow plates of the barracks.
      const double room = goldLeft - kPlateRim;
      const double wide = word.scaledSize().width + price.scaledSize().width;
      if (wide > room) {
        word.setMaxWidth(word.scaledSize().width * room / wide);
        price.setMaxWidth(price.scaledSize().width * room / wide);
      }
      price.setX(std::min(plate.width - kLongPriceEnd, goldLeft - word.scaledSize().width));
    }
  }
  if (isOwn(entry)) button.setCascadeOpacity(true).setOpacity(kOwnButtonOpacity);
}

void CUIHeroItemInExchange::startCountDown() {
  countDown_ = every(1, [this] {
    const int left = offer_->restLeft();
    offer_->data.RestCDTime = left;
    if (timeLabel_) timeLabel_->setText(convertSecondToHumanReadableText(left));
    if (left <= 0) showReady();
  });
}

void CUIHeroItemInExchange::showReady() {
  offer_->endRest();
  createCallHeroButton();
  showColoured();
}

void CUIHeroItemInExchange::showColoured() {
  for (Sprite* grey : m_tCouldGraySprites) grey->setGrey(false);
  background_->removeChildren();
  background_->add(nineSlice("hero_exchange_heroItem_bg.png", size_, kCap), size_.center());
}

void CUIHeroItemInExchange::onTapped() {
  const clanHeroData& entry = offer_->data;
  if (isOwn(entry)) return showColorTips(text("ui_hero_exchange_callHeroTips_cannotCallSelf"));
  if (calledHeroName() == entry.Name) return showColorTips(text("ui_hero_exchange_callHeroTips_heroHadCalled"));
  if (offer_->restLeft() > 0) {
    if (g_mainPlayer.VipLevel >= s_nCleanCallHeroCD) return offerToEndRest();
    return showColorTips(text("ui_hero_exchange_callHeroTips_heroInCD"));
  }
  list_.shouldCallHero(entry);
}

void CUIHeroItemInExchange::offerToEndRest() {
  // The dialog may outlive the card and the list: its OK still ends the rest, and calls only while the list is open.
  const auto price = [offer = offer_] { return global::calGemByTime(offer->restLeft()); };
  // It names the hero and the gold of the call that follows the rest's end, as the OK goes on to call it.
  const std::string& name = offer_->data.Name;
  auto& dialog = tell({.title = text("ui_hero_call_tip_title"),
                       .content = text("ui_hero_call_tip_content", name, name, groupedDigits(offer_->data.Gold))});
  dialog.setCostAndTypeForTime(price);
  dialog.setOkCallback(
      [offer = offer_, price, card = Weak<CUIHeroItemInExchange>(this), list = Weak<CUIHeroExchange>(&list_)] {
        if (price() > g_mainPlayer.gem_) return ui_factory_t::createIntoShopTips();
        resmng::sendGsData(gamesvr::packClearCallHeroCD(offer->data.PlayerId));
        offer->endRest();
        // The time gives way to the price at the count-down's next tick.
        if (card) card->showColoured();
        if (list) list->shouldCallHero(offer->data);
      });
}

}  // namespace stockade
