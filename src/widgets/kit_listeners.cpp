#include "widgets/kit_listeners.h"

#include "session/listeners/hud.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/sprites.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/dialogs/tips.h"

namespace stockade {
namespace {

constexpr int kConnectionDialogZ = 10000;
constexpr Size kOfflineSize{427, 193};
constexpr Size kOfflineButton{145, 53};
constexpr double kOfflineBorder = 28;  // It has no title.
constexpr Size kAdjutantSize{275, 512};

// The adjutant stands over the dialog's left edge, so the text and the button keep to the right of her.
void addAdjutant(ui_sureLayer_t& dialog, std::string_view content) {
  constexpr Rect kBesideHer{128, 82, 266, 88};
  dialog.add(fitted("give_name/Adjutant.png", kAdjutantSize), {-10, 0.45 * dialog.height()});
  dialog.createContent(content, 22, theme::kInk, false);
  dialog.content().setBox(kBesideHer.size(), Align::Center, VerticalAlign::Middle).setPosition(kBesideHer.center());
  dialog.okButton().setX(kBesideHer.center().x);
}

}  // namespace

class KitListeners::Answers final : TipListener, DialogListener, GainListener {
  void showColorTips(const std::string& text) override { ui_tips_layer_t::showTips(text); }

  void showConnectionDialog(const ConnectionDialog& asked) override {
    SureOptions options{.title = asked.title,
                        .content = asked.content,
                        .button = asked.button,
                        .onOk = asked.action,
                        .closeButton = false};
    const bool offline = asked.look == ConnectionDialog::Look::kOffline;
    if (offline) {
      options.size = kOfflineSize;
      options.buttonSize = kOfflineButton;
      options.border = kOfflineBorder;
    }
    ui_sureLayer_t& dialog = tell(std::move(options));
    dialog.setZ(kConnectionDialogZ).setTouchPriority(kTopmostPriority);
    dialog.setButtonPriority(kTopmostPriority);
    if (offline) addAdjutant(dialog, asked.content);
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

  Subscription tips_ = Listeners<TipListener>::add(*this);
  Subscription dialogs_ = Listeners<DialogListener>::add(*this);
  Subscription gains_ = Listeners<GainListener>::add(*this);
};

KitListeners::KitListeners() : answers_(std::make_unique<Answers>()) {}
KitListeners::~KitListeners() = default;

}  // namespace stockade
