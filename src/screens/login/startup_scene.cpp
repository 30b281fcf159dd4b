/*
 * Takes a run from the version check to the login. The version service reports through callbacks
 * set in the constructor: its answer refuses the client, starts a download or sets the bar
 * filling. Download progress and fillOn move the same percent_, so the bar goes on from where a
 * download left it. At 100 a per-frame timer hands over to enterMain_, or asks for a restart if an
 * update came in.
 */
#include "screens/login/startup_scene.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "platform/device/bridge.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "session/account/server_list.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade {
namespace {

constexpr int kReopenPromptZ = 99999;
// What the login shows first: its forms over the title, and the news over them.
constexpr std::array kLoginSheets{"ui/login/account_manager", "ui/kit/kit", "ui/interface/interface",
                                  "ui/notice/notice"};
// A full bar waits for those pages so many frames at most.
constexpr int kMostFramesForPages = 60;

Version2& service() { return Version2::getVersionInstance(); }

}  // namespace

ui_pre_main_t::ui_pre_main_t(std::function<void()> enterMain) : enterMain_(std::move(enterMain)) {
  title_ = &add(label(text("ui_premain_ccLabelTitleStr"), 22), kBoard.at(0.5, 0.15));
  bar_ = &add(make<LoadingBar>(15, LoadingBar::Spark::fromFirstMove), LoadingBar::kPlace);

  service().set_check_cbfun(guard(std::bind_front(&ui_pre_main_t::OnCheckVersion, this)));
  service().set_download_cbfun(
      guard([this](bool success, const std::string& file, const std::string&) { OnDownloadCall2(success, file); }));
  service().set_progress_cbfun(guard([this](std::size_t bytes) { OnDownProcess(bytes); }));
  service().set_server_cbfun(OnGetServer);
  service().set_dayreward_cbfun(OnGetDayRewardList);
  keep(Listeners<AccountScreenListener>::add(*this));

  // With g_hotfix off, the bar starts filling at once instead of waiting for a version answer.
  if (!settings().g_hotfix) CompleteLoading();
  if (g_is_android) util::androidSDKInit();
}

void ui_pre_main_t::OnCheckVersion(bool success, int version, const std::string& url, std::int64_t size) {
  // Tested before the comparison below, so that this marker is not taken for an ordinary version
  // number. Nothing on this path starts the bar filling.
  if (success && version == Version2::kClientTooOld) return refuseOldClient();
  // A failed check is treated like an up-to-date client. With version 12 installed, answers of 11
  // and 12 go straight on, and 13 leads to the download.
  if (!success || version <= service().get_version()) return CompleteLoading();

  if (CUR_GAME_PLATFORM == 18 && util::get_network() == "wifi") util::showMessageBox("wifi状态");
  total_size_ = size;
  latest_version_ = version;
  // The size is shown in units of 1024 × 1024 bytes: 5242880 bytes read as 5.0000M.
  add(label(formatText("%.4fM", static_cast<double>(size) / 1024 / 1024), 20), {bar_->bounds().right() + 14, bar_->y()},
      anchor::kLeft);
  download(url);
}

void ui_pre_main_t::refuseOldClient() {
  const std::string prompt =
      text(CUR_GAME_PLATFORM == 4 ? "ui_premain_ccLabelPrompt_default4" : "ui_premain_ccLabelPrompt_default");
  add(darkPlate({760, 110}), kBoard.center());
  add(paragraph(prompt, {720, 90}, {.size = 28, .color = theme::kRed, .outlined = true}), kBoard.center());
  if (CUR_GAME_PLATFORM == 1 || CUR_GAME_PLATFORM == 10) {
    util::showVersionMessageBox(prompt);
  } else {
    util::showMessageBox(prompt);
  }
}

