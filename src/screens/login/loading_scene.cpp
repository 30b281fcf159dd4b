#include "screens/login/loading_scene.h"

#include <array>

#include "config/tables/chatter.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "screens/login/first_login_scene.h"
#include "screens/login/login_screen.h"
#include "screens/login/login_wait.h"
#include "screens/map/first_picture.h"
#include "session/account/channel_login.h"
#include "session/friends/invitations.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tutorial.h"
#include "session/net/connection_events.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

constexpr int kLimitSeconds = 60;  // It cuts the queue and the wait for a battle short too.
// Of the engine's clock, which, like the processor's time, stands still while the process is held up; never of the
// wall clock.
constexpr double kTipSeconds = 5;
constexpr std::array kModuleTitles{"loadResource", "loadConfiguration", "loadUserInfo"};
constexpr int kTitleSize = 18;
constexpr double kTitleHeight = 0.257;  // Of the board.
// The tip's plate is lower and flatter than one 90 points high at 16.2 % of the board, which would reach over the bar
// at 20 %.
constexpr double kTipHeight = 0.115;
constexpr double kTipPlateHeight = 60;
constexpr double kTipPlateMargin = 70;  // Beside the tip's width.

void enterAs(int playerId, std::string name, int level, int sex) {
  global::g_mainPlayer.setBasicRoleInfo(playerId, std::move(name), level, sex);
  resmng::sendGsData(gamesvr::packEnterGsGame(playerId));
}

}  // namespace

ui_load_res_t::ui_load_res_t(bool afterChannelLogin) : preloads_(resmng::g_preloadRes()), openedAt_(gameClock().now()) {
  global::registrationSent.reset();
  global::loginSent.reset();
  util::closeShakeShare();
  audio::stopBackgroundMusic();

  tipPlace_ = &add<Node>();
  title_ = &add(label(text("ui_resourceloading_ccLabelTitleStr"), kTitleSize), kBoard.at(0.5, kTitleHeight));
  bar_ = &add(make<LoadingBar>(10, LoadingBar::Spark::fromStart), LoadingBar::kPlace);
  showTip(config::tips().size());
  wait_ = &add<LoginWait>([this] { changeTip(); });

  keep(Listeners<LoginListener>::add(*this));
  if (afterChannelLogin) login_game_platform_later();
  check_ = everyFrame([this] { checkStepsLoading(); });
}

void ui_load_res_t::checkStepsLoading() {
  readAhead();
  engine().prepareDrawing();
  if (steps_.module < LoadingSteps::kModules) {
    updateLoadSteps();
  } else if (hasEverything()) {
    if (steps_.percent() == 100) return callEnterGame();
    updateLoadSteps();
  }
  if (!wait_->hasBegun() && engine().time() - tipShownAt_ > kTipSeconds) changeTip();
  if (gameClock().now() - openedAt_ >= kLimitSeconds) giveUp();
}

// On the reader's thread, and to the card a page a frame, so that no frame carries them, and the village's first
// picture neither decodes nor sends a page. What is missing is reported where it is shown.
void ui_load_res_t::readAhead() {
  FrameCache& frames = engine().frames();
  if (!mapAhead_) {
    std::vector<FrameCache::SheetAhead> kept;
    for (const std::string& sheet : preloads_) {
      if (frames.sheetExists(sheet)) kept.push_back({.sheet = sheet, .kept = true});
    }
    mapAhead_ = frames.readAhead(kept);
  }
  if (villageAhead_ || !global::isDataReady) return;
  villageAhead_ = frames.readAhead(firstPicturePages({.content = VillageScene{}}));
}

bool ui_load_res_t::hasEverything() {
  if (!global::isDataReady || !global::isVipReady || !global::isAchieveReady || !villageAhead_) return false;
  // Every page is read before the village opens, however far the reader lags: once all else is in, what it has not
  // read yet is read here, one a frame, and one that cannot be read counts, as it shows clear.
  FrameCache& frames = engine().frames();
  if (frames.hasPagesToRead()) {
    frames.readNextHere();
    return false;
  }
  // Sending to the card and preparing the renderer take pictures. A window that is not drawn, as when it is minimised,
  // does neither: the village then sends the pages as it first draws them, and the renderer meets the ways of drawing
  // in it.
  return !engine().isDrawn() || (!frames.isSendingAhead() && engine().isDrawingPrepared());
}

