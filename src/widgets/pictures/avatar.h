// A player's portrait: a built-in picture or an uploaded photo, with a frame and a level badge.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/graphics/sprite.h"
#include "engine/text/label.h"
#include "protocol/photo_info.h"
#include "session/listeners/photo_files.h"
#include "session/state.h"

namespace stockade {

struct avatarData {
  int playerId = 0;
  bool isOnline = false;  // Other players are grey while offline.
  std::optional<int> playerLevel;
  tPhotoInfo photo;  // The own face comes from the player's own choice instead.
};

struct AvatarOptions {
  Size size{70, 70};
  // Shows a photo that has to be downloaded once it arrives.
  bool listenDown = false;
  // Makes the whole node a button.
  std::function<void(int playerId)> itemCbFun;
  bool notShowLv = false;
  // The large level badge.
  bool isMineAvatar = false;
  // The pictures of the viewer that `showBigPhoto` opens, the large file of a photo and the large default face, shown
  // in this node's own frame.
  bool bigFaces = false;
  // A spinner in place of the default face while a photo is on its way.
  bool isWaitRefresh = false;
};

// Anchored at its centre.
// One that waits for a photo stops waiting at the next login reply, whose account may be another's, and at its own
// cleanup, so the portraits of the home HUD's screens stop waiting as they go. The HUD's end does not end the other
// waits: the scene that follows home is built before home is cleaned up, and the photo of a portrait on it, such as a
// raided player's, would then never show.
// The node keeps a record of its own, with the photo name turned to the file of its form and the level that
// `setPlayerLevel` sets, and shows it through `data()`. It cannot share the caller's: callers hand it a record built
// for the call, which ends with the statement, and a reference kept to it would outlive it.
class ui_avatar_node_t : public Node, private PhotoDownloadListener, private AccountResetListener {
 public:
  explicit ui_avatar_node_t(avatarData data, AvatarOptions options = {});

  // Shows the large photo over the current scene, until a touch outside it or its close button.
  static ui_avatar_node_t& showBigPhoto(avatarData data, AvatarOptions options = {});

  // Does nothing without a badge.
  void setPlayerLevel(int level);
  const avatarData& data() const { return data_; }
  // Null while the spinner stands in for it.
  Sprite* face() const { return face_.get(); }

 private:
  enum class Form { Normal, Big };
  template <typename T, typename... Args>
  friend Ref<T> make(Args&&... args);

  ui_avatar_node_t(avatarData data, AvatarOptions options, Form form);

  bool isOwn() const;
  FrameRef ownPicture();
  FrameRef otherPicture();
  FrameRef lookUp(const std::string& photoName);
  void showFace(const Picture& picture, Size viewerBox);
  void showDefaultFace();
  void addBadge();
  void actAsViewer();
  void photoDownCallBack(const std::string& filePath, bool succeeded) override;
  void onAccountReset() override { stopWaiting(); }
  void onCleanup() override { stopWaiting(); }
  void stopWaiting();

  avatarData data_;
  AvatarOptions options_;
  Form form_;
  Weak<Sprite> face_;
  Weak<Node> spinner_;
  Label* level_ = nullptr;
  std::string awaitedPath_;
  Subscription download_;
  Subscription accountReset_;
};

inline Ref<ui_avatar_node_t> avatar(avatarData data, AvatarOptions options = {}) {
  return make<ui_avatar_node_t>(std::move(data), std::move(options));
}

}  // namespace stockade
