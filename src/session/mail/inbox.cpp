#include "session/mail/inbox.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"
#include "session/player/rewards.h"
#include "session/stored_records.h"

namespace stockade {
namespace {

using global::inBox;

constexpr std::string_view kInvitationsKey = "invitedJoinClan";

constexpr auto kInvitationFields = [](auto& entry, auto field) {
  field("msgType", entry.msgType);
  field("msgTime", entry.msgTime);
  field("playerId", entry.sender.playerId);
  field("playerName", entry.sender.playerName);
  field("playerLevel", entry.sender.playerLevel);
  field("clanId", entry.sender.clanId);
  field("clanName", entry.sender.clanName);
  field("clanIcon", entry.sender.clanIcon);
};

constexpr ResultTip kClaimResults[] = {
    {FLAG_GET_MAIL_REWARD_SUCC, "get_success"},
    {FLAG_GET_MAIL_REWARD_FAIL, "get_failure"},
    {FLAG_GET_MAIL_REWARD_BUILDING_RESOUCE_FULL, "flag_s2c_get_vip_reward_storage_space_limit"},
};

bool isInvitation(const inBoxData& entry) { return entry.msgType == FLAG_INVITE_JOIN_CLAN_INVITE; }

inBoxData clanEntry(int msgType, const ClanSender& sender, int msgTime) {
  return {{.msgTime = msgTime, .isNew = 0}, msgType, sender};
}

// One invitation a clan. One that names no clan counts as a second too: the stored invitations are admitted again at
// each home entry, and one that was never refused would be added once more each time.
bool insertJoinClanInviteMsg(const ClanSender& sender, int msgTime) {
  const auto isOfThatClan = [&](const inBoxData& entry) {
    return isInvitation(entry) && entry.sender.clanId == sender.clanId;
  };
  if (std::ranges::any_of(inBox, isOfThatClan)) return false;
  inBox.push_back(clanEntry(FLAG_INVITE_JOIN_CLAN_INVITE, sender, msgTime));
  return true;
}

// Returns whether every stored invitation was new to the inbox.
bool admitStoredInvitations() {
  bool allAdmitted = true;
  for (const inBoxData& entry : loadRecords<inBoxData>(kInvitationsKey, kInvitationFields)) {
    allAdmitted &= insertJoinClanInviteMsg(entry.sender, entry.msgTime);
  }
  return allAdmitted;
}

void addMail(const SysMail& mail) {
  inBoxData& entry = inBox.emplace_back(inBoxData{mail});
  if (entry.rewardSubType() == MAIL_NOTHING) entry.mailType = MAIL_TYPE_NOTICE;
}

void onSendSysMail(const SysMailPush& push) { std::ranges::for_each(push.mails, addMail); }

void onSendAddSysMail(const NewSysMailPush& push) {
  for (const SysMail& mail : push.mails) {
    addMail(mail);
    inbox::countNewEntry();
  }
}

void claimMail(int msgTime) {
  const auto isThatMail = [msgTime](const inBoxData& entry) {
    return entry.msgTime == msgTime && entry.mailType == MAIL_TYPE_REWARD;
  };
  require(std::ranges::count_if(inBox, isThatMail) <= 1, "index is not Unique");
  const auto found = std::ranges::find_if(inBox, isThatMail);
  // A success told again pays nothing more: the server granted the goods once, and paying each telling would give
  // the player twice what the mail holds.
  if (found == inBox.end() || found->got_reward == 1) return;
  // A full bag takes the goods all the same, overfilled as rewards may overfill it. It cannot take only goods that the
  // goods table lacks, which have no name to tell and no stack size to be kept by, or a count past any bag: such a
  // reply is false, and like every false reply it changes nothing, the mark included.
  require(global::g_mainPlayer.canTake(found->goods_list), "the bag cannot take the goods of mail {}", msgTime);
  found->got_reward = 1;
  const SysMail mail = *found;  // A listener may change the inbox.
  Listeners<InboxListener>::notify(&InboxListener::addGotRewardLabel, static_cast<int>(found - inBox.begin()));
  grantReward(mail.goods_list);
  // The server has paid it all: a full storage loses only what does not fit, where all or nothing would leave the
  // record without what the server has booked.
  grantRewardsCapped(mail.reward_list);
}

void onGetMailReward(const MailRewardReply& reply) { inbox::setInboxHandlerResult(reply.result, reply.msgTime); }

}  // namespace

MailAttachments inBoxData::rewardSubType() const {
  if (goods_list.empty()) return reward_list.empty() ? MAIL_NOTHING : MAIL_RESOURCES;
  return reward_list.empty() ? MAIL_GOODS : MAIL_RESOURCES_AND_GOODS;
}

namespace inbox {

void countNewEntry() {
  ++global::g_mainPlayer.newSysMailCount_;
  Listeners<InboxListener>::notify(&InboxListener::updateNewSysMailCountLabel);
}

void countSeenEntry() {
  int& count = global::g_mainPlayer.newSysMailCount_;
  if (count <= 0) return;
  --count;
  Listeners<InboxListener>::notify(&InboxListener::updateNewSysMailCountLabel);
}

void addKickOut(const ClanKickOutPush& kick) {
  inBox.emplace_back(clanEntry(S2C_CLAN_KICK_OUT, kick.sender, kick.msgTime)).reason = kick.reason;
}

void handleJoinClanInviteMsg(const ClanSender& sender, int msgTime) {
  // Invitations come at login too, before the home scene has loaded those that writing would replace.
  admitStoredInvitations();
  if (!insertJoinClanInviteMsg(sender, msgTime)) return;
  countNewEntry();
  writeToDB();
}

void loadInvitations() {
  if (!admitStoredInvitations()) writeToDB();
}

void setInboxHandlerResult(int result, int msgTime) {
  showResultTip(result, kClaimResults);
  if (result == FLAG_GET_MAIL_REWARD_SUCC) {
    claimMail(msgTime);
  } else if (result == FLAG_GET_MAIL_REWARD_RESOURCE_SPACE_LIMIT) {
    showColorTips(text("get_failure") + text("activation_code_backpack_is_full"));
  }
}

void writeToDB() {
  std::vector<inBoxData> invitations;
  std::ranges::copy_if(inBox, std::back_inserter(invitations), isInvitation);
  storeRecords(kInvitationsKey, invitations, kInvitationFields);
}

}  // namespace inbox

namespace gamesvr {

Packet packGetMailReward(int msgTime) { return encode(MailRewardRequest{msgTime}); }

void addMailHandlers(HandlerTable& table) {
  table.on(onSendSysMail);
  table.on(onSendAddSysMail);
  table.on(onGetMailReward);
}

}  // namespace gamesvr
}  // namespace stockade
