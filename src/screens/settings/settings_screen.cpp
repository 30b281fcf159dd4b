// The sound switches, and the ways to customer service and to another account.
#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "platform/device/message_push.h"
#include "session/account/channel_login.h"
#include "session/account/server_list.h"
#include "session/friends/invitations.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/ai/army_upgrade.h"
#include "village/land/land.h"
#include "village/presentation/building/work_reports.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_login.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr Size kSize{384, 460};
constexpr double kCaptionX = 44;
constexpr double kControlX = 306;
constexpr ButtonLook kButton{.size = {145, 61}, .face = "home_icon_2/name_input_button.png", .fontSize = 22};
// As wide as the parchment leaves room for: nine tenths of the panel would run over it onto the wood.
constexpr double kDividerWidth = kSize.width - 70;
constexpr double kButtonGap = 10;
constexpr double kButtonsY = 72;
constexpr double kRaisedButtonsY = kButtonsY + 30;  // Where the shake row is not built.

// Of the works of the buildings on the map, the research under way, the troops and the shield.
void cancelReminders() {
  if (land_t* land = land_t::current()) {
    for (const auto& [id, building] : land->objects().buildings()) {
      work_reports::cancelReminder(*building);
      if (const auto* laboratory = building->is(LABORATORY_TYPE) ? building->aiAs<ai_army_upgrade_t>() : nullptr) {
        laboratory->cancelReminder();
      }
    }
  }
  MessagePush& reminders = MessagePush::getMessagePushInstance();
  const int player = global::g_mainPlayer.playerId_;
  reminders.cancel_push(fmt::format("{}_troops", player));
  reminders.cancel_push(fmt::format("{}shieldtime", player));
}

void shareOnShake(bool on) {
  audio::switchShake(on);
  on ? util::openShakeShare(invitations::getShareContent()) : util::closeShakeShare();
}

class ui_settingLayer_t final : public ui_layer_base_t, private SameAccountListener {
 public:
  ui_settingLayer_t() : ui_layer_base_t({.actionBar = true}) {
    resmng::holdPlistRes(*this, {"ui/settings/settings.plist"});
    addWindow(kSize, text("ui_setting_ccLabelTitleStr"));
    addRow("musicSwitch", soundSwitch("settings/on_music.png", audio::SwitchBackGround, audio::switchMusic), 340);
    addRow("soundSwitch", soundSwitch("settings/on_sound_effect.png", audio::SwitchEffect, audio::switchEffects), 280);
    // The language is the edition's, chosen when the game starts: the switch only flips its flag.
    addRow("language", iconButton("settings/national_flag.png", [] { audio::SwitchLanguage = !audio::SwitchLanguage; }),
           220);
    addDivider(183);
    // Some channels build the row but keep it out of sight, and one does without it.
    const bool buildsShakeRow = CUR_GAME_PLATFORM != 3;
    if (buildsShakeRow) {
      addRow("shakeShot", shakeSwitch(), 152, !channelIsOneOf({15, 23}));
      addDivider(120);
    }

    // Account on the left and help on the right; where a channel hides the account button, help keeps its place.
    const double buttonsY = buildsShakeRow ? kButtonsY : kRaisedButtonsY;
    const double fromMiddle = (kButton.size.width + kButtonGap) / 2;
    add(button(
            text("ui_firstlogin_ccLabelAccountStr"), [this] { switchAccount(); }, kButton),
        {kSize.width / 2 - fromMiddle, buttonsY})
        .setVisible(!channelIsOneOf({18, 22, 26}));
    add(button(
            text("customer_service"), [this] { openHelp(); }, kButton),
        {kSize.width / 2 + fromMiddle, buttonsY});
    keep(Listeners<SameAccountListener>::add(*this));
    becomeSubScreen();
  }

 private:
  void addRow(std::string_view caption, Ref<Button> control, double y, bool visible = true) {
    // A caption too long for its line takes a second one rather than a smaller type.
    add(paragraph(text(caption), {220, 0}, {.size = 24, .align = Align::Left, .lineHeight = 1.05}), {kCaptionX, y},
        anchor::kLeft)
        .setVisible(visible);
    add(std::move(control), {kControlX, y}).setVisible(visible);
  }

  void addDivider(double y) { add(stretched("settings/gap_line.png", {kDividerWidth, 4}), {kSize.width / 2, y}); }

  // Grey while off.
  static Ref<Button> soundSwitch(const char* frame, const bool& isOn, void (*turn)(bool)) {
    const Ref<Sprite> picture = sprite(frame);
    picture->setGrey(!isOn);
    return make<Button>(picture, [&isOn, turn, shown = picture.get()] {
      turn(!isOn);
      shown->setGrey(!isOn);
    });
  }

  static Ref<Button> shakeSwitch() {
    const Ref<Sprite> box = sprite("settings/on_nothing.png");
    Node& tick = box->add(sprite("settings/on_thing.png"), box->size().center()).setVisible(audio::SiwtchShake);
    const auto control = make<Button>(box, [&tick] {
      shareOnShake(!audio::SiwtchShake);
      tick.setVisible(audio::SiwtchShake);
    });
    // Three times as wide, but only half as high again: three times as high would reach the language switch above
    // and the account button below.
    control->setPressScale(1).setHitScale(3, 1.5);
    return control;
  }

  void openHelp() {
    close();
    openScreen(to::CustomerService{});
  }

  void switchAccount() {
    util::closeShakeShare();
    cancelReminders();
    if (isOwnAccountChannel()) {
      onUserAccount();
    } else if (channelIsOneOf({2, 3, 5, 6, 7, 8})) {
      util::open_user_center();
    } else if (CUR_GAME_PLATFORM == 4) {
      util::open_login();
    } else if (channelIsOneOf({12, 14, 15, 16, 17, 19, 21})) {
      util::open_login(1);
    } else if (CUR_GAME_PLATFORM == 13) {
      close();
      engine().scheduler().after(0.5, [] { util::open_login(); });
    } else if (CUR_GAME_PLATFORM == 20) {
      util::wanReLogin();
    } else if (channelIsOneOf({23, 27, 28, 32})) {
      operateOnChosenServer(THIRD_PLAFORM_CENTER);
    }
  }

  void onUserAccount() {
    if (CUR_GAME_PLATFORM == 31) {
      resmng::closeGs();
      global::ishomeLoaded = false;
    }
    close();
    global::showSvrList = true;
    replaceScene(makeScreen(to::AccountLogin{BackType::Settings}));
  }

  void onSameAccountRelogin() override { close(); }
};

const Route<to::Settings> kRoute([](const to::Settings&) { return make<ui_settingLayer_t>(); });

}  // namespace
}  // namespace stockade
