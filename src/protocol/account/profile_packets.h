// The player's name, photo and texts, and the per-account state that the server pushes at login.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "protocol/photo_info.h"
#include "protocol/wire.h"

namespace stockade {

struct GiveNameRequest {
  static constexpr PacketId kId = C2S_GIVE_NAME;
  std::string name;
  int sex = 0;

  void layout(auto& wire) {
    wire.str(name);
    wire.i8(sex);
  }
};

using GiveNameReply = ResultReply<S2C_GIVE_NAME>;

struct PhotoInfoRequest {
  static constexpr PacketId kId = C2S_PHOTO_INFO;
  std::string photoName;
  int imageTag = 0;

  void layout(auto& wire) {
    wire.str(photoName);
    wire.i8(imageTag);
  }
};

struct SignatureInfoRequest {
  static constexpr PacketId kId = C2S_SIGNATURE_INFO;
  std::string signature;
  std::string zone;

  void layout(auto& wire) {
    wire.str(signature);
    wire.str(zone);
  }
};

// The photos of friends and clan members, then the player's own profile texts.
struct FriendInfoListPush {
  static constexpr PacketId kId = S2C_FRIEND_INFO_LIST;
  std::vector<PlayerPhoto> photos;
  std::string signature;
  std::string zone;

  void layout(auto& wire) {
    wire.list8(photos);
    wire.str(signature);
    wire.str(zone);
  }
};

struct PhotoMd5InfoPush {
  static constexpr PacketId kId = S2C_PHOTO_MD5_INFO;
  std::string timeStamp;
  std::string md5;

  void layout(auto& wire) {
    wire.str(timeStamp);
    wire.str(md5);
  }
};

// The tutorial's saved step.
template <PacketId Id>
struct GuideStatePacket {
  static constexpr PacketId kId = Id;
  int finishType = 0;  // 1 once the tutorial is done.
  int guideId = 0;
  int buildId = 0;

  void layout(auto& wire) {
    wire.i8(finishType);
    wire.i8(guideId);
    wire.i8(buildId);
  }
};

using NewPlayerGuideRequest = GuideStatePacket<C2S_NEW_PLAYER_GUIDE>;
using NewPlayerGuidePush = GuideStatePacket<S2C_NEW_PLAYER_GUIDE>;

// A game prompt that has been shown.
struct GameTip {
  int type = 0;
  int level = 0;

  void layout(auto& wire) {
    wire.i8(type);
    wire.i32(level);
  }
};

struct AddGameTipsRequest {
  static constexpr PacketId kId = C2S_ADD_GAME_TIPS;
  GameTip tip;

  void layout(auto& wire) { wire.record(tip); }
};

struct GameTipsPush {
  static constexpr PacketId kId = S2C_GAME_TIPS;
  std::vector<GameTip> tips;

  // The count is a byte read whole: read as the buffer's other bytes are, with a sign, a push of 128 tips or more
  // would read as none and every one of them would be lost.
  void layout(auto& wire) { wire.listU8(tips); }
};

struct GetGiftRequest {
  static constexpr PacketId kId = C2S_GET_GIFT;
  int activityId = 0;

  void layout(auto& wire) { wire.i16(activityId); }
};

struct RegisterTokenRequest {
  static constexpr PacketId kId = C2S_REGISTER_TOKEN;
  std::string pushToken;

  void layout(auto& wire) { wire.str(pushToken); }
};

// Only an activity's presence in a map counts, not its value.
struct ActivitiesFinishedPush {
  static constexpr PacketId kId = S2C_ACTIVITES_FINISHED_INFO;
  std::map<int, int> finished;
  std::map<int, int> rewarded;
  int homeActivityId = 0;

  void layout(auto& wire) {
    const auto entry = [&](int& activityId, int& value) {
      wire.i16(activityId);
      wire.i8(value);
    };
    wire.map16(finished, entry);
    wire.map16(rewarded, entry);
    wire.i16(homeActivityId);
  }
};

}  // namespace stockade
