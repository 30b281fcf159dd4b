// The player's name, photo and texts, what the client has shown, and what others may ask about a player.
#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "config/tables/tutorial_steps.h"
#include "foundation/text/typed_texts.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/friends/other_player_packets.h"
#include "server/features/accounts.h"
#include "server/features/features.h"
#include "server/features/typed_texts.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/records.h"
#include "server/store/clan_store.h"
#include "server/store/friend_store.h"
#include "server/world/presets.h"
#include "server/world/residents.h"

namespace stockade::server {
namespace {

constexpr std::size_t kMostTips = 255;
constexpr int kTagOfNewUpload = 99;

void onGiveName(Exchange& exchange, const GiveNameRequest& request) {
  Profile& profile = exchange.player().profile;
  refuseUnless(profile.name.empty(), "the player has a name");
  const NameFault fault = chiefNameFault(request.name);
  refuseUnless(fault == NameFault::kNone, describe(fault), GiveNameReply{FLAG_GIVE_NAME_INVALID_NAME});
  refuseUnless(!hasForbiddenWord(request.name), "a name with a forbidden word",
               GiveNameReply{FLAG_GIVE_NAME_INVALID_NAME});
  refuseUnless(isPlayerSex(request.sex), "neither a man nor a woman", GiveNameReply{FLAG_GIVE_NAME_INVALID_NAME});
  // A robot's too: a name that shows in a list is one player, however its accents were typed. The client cannot know
  // which names are taken, and its dice draw from the same names as the robots', so it asks and tells the player.
  declineUnless(!exchange.store().playerNamed(request.name) && !isResidentName(request.name), "the name is taken",
                GiveNameReply{FLAG_GIVE_NAME_REPEAT_NAME});
  profile.name = request.name;
  profile.sex = request.sex;
  exchange.send(GiveNameReply{FLAG_GIVE_NAME_SUCC});
}

void onPhoto(Exchange& exchange, const PhotoInfoRequest& request) {
  refuseUnless(isPlainFileName(request.photoName), "no name for a photo");
  Profile& profile = exchange.player().profile;
  profile.photoName = request.photoName;
  if (request.imageTag == kTagOfNewUpload) ++profile.photoVersion;
}

void onSignature(Exchange& exchange, const SignatureInfoRequest& request) {
  refuseUnless(couldBeSent(kSignatureBox, request.signature), "a signature that its box could not have sent");
  refuseUnless(couldBeSent(kZoneBox, request.zone), "a zone that its box could not have sent");
  refuseUnless(!hasForbiddenWord(request.signature) && !hasForbiddenWord(request.zone),
               "a signature or zone with a forbidden word");
  exchange.player().profile.signature = request.signature;
  exchange.player().profile.zone = request.zone;
}

// The steward's gift of gold, which the client adds by itself on that step, since a scripted step asks nothing of the
// server. It is paid here once the tutorial goes on past the gift's group, so that the gold that the player saw stays
// after the next login.
void payTheStewardsGift(Player& player, const NewPlayerGuideRequest& request) {
  const GuideStepRow* gift = config::guide_config().find(kStewardsGiftStep);
  const bool past = gift && request.finishType == 0 && request.guideId > gift->gid;
  if (!past || player.tutorial.finishType != 0 || player.tutorial.giftTaken) return;
  player.tutorial.giftTaken = true;
  gain(player, {COST_GOLD, kStewardsGiftGold});
}

void onTutorialStep(Exchange& exchange, const NewPlayerGuideRequest& request) {
  Player& player = exchange.player();
  payTheStewardsGift(player, request);
  TutorialStep& saved = player.tutorial;
  saved = {request.finishType, request.guideId, request.buildId, saved.raidRewardTaken, saved.giftTaken};
}

void onTipShown(Exchange& exchange, const AddGameTipsRequest& request) {
  auto& shown = exchange.player().shownTips;
  shown.emplace(request.tip.type, request.tip.level);
  refuseUnless(shown.size() <= kMostTips, "too many tips");
}

void onPhotoVersion(Exchange& exchange, const PhotoVersionRequest& request) {
  const std::optional<Player> player = anyPlayer(exchange, request.playerId);
  exchange.send(PhotoVersionReply{request.playerId, player ? photoOf(*player) : tPhotoInfo{}});
}

// The portraits of the player's friends and clan mates, so that the client can fetch at once those that they uploaded.
// Each is looked at and let go in turn, so that a full list holds one record at a time and lends none.
std::vector<PlayerPhoto> acquaintancesPhotos(Exchange& exchange) {
  constexpr std::size_t kMostPhotos = 127;  // Their count goes as a signed byte.
  const int self = exchange.player().id;
  Database& database = exchange.store().database();
  std::vector<int> ids = FriendStore(database).friendsOf(self);
  ClanStore clans(database);
  if (const std::optional<int> clan = clans.clanOf(self))
    std::ranges::copy(clans.members(*clan), std::back_inserter(ids));

  std::vector<PlayerPhoto> photos;
  std::set<int> listed{self};
  Player looked;
  for (const int id : ids) {
    if (photos.size() == kMostPhotos) break;
    if (!listed.insert(id).second) continue;
    if (isRobot(id)) {
      if (const std::optional<Player> robot = robotWithId(id)) photos.push_back({id, photoOf(*robot)});
    } else if (const Player* other = exchange.lookAtAsOfNow(id, looked)) {
      photos.push_back({id, photoOf(*other)});
    }
  }
  return photos;
}

}  // namespace

void pushProfile(Exchange& exchange) {
  const Player& player = exchange.player();
  GameTipsPush tips;
  for (const auto& [type, level] : player.shownTips) tips.tips.push_back({type, level});

  exchange.send(PhotoMd5InfoPush{std::to_string(exchange.now())});
  exchange.send(tips);
  exchange.send(FriendInfoListPush{acquaintancesPhotos(exchange), player.profile.signature, player.profile.zone});
}

void pushTutorial(Exchange& exchange) {
  const TutorialStep& saved = exchange.player().tutorial;
  exchange.send(NewPlayerGuidePush{saved.finishType, saved.guideId, saved.buildId});
}

void addProfileRoutes(Routes& routes) {
  routes.on(onGiveName).orElse(GiveNameReply{FLAG_GIVE_NAME_DB_ERROR});
  routes.on(onPhoto);
  routes.on(onSignature);
  routes.on(onTutorialStep);
  routes.on(onTipShown);
  routes.on(onPhotoVersion);
  routes.ignore(C2S_REGISTER_TOKEN);
}

}  // namespace stockade::server