void ui_load_res_t::updateLoadSteps() {
  steps_.advance();
  const std::optional<int> percent = steps_.percent();
  if (!percent) return;
  title_->setText(text(kModuleTitles.at(steps_.module - 1), steps_.step) + formatText("...%d%%", steps_.stepPercent));
  bar_->setPercent(*percent);
}

void ui_load_res_t::callEnterGame() {
  check_.cancel();
  finished_ = true;
  global::isDataReady = global::isVipReady = global::isAchieveReady = false;
  LoginWait::forgetBattle();
  gamesvr::requestInvitationData();
  const auto beginTutorial = [] {
    global::bIsGuideBegin = true;
    Listeners<TutorialListener>::notify(&TutorialListener::DoCur);
  };
  scenes::CloudOpen({VillageScene{}, guide::GetBuildingsData, beginTutorial});
}

void ui_load_res_t::giveUp() {
  check_.cancel();
  wait_->end();
  gamesvr::onGsLost();
}

// One of the first so many tips.
void ui_load_res_t::showTip(int among) {
  const TipRow& drawn = *(config::tips().begin() + (sharedRandom().between(1, among) - 1));
  const Ref<Label> line = label(drawn.tip, 24, Color{242, 237, 153});
  tipPlace_->removeChildren();
  Node& plate = tipPlace_->add(nineSlice("loading/loading_03.png", {line->width() + kTipPlateMargin, kTipPlateHeight}),
                               kBoard.at(0.5, kTipHeight));
  plate.add(line, plate.size().center());
  tipShownAt_ = engine().time();
}

// The double draw favours the first tips.
void ui_load_res_t::changeTip() { showTip(sharedRandom().between(1, config::tips().size())); }

void ui_load_res_t::setGsLoginResult(int result, int queuePlace) {
  switch (result) {
    case FLAG_LOGIN_SUCC:
      resmng::sendGsData(gamesvr::packGetGsRole());
      // The queue is over; a countdown for a battle runs on, and logs in again at its end.
      if (wait_->inQueue()) wait_->end();
      return;
    case FLAG_ACC_IN_QUEUE:
      return wait_->waitInQueue(queuePlace);
    case FLAG_ENTER_IN_BATTLE:
      return wait_->waitForBattle();
    case FLAG_ACC_NO_QUEUE:
      return;
    default:
      return showFailure("ui_userlogin_ccLabelPrompt_userPwdError");
  }
}

void ui_load_res_t::noticeTimeOut() { wait_->noticeTimeOut(); }

bool ui_load_res_t::hasWaitTimer() const { return wait_->hasTimer(); }

void ui_load_res_t::setGetRoleResult(const std::optional<GetRoleReply>& role) {
  if (role) return enterAs(role->playerId, role->name, role->level, role->sex);
  resmng::sendGsData(gamesvr::packGsCreateRole());
}

void ui_load_res_t::setCreateRoleResult(int result, int playerId) {
  if (result == FLAG_CREATE_PLAYER_SUCC) return enterAs(playerId, "hero", 1, 0);
  showFailure("ui_createrole_ccLabelPrompt_createFail");
}

// The failure's dialog takes the place of the wait's, as one dialog shows at a time. The wait ends with it: left
// running, it would log in again behind the failure, and a login that then got through would enter the village under
// a dialog that says it failed.
void ui_load_res_t::showFailure(std::string_view key) {
  wait_->end();
  tell({.title = text("ui_userlogin_ccLabelEnterStr"),
        .content = text(key),
        .button = text("ui_firstlogin_ccLabelAccountStr"),
        .onOk = [this] { onBack(); },
        .closeButton = false});
}

void ui_load_res_t::onBack() {
  check_.cancel();
  if (CUR_GAME_PLATFORM == 21) util::open_login(1);
  if (CUR_GAME_PLATFORM == 1 || CUR_GAME_PLATFORM == 10) {
    replaceScene(make<ui_user_login_t>(BackType::FailedLogin));
  } else {
    replaceScene(make<ui_first_login_t>());
  }
}

}  // namespace stockade
