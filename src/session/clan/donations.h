// The player's own donations to a clan mate's call for troops. They count at once, with no answer awaited.
#pragma once

#include "session/chat/chat.h"

namespace stockade {

struct OwnDonation {
  int requestId = 0;
  int receiverId = 0;
  int unit = 0;
  int unitLevel = 0;
  int donateCount = 0;  // The player's donations to this call, this one included.
  int space = 0;        // Housing space of one such unit.
};

// The donation as the chat's store applies it, in the form that other players' donations arrive in.
chatData ownDonationMessage(const OwnDonation& donation);

}  // namespace stockade
