// The inbox: system mails, which the server keeps; clan invitations, which this device keeps; and notices of being
// kicked out of a clan, which last until the next login.
#pragma once

#include <string>
#include <vector>

#include "protocol/clan/clan_packets.h"
#include "protocol/mail/mail_packets.h"
#include "session/state.h"

namespace stockade {

enum MailAttachments : int { MAIL_NOTHING = 0, MAIL_RESOURCES = 1, MAIL_GOODS = 2, MAIL_RESOURCES_AND_GOODS = 3 };

// Of the mail's fields, the clan entries use only `msgTime`.
struct inBoxData : SysMail {
  int msgType = S2C_SEND_SYS_MAIL;  // Or S2C_CLAN_KICK_OUT, or FLAG_INVITE_JOIN_CLAN_INVITE.
  ClanSender sender;
  std::string reason;  // Of a kick.

  MailAttachments rewardSubType() const;
};

// The HUD, for its mail badge, and the inbox screen.
class InboxListener {
 public:
  virtual ~InboxListener() = default;
  // The player record's newSysMailCount_ has risen.
  virtual void updateNewSysMailCountLabel() {}
  // The mail at this index of global::inBox has been claimed.
  virtual void addGotRewardLabel(int /*index*/) {}
};

namespace global {

inline auto& inBox = perAccount<std::vector<inBoxData>>();  // In order of arrival.

}  // namespace global

namespace inbox {

void countNewEntry();
// An entry has been looked at: one fewer on the badge, never below 0.
void countSeenEntry();
void addKickOut(const ClanKickOutPush& kick);

// Admits it unless that clan has invited already, counts it as new, and stores it.
void handleJoinClanInviteMsg(const ClanSender& sender, int msgTime);
// Admits the stored invitations; the own home scene calls it as it opens.
void loadInvitations();
// Stores the invitations that the inbox holds now.
void writeToDB();
// The answer to a claim of the reward mail of that time.
void setInboxHandlerResult(int result, int msgTime);

}  // namespace inbox

namespace gamesvr {

Packet packGetMailReward(int msgTime);

}  // namespace gamesvr
}  // namespace stockade
