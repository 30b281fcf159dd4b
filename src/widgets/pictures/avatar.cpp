#include "widgets/pictures/avatar.h"

#include "platform/storage/key_value_store.h"
#include "session/account/profile.h"
#include "session/player/player.h"
#include "widgets/bases/modal.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/pictures/spinner.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

// The border covers this much of the width and the height.
constexpr double kBorder = 10;
constexpr int kFaceZ = 1;
constexpr int kOverFaceZ = 2;
constexpr double kFrameCap = 10;

void replaceAll(std::string& name, std::string_view from, std::string_view to) {
  for (std::size_t at = name.find(from); at != std::string::npos; at = name.find(from, at + to.size())) {
    name.replace(at, from.size(), to);
  }
}

FrameRef builtInPortrait(int number) {
  return number >= 1 && number <= std::ssize(systemImageInfo) ? Picture(systemImageInfo[number - 1]).frame : nullptr;
}

}  // namespace

ui_avatar_node_t::ui_avatar_node_t(avatarData data, AvatarOptions options)
    : ui_avatar_node_t(std::move(data), std::move(options), Form::Normal) {}

ui_avatar_node_t::ui_avatar_node_t(avatarData data, AvatarOptions options, Form form)
    : Node(options.size, anchor::kCenter), data_(std::move(data)), options_(std::move(options)), form_(form) {
  setCascadeOpacity(true);
  if (form == Form::Big || options_.bigFaces) {
    replaceAll(data_.photo.photoName, "small", "big");
  } else {
    replaceAll(data_.photo.photoName, "big", "small");
  }
  if (form == Form::Big) {
    actAsViewer();
  } else {
    add(nineSlice("home_icon_2/player_border.png", size(), kFrameCap), size().center(), kOverFaceZ);
  }
  if (data_.playerLevel && !options_.notShowLv) addBadge();

  const bool namesPhoto = !data_.photo.photoName.empty() && data_.photo.photoIndex == PhotoName::kUploaded;
  if (const FrameRef picture = isOwn() ? ownPicture() : otherPicture()) {
    showFace(picture, kBoard);
  } else if (namesPhoto && options_.isWaitRefresh) {
    spinner_ = add(make<Spinner>(), size().center(), kFaceZ);
  } else {
    showDefaultFace();
  }

  if (options_.itemCbFun) {
    add(make<Button>(size(), [this] { options_.itemCbFun(data_.playerId); }), size().center());
  }
}

ui_avatar_node_t& ui_avatar_node_t::showBigPhoto(avatarData data, AvatarOptions options) {
  return show<ui_avatar_node_t>(std::move(data), std::move(options), Form::Big);
}

bool ui_avatar_node_t::isOwn() const { return data_.playerId == global::g_mainPlayer.playerId_; }

// The own portrait is the choice kept on this device, not the face that others see of the account: an account that has
// chosen none here shows its own photo, or the default picture without one, whatever the server tells others.
FrameRef ui_avatar_node_t::ownPicture() {
  std::optional<int>& choice = global::nowPhotoTag;
  if (choice.value_or(PhotoName::kUploaded) != PhotoName::kUploaded) return builtInPortrait(*choice);

  const OwnPhoto& photo = global::g_mainPlayer.tMyPhotoInfo_;
  if (!photo.isExist) return lookUp(photo.photoName);
  if (!choice) {
    choice = PhotoName::kUploaded;
    LocalStorage::localStorageSetItem(kPhotoTagKey, *choice);
  }
  return tools::createFrameFromPng(photo.filePath);
}

FrameRef ui_avatar_node_t::otherPicture() {
  const tPhotoInfo& photo = data_.photo;
  if (photo.photoIndex == PhotoName::kUploaded) return lookUp(photo.photoName);
  // The name comes from outside, so it may choose among the portraits but not among all frames.
  return builtInPortrait(getFriendPhotoImageIdx(photo.photoName));
}

FrameRef ui_avatar_node_t::lookUp(const std::string& photoName) {
  if (photoName.empty()) return nullptr;
  const PhotoLookup found = Listeners<PhotoFiles>::ask({}, &PhotoFiles::getPhotoFilePath, photoName, data_.playerId,
                                                       data_.photo.photoVersion, true);
  if (found.ready) return tools::createFrameFromPng(*found.ready);
  if (found.pending && options_.listenDown) {
    awaitedPath_ = *found.pending;
    download_ = Listeners<PhotoDownloadListener>::add(*this);
    accountReset_ = Listeners<AccountResetListener>::add(*this);
  }
  return nullptr;
}

void ui_avatar_node_t::showFace(const Picture& picture, Size viewerBox) {
  spinner_.remove();
  face_.remove();
  const Size box = form_ == Form::Big ? viewerBox : Size{width() - kBorder, height() - kBorder};
  face_ = add(fitted(picture, box), size().center(), kFaceZ).setGrey(!data_.isOnline && !isOwn());
}

void ui_avatar_node_t::showDefaultFace() {
  showFace(form_ == Form::Big || options_.bigFaces ? "cow_2.png" : "cow.png", kBoard * 0.5);
}

void ui_avatar_node_t::addBadge() {
  constexpr Size kBadge{32, 35}, kLargeBadge{46, 46};
  constexpr double kBadgeCap = 1;
  // The large badge stands 7 below the top of the portrait's left edge; the small one at a fixed height.
  constexpr double kFromTop = 7;
  constexpr Point kSmallBadgeAt{10, 55};
  const bool large = options_.isMineAvatar;
  const Point at = large ? Point{4, height() - kFromTop} : kSmallBadgeAt;
  add(nineSlice("home_icon_2/level.png", large ? kLargeBadge : kBadge, kBadgeCap), at, anchor::kCenter, kOverFaceZ);
  const std::string number = std::to_string(*data_.playerLevel);
  level_ = &add(large ? label(number, 24, COLOR_WHITE) : createIBMLable(number, 15, Color{255, 255, 150}), at,
                anchor::kCenter, kOverFaceZ);
}

void ui_avatar_node_t::setPlayerLevel(int level) {
  if (!level_) return;
  data_.playerLevel = level;
  level_->setText(std::to_string(level));
}

void ui_avatar_node_t::actAsViewer() {
  setPosition(kBoard.center());
  addGrayBackgroundToNode(*this);
  add(createCloseBtn([this] { remove(); }), toLocal(kBoard.at(1, 1)), anchor::kTopRight, kOverFaceZ);
  const auto lifted = [this](const Touch& touch) {
    if (face_ && !face_->worldBounds().contains(touch.at)) remove();
  };
  onTouch({.began = [](const Touch&) { return true; },
           .ended = lifted,
           .cancelled = lifted,
           .wheel = [](const Wheel&) { return true; }});
}

void ui_avatar_node_t::photoDownCallBack(const std::string& filePath, bool succeeded) {
  if (filePath != awaitedPath_) return;
  stopWaiting();
  // A file that arrived but cannot be read ends the wait as a failed download does: a spinner left turning would say
  // that the photo is still on its way, and would keep a viewer from closing on a touch outside.
  if (const FrameRef photo = succeeded ? tools::createFrameFromPng(filePath) : nullptr) {
    showFace(photo, kBoard);
  } else if (spinner_) {
    showDefaultFace();
  }
}

void ui_avatar_node_t::stopWaiting() {
  download_.reset();
  accountReset_.reset();
}

}  // namespace stockade
