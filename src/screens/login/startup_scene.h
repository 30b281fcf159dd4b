// The first scene of a run. It waits for the version check, downloads an update if there is one, and hands over.
#pragma once

#include <optional>

#include "engine/graphics/frame_cache.h"
#include "session/account/own_account.h"
#include "widgets/bases/title_scene.h"

namespace stockade {

class ui_pre_main_t final : public TitleScene, private AccountScreenListener {
 public:
  // `enterMain` starts the game proper. After a download it is not called: the player is asked to reopen the game.
  explicit ui_pre_main_t(std::function<void()> enterMain);

 private:
  void OnCheckVersion(bool success, int version, const std::string& url, std::int64_t size);
  void refuseOldClient();
  void download(const std::string& url);
  void OnDownProcess(std::size_t bytes);
  void OnDownloadCall2(bool success, const std::string& fileName);
  void CompleteLoading();
  void fillOn();
  bool waitsForPages();
  void callEnterMain();
  void exitGame();
  void setLastLoginResult(int) override { CompleteLoading(); }

  std::function<void()> enterMain_;
  Label* title_;
  LoadingBar* bar_;
  Timer filling_;
  double percent_ = 0;
  std::int64_t total_size_ = 0;
  std::int64_t total_download_ = 0;  // Of this attempt; only logged.
  int latest_version_ = 0;
  bool isUpdate_ = false;
  // The pages of the login's first picture, read and sent to the card while the bar fills.
  std::optional<FrameCache::PagesAhead> ahead_;
  int framesWaited_ = 0;
};

}  // namespace stockade
