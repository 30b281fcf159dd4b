#include "widgets/kit_listeners.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "config/tables/stars.h"
#include "engine/engine.h"
#include "session/listeners/hud.h"
#include "session/stars/star_requests.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/dialogs/tips.h"
#include "widgets/pictures/sprites.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

constexpr int kConnectionDialogZ = 99999;
constexpr Size kOfflineSize{427, 193};
constexpr Size kOfflineButton{145, 53};
constexpr double kOfflineBorder = 28;  // It has no title.
// Our picture of her is drawn at this size, so she needs no slicing to fill it.
constexpr Size kAdjutantSize{275, 512};
constexpr double kAdjutantX = 10;
constexpr double kAdjutantHeight = 0.45;  // Of the dialog's.

// The adjutant stands over the dialog's left edge, so the text and the button keep to the right of her. Our dialog is
// light parchment, where every text of the kit is dark ink, and the text wraps in the room beside her, so that neither
// edition's runs over her or out of the frame; one line of 30 points would do both.
void addAdjutant(ui_sureLayer_t& dialog, std::string_view content) {
  constexpr Rect kBesideHer{148, 82, 251, 88};
  resmng::holdPlistRes(dialog, {"ui/give_name/give_name.plist"});
  dialog.add(fitted("give_name/Adjutant.png", kAdjutantSize), {kAdjutantX, kAdjutantHeight * dialog.height()});
  dialog.createContent(content, 22, theme::kInk, false);
  dialog.content().setBox(kBesideHer.size(), Align::Center, VerticalAlign::Middle).setPosition(kBesideHer.center());
  dialog.okButton().setX(kBesideHer.center().x);
}

}  // namespace

class KitListeners::Answers final : TipListener, DialogListener, GainListener, DivinationListener {
 public:
  ~Answers() override { watch_.cancel(); }

 private:
  void showColorTips(const std::string& text) override { ui_tips_layer_t::showTips(text); }

  // Its button is the only way on, so a change of scene or another dialog that takes it away brings it back over
  // whatever shows next, until it is answered.
  void showConnectionDialog(const ConnectionDialog& asked) override {
    pending_ = asked;
    showPending();
    if (!watch_)
      watch_ = engine().scheduler().everyFrame([this] {
        if (pending_ && !shown_) showPending();
      });
  }

  void showPending() {
    SureOptions options{.title = pending_->title,
                        .content = pending_->content,
                        .button = pending_->button,
                        .onOk = [this] { answer(); },
                        .closeButton = false};
    const bool offline = pending_->look == ConnectionDialog::Look::kOffline;
    if (offline) {
      options.size = kOfflineSize;
      options.buttonSize = kOfflineButton;
      options.border = kOfflineBorder;
    }
    ui_sureLayer_t& dialog = tell(std::move(options));
    dialog.setZ(kConnectionDialogZ).setTouchPriority(kTopmostPriority);
    dialog.setButtonPriority(kTopmostPriority);
    if (offline) addAdjutant(dialog, pending_->content);
    shown_ = dialog;
  }

  // The action may well show the next connection dialog.
  void answer() {
    const std::function<void()> action = std::exchange(pending_, std::nullopt)->action;
    watch_.cancel();
    if (action) action();
  }

  void createIntoShopTips() override { ui_factory_t::createIntoShopTips(); }
  void showPowerTips() override { ui_factory_t::showPowerTips(); }

  void queueGiftIcon(int goodsId) override { ani_factory_t::showGetVipGiftBagAni({}, goodsId, true); }
  void playGiftIcons() override { ani_factory_t::showGetVipGiftBagAni(); }
  void showAddHeroExp(std::function<void()> done) override {
    ui_tips_layer_t::showAddHeroExp();
    ui_tips_layer_t::showAddHeroExp();
    ui_tips_layer_t::showAddHeroExp(std::move(done));
  }

  // A divined star is told in pieces: its name in the colour of its grade between green words, whichever screen is
  // open.
  bool showDivinedStar(const std::string& before, const StarRow& star, const std::string& after) override {
    constexpr double kDivinedStarSize = 30;
    const auto grade = static_cast<std::size_t>(std::clamp<int>(star.color, 0, std::ssize(tLuckyColor) - 1));
    std::vector<TipSegment> pieces{{before, COLOR_GREEN}, {star.name, tLuckyColor[grade]}};
    if (!after.empty()) pieces.push_back({after, COLOR_GREEN});
    ui_tips_layer_t::showTipsWithColor(std::move(pieces), kDivinedStarSize);
    return true;
  }

  std::optional<ConnectionDialog> pending_;
  Weak<ui_sureLayer_t> shown_;
  Timer watch_;
  Subscription tips_ = Listeners<TipListener>::add(*this);
  Subscription dialogs_ = Listeners<DialogListener>::add(*this);
  Subscription gains_ = Listeners<GainListener>::add(*this);
  Subscription divination_ = Listeners<DivinationListener>::add(*this);
};

KitListeners::KitListeners() : answers_(std::make_unique<Answers>()) {}
KitListeners::~KitListeners() = default;

}  // namespace stockade
