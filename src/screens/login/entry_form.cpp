/*
 * Lays out the shared board and carries a login from its reply to the loading scene. A successful
 * login asks for the player's role, a missing role is created, and either way enterAs sends the
 * enter request and changes the scene. A queue reply instead holds back the same details for a
 * while. global::loginSent links these steps: it is what the queue holds and what is adopted as
 * the account on entering.
 */
#include "screens/login/entry_form.h"

#include "foundation/platform_facts.h"
#include "screens/login/first_login_scene.h"
#include "screens/login/loading_scene.h"
#include "screens/login/login_screen.h"
#include "screens/login/registration_screen.h"
#include "screens/login/server_bar.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr Point kFormAt = kBoard.center();
constexpr Size kBox{410, 56};
constexpr double kNameY = 262;
constexpr double kPasswordY = 192;
constexpr Size kSubmit{172, 128};

constexpr std::string_view kTickSheet = "ui/blessing/blessing.plist";  // The show-password switch's tick.
constexpr double kQueueAskEvery = 5;                                   // Seconds, as the loading screen asks again.

}  // namespace

EntryForm::EntryForm(BackType back, Tab tab, FieldRule name, FieldRule password) : back_(back) {
  // Loaded before addShowPasswordSwitch can take the tick from this sheet; onCleanup unloads it
  // under the same name.
  resmng::loadPlistRes(g_res_prefix + std::string(kTickSheet));
  form_ = &add(make<Window>(
                   kSize, "", [this] { onBack(); }, WindowLook{.border = 68}),
               kFormAt);
  form_->closeButton().setVisible(back != BackType::FailedLogin);

  // Kept in the order of Tab, whose values index this list and are what switchTo gets back as the
  // chosen tab.
  const std::vector titles{text("ui_userlogin_ccLabelEnterStr"), text("ui_userlogin_ccLabelRegisterStr")};
  const auto switchTo = [back](int chosen) {
    replaceScene(Tab(chosen) == Tab::Login ? Ref<Node>(make<ui_user_login_t>(back)) : make<ui_user_reg_t>(back));
  };
  form_->add(make<TabBar>(titles, switchTo, Size{180, 54}), form_->tabsAt()).select(static_cast<int>(tab));

  const auto addField = [&](FieldRule rule, double y) {
    return &form_->add(make<FormField>(kBox, "account_manager/name_input_box.png", std::move(rule)), {kLeftEdge, y},
                       anchor::kLeft);
  };
  name_ = addField(std::move(name), kNameY);
  password_ = addField(std::move(password), kPasswordY);
  name_->box().onReturn([this] { password_->box().beginEditing(); });
  password_->box().onReturn([this] { submit(); });
  // The button fills the rest of the row: the boxes run from 56 to 466, and it runs from 658 - 172
  // = 486 to 658. Centred at 227, midway between 262 and 192, its height of 128 spans both boxes.
  form_->add(button(titles[static_cast<int>(tab)], [this] { submit(); },
                    {.size = kSubmit, .face = "account_manager/account_button_bg.png", .fontSize = 30}),
             {kRightEdge, (kNameY + kPasswordY) / 2}, anchor::kRight);

  if (global::showSvrList) {
    settleServerChoice();
    add<ServerBar>(*form_, kFormAt);
  }
  keep(Listeners<AccountScreenListener>::add(*this));
  keep(Listeners<LoginListener>::add(*this));
}

void EntryForm::addShowPasswordSwitch(Point left) {
  const Ref<Node> box = nineSlice("account_manager/editbox_bg.png", {34, 34});
  Node& tick = box->add(sprite("blessing/tick.png"), box->size().center()).setVisible(false);
  // The tick's visibility is the switch's only state, and masking is its opposite: a shown tick
  // means readable text.
  const auto flip = [this, &tick] {
    tick.setVisible(!tick.visible());
    EditBox& box = password_->box().setMasked(!tick.visible());
    // Once switched, an empty box asks for the password alone, on either screen.
    if (box.text().empty()) box.setPlaceholder(text("ui_userlogin_ccLabelPasswordStr"));
  };
  // The words beside the box answer a touch as the box does, which makes the switch wider than three boxes; it is not
  // made three boxes tall, as that would reach into the password's box above it.
  form_->add(make<Button>(row({box, inkLabel(text("showPwd"), 20, theme::kInk, 240)}, 10), flip), left, anchor::kLeft)
      .setPressScale(1)
      .setHitScale(1.1, 1.4);
}

void EntryForm::onCleanup() {
  resmng::unloadPlistRes(g_res_prefix + std::string(kTickSheet));
  TitleScene::onCleanup();
}

void EntryForm::onBack() {
  if (back_ == BackType::FirstLogin)
    return replaceScene(make<ui_first_login_t>(!global::homeData.buildingsData.empty()));
  // Any other way back logs the remembered account in again, after the current connection is
  // closed. The replies take the usual path through this form, and goback_ keeps enterAs from
  // adopting an account.
  resmng::closeGs();
  goback_ = true;
  global::loginSent.reset();
  resmng::sendGsData(gamesvr::packLoginGsData(global::g_mainPlayer.userName_, global::g_mainPlayer.userPwd_));
  global::ishomeLoaded = false;
}

void EntryForm::setGsLoginResult(int result, int queuePlace) {
  // Any other answer ends the hold, so the same details may be sent again at once.
  if (result != FLAG_ACC_IN_QUEUE) queued_.reset();
  if (result == FLAG_LOGIN_SUCC) {
    resmng::sendGsData(gamesvr::packGetGsRole());
  } else if (result == FLAG_ACC_IN_QUEUE) {
    showColorTips(text("login_queue", queuePlace));
    queued_ = global::loginSent;
    queuePlace_ = queuePlace;
    // Each queue reply starts the five seconds anew: with replies at 0 and 3 the hold lasts until
    // 8, while the first timer, left running, would end it at 5.
    queueAskDue_.cancel();
    queueAskDue_ = after(kQueueAskEvery, [this] { queued_.reset(); });
  } else {
    showColorTips(text(result == FLAG_ENTER_IN_BATTLE ? "ui_userlogin_ccLabelPrompt_user_in_battle2"
                                                      : "ui_userlogin_ccLabelPrompt_userPwdError"));
  }
}

// True tells the caller to send nothing. Name and password must both match, so a corrected
// password is not held.
bool EntryForm::holdsInQueue(const Credentials& details) {
  if (!queued_ || queued_->name != details.name || queued_->password != details.password) return false;
  showColorTips(text("login_queue", queuePlace_));
  return true;
}

void EntryForm::setGetRoleResult(const std::optional<GetRoleReply>& role) {
  if (role) return enterAs(role->playerId, role->name, role->level, role->sex);
  // An account without a role gets one here, and the answer arrives in setCreateRoleResult.
  resmng::sendGsData(gamesvr::packGsCreateRole());
}

void EntryForm::setCreateRoleResult(int result, int playerId) {
  if (result == FLAG_CREATE_PLAYER_SUCC) return enterAs(playerId, "", 1, 0);
  showColorTips(text("ui_createrole_ccLabelPrompt_createFail"));
}

void EntryForm::enterAs(int playerId, std::string name, int level, int sex) {
  // This must come before the loading scene is made, as its constructor clears loginSent.
  if (!goback_ && global::loginSent) adoptAccount(*global::loginSent);
  global::g_mainPlayer.setBasicRoleInfo(playerId, std::move(name), level, sex);
  resmng::sendGsData(gamesvr::packEnterGsGame(playerId));
  replaceScene(make<ui_load_res_t>());
}

}  // namespace stockade
