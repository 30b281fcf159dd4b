// Picks, crops, uploads and downloads players' photos.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "foundation/listener.h"
#include "platform/device/window_services.h"

namespace stockade {

class FileChooser;

enum class PhotoEvent {
  // With the file's full path.
  Uploaded = 0,
  UploadFailed = 1,
  Downloaded = 2,
  DownloadFailed = 3,
  // With the full paths of the small and the big file, joined by "|".
  Picked = 4,
  Cropped = 99999,
  // Also when the chosen file is no picture.
  Cancelled = 5,
};

class PhotoImage final : FileDropListener {
 public:
  using Callback = std::function<void(PhotoEvent code, const std::string& text)>;

  // `folder` is where picked photos are saved; it ends in a slash.
  PhotoImage(FileChooser& chooser, std::string folder) : chooser_(chooser), folder_(std::move(folder)) {}

  static PhotoImage& instance();

  // Takes a picture from the file chooser, or one dropped on the window, saves it under the two plain names and
  // reports Picked or Cancelled. Ending the subscription abandons the choice.
  Subscription pickAlbumImage(const std::string& smallName, const std::string& bigName, int smallSide, Callback picked);
  // The same, but reports Cropped or Cancelled through the network callback.
  void loadCropImage(const std::string& smallName, const std::string& bigName);

  // Each reports its end exactly once through the network callback.
  void sendPhotoImage(const std::string& url, const std::string& path);
  void downPhotoImage(const std::string& url, const std::string& path);

  void setNetWorkCbFun(Callback callback) { network_ = std::move(callback); }

 private:
  struct Choice {
    std::string smallPath;
    std::string bigPath;
    int smallSide;
    Callback picked;
  };

  void onFileDropped(const std::string& path) override { finishChoice(path); }
  void finishChoice(const std::optional<std::string>& source);
  std::optional<Choice> endChoice();
  void report(PhotoEvent code, const std::string& text) const;

  FileChooser& chooser_;
  std::string folder_;
  Callback network_;
  std::optional<Choice> choice_;
  int choiceCount_ = 0;
  Subscription drops_;
  Lifetime lifetime_;
  Subscription cropChoice_;
};

}  // namespace stockade
