// Asking about another player: the photo, the short card and the full profile.
#pragma once

#include <string>

#include "protocol/friends/other_player_packets.h"

namespace stockade {

// A reply does not say whose card it is; the last request does.
struct PlayerCard : PlayerCardReply {
  int playerId = 0;
  int clanIcon = 0;
  std::string photoName;
};

class OtherPlayerListener {
 public:
  virtual ~OtherPlayerListener() = default;
  // Opens the card over whatever scene is shown, so this listener lasts the run.
  virtual void showPlayerCard(const PlayerCard& /*card*/) {}
  // For the open profile screen.
  virtual void getSeriveData(const OtherInfoReply& /*profile*/) {}
};

namespace gamesvr {

Packet packFriendId(int playerId, int clanIcon, const std::string& photoName);

// These send their requests themselves.
void moreInfoHero(int playerId);

}  // namespace gamesvr
}  // namespace stockade
