// Founding, changing, joining and leaving a clan, invitations, and handing over the lead.
#include <algorithm>
#include <utility>

#include "config/text.h"
#include "foundation/diagnostics/script_error.h"
#include "session/analytics.h"
#include "session/chat/chat.h"
#include "session/clan/clan.h"
#include "session/friends/friends.h"
#include "session/listeners/any_listener.h"
#include "session/listeners/hud.h"
#include "session/listeners/progress.h"
#include "session/listeners/result_tips.h"
#include "session/listeners/tips.h"
#include "session/mail/inbox.h"
#include "session/net/dispatcher.h"
#include "session/net/handlers.h"
#include "session/player/player.h"
#include "session/ranking/rankings.h"
#include "session/village/home.h"

// These replies and pushes are applied whether or not the home screen stands (during a raid, a replay or a loading as
// well): the server tells each change once, so one dropped for want of a screen would leave the player in a clan that
// has kicked or lost them, with no mail of the kick, until the next login.
namespace stockade::gamesvr {
namespace {

using global::g_mainPlayer;
using Chat = Listeners<ChatListener>;
using Clan = Listeners<ClanListener>;

constexpr ResultTip kCreateResults[] = {
    {FLAG_CREATE_CLAN_SUCC, "successCreateClan"},
    {FLAG_CREATE_CLAN_FAIL_NAME_INVALID, "invalidClanName"},
    {FLAG_CREATE_CLAN_FAIL_NAME_EXIST, "clanNameIsExist"},
    {FLAG_CREATE_CLAN_FAIL_GOLD_NOT_ENOUGHE, "goldIsNotEnough"},
    {FLAG_CREATE_CLAN_FAIL_HAVED_CLAN, "alreadlyHasClan"},
    {FLAG_CREATE_CLAN_FAIL_SYS_ERROR, "systemError"},
    {FLAG_CREATE_CLAN_FAIL_ICON_INVALID, "invalidClanIcon"},
    {FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID, "invalidClanDescription"},
    {FLAG_CREATE_CLAN_FAIL_JOINTYPE_INVALID, "invalidClanType"},
    {FLAG_CREATE_CLAN_FAIL_JOINCUP_INVALID, "invalidClanType"},
};

constexpr ResultTip kModifyResults[] = {
    {FLAG_MODIFY_CLAN_SUCC, "successModify"},
    {FLAG_MODIFY_CLAN_FAIL_NO_CLAN, "noClan"},
    {FLAG_MODIFY_CLAN_FAIL_SYS_ERROR, "systemError"},
    {FLAG_MODIFY_CLAN_FAIL_ICON_INVALID, "invalidClanIcon"},
    {FLAG_MODIFY_CLAN_FAIL_DESCRIBE_INVALID, "invalidClanDescription"},
    {FLAG_MODIFY_CLAN_FAIL_JOINTYPE_INVALID, "invalidClanType"},
    {FLAG_MODIFY_CLAN_FAIL_JOINCUP_INVALID, "invalidCupCount"},
};

constexpr ResultTip kLeaveRefusals[] = {{FLAG_LEAVE_CLAN_LEADER_CAN_NOT_LEAVE, "leaderLeaveClanFail"}};

constexpr ResultTip kInviteRefusals[] = {
    {FLAG_INVITE_JOIN_CLAN_NOT_EXIST, "roleIsNotExist"},
    {FLAG_INVITE_JOIN_CLAN_HAS_CLAN, "alreadlyHasClan"},
    {FLAG_INVITE_JOIN_CLAN_NOT_LEADER, "youAreNotLeader"},
    {FLAG_INVITE_JOIN_CLAN_FULL, "theClanFull"},
};

// An invitation or a plea lapses while its mail waits (the clan is gone, the pleader joined another), so an answer to
// it can find nobody: that is ordinary play, told as the invite tells it, not a broken reply that ends the session.
constexpr ResultTip kAgreeResults[] = {
    {FLAG_INVITE_JOIN_CLAN_AGREE_INVITE, "agreeInviteJoinClan"},
    {FLAG_INVITE_JOIN_CLAN_NOT_EXIST, "roleIsNotExist"},
    {FLAG_INVITE_JOIN_CLAN_AGREE_REQUIRE, "agreeRequireJoinClan"},
    {FLAG_INVITE_JOIN_CLAN_HAS_CLAN, "alreadlyHasClan"},
    {FLAG_INVITE_JOIN_CLAN_FULL, "theClanFull"},
};

constexpr ResultTip kTransferRefusals[] = {
    {FLAG_TRANSFER_CLAN_NOT_EXIST, "roleIsNotExist"},
    {FLAG_TRANSFER_CLAN_NOT_IN, "heIsNotInThisClan"},
    {FLAG_TRANSFER_CLAN_NOT_LEADER, "youAreNotLeader"},
};

// Returns whether it was open.
bool close(ClanScreen screen) { return anyListener(&ClanListener::closeClanScreen, screen); }

// The castle's bubble and its buttons follow the membership.
void showMembership(bool hasJoined) {
  Clan::notify(&ClanListener::checkClanObjSpace, hasJoined);
  Listeners<HudListener>::notify(&HudListener::updateObj);
}

void enterClan(int clanId) {
  g_mainPlayer.clanId_ = clanId;
  if (clanId != 0) getAllClanMemberState();
  progress::recordAction(ACHIEVEMENT_TYPE_JOIN_CLAN, 0, clanId);
  Chat::notify(&ChatListener::onJoinClan);
  showMembership(true);
}

// Out of a clan the record holds what a login gives a player with none (player.cpp): no name, no emblem and no lead.
// A join message names the new clan but not its emblem, so an emblem kept from the old clan would stand for the new
// one on the reminder of the clan's heroes that the join raises, and on the castle's card in a raid, until the new
// clan's own page is read; the plain emblem stands in meanwhile.
void quitClan() {
  g_mainPlayer.clanId_ = g_mainPlayer.clanIcon_ = 0;
  g_mainPlayer.clanName_.clear();
  g_mainPlayer.isLeader_ = false;
  global::leaveClanUpdateRankData();
  showMembership(false);
}

void onCreateClan(const CreateClanReply& reply) {
  const std::optional<ClanEdit> edit = std::exchange(global::tModifyCache, std::nullopt);
  close(ClanScreen::kJoin);
  showResultTip(reply.result, kCreateResults);
  if (reply.result != FLAG_CREATE_CLAN_SUCC) return;
  if (edit) {
    g_mainPlayer.clanName_ = edit->clanName.value_or("");
    g_mainPlayer.clanIcon_ = edit->settings.clanIcon;
  }
  g_mainPlayer.isLeader_ = true;
  g_mainPlayer.addGold(-kClanCreationGold);
  enterClan(reply.clanId);
}

// The kept lists show the change at once, rather than when they expire.
void updateMyClanIcon(const ClanSettings& settings) {
  const auto isOwn = [](const auto& row) { return row.clanId > 0 && row.clanId == g_mainPlayer.clanId_; };
  const auto setIcons = [&](auto& cache) {
    for (auto& row : cache.data) {
      if (isOwn(row)) row.clanIcon = settings.clanIcon;
    }
  };
  g_mainPlayer.clanIcon_ = settings.clanIcon;
  setIcons(global::clanListData);
  setIcons(global::playerFriendsData);
  setIcons(global::playerRankData);
  setIcons(global::clanRankData);
  for (ClanSummary& clan : global::clanListData.data) {
    if (isOwn(clan)) clan.joinType = settings.joinType;
  }
}

void onModifyClan(const ModifyClanReply& reply) {
  const std::optional<ClanEdit> edit = std::exchange(global::tModifyCache, std::nullopt);
  close(ClanScreen::kMyClan);
  if (reply.result == FLAG_MODIFY_CLAN_SUCC && edit) updateMyClanIcon(edit->settings);
  showResultTip(reply.result, kModifyResults);
}

void onLeaveClan(const LeaveClanReply& reply) {
  close(ClanScreen::kMyClan);
  global::stat_out_alliance(g_mainPlayer.playerLv_);
  if (reply.result != FLAG_LEAVE_CLAN_SUCC) return requireResultTip(reply.result, kLeaveRefusals, "the leave");
  quitClan();
  Chat::notify(&ChatListener::onLeaveClan);
}

void onClanKickOut(const ClanKickOutPush& push) {
  if (close(ClanScreen::kMyClan)) showColorTips(text("youKickOutTips"));
  inbox::addKickOut(push);
  quitClan();
  Chat::notify(&ChatListener::onLeaveClan);
}

void applyOwnChange(const ClanChange& change) {
  if (change.flag == CLAN_CHANGE_JOINED) {
    g_mainPlayer.clanName_ = change.clanName;
    enterClan(change.clanId);
    if (!close(ClanScreen::kJoin)) close(ClanScreen::kRankings);
    showColorTips(text("successJoinClan"));
    if (!hasCalledClanHero()) g_mainPlayer.onGamePrompt(PROMPT_GAME_CONTENT, 0, kCallClanHeroPrompt);
  } else if (change.flag == CLAN_CHANGE_LEFT) {
    quitClan();
    close(ClanScreen::kMyClan);
    showColorTips(text("successLeaveClan"));
  } else if (close(ClanScreen::kMyClan)) {
    // The membership itself ends with the notice of the kick.
    showColorTips(text("youKickOutTips"));
    inbox::countNewEntry();
  }
}

void applyChange(const ClanChange& change) {
  constexpr std::string_view kChatLines[] = {"joinClanContent", "leaveClanDescription", "kickOutDescription"};
  require(change.flag >= CLAN_CHANGE_JOINED && change.flag <= CLAN_CHANGE_KICKED, "unknown change {} in the clan",
          change.flag);
  if (change.playerId == g_mainPlayer.playerId_) {
    applyOwnChange(change);
  } else if (change.flag == CLAN_CHANGE_JOINED) {
    Clan::notify(&ClanListener::onMemberJoined,
                 ClanMember{change.playerId, change.playerName, change.playerLevel, change.playerCups});
  } else {
    Clan::notify(&ClanListener::onMemberLeft, change.playerId);
  }
  Chat::notify(&ChatListener::recvChatMsg, chatData{.channel = CLAN_CHAT,
                                                    .msgTime = change.msgTime,
                                                    .content = text(kChatLines[change.flag]),
                                                    .playerId = change.playerId,
                                                    .playerName = change.playerName,
                                                    .playerLevel = change.playerLevel,
                                                    .clanId = change.clanId,
                                                    .clanName = change.clanName,
                                                    .position = change.position,
                                                    .playerCups = change.playerCups});
}

// A join that the clan's rules refuse, or that only asks its leader, is answered with no change: the rules say why.
void explainUnansweredJoin(const ClanSettings& rules) {
  if (rules.joinType == CLAN_JOIN_CLOSED) {
    showColorTips(text("joinClanClosedTips"));
  } else if (g_mainPlayer.playerCups_ < rules.joinCup) {
    showColorTips(text("joinClanCupsTips", rules.joinCup));
  } else if (rules.joinType == CLAN_JOIN_INVITE) {
    showColorTips(text("joinClanAskedTips"));
  }
}

void onJoinClan(const ClanChangesPush& push) {
  // Elsewhere the record may describe another player, and coming home tells the membership anew.
  if (global::isOwnHome()) {
    const std::optional<ClanSettings> asked = std::exchange(global::askedJoin, std::nullopt);
    if (asked && push.changes.empty()) explainUnansweredJoin(*asked);
    std::ranges::for_each(push.changes, applyChange);
  }
  global::stat_join_alliance(g_mainPlayer.playerLv_);
}

void onClanInvite(const ClanInviteReply& reply) {
  if (reply.result != FLAG_INVITE_JOIN_CLAN_MSG) return requireResultTip(reply.result, kInviteRefusals, "the invite");
  for (const auto& [kind, sender, msgTime] : reply.messages) {
    if (kind == FLAG_INVITE_JOIN_CLAN_INVITE) {
      inbox::handleJoinClanInviteMsg(sender, msgTime);
    } else if (kind == FLAG_INVITE_JOIN_CLAN_REQUIRE) {
      Chat::notify(&ChatListener::recvChatMsg, chatData{.channel = CLAN_CHAT,
                                                        .msgType = kind,
                                                        .msgTime = msgTime,
                                                        .playerId = sender.playerId,
                                                        .playerName = sender.playerName,
                                                        .playerLevel = sender.playerLevel});
    } else {
      requireResultTip(kind, kInviteRefusals, "the invite");
    }
  }
}

void onClanAgreeInvite(const ClanAgreeInviteReply& reply) {
  requireResultTip(reply.result, kAgreeResults, "the agreement");
}

void onClanTransfer(const ClanTransferReply& reply) {
  if (reply.result != FLAG_TRANSFER_CLAN_SUCC) return requireResultTip(reply.result, kTransferRefusals, "the transfer");
  Chat::notify(&ChatListener::recvChatMsg, chatData{.channel = CLAN_CHAT,
                                                    .msgTime = reply.msgTime,
                                                    .content = text("newLeaderDeclaration"),
                                                    .playerId = reply.playerId,
                                                    .playerName = reply.playerName,
                                                    .playerLevel = reply.playerLevel,
                                                    .clanId = reply.clanId,
                                                    .clanName = reply.clanName,
                                                    .position = 1});
  const bool leadsNow = reply.playerId == g_mainPlayer.playerId_;
  const bool ledBefore = std::exchange(g_mainPlayer.isLeader_, leadsNow);
  const bool wasOpen = close(ClanScreen::kMyClan);
  if (ledBefore && !leadsNow) {
    showColorTips(text("successTransferLeader"));
  } else if (wasOpen) {
    showColorTips(leadsNow ? text("youAreNewLeader", reply.clanName) : text("transferToNewLeader", reply.playerName));
  }
}

}  // namespace

// The change is kept only once it goes out: a commit that the form refuses leaves a pending result to apply what was
// sent. The founder's clan name likewise waits for a successful result, so that a refused founding leaves no name of a
// clan that does not exist in the player record.
Packet packCreateClan(const std::string& name, const ClanSettings& settings) {
  global::tModifyCache = ClanEdit{name, settings};
  return encode(CreateClanRequest{name, settings});
}

Packet packModifyClan(const ClanSettings& settings) {
  global::tModifyCache = ClanEdit{std::nullopt, settings};
  return encode(ModifyClanRequest{settings});
}

Packet packJoinClan(int clanId, std::optional<ClanSettings> rules) {
  global::askedJoin = std::move(rules);
  return encode(JoinClanRequest{clanId});
}
Packet packLeaveClan() { return encode(LeaveClanRequest{}); }
Packet packClanKickOut(int playerId, const std::string& reason) { return encode(ClanKickOutRequest{playerId, reason}); }
Packet packClanInvite(int playerId) { return encode(ClanInviteRequest{playerId}); }
Packet packClanAgreeInvite(int kind, int id) { return encode(ClanAgreeInviteRequest{kind, id}); }
Packet packClanTransfer(int playerId) { return encode(ClanTransferRequest{playerId}); }

void addMembershipHandlers(HandlerTable& table) {
  table.on(onCreateClan);
  table.on(onModifyClan);
  table.on(onLeaveClan);
  table.on(onClanKickOut);
  table.on(onJoinClan);
  table.on(onClanInvite);
  table.on(onClanAgreeInvite);
  table.on(onClanTransfer);
}

}  // namespace stockade::gamesvr
