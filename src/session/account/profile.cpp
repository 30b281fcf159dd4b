#include "session/account/profile.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

#include "foundation/listener.h"
#include "platform/device/message_push.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "session/friends/friends.h"
#include "session/listeners/hud.h"
#include "session/listeners/photos.h"
#include "session/listeners/tutorial.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/prompts.h"
#include "session/village/home.h"

namespace stockade::gamesvr {
namespace {

// Saved tutorial steps, as (guide, build), that are resumed at the build step after them.
constexpr std::array<std::pair<int, int>, 4> kResumedOneLater{{{5, 7}, {8, 9}, {8, 10}, {9, 11}}};

void onGiveName(const GiveNameReply& reply) {
  Listeners<NamingListener>::notify(&NamingListener::setGiveNameResult, reply.result);
}

void onGsPhotoInfo(const FriendInfoListPush& push) {
  global::acquaintancePhotos.clear();
  for (const auto& [playerId, photo] : push.photos) global::acquaintancePhotos[playerId] = photo;
  std::vector<PlayerPhoto> uploaded = push.photos;
  std::erase_if(uploaded, [](const PlayerPhoto& entry) { return entry.photo.photoIndex != PhotoName::kUploaded; });
  if (!uploaded.empty()) Listeners<PhotoListener>::notify(&PhotoListener::fetchImage, uploaded);
  global::signature = push.signature;
  global::playerZone = push.zone;
}

// It comes at every login before any marquee text, which must wait for the home scene. Its time stamp and digest are
// not kept, since nothing reads them.
void getPhotoMd5Info(const PhotoMd5InfoPush&) { global::ishomeLoaded = false; }

void onReceiveGuide(const NewPlayerGuidePush& push) {
  const bool skipsOne =
      push.finishType == 0 && std::ranges::count(kResumedOneLater, std::pair(push.guideId, push.buildId)) > 0;
  Listeners<TutorialListener>::notify(&TutorialListener::NewInstance, push.finishType, push.guideId,
                                      push.buildId + (skipsOne ? 1 : 0));
}

void onGameTips(const GameTipsPush& push) {
  global::g_GameTips.clear();
  for (const GameTip& tip : push.tips) global::g_GameTips[tip.type].insert(tip.level);
}

std::set<int> idsOf(const std::map<int, int>& activities) {
  std::set<int> ids;
  for (const auto& [id, value] : activities) ids.insert(id);
  return ids;
}

void onGsActivitesFinishedInfo(const ActivitiesFinishedPush& push) {
  global::activitiesKnown = true;
  global::activitesFinished = idsOf(push.finished);
  global::activitesGetReward = idsOf(push.rewarded);
  global::homeLayerDisplayActivityId = push.homeActivityId;

  const bool finished = push.finished.contains(push.homeActivityId);
  const bool rewarded = push.rewarded.contains(push.homeActivityId);
  global::displayActivityInHome = !(finished && rewarded);
  global::isActivityAnimation = finished && !rewarded;
  Listeners<HudListener>::notify(&HudListener::updateActivityIcon);
}

void onMarqueeNotice(const MarqueeNoticePush& push) {
  global::marquee_msgs.push_back(push.text);
  Listeners<MarqueeListener>::notify(&MarqueeListener::onMarqueeQueued);
}

}  // namespace

Packet packGsGiveName(const std::string& name, int sex) { return encode(GiveNameRequest{name, sex}); }
Packet gsUpdatePhotoName(const std::string& photoName, int imageTag) {
  return encode(PhotoInfoRequest{photoName, imageTag});
}
Packet gsUpdateSignatureZone(const std::string& signature, const std::string& zone) {
  return encode(SignatureInfoRequest{signature, zone});
}
Packet packNewGuide(int finishType, int guideId, int buildId) {
  return encode(NewPlayerGuideRequest{finishType, guideId, buildId});
}
Packet packGetGift(int activityId) { return encode(GetGiftRequest{activityId}); }
Packet packRegisterToken() { return encode(RegisterTokenRequest{MessagePush::getMessagePushInstance().get_token()}); }

void addProfileHandlers(HandlerTable& table) {
  table.on(onGiveName);
  table.on(onGsPhotoInfo);
  table.on(getPhotoMd5Info);
  table.on(onReceiveGuide);
  table.on(onGameTips);
  table.on(onGsActivitesFinishedInfo);
  table.on(onMarqueeNotice);
}

}  // namespace stockade::gamesvr
