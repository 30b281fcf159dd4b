// The player's name, photo and texts, and what else the server pushes for an account at login.
#pragma once

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "protocol/packet.h"
#include "session/state.h"

namespace stockade {

// The naming screen.
class NamingListener {
 public:
  virtual ~NamingListener() = default;
  virtual void setGiveNameResult(int result) = 0;
  // For the story of the tutorial, which follows the naming.
  virtual void closeNaming() {}
};

class MarqueeListener {
 public:
  virtual ~MarqueeListener() = default;
  // A text has joined global::marquee_msgs.
  virtual void onMarqueeQueued() = 0;
};

namespace global {

inline std::string& signature = perRun<std::string>();
inline std::string& playerZone = perRun<std::string>();
// 1 to 4 for a built-in portrait; 5 or absent for the player's own photo.
inline auto& nowPhotoTag = perAccount<std::optional<int>>();

// Texts that wait for the marquee, oldest first.
inline auto& marquee_msgs = perRun<std::deque<std::string>>();

// Whether the chat ticker may show messages; the home HUD turns it on.
inline bool& canShowMsg = perRun(false);

// Activities by id, and the one whose icon the home screen may show.
inline auto& activitesFinished = perRun<std::set<int>>();
inline auto& activitesGetReward = perRun<std::set<int>>();
// Both maps above have come since the login; before that no top-up gift is offered.
inline auto& activitiesKnown = perAccount<bool>();
inline int& homeLayerDisplayActivityId = perRun(0);
inline bool& displayActivityInHome = perRun(false);
// While it is set the home's icon plays an animation from the sheet below, which the HUD asks for; a claim of the
// gift gives it back.
inline bool& isActivityAnimation = perRun(false);
inline constexpr std::string_view kActivityIconSheet = "effects/activity_icon.plist";

}  // namespace global

namespace gamesvr {

Packet packGsGiveName(const std::string& name, int sex);
Packet gsUpdatePhotoName(const std::string& photoName, int imageTag);
Packet gsUpdateSignatureZone(const std::string& signature, const std::string& zone);
Packet packNewGuide(int finishType, int guideId, int buildId);
Packet packGetGift(int activityId);
Packet packRegisterToken();

}  // namespace gamesvr
}  // namespace stockade
