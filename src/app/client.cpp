#include "app/client.h"

#include <array>

#include "app/features.h"
#include "config/prepare.h"
#include "config/reading/data_folder.h"
#include "foundation/diagnostics/log.h"
#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "screens/login/startup_scene.h"
#include "session/account/channel_login.h"
#include "session/account/relogin.h"
#include "session/account/server_list.h"
#include "session/listeners/scenes.h"
#include "session/net/connection_events.h"
#include "widgets/navigation/to_login.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// They stay loaded for the whole run. Our art draws the chat's expressions on the chat's own sheet, so that
// "ui/expression" has none; a sheet that our art does not have is passed over rather than reported missing.
constexpr std::array kSharedSheets{"map/map_ground_3.plist", "otherImage/otherImage.plist",
                                   "ui/building/battle_dead.plist", "ui/tips/tips_num.plist",
                                   "ui/expression/expression.plist"};

// Loaded before the stage editor starts, for the run, as the shared sheets are.
constexpr const char* kEditorSheet = "ui/chat/new_chat_2.plist";

// Puts a downloaded update's tables and texts in front of the shipped ones, until the result ends.
Subscription useUpdatedData() {
  const auto& update = Version2::getVersionInstance().updateFolder();
  if (!update) return {};
  const std::vector<std::string> shipped = config::dataFolders();
  std::vector<std::string> folders{*update / "data"};
  folders.insert(folders.end(), shipped.begin(), shipped.end());
  config::setDataFolders(folders);
  return Subscription([shipped] { config::setDataFolders(shipped); });
}

std::vector<std::filesystem::path> resourceRoots() {
  std::vector<std::filesystem::path> roots;
  for (const auto& base : {Version2::getVersionInstance().updateFolder(), std::optional(gameRoot())}) {
    if (!base) continue;
    if (g_version_vietnam) roots.push_back(*base / "res_vietnam");
    roots.push_back(*base / "res");
  }
  return roots;
}

void NetStatus(int status) {
  constexpr std::array kNames{"offline", "wifi", "wwan"};
  if (status >= 1 && status <= std::ssize(kNames)) cclog("network status change to {}", kNames[status - 1]);
}

void registerChannelCallbacks() {
  util::set_open_login_cbfun(login_game_platform);
  util::set_uc_login_cbfun(login_game_platform);
  util::set_dl_cbfun(login_game_platform);
  util::set_dk_cbfun(openAccUI);
  if (!g_is_android) return;
  util::set_huawei_callback(login_game_platform);
  util::set_appchina_callback(login_game_platform);
  util::set_huawei_logout_callback(logout_game_platform);
  util::set_appchina_logout_callback(logout_game_platform);
}

void prepareTables() {
  std::optional<resmng::SheetDescriptorCheck> check;
  if (settings().g_isCheckEffect) check.emplace();
  config::prepareForGame();
}

void showFirstScene() {
  if (settings().g_isForTest) return replaceScene(makeScreen(to::ScreenCases{}));
  if (settings().g_uiEditor) {
    resmng::loadPlistRes(g_res_prefix + kEditorSheet);
    return replaceScene(makeScreen(to::StageEditor{}));
  }
  scenes::showFirstLogin();
}

}  // namespace

Client::Client(Settings settings, Devices devices, Display display)
    : platform_(std::move(settings), std::move(devices)),
      updatedData_(useUpdatedData()),
      engine_({.resourceRoots = resourceRoots(), .offScreen = display == Display::OffScreen}),
      features_(startFeatures()) {
  sharedRandom().seed(gameClock().now());
  // A player reading the story, a dialogue or the chat is not idle though no request goes out.
  engine_.input().onActivity([] { global::lastOperateTime = 0; });
  guarded([this] { pre_main(); });
}

Client::~Client() {
  audio::reset();
  resmng::resetPlistCounts();
}

void Client::run() {
  engine_.run([this] { beforeFrame(); });
}

void Client::beforeFrame() {
  platform_.poll();
  session_.update(kFrameSeconds);
}

void Client::pre_main() {
  util::set_NetStauts_cbfun(NetStatus);
  global::isShowNews = true;
  for (const char* sheet : kSharedSheets) {
    if (engine_.frames().sheetExists(sheet)) resmng::loadPlistRes(g_res_prefix + sheet);
  }
  if (settings().g_isForTest || settings().g_uiEditor) {
    enterMain();
  } else {
    replaceScene(make<ui_pre_main_t>([this] { enterMain(); }));
    verifyResource2();
  }
  if (util::get_network() == "none") util::showMessageBox("没有网络,请检查网络");
}

void Client::enterMain() {
  registerChannelCallbacks();
  prepareTables();
  initAndroidPlatformSDK();
  restoreAccount();
  window_ = Listeners<WindowListener>::add(*this);
  showFirstScene();
}

void Client::onRestored() { EnterForeground(); }

}  // namespace stockade
