#include "screens/login/first_login_scene.h"

#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "platform/device/bridge.h"
#include "screens/login/loading_scene.h"
#include "screens/login/login_screen.h"
#include "screens/login/server_bar.h"
#include "session/account/channel_login.h"
#include "session/account/login.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

constexpr double kServerListInterval = 5;

void showWillOpenTips() {
  const ServerEntry* server = lastChosenServer();
  if (!server || server->time <= 0) return showColorTips(text("server_not_valid"));
  const std::tm opens = localTime(server->time);
  const std::string day = formatText("%d%s%02d%s%02d%s", opens.tm_year + 1900, text("time_year"), opens.tm_mon + 1,
                                     text("time_month"), opens.tm_mday, text("time_day"));
  showColorTips(
      text("server_will_open", formatText("%s %02d%s%02d%s", day, opens.tm_hour, text("ui_hero_update_cdTime_hour"),
                                          opens.tm_min, text("ui_hero_update_cdTime_minute"))));
}

void onOpenServer(void (*login)()) { isChosenServerOpen() ? login() : showWillOpenTips(); }

void CallLoginLayer() { replaceScene(make<ui_user_login_t>()); }

// A remembered account does not ask whether the server is open, so that its keepers can get in during maintenance.
void loginType1() {
  const player_t& player = global::g_mainPlayer;
  if (player.userName_.empty() || player.userPwd_.empty()) return onOpenServer(CallLoginLayer);
  replaceScene(make<ui_load_res_t>());
  resmng::closeGsWhenUp();
  resmng::sendGsData(gamesvr::packLoginGsData(player.userName_, player.userPwd_));
}

void onUserAccount() {
  const int channel = get_game_platform();
  if (isOwnAccountChannel()) {
    loginType1();
  } else if ((channel >= 2 && channel <= 9) || (channel >= 12 && channel <= 22) || channel == 26) {
    onOpenServer([] { util::open_login(); });
  } else if (channelIsOneOf({23, 27, 28, 32})) {
    onOpenServer([] { operateOnChosenServer(THIRD_PLAFORM_LOGIN); });
  }
}

// Our frame is a bare green bar of 280 x 96, with a stud at each end, since one picture serves both editions and holds
// no words: the edition's word goes on it, within the 210 between the studs.
Ref<Button> enterButton() {
  const Ref<Node> face = sprite("account_manager/login_button.png");
  face->add(label(text("enter_game"), 40, COLOR_WHITE, face->width() - 70), face->size().at(0.5, 0.55));
  // A plain menu item, as the login's bars and rows: it keeps its size under the finger.
  const auto button = make<Button>(face, onUserAccount);
  button->setPressScale(1);
  return button;
}

}  // namespace

ui_first_login_t::ui_first_login_t(bool returns) {
  global::showSvrList = false;
  settleServerChoice();
  keep(Listeners<ServerListListener>::add(*this));
  every(kServerListInterval, [] {
    if (global::g_server_list.empty()) requestServerList(CUR_GAME_PLATFORM == 1 ? 1 : 2);
  });

  Node& buttons = add<Node>();
  buttons.add(enterButton(), kBoard.at(0.5, 0.175));
  if (returns) return;

  serverBar_ = &add<ServerBar>(buttons, kBoard.center());
  if (isOwnAccountChannel()) {
    buttons.add(stripButton(label(text("ui_firstlogin_ccLabelAccountStr"), 20, theme::kGreen, 170), kAccountButtonWidth,
                            [] { onOpenServer(CallLoginLayer); }),
                {kBoard.width - kAccountButtonInset.x, kAccountButtonInset.y}, anchor::kBottomRight);
  }
  if (!g_is_windows && (g_is_android || global::isShowNews)) {
    if (const Ref<Node> news = makeScreen(to::LoginNews{g_is_android})) add(news);
  }
}

void ui_first_login_t::setServerList() {
  // In the frame in which a login replaces the scene, choosing again would end its connection.
  if (&nowSceneObj() != this) return;
  settleServerChoice();
  if (serverBar_) serverBar_->refresh();
}

}  // namespace stockade
