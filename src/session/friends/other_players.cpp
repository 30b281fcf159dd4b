/*
 * Requests another player's card or profile and hands the replies to their listeners, photo
 * versions going to the photo store. Only the card needs memory between request and reply:
 * packFriendId notes whom it asks about, and onFriendId completes that note.
 */
#include "session/friends/other_players.h"

#include "foundation/listener.h"
#include "session/listeners/photos.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/net/resmng.h"
#include "session/state.h"

namespace stockade::gamesvr {
namespace {

PlayerCard& askedCard = perAccount<PlayerCard>();

void onFriendId(const PlayerCardReply& reply) {
  if (!reply.found) return;
  // Assigns the base part alone, so the id, clan icon and photo name noted by packFriendId
  // survive.
  static_cast<PlayerCardReply&>(askedCard) = reply;
  Listeners<OtherPlayerListener>::notify(&OtherPlayerListener::showPlayerCard, askedCard);
}

void getOtherHeroInfo(const OtherInfoReply& reply) {
  Listeners<OtherPlayerListener>::notify(&OtherPlayerListener::getSeriveData, reply);
}

void onGetPhotoNameVersion(const PhotoVersionReply& reply) {
  if (reply.photo.photoName.empty()) return;
  Listeners<PhotoListener>::notify(&PhotoListener::fetchImage, std::vector<PlayerPhoto>{reply});
}

}  // namespace

Packet packFriendId(int playerId, int clanIcon, const std::string& photoName) {
  // The empty braces also clear what an earlier reply had filled in.
  askedCard = {{}, playerId, clanIcon, photoName};
  return encode(PlayerCardRequest{playerId});
}

void moreInfoHero(int playerId) { resmng::sendGsData(OtherInfoRequest{playerId}); }

void addOtherPlayerHandlers(HandlerTable& table) {
  table.on(onFriendId);
  table.on(getOtherHeroInfo);
  table.on(onGetPhotoNameVersion);
}

}  // namespace stockade::gamesvr
