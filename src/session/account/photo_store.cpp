/*
 * Keeps players' photos as files under headImage and decides when one can be shown, has to be
 * fetched or is outdated. Lookups go through a record per path and, for an existing file, the
 * version kept in local storage; a missing or older file is queued for download. PhotoImage
 * reports back through onTransfer, which updates the record, the stored version and the listeners.
 * The player's own photo also takes the upload path, whose success is told to the game server.
 */
#include "session/account/photo_store.h"

#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/file_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/clock.h"
#include "platform/device/bridge.h"
#include "platform/device/digest.h"
#include "platform/services/service_urls.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "session/account/profile.h"
#include "session/listeners/hud.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

using Profile = Listeners<OwnPhotoListener>;

// Counted per record, so a photo that keeps failing is not asked for without end.
constexpr int kMostFetches = 5;
// A file without a stored version counts as version 1, so it is fetched again only from version 2
// on. A failure stores 0, which makes even version 1 newer.
constexpr int kUnrecordedVersion = 1;
constexpr int kFailedVersion = 0;
constexpr int kPortraitAfterFailure = 3;
constexpr int kJustUploadedTag = 99;

std::string pathOf(const std::string& photoName) { return userFolders().documents + "headImage/" + photoName; }

// The search starts at the last slash, so "_big." in a folder's name does not count.
// "headImage/AndroidPlayerImage_3_42_big.jpg" is a big file.
bool isBigFile(const std::string& path) { return path.find("_big.", path.rfind('/')) != std::string::npos; }

// The name becomes part of a path and of a URL, so anything but a plain file name is refused
// before either is built.
bool mayLookUp(const std::string& photoName) { return !g_is_windows && isPlainFileName(photoName); }

void updateUploadImageUI(bool tellServer) {
  // No chosen portrait counts as the uploaded one. If the player has picked another portrait while
  // the transfer ran, that choice stands and nobody is told.
  if (global::nowPhotoTag.value_or(PhotoName::kUploaded) != PhotoName::kUploaded) return;
  choosePortrait(PhotoName::kUploaded);
  if (tellServer) {
    resmng::sendGsData(gamesvr::gsUpdatePhotoName(global::g_mainPlayer.tMyPhotoInfo_.photoName, kJustUploadedTag));
    showColorTips(text("uploadFileSuccTips"));
  }
  Profile::notify(&OwnPhotoListener::onOwnPhotoArrived);
  Listeners<HudListener>::notify(&HudListener::refreshAvatar);
}

}  // namespace

// The names are built anew on each call, so they follow the current server and player. On Android,
// server 3 and player 42 give "AndroidPlayerImage_3_42_small.jpg" and its "big" twin.
OwnPhotoNames initPhotoName() {
  const auto named = [](std::string_view size) {
    return fmt::format("{}_{}_{}_{}.{}", g_is_android ? "AndroidPlayerImage" : "IOSPlayerPhotoImage",
                       Version2::getVersionInstance().get_last_server(), global::g_mainPlayer.playerId_, size,
                       g_is_android ? "jpg" : "png");
  };
  return {named("small"), named("big")};
}

void choosePortrait(int tag) {
  global::nowPhotoTag = tag;
  LocalStorage::localStorageSetItem(kPhotoTagKey, tag);
}

void uploadOwnPhoto(const std::string& paths) {
  choosePortrait(PhotoName::kUploaded);
  // Empty paths still choose the uploaded portrait, but start no transfer.
  if (paths.empty()) return;
  const std::string time = std::to_string(gameClock().now());
  // One time and one key serve all the files of this upload. The time in the query must be the one
  // that was hashed, or the key would not match it.
  const std::string url =
      fmt::format("{}?time={}&key={}", upload_url(), time, util::MD5String(settings().HTTPREQUEST_MD5 + time));
  Profile::notify(&OwnPhotoListener::onUploadStarted);
  for (const std::string& path : tools::split(paths, "|")) PhotoImage::instance().sendPhotoImage(url, path);
}

// The callback set in onAccountReset is bound to this object, so it has to go before the object
// does.
PhotoStore::~PhotoStore() { PhotoImage::instance().setNetWorkCbFun({}); }

// Gives `ready` for a file that can be shown now, `pending` for one that is awaited, and neither
// if there is nothing to show. `fetch` governs only missing files: an outdated one is fetched
// again even without it.
PhotoLookup PhotoStore::getPhotoFilePath(const std::string& photoName, int, std::optional<int> version, bool fetch) {
  if (!mayLookUp(photoName)) return {};
  const std::string path = pathOf(photoName);
  // The disk is asked only while the path has no record. Once a download is queued the record
  // answers instead, so a half-written file is not taken for a finished one.
  if (!tPhotoFileInfo.contains(path) && util::access(path))
    tPhotoFileInfo[path] = {.isExist = true, .photoVersion = version};
  if (tPhotoFileInfo.contains(path) && tPhotoFileInfo[path].isExist)
    return fetchIfOutdated(photoName, version) ? PhotoLookup{.pending = path} : PhotoLookup{.ready = path};
  if (!fetch) return {};
  addDownloadQeueue(photoName, version);
  return {.pending = path};
}

// A file that is known to be there is not compared again; the avatar that shows it does that.
void PhotoStore::fetchImage(const std::vector<PlayerPhoto>& photos) {
  for (const auto& [playerId, photo] : photos) {
    const auto known = tPhotoFileInfo.find(pathOf(photo.photoName));
    if (known == tPhotoFileInfo.end() || !known->second.isExist)
      getPhotoFilePath(photo.photoName, playerId, photo.photoVersion, true);
  }
}

