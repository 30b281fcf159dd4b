// Players' photos on this device: which are there, which must be fetched, and the upload of the player's own.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/listener.h"
#include "platform/services/photo_image.h"
#include "session/listeners/photo_files.h"
#include "session/listeners/photos.h"
#include "session/state.h"

namespace stockade {

// The version of a photo that the player uploaded; any other file of that name is out of date.
inline constexpr int myPhotoVersion = 99999999;

struct OwnPhotoNames {
  std::string small;  // What avatars show, and the game server is told.
  std::string big;
};
OwnPhotoNames initPhotoName();

// Makes 1 to 4, or PhotoName::kUploaded, the player's portrait on this device.
void choosePortrait(int tag);
// Uploads the two files of a picked photo, whose paths are joined by "|".
void uploadOwnPhoto(const std::string& paths);

// The profile screen.
class OwnPhotoListener {
 public:
  virtual ~OwnPhotoListener() = default;
  virtual void onUploadStarted() = 0;
  // Once for each file.
  virtual void onUploadEnded() = 0;
  // The player's own photo has come into use.
  virtual void onOwnPhotoArrived() = 0;
};

// One lives for the whole run, and serves through its interfaces. On the developers' desktop it does nothing.
class PhotoStore final : PhotoListener, PhotoFiles, AccountResetListener {
 public:
  ~PhotoStore() override;

 private:
  struct Record {
    bool isExist = false;
    bool isAddFetchQueue = false;
    int fetchCount = 0;
    std::optional<int> photoVersion;  // That the file is meant to have.
  };

  PhotoLookup getPhotoFilePath(const std::string& photoName, int playerId, std::optional<int> version,
                               bool fetch) override;
  void fetchImage(const std::vector<PlayerPhoto>& photos) override;
  OwnPhoto findOwnPhoto() override;
  void checkLocalStorageSetCache() override;
  void initPlayerPhotoInfo() override;
  void onAccountReset() override;

  bool fetchIfOutdated(const std::string& photoName, std::optional<int> version);
  void addDownloadQeueue(const std::string& photoName, std::optional<int> version);
  void onTransfer(PhotoEvent code, const std::string& text);
  void onDownFileResult(bool succeeded, const std::string& path);
  void onUploadFileResult(bool succeeded, const std::string& path);
  void recordVersion(const std::string& path, int version);

  std::map<std::string, Record> tPhotoFileInfo;     // By path.
  std::map<std::string, int> LocalStorageSetCache;  // Versions that wait for the player's store to open.
  Subscription asListener_ = Listeners<PhotoListener>::add(*this);
  Subscription asFiles_ = Listeners<PhotoFiles>::add(*this);
  Subscription onReset_ = Listeners<AccountResetListener>::add(*this);
};

}  // namespace stockade
