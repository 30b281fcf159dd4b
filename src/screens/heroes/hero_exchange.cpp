#include "screens/heroes/hero_exchange.h"

#include <algorithm>

#include "config/pictures.h"
#include "config/tables/heroes.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "foundation/time/clock.h"
#include "logic/objects/hero.h"
#include "logic/village.h"
#include "screens/heroes/hero_card.h"
#include "screens/heroes/hero_window.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/land/placer.h"
#include "village/older/touchable_views.h"
#include "village/presentation/game_state_control.h"
#include "village/presentation/payments.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kPages = 7;  // Pages past these are never shown as current.
constexpr int kDetailZ = 500;
constexpr double kMargin = 14;
constexpr double kTitleRoom = 63;
constexpr double kCardX = 20;  // From a column's left; the pitch leaves the gap between one card and the next.
// The cards, the hero pictures that the station placement carries, and the unit pictures of the detail window.
constexpr std::string_view kSheets[] = {"ui/hero/hero_exchange.plist", "ui/hero/hero_model.plist",
                                        "ui/army/soldier_ui.plist"};

int levelOf(const clanHeroData& entry) {
  const HeroRow* row = config::hero_config().find(entry.HeroConfigId);
  return row ? row->lv : 0;
}

CGameClanHeroListMgr* manager() {
  land_t* land = land_t::current();
  return land ? &land->control().GetClanHeroListMgr() : nullptr;
}

// The outcome of a call comes after the list and its owner have closed, so it is told by one that stays.
class CallOutcome final : public ClanHeroListListener {
  void getClanHeroListFinished(const std::map<int, clanHeroData>&) override {}
  // The player is shown the code; the words that the reply handler chose for it go to the log.
  void callHeroResult(bool succeeded, int result, const std::string& tip) override {
    if (succeeded) return;
    cclog("call hero failed: {}", tip);
    showColorTips(text("ui_hero_exchange_callFailed", result));
  }

  Subscription listening_ = Listeners<ClanHeroListListener>::add(*this);
};
const CallOutcome kCallOutcome;

const Route<to::HeroExchange> kHeroExchange([](const to::HeroExchange& to) {
  return make<CUIHeroExchange>(HeroExchangeLook{to.window, to.card, to.gap}, to.closeWindow);
});

}  // namespace

CUIHeroExchange::CUIHeroExchange(const HeroExchangeLook& look, std::function<void()> closeWindow)
    : look_(look),
      windowSize_{look.window.width - 3 * kMargin, look.window.height - kTitleRoom - 2 * kMargin},
      cellSize_{look.card.width + look.gap.width, 0.96 * windowSize_.height},
      closeWindow_(std::move(closeWindow)) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  g_layer = this;
  // On the owner's parchment, under its tabs.
  setSize(windowSize_).setAnchor(anchor::kCenter);
  setPosition(look.window.width / 2, (look.window.height - kTitleRoom) / 2 + kMargin / 2);
  add(parchment(windowSize_), windowSize_.center());
  keep(Listeners<ClanHeroListListener>::add(*this));
  if (CGameClanHeroListMgr* heroes = manager()) heroes->GetClanHeroList();
}

int CUIHeroExchange::columnCount() const {
  return (static_cast<int>(offers_.size()) + kCardsInColumn - 1) / kCardsInColumn;
}

void CUIHeroExchange::getClanHeroListFinished(const std::map<int, clanHeroData>& heroes) {
  offers_.clear();
  const double now = gameClock().steadySeconds();
  for (const auto& [playerId, entry] : heroes) {
    clanHeroData copy = entry;
    copy.PlayerId = playerId;
    offers_.push_back(std::make_shared<ClanHeroOffer>(ClanHeroOffer{copy, now + std::max(0, entry.RestCDTime)}));
  }
  std::ranges::stable_sort(offers_, std::ranges::greater(), [](const OfferRef& offer) { return levelOf(offer->data); });
  buildList();
}

void CUIHeroExchange::buildList() {
  removeChildren();
  add(nineSlice("hero_exchange_layer_bg.png", {windowSize_.width, 0.95 * windowSize_.height}, 10),
      windowSize_.center());
  const int columns = columnCount();
  horTableLen_ = std::max(columns, kColumnsInPage);
  pageCount_ = (columns + kColumnsInPage - 1) / kColumnsInPage;
  pageMapIdx_.clear();
  for (int page = 1; page <= kPages; ++page) {
    pageMapIdx_[kColumnsInPage * (page - 1)] = page;
    pageMapIdx_[kColumnsInPage * (page - 1) + kColumnsInPage - 1] = page;
  }
  preIdx_ = -1;
  filled_ = 0;
  if (offers_.empty()) {
    add(inkLabel(text("ui_hero_exchange_empty"), 22, theme::kFaintInk, windowSize_.width - 40), windowSize_.center());
  }
  const Size view{windowSize_.width - 20, 0.98 * windowSize_.height};
  m_tbvHerosList =
      &add(make<TableView>(view, TableOptions{.axis = Axis::Horizontal,
                                              .count = horTableLen_,
                                              .cellSize = cellSize_,
                                              .fill = [this](Node& cell, int column) { fillColumn(cell, column); }}),
           windowSize_.center(), anchor::kCenter);
  m_tbvHerosList->setBounces(false);
  pageControl_ = nullptr;
  if (pageCount_ > 1) pageControl_ = &add(make<CUIPageControl>(pageCount_), {windowSize_.width / 2, 20});
}