// Once the attempts are used up, the game goes on without the update.
void ui_pre_main_t::download(const std::string& url) {
  // A failed attempt comes back here through OnDownloadCall2, so the share it had reached must not
  // count towards the next one.
  percent_ = 0;
  total_download_ = 0;
  if (!service().download(url)) CompleteLoading();
}

void ui_pre_main_t::OnDownProcess(std::size_t bytes) {
  total_download_ += static_cast<std::int64_t>(bytes);
  cclog("update: {} of {} bytes", total_download_, total_size_);
  // The bytes are taken as the piece just received, not as a running total: 250000 of 1000000 adds
  // 25 points. A total of zero or less would make the division meaningless, so the bar is filled
  // at once.
  const double share = total_size_ > 0 ? 100.0 * static_cast<double>(bytes) / static_cast<double>(total_size_) : 100;
  percent_ = std::min(percent_ + share, 100.0);
  title_->setText(formatText("%s%d%%", text("ui_premain_ccLabelTitleStr"), percent_));
  bar_->setPercent(percent_);
}

void ui_pre_main_t::OnDownloadCall2(bool success, const std::string& fileName) {
  if (!success) return download(fileName);
  // Reached after a success alone, so a failed attempt does not raise the recorded version.
  service().update_version(latest_version_);
  isUpdate_ = true;
  CompleteLoading();
}

void ui_pre_main_t::CompleteLoading() {
  // The constructor, the version answer, the end of a download and a login result can all lead
  // here. Cancelling first keeps a single fillOn running per frame.
  filling_.cancel();
  filling_ = everyFrame([this] { fillOn(); });
}

void ui_pre_main_t::fillOn() {
  // While the bar fills, the renderer gets ready for the ways of drawing of the screens that follow.
  engine().prepareDrawing();
  // Done once, in the first frame of filling. Sheets that do not exist are left out before the
  // read is asked for.
  if (!ahead_) {
    std::vector<std::string> sheets;
    for (const char* sheet : kLoginSheets) {
      if (engine().frames().sheetExists(g_res_prefix + sheet)) sheets.push_back(g_res_prefix + sheet);
    }
    ahead_ = engine().frames().readAhead(sheets);
  }
  // The frames that wait at 100 % and the one that hands over draw no step: nothing but the bar reads these draws, and
  // the home and each battle seed the shared generator anew.
  if (percent_ >= 100) {
    if (waitsForPages()) return;
    // Stopped before handing over, or the next frame would call enterMain_ or raise the restart
    // prompt again.
    filling_.cancel();
    return isUpdate_ ? exitGame() : callEnterMain();
  }
  // Starting from 0, steps of at least 16 points fill the bar in seven frames at most; the cap
  // keeps the last step from passing 100.
  percent_ = std::min(percent_ + sharedRandom().between(16, 25), 100.0);
  title_->setText(text("ui_premain_ccLabelTitleEndStr"));
  bar_->setPercent(percent_);
}

bool ui_pre_main_t::waitsForPages() {
  FrameCache& frames = engine().frames();
  const bool busy = !ahead_->empty() && (frames.isReadingAhead() || frames.isSendingAhead());
  // The count rises just in frames that find the cache busy. As it is compared before it is
  // raised, 60 such frames wait and the next one goes on, even if pages are still being read.
  return busy && framesWaited_++ < kMostFramesForPages;
}

void ui_pre_main_t::callEnterMain() {
  // These three callbacks call into this scene, so they are dropped before enterMain_ runs, which
  // may put another scene in its place. The server and day-reward callbacks are not bound to this
  // object and stay set.
  service().set_check_cbfun();
  service().set_download_cbfun();
  service().set_progress_cbfun();
  enterMain_();
}

void ui_pre_main_t::exitGame() {
  // The dialog has no close button, so its one answer quits the game.
  tell({.content = text("please_reopen_the_game"),
        .button = "OK",
        .onOk = [] { engine().quit(); },
        .closeButton = false})
      .setZ(kReopenPromptZ);
}

}  // namespace stockade
