// The rows of the player rankings and of a clan's member list, and the records that they show. Any list of players
// (rankings, clans, chat, arena, notices) can build them; a list makes a row each time its cell comes into sight.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "engine/nodes.h"
#include "protocol/clan/clan_data.h"
#include "protocol/ranking/ranking_packets.h"
#include "session/ranking/rankings.h"

namespace stockade {

// What a record stands for; the rows of a list that follows the kind are drawn by it.
enum TopRowKind : int {
  LOCAL_TOP_PLAYERS = 1,  // No list makes these.
  GLOBAL_TOP_PLAYERS = 2,
  OTHER_CLAN_TOP_PLAYERS = 3,
  MY_CLAN_TOP_PLAYERS = 4,
};

// The layout family of a whole list.
enum TopListType : int { TOP_LIST_SWORD = 1, TOP_LIST_BY_KIND = 2, TOP_LIST_PILLAGE = 3 };

// A ranked player, the player's own trophy row, or a clan's member.
struct TopPlayerRecord {
  int type = GLOBAL_TOP_PLAYERS;
  std::optional<int> playerId;  // The own row of a player who is not ranked has none.
  std::string playerName;
  int playerLevel = 0;
  int clanId = 0;  // 0 without a clan.
  int clanIcon = 0;
  std::string clanName;
  int trends = 0;           // Places risen; below 0 for a fall.
  std::optional<int> rank;  // From 1; kUnranked for the own row of a player who is not ranked.
  int playerCups = 0;
  int swordNum = 0;  // Power, and how often the player was called up.
  int callNum = 0;
  int vipLevel = 0;  // Plus 100 for a trial.
  int robGold = 0;
  std::optional<int> leaderId;  // A member's clan leader; none for one who joined while the list is shown.
  int donateCount = 0;
  int receiveCount = 0;
};

// Row 0 of a member list.
struct ClanHeaderRecord {
  int type = OTHER_CLAN_TOP_PLAYERS;
  int clanId = 0;
  std::string clanName;
  int leaderId = 0;
  ClanSettings settings;  // Icon, description, join type and the trophies needed.
  int clanCups = 0;
  int members = 0;
};

// Row 0 of the power and plunder rankings: the player's own place there, 0 when not ranked.
struct RankBannerRecord {
  int rank = 0;
};

using TopRowRecord = std::variant<TopPlayerRecord, ClanHeaderRecord, RankBannerRecord>;

TopPlayerRecord rankedRecord(const RankedPlayer& row);
// `leaderId` is left out for a member who has just joined.
TopPlayerRecord memberRecord(const ClanMember& member, const ClanDetails& clan, TopRowKind kind,
                             bool knowsLeader = true);
ClanHeaderRecord headerRecord(const ClanDetails& clan, TopRowKind kind);

// The text of a clan's join type; empty for an unknown one.
std::string clanTypeText(int joinType);

// A clan's badge; a number outside the badges shows the first.
std::string clanIconFrame(int clanIcon);

// What a member list's header does beyond itself: the own-clan screen edits the clan.
struct TopRowHooks {
  std::function<void(const ClanHeaderRecord& header)> onClanEdit;
};

// One row, as wide as 95 % of its cell and anchored at its centre: put it at the cell's centre.
class ui_top_players_node_t final : public Node {
 public:
  // The row is left empty for a list type or a kind that it does not know.
  ui_top_players_node_t(TopRowRecord record, int index, Size cell, int rankType, TopRowHooks hooks = {});

  const TopRowRecord& data() const { return data_; }
  int index() const { return index_; }
  // Null on rows that show no player's name.
  Label* ccLabelPlayerName_ = nullptr;
  // Beside the name of another player; the lists open the player's pop-up there. Null on any other row.
  Node* ccSprVisit_ = nullptr;

 private:
  void createNodeByType(const TopPlayerRecord& record);
  void globalTopPlayers(const TopPlayerRecord& record);
  void localTopPlayers(const TopPlayerRecord& record);
  void clanMember(const TopPlayerRecord& record, bool isMyClan);
  void createSwordRank(const TopRowRecord& record);
  void createTopPillageNode(const TopRowRecord& record);
  void addClanBanner(const ClanHeaderRecord& header);

  // The podium's background and figure for the top three, the plain background and the number for the rest.
  void createPodiumPlace(const TopPlayerRecord& record);
  void createBackground(bool topThree);
  // The place and a dot, on its plate for the places 1 to 3.
  void createIndexLabel(const TopPlayerRecord& record);
  void createLevel(const TopPlayerRecord& record, double x, bool separator);
  void createPlayerName(const TopPlayerRecord& record, double x);
  void createClanNameAndIcon(const TopPlayerRecord& record, double x);
  void createDonateCount(std::string_view caption, int count, double x);
  void createVipSprite(int vipLevel, double x);
  void addResCount(int gold, double x);

  TopRowRecord data_;
  int index_;
  TopRowHooks hooks_;
};

namespace top_row {

// The parts that the player rows share with the clan rows. Each draws into the row at a place along its width.
void createTrends(Node& row, int trends, double x, bool separator);
void addCupsCount(Node& row, bool plate, int cups, double x, bool separator);
void addSwordInfo(Node& row, bool plate, int power, double x, bool separator);
void createTopThreeSprite(Node& row, int place, double x);
// The player's or the clan's own place, across the whole row. `rank` kUnranked waits for the ranking.
enum class OwnFigure { kPower = 1, kTrophies = 2 };
void addMySelfRanking(Node& row, int rank, int trends, int figure, OwnFigure kind);

// The badge number of a VIP level, or none: trials count as their level, and badges run from 1 to 6.
std::optional<int> vipBadge(int vipLevel);

}  // namespace top_row

// The rank number's plate for places 1 to 3.
inline constexpr int kTopPlaces = 3;
// Every clan has room for so many members.
inline constexpr int kClanCapacity = 20;

}  // namespace stockade