void CUIHeroExchange::fillColumn(Node& cell, int column) {
  // The cells of the first page are filled as the list is made; any later one has scrolled into sight.
  if (++filled_ > std::min(horTableLen_, kColumnsInPage)) updateSliderPos(column);
  const double pitch = look_.card.height + look_.gap.height;
  for (int place = 0; place < kCardsInColumn; ++place) {
    const std::size_t index = static_cast<std::size_t>(column * kCardsInColumn + place);
    if (index >= offers_.size()) break;
    cell.add(make<CUIHeroItemInExchange>(offers_[index], look_.card, *this),
             {kCardX, cell.height() - (place + 1) * pitch});
  }
}

void CUIHeroExchange::updateSliderPos(int column) {
  std::optional<int> page;
  if (column > preIdx_) {
    preIdx_ = column;
    if (const auto found = pageMapIdx_.find(column); found != pageMapIdx_.end()) page = found->second;
  } else if (column < preIdx_) {
    preIdx_ = column;
    if (const auto found = pageMapIdx_.find(horTableLen_ - 1 - column); found != pageMapIdx_.end()) {
      page = pageCount_ - found->second + 1;
    }
  }
  if (page && pageControl_) pageControl_->setCurrentPage(*page);
}

void CUIHeroExchange::showHeroInfo(const clanHeroData& entry) {
  if (m_oHeroInfoWindow) return;
  auto& window = show<ui_hero_layer_t>(HeroCard{entry.Name, entry.HeroConfigId, entry.HaloConfigId, entry.PlayerId});
  window.setZ(kDetailZ);
  window.AddLeftBackButton();
  window.setDelegate(guard([this] { m_oHeroInfoWindow = {}; }));
  m_oHeroInfoWindow = window;
}

void CUIHeroExchange::shouldCallHero(const clanHeroData& entry) {
  const land_t* home = land_t::homeLand();
  const CLogicHero* called = home ? home->village().GetClanHero() : nullptr;
  if (called && m_bShowChoose) return;
  if (!called) return CallHero(entry);
  m_bShowChoose = true;
  // A question that a newer one replaces runs neither callback, so the flag is set back as the question goes. It names
  // the hero that goes, the one that comes and the gold of the call.
  const std::string content = text("ui_hero_exchange_callHeroTips_willReplaceOriginal", called->GetServerData().Name,
                                   entry.Name, groupedDigits(entry.Gold));
  ui_okCancelLayer_t& question = ask({.title = text("ui_hero_choose_confirmTitle"),
                                      .content = content,
                                      .onOk = guard([this, entry] { CallHero(entry); })});
  question.on(NodeEvent::Cleanup, guard([this] { m_bShowChoose = false; }));
}

void CUIHeroExchange::CallHero(const clanHeroData& entry) {
  const int missing = payments::missing(COST_GOLD, entry.Gold);
  if (missing > 0) {
    return payments::offerMissing({COST_GOLD, missing}, lifetime_, [self = Weak<CUIHeroExchange>(this), entry] {
      if (self) self->CallHero(entry);
    });
  }
  Placer* map = placer();
  const HeroRow* row = config::hero_config().find(entry.HeroConfigId);
  if (!map || !row) return;
  // A view of a hero still waiting on the map for its spot would stand beside the station.
  if (land_t* home = land_t::homeLand()) {
    if (CGameBaseView* pending = getPreUncertainOjsNode(*home)) pending->remove();
  }
  // The list is closed before the station is placed: the placement keeps only the caller's id.
  const int playerId = entry.PlayerId;
  map->createHeroStation(0, sprite(global::hero_model_res(row->type)), {}, [playerId](GridCell tile, obj_t&) {
    if (CGameClanHeroListMgr* heroes = manager()) heroes->CallHero(playerId, {tile.x * 1.0, tile.y * 1.0});
  });
  if (closeWindow_) closeWindow_();
}

void CUIHeroExchange::onCleanup() {
  lifetime_.end();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  layer_base_t::onCleanup();
}

}  // namespace stockade
