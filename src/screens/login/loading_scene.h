// The scene that every login passes. It completes the login that was sent as it opened, preloads the map's textures,
// and enters the village once that has arrived.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/graphics/frame_cache.h"
#include "screens/login/loading_steps.h"
#include "session/account/login.h"
#include "widgets/bases/title_scene.h"

namespace stockade {

class LoginWait;

class ui_load_res_t final : public TitleScene, private LoginListener {
 public:
  // After a channel's login it sends the login request itself.
  explicit ui_load_res_t(bool afterChannelLogin = false);

  // Whether the village has been asked to show.
  bool finished() const { return finished_; }

 private:
  void checkStepsLoading();
  void readAhead();
  bool hasEverything();
  void updateLoadSteps();
  void callEnterGame();
  void giveUp();
  void showTip(int among);
  void changeTip();

  void setGsLoginResult(int result, int queuePlace) override;
  void noticeTimeOut() override;
  bool hasWaitTimer() const override;
  void setGetRoleResult(const std::optional<GetRoleReply>& role) override;
  void setCreateRoleResult(int result, int playerId) override;
  void showFailure(std::string_view key);
  void onBack();

  LoadingSteps steps_;
  std::vector<std::string> preloads_;
  // What the map keeps, and then what the village's first picture shows, read and sent to the card behind the bar.
  std::optional<FrameCache::PagesAhead> mapAhead_;
  std::optional<FrameCache::PagesAhead> villageAhead_;
  Label* title_;
  LoadingBar* bar_;
  Node* tipPlace_;
  LoginWait* wait_;
  Timer check_;
  std::int64_t openedAt_;
  double tipShownAt_ = 0;
  bool finished_ = false;
};

}  // namespace stockade
