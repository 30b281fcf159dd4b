// The features of the server. Each adds the routes of its requests, and may push its state to a client that enters.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "protocol/account/role_info.h"
#include "protocol/stars/player_star.h"
#include "server/game/routes.h"
#include "server/player/privileges_day.h"

namespace stockade::server {

void addAccountRoutes(Routes& routes);
void addLoginRoutes(Routes& routes);
void addProfileRoutes(Routes& routes);
void addBuildingRoutes(Routes& routes);
void addTrainingRoutes(Routes& routes);
void addShopRoutes(Routes& routes);
void addBagRoutes(Routes& routes);
void addHeroRoutes(Routes& routes);
// The goddess's communions, which addHeroRoutes adds.
void addWishRoutes(Routes& routes);
void addRepairRoutes(Routes& routes);
void addCampaignRoutes(Routes& routes);
void addOpponentRoutes(Routes& routes);
void addBattleReportRoutes(Routes& routes);
void addFriendRoutes(Routes& routes);
void addMailRoutes(Routes& routes);
void addClanRoutes(Routes& routes);
void addRankingRoutes(Routes& routes);
void addOtherPlayerRoutes(Routes& routes);
void addArenaRoutes(Routes& routes);
void addChatRoutes(Routes& routes);
void addStarRoutes(Routes& routes);
void addDonationRoutes(Routes& routes);
void addFriendHelpRoutes(Routes& routes);
void addAchievementRoutes(Routes& routes);
void addTargetRoutes(Routes& routes);
void addTutorialRoutes(Routes& routes);
void addMineRoutes(Routes& routes);
void addActivityRoutes(Routes& routes);
void addFireworksRoutes(Routes& routes);
void addVipRoutes(Routes& routes);
void addSealRoutes(Routes& routes);
void addDailyTaskRoutes(Routes& routes);
void addNoticeRoutes(Routes& routes);

inline constexpr std::array kFeatures{
    addAccountRoutes,  addLoginRoutes,        addProfileRoutes, addBuildingRoutes, addTrainingRoutes,
    addShopRoutes,     addBagRoutes,          addHeroRoutes,    addRepairRoutes,   addCampaignRoutes,
    addOpponentRoutes, addBattleReportRoutes, addFriendRoutes,  addMailRoutes,     addClanRoutes,
    addRankingRoutes,  addOtherPlayerRoutes,  addChatRoutes,    addArenaRoutes,    addStarRoutes,
    addDonationRoutes, addAchievementRoutes,  addTargetRoutes,  addMineRoutes,     addFriendHelpRoutes,
    addActivityRoutes, addFireworksRoutes,    addVipRoutes,     addSealRoutes,     addDailyTaskRoutes,
    addNoticeRoutes,   addTutorialRoutes,
};

// Those of every feature.
const Routes& allRoutes();

// Runs the news across the screens of everybody online, each in the words of its own edition. Only a raid that took all
// three stars is told.
void announceRaid(Exchange& exchange, const std::string& attacker, const std::string& defender, int stars);
void announceClan(Exchange& exchange, const std::string& clan, const std::string& leader);

void pushProfile(Exchange& exchange);
// The saved tutorial record, once the client knows the level.
void pushTutorial(Exchange& exchange);
void pushRepairs(Exchange& exchange);
void pushOffers(Exchange& exchange);
void pushShieldCoolDowns(Exchange& exchange);
void pushStamina(Exchange& exchange);
void pushDefenceLog(Exchange& exchange);
// The battle that the request's log is to be fought against, when it brings the log of a result that waits for it.
std::optional<RefightWork> refightWorkOf(Exchange& exchange, const Packet& request);
// Where the player's battle stands for a log of that id, told before the log is read: a check is fought only for a
// battle whose result waits for it, and its work then lacks the log.
LogStanding logStandingOf(Exchange& exchange, PacketId id);
void pushAttackLog(Exchange& exchange);
void pushMails(Exchange& exchange);
// The counters of the achievements and the records of the targets, with what has been claimed.
void pushAchievements(Exchange& exchange);
void pushTargets(Exchange& exchange);
// What a clan kept for the player while away: kicks and invitations.
void pushClanNews(Exchange& exchange);
// The player's places among last week's winners, and whether their rewards are taken.
void pushRankRewards(Exchange& exchange);
// In the trophy ranking, from 1; 0 for a player outside it.
int trophyPlaceOf(Exchange& exchange, int playerId);
// The ids of the power ranking, the mightiest first. The power activity's places go by it too, so that the two agree.
std::vector<int> powerOrder(Exchange& exchange);
// The player's place in that order, from 1, without ordering everybody; one past the last for a player outside it.
int powerPlaceOf(Exchange& exchange, int playerId);

// The role as others see it, with the player's clan.
RoleInfo withClan(Exchange& exchange, RoleInfo role, int playerId);
void pushChatHistory(Exchange& exchange);
// The free divinations of lucky stars left today.
void pushFreeDivines(Exchange& exchange);
// As others see them.
std::vector<playerStar> wornStars(const Player& player);
void pushTroopCalls(Exchange& exchange);
// What friends did in the village while the player was away.
void pushHelpNotes(Exchange& exchange);
// The friend list, after the home village whose data empty the client's friends: without it every player's pop-up
// would offer to add a friend until the friend screen had asked for the list.
void pushFriendList(Exchange& exchange);
// Whether the player may help that friend now: a mutual friend, away, not helped enough today.
bool mayHelp(Exchange& exchange, int friendId);

// The activities' state that the client is told at each entry: top-up tiers, builders' gifts, the power ranking and
// whether the fireworks are on.
void pushActivities(Exchange& exchange);
void pushFireworksState(Exchange& exchange);
// A top-up of so many hundredths counts towards the top-up tiers, and the tiers that it reaches are pushed.
void noteTopUp(Exchange& exchange, int hundredths);
// Counts a raid won towards the victories' activity of the window open now.
void noteVictory(Exchange& exchange);

// As a store's payment would: the total, a level reached with its gifts, and the activities' tiers and first top-up.
void topUp(Exchange& exchange, int hundredths);
// The VIP record with the level in force, for a change that the client did not ask about.
void sendVipData(Exchange& exchange);
// The seals' times, and the day's uses of those that have an allowance.
void pushSeals(Exchange& exchange);

// The day's counts of the daily tasks (`countTask` in `player/privileges_day.h`), on entering.
void pushDailyTasks(Exchange& exchange);
// The player's privileges, with the counts of a new local day begun afresh.
Privileges& todaysPrivileges(Exchange& exchange);

// An arena challenge ends with the ladder and its log, not with loot and trophies.
void settleArenaChallenge(Exchange& exchange, const Raid& raid);
void keepArenaReplay(Exchange& exchange, const Raid& raid);
// The server's clock, and whether the player was challenged while away.
void pushArenaNews(Exchange& exchange);
// The examiner is beaten: the player takes the ladder's last place.
void joinArena(Exchange& exchange, Player& player);
// The unspent points of one who has held the rank as long as the made-up chiefs of the ladder have held theirs.
int madeUpArenaPoints(int rank);

}  // namespace stockade::server