// With version 3 stored, a request for 4 starts a download and one for 3 does not. Without a
// version, or with the storage closed, there is nothing to compare and the present file stays in
// use.
bool PhotoStore::fetchIfOutdated(const std::string& photoName, std::optional<int> version) {
  if (!LocalStorage::isOpen() || !version) return false;
  if (*version <= LocalStorage::localStorageGetNumber(pathOf(photoName)).value_or(kUnrecordedVersion)) return false;
  addDownloadQeueue(photoName, version);
  return true;
}

void PhotoStore::addDownloadQeueue(const std::string& photoName, std::optional<int> version) {
  const std::string path = pathOf(photoName);
  Record& record = tPhotoFileInfo[path];
  record.photoVersion = version;
  // A path is queued once at a time, and after five attempts its record accepts no more.
  if (record.isAddFetchQueue || record.fetchCount >= kMostFetches) return;
  record.isAddFetchQueue = true;
  record.isExist = false;
  ++record.fetchCount;
  // The old file goes first, so what lies at the path after the download comes from that download.
  removeFile(path);
  // A plain file name holds nothing that a query would have to escape.
  PhotoImage::instance().downPhotoImage(fmt::format("{}?imgname={}&key={}", get_download_url(), photoName,
                                                    util::MD5String(settings().HTTPREQUEST_MD5 + photoName)),
                                        path);
}

OwnPhoto PhotoStore::findOwnPhoto() {
  const std::string name = initPhotoName().small;
  // Asking for the own photo may itself queue a download; isExist is then false until the file has
  // arrived.
  return {name, getPhotoFilePath(name, global::g_mainPlayer.playerId_, myPhotoVersion, true).ready.has_value(),
          pathOf(name)};
}

void PhotoStore::recordVersion(const std::string& path, int version) {
  // While the storage is closed, versions wait here, and a later one for the same path replaces
  // the earlier. They are written with the next version recorded once it is open, or by a direct
  // call of checkLocalStorageSetCache.
  LocalStorageSetCache[path] = version;
  if (LocalStorage::isOpen()) checkLocalStorageSetCache();
}

void PhotoStore::checkLocalStorageSetCache() {
  // The cache is emptied as the loop takes it over, so no entry is written twice.
  for (const auto& [path, version] : std::exchange(LocalStorageSetCache, {}))
    LocalStorage::localStorageSetItem(path, version);
}

void PhotoStore::initPlayerPhotoInfo() {
  const std::optional<int> tag = toInteger(LocalStorage::localStorageGetItem(kPhotoTagKey).value_or(""));
  // Missing or unreadable text gives an empty tag, which fails the first comparison, so the
  // present choice stays.
  if (tag >= 1 && tag <= PhotoName::kUploaded) global::nowPhotoTag = tag;
}

void PhotoStore::onAccountReset() {
  if (!g_is_windows) PhotoImage::instance().setNetWorkCbFun(std::bind_front(&PhotoStore::onTransfer, this));
}

void PhotoStore::onTransfer(PhotoEvent code, const std::string& text) {
  if (code == PhotoEvent::Uploaded || code == PhotoEvent::UploadFailed) {
    onUploadFileResult(code == PhotoEvent::Uploaded, text);
  } else if (code == PhotoEvent::Downloaded || code == PhotoEvent::DownloadFailed) {
    // A reported download counts only if the file is really there; for these events the text is
    // its path.
    onDownFileResult(code == PhotoEvent::Downloaded && util::access(text), text);
  } else if (code == PhotoEvent::Cropped && g_is_android) {
    uploadOwnPhoto(text);
  } else {
    cclog("photo event {}: {}", static_cast<int>(code), text);
  }
}

void PhotoStore::onDownFileResult(bool succeeded, const std::string& path) {
  Record& record = tPhotoFileInfo[path];
  record.isExist = succeeded;
  if (!succeeded) removeFile(path);
  // The condition asks whether there is a version, not whether it is nonzero: a failure does
  // record 0, while a success without a known version records nothing.
  if (const auto version = succeeded ? record.photoVersion : kFailedVersion) recordVersion(path, *version);
  Listeners<PhotoDownloadListener>::notify(&PhotoDownloadListener::photoDownCallBack, path, succeeded);
  if (OwnPhoto& own = global::g_mainPlayer.tMyPhotoInfo_; succeeded && path == own.filePath) {
    own.isExist = true;
    // The server is not told, since this photo came from a download and not from a new upload.
    updateUploadImageUI(false);
  }
  // Cleared only after the listeners have run: one that asks for the same photo from its callback
  // would otherwise queue it again at once after a failure.
  record.isAddFetchQueue = false;
}

void PhotoStore::onUploadFileResult(bool succeeded, const std::string& path) {
  // The whole record is replaced, so its count of fetches starts again from zero.
  tPhotoFileInfo[path] = {.isExist = succeeded, .photoVersion = myPhotoVersion};
  recordVersion(path, succeeded ? myPhotoVersion : kFailedVersion);
  // The small file is the one that avatars show and the server is told of; the big one beside it, whose result may
  // come last, leaves the own photo as the small one's result set it.
  if (!isBigFile(path)) {
    global::g_mainPlayer.tMyPhotoInfo_.isExist = succeeded;
    global::g_mainPlayer.tMyPhotoInfo_.filePath = path;
  }
  // A failure of either size gives up the uploaded portrait for number 3 and removes that file, so
  // a later lookup has to download it.
  if (!succeeded) {
    choosePortrait(kPortraitAfterFailure);
    removeFile(path);
    showColorTips(text("ui_photo_upload_failed"));
  }
  Profile::notify(&OwnPhotoListener::onUploadEnded);
  // The upload's end is announced first, and only the small file goes on to the server, so a pair
  // of files sends one name.
  if (succeeded && !isBigFile(path)) updateUploadImageUI(true);
}

}  // namespace stockade
