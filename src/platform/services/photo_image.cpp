/*
 * Lets the player pick a photo, saves it in two square sizes, and moves photos to and from the
 * server. The file chooser and a drop on the window both end in finishChoice, and whichever comes
 * first takes `choice_`. Transfers and crops report through `network_`, a plain pick through its
 * own callback.
 */
#include "platform/services/photo_image.h"

#include <filesystem>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/file_names.h"
#include "platform/device/file_chooser.h"
#include "platform/net/http.h"

namespace stockade {
namespace {

// In pixels.
constexpr int kAvatarSide = 80;
constexpr int kBigSide = 400;

bool saveSquare(const std::string& source, const std::string& target, int side) {
  return Listeners<WindowServices>::ask(false, &WindowServices::saveSquarePicture, source, target, side);
}

}  // namespace

// A new choice replaces one still open, whose callback is then never called.
Subscription PhotoImage::pickAlbumImage(const std::string& smallName, const std::string& bigName, int smallSide,
                                        Callback picked) {
  require(isPlainFileName(smallName) && isPlainFileName(bigName), "a photo needs a plain file name");
  choice_ = {folder_ + smallName, folder_ + bigName, smallSide, std::move(picked)};
  drops_ = Listeners<FileDropListener>::add(*this);
  chooser_.open(lifetime_.guard([this](const std::optional<std::string>& source) { finishChoice(source); }));
  // The number ties the subscription to its own choice: once choice 2 has begun, ending the
  // subscription of choice 1 does nothing.
  return Subscription(lifetime_.guard([this, choice = ++choiceCount_] {
    if (choice == choiceCount_) endChoice();
  }));
}

void PhotoImage::loadCropImage(const std::string& smallName, const std::string& bigName) {
  // The new choice has its number before the assignment lets go of the previous subscription, so
  // that one cannot end it.
  cropChoice_ = pickAlbumImage(smallName, bigName, kAvatarSide, [this](PhotoEvent code, const std::string& text) {
    report(code == PhotoEvent::Picked ? PhotoEvent::Cropped : code, text);
  });
}

void PhotoImage::sendPhotoImage(const std::string& url, const std::string& path) {
  uploadFile(url, path, lifetime_.guard([this, path](bool ok) {
    report(ok ? PhotoEvent::Uploaded : PhotoEvent::UploadFailed, path);
  }));
}

void PhotoImage::downPhotoImage(const std::string& url, const std::string& path) {
  downloadFile(url, path, lifetime_.guard([this, path](bool ok) {
    // A server may answer with something else than a picture; kept, it would stand for the photo for good.
    ok = ok && Listeners<WindowServices>::ask(true, &WindowServices::isPicture, path);
    report(ok ? PhotoEvent::Downloaded : PhotoEvent::DownloadFailed, path);
  }));
}

void PhotoImage::finishChoice(const std::optional<std::string>& source) {
  // Ended before anything is reported, so a second source finds no choice, and `picked` may start
  // a new one.
  const auto choice = endChoice();
  if (!choice) return;
  std::error_code ignored;
  std::filesystem::create_directories(folder_, ignored);
  if (source && saveSquare(*source, choice->smallPath, choice->smallSide) &&
      saveSquare(*source, choice->bigPath, kBigSide)) {
    choice->picked(PhotoEvent::Picked, choice->smallPath + '|' + choice->bigPath);
  } else {
    choice->picked(PhotoEvent::Cancelled, {});
  }
}

std::optional<PhotoImage::Choice> PhotoImage::endChoice() {
  chooser_.close();
  drops_.reset();
  return std::exchange(choice_, std::nullopt);
}

void PhotoImage::report(PhotoEvent code, const std::string& text) const {
  // Works on a copy, since the callback may replace `network_` while it runs.
  if (const Callback callback = network_) callback(code, text);
}

}  // namespace stockade
