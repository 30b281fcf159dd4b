/*
 * Builds single rows of the ranking lists, clan headers and the banner of the week on the test
 * stage, then checks which texts and pictures they show and what their buttons do. Most tests go
 * through one helper that clears the scene first, so that a picture found belongs to the row just
 * built. What a row shows depends on its record, its index, the kind of ranking and the global
 * player, whose id and clan tests change to switch between own and foreign rows.
 */
#include <gmock/gmock.h>

#include "config/tables/buildings.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/rows/rank_banner.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// Differs from the id 20 that ranked() gives by default, so its rows belong to someone else unless
// a test asks otherwise.
constexpr int kOwnId = 7;
constexpr Size kCell{900, 85};
constexpr Size kHeaderCell{900, 200};

class TopRows : public testing::Test, protected TestStage {
 protected:
  TopRows() { g_mainPlayer.playerId_ = kOwnId; }

  // The row from the call before is removed, so a reference returned earlier must not be used
  // after the next put().
  ui_top_players_node_t& put(TopRowRecord record, int index, int rankType, Size cell = kCell) {
    scene().removeChildren();
    return scene().add(make<ui_top_players_node_t>(std::move(record), index, cell, rankType), Point{512, 384});
  }

  static TopPlayerRecord ranked(int rank, int playerId = 20) {
    return {.playerId = playerId, .playerName = "Bo", .playerLevel = 9, .rank = rank, .playerCups = 1234};
  }
};

TEST_F(TopRows, TheOwnTrophyRowOfAnUnrankedPlayerOnlyWaits) {
  // Row 1 of this list is the player's own. Without a rank it shows the request to wait in place
  // of the number, and neither the cup nor the 77 trophies.
  put(TopPlayerRecord{.rank = kUnranked, .playerCups = 77}, 1, TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows(text("ui_top_clans_node_t_ranking") + ":" + text("please_wait")));
  EXPECT_FALSE(shows("home_icon_2/cup.png"));
  EXPECT_FALSE(shows("77"));

  // The rank of 5 comes from the record and not from the row's index of 1, and the trend of -2
  // becomes the word for falling with a plain 2.
  put(TopPlayerRecord{.playerId = kOwnId, .trends = -2, .rank = 5, .playerCups = 77}, 1, TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows(text("ui_top_clans_node_t_ranking") + ":5"));
  EXPECT_TRUE(shows(text("ui_top_clans_node_t_rankingDown") + "2"));
  EXPECT_TRUE(shows("77"));
}

TEST_F(TopRows, TrendsShowTheirArrowAndThePlacesWithoutASign) {
  // A trend of 0 has an arrow of its own and no number, hence the null pointer.
  const struct {
    int trends;
    const char* arrow;
    const char* number;
  } cases[] = {{0, "top/equal.png", nullptr}, {-3, "page_dot/down.png", "3"}, {4, "page_dot/up.png", "4"}};
  for (const auto& [trends, arrow, number] : cases) {
    TopPlayerRecord record = ranked(8);
    record.trends = trends;
    put(record, 8, TOP_LIST_SWORD);
    EXPECT_TRUE(shows(arrow)) << trends;
    if (number) {
      EXPECT_TRUE(shows(number)) << trends;
    }
    // Looked for in every round, though only the trend of -3 could bring it up.
    EXPECT_FALSE(shows("-3"));
  }
}

TEST_F(TopRows, ThePodiumHasBadgesExceptInThePlunderRanking) {
  // Badge and number exclude each other, while the podium's ground follows the place alone: first
  // in the plunder ranking has the ground but keeps its number.
  const struct {
    int rankType;
    int place;
    bool badge;
    bool number;
    bool podiumGround;
  } cases[] = {{TOP_LIST_SWORD, 2, true, false, true},
               {TOP_LIST_BY_KIND, 3, true, false, true},
               {TOP_LIST_PILLAGE, 1, false, true, true},
               {TOP_LIST_PILLAGE, 4, false, true, false},
               {TOP_LIST_SWORD, 4, false, true, false}};
  for (const auto& [rankType, place, badge, number, podiumGround] : cases) {
    // The places start at row 2, one below the player's own row, so the index is the place plus
    // one.
    put(ranked(place), place + 1, rankType);
    const std::string where = std::to_string(rankType) + "/" + std::to_string(place);
    // Comparing with the flag checks both ways: a badge must be there when expected and missing
    // when not.
    EXPECT_EQ(shows(formatText("top/no_%d.png", place)), badge) << where;
    EXPECT_EQ(shows(std::to_string(place) + "."), number) << where;
    EXPECT_EQ(shows("top/top_three_bg1.png"), podiumGround) << where;
  }
  put(ranked(1), 2, TOP_LIST_PILLAGE);
  EXPECT_TRUE(shows("top/top3_icon_bg1.png"));
}

// No list of ours makes local rows, but a record of that kind still builds its row: row 0 is bare ground, and the
// places 1 to 3 stand as the others do, with their number on its plate.
TEST_F(TopRows, ALocalRankingRowIsAnOrdinaryRowWithThePodiumsNumbersOnTheirPlates) {
  TopPlayerRecord record = ranked(2);
  record.type = LOCAL_TOP_PLAYERS;
  record.clanId = 4;
  record.clanIcon = 3;
  record.clanName = "Oaks";
  // The record is complete, so it is the index of 0 that leaves the row bare, without even the
  // name.
  put(record, 0, TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows("top/behind_three_bg.png"));
  EXPECT_FALSE(shows("Bo"));

  // One place on the podium and one below it: only place 2 gets a plate, but both show their
  // number and neither gets the podium's ground or badge.
  for (const int place : {2, 4}) {
    record.rank = place;
    put(record, place, TOP_LIST_BY_KIND);
    const std::string plate = formatText("top/top3_icon_bg%d.png", place);
    EXPECT_EQ(shows(plate), place == 2) << place;
    EXPECT_TRUE(shows(std::to_string(place) + ".")) << place;
    EXPECT_FALSE(shows("top/top_three_bg1.png")) << place;
    EXPECT_FALSE(shows(formatText("top/no_%d.png", place))) << place;
    // These come from the record: level 9, clan badge 3, and 1234 trophies written with the mark
    // between groups.
    for (const std::string_view part : {"top/equal.png", "home_icon_2/level.png", "9", "Bo", "clanIcon/clanIcon3.png",
                                        "Oaks", "friends/cup_ground.png", "1,234"}) {
      EXPECT_TRUE(shows(part)) << place << " " << part;
    }
  }
}

TEST_F(TopRows, OnlyOtherPlayersInAClanShowTheirClanAndAVisitIcon) {
  TopPlayerRecord record = ranked(9);
  record.clanId = 4;
  record.clanIcon = 12;  // Out of range: the first badge stands in.
  record.clanName = "Oaks";
  // The reference holds only until the next put(), so the visit icon is checked before the own row
  // is built.
  const auto& other = put(record, 9, TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows("clanIcon/clanIcon1.png"));
  EXPECT_TRUE(shows("Oaks"));
  EXPECT_TRUE(other.ccSprVisit_);

  // The player's own id leaves the row without a visit icon, both on screen and as a member.
  const auto& own = put(ranked(9, kOwnId), 9, TOP_LIST_BY_KIND);
  EXPECT_FALSE(shows("chat/tips_icon.png"));
  EXPECT_FALSE(own.ccSprVisit_);
  EXPECT_FALSE(shows("Oaks"));
}

TEST_F(TopRows, MembersShowTheirPositionOnlyWhenTheLeaderIsKnown) {
  // Only player 30 leads. Player 31 is not in the list of members and still counts as one, since
  // the title comes from comparing ids with the leader's.
  const ClanDetails clan{.clanId = 4, .clanName = "Oaks", .leaderId = 30, .members = {{.playerId = 30}}};
  put(memberRecord({.playerId = 30, .playerName = "Lea", .donateCount = 255}, clan, MY_CLAN_TOP_PLAYERS), 1,
      TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows(text("chat_msg_node_t_clanLeader")));
  EXPECT_TRUE(shows("255"));
  EXPECT_TRUE(shows("top/top_three_bg1.png"));
  EXPECT_TRUE(shows("top/top3_icon_bg1.png"));

  put(memberRecord({.playerId = 31, .playerName = "Mo"}, clan, OTHER_CLAN_TOP_PLAYERS), 2, TOP_LIST_BY_KIND);
  EXPECT_TRUE(shows(text("ui_friend_node_t_clanMember")));
  EXPECT_FALSE(shows("top/top_three_bg1.png"));

  // The last argument says that the leader is not known, so the row must claim neither title.
  put(memberRecord({.playerId = 32, .playerName = "Newcomer"}, clan, MY_CLAN_TOP_PLAYERS, false), 9, TOP_LIST_BY_KIND);
  EXPECT_FALSE(shows(text("ui_friend_node_t_clanMember")));
  EXPECT_FALSE(shows(text("chat_msg_node_t_clanLeader")));
}

TEST_F(TopRows, VipBadgesCountTrialsAsTheirLevelUpToSix) {
  // Trials are numbered from 100, so 103 counts as level 3 and 101 as level 1. Level 9 is held at
  // the highest badge, 6, and zero or less gives none.
  const std::pair<int, std::optional<int>> cases[] = {{0, {}}, {-4, {}}, {1, 1}, {103, 3}, {9, 6}, {101, 1}};
  for (const auto& [level, badge] : cases) EXPECT_EQ(top_row::vipBadge(level), badge) << level;
  TopPlayerRecord record = ranked(5);
  record.vipLevel = 103;
  record.robGold = 123'456;
  // The plunder list shows the trial's badge under its plain level, and the words for stolen gold.
  put(record, 5, TOP_LIST_PILLAGE);
  EXPECT_TRUE(shows("home_icon_2/VIP-badge-3.png"));
  EXPECT_TRUE(shows(text("rob_gold")));
}

TEST_F(TopRows, AHeaderOffersWhatThePlayerMayDoWithTheClan) {
  ClanHeaderRecord header{.type = OTHER_CLAN_TOP_PLAYERS, .clanName = "Oaks", .leaderId = 30, .members = 3};
  // The join button is still expected in the first case below: a closed clan only changes the
  // words about its type.
  header.settings.joinType = CLAN_JOIN_CLOSED;
  // Joining needs another clan's header, a player without a clan and at least one member in the
  // clan. Leaving needs the own clan's header. Editing is never offered here, because the player's
  // id is 7 and the leader's is 30.
  const struct {
    int type;
    int ownClan;
    int members;
    bool join;
    bool leave;
    bool edit;
  } cases[] = {{OTHER_CLAN_TOP_PLAYERS, 0, 3, true, false, false},
               {OTHER_CLAN_TOP_PLAYERS, 5, 3, false, false, false},
               {OTHER_CLAN_TOP_PLAYERS, 0, 0, false, false, false},
               {MY_CLAN_TOP_PLAYERS, 5, 3, false, true, false}};
  for (const auto& [type, ownClan, members, join, leave, edit] : cases) {
    header.type = type;
    header.members = members;
    g_mainPlayer.clanId_ = ownClan;
    put(header, 0, TOP_LIST_BY_KIND, kHeaderCell);
    EXPECT_EQ(shows(text("ui_join_clan_t_join")), join);
    EXPECT_EQ(shows(text("ui_top_clans_node_t_leave")), leave);
    EXPECT_EQ(shows(text("ui_top_clans_node_t_editClan")), edit);
    EXPECT_TRUE(shows(text("ui_new_clan_t_type_close")));
    EXPECT_TRUE(shows(formatText("%d/%d", members, kClanCapacity)));
  }

  // The player becomes the leader. The header and the player's clan are still those of the loop's
  // last case, the own clan with three members, so the order of the cases matters here.
  g_mainPlayer.playerId_ = 30;
  std::optional<std::string> edited;
  scene().removeChildren();
  // Built by hand because put() passes no hooks.
  scene().add(make<ui_top_players_node_t>(
                  header, 0, kHeaderCell, TOP_LIST_BY_KIND,
                  TopRowHooks{.onClanEdit = [&](const ClanHeaderRecord& clan) { edited = clan.clanName; }}),
              Point{512, 384});
  EXPECT_TRUE(shows(text("ui_top_clans_node_t_leave")));
  tap(text("ui_top_clans_node_t_editClan"));
  EXPECT_EQ(edited, "Oaks");
}

TEST_F(TopRows, AClanNoticeShowsEachLineWithoutTheBlanksAtItsEnds) {
  ClanHeaderRecord header{.type = OTHER_CLAN_TOP_PLAYERS, .clanName = "Oaks", .leaderId = 30, .members = 3};
  // Blanks go from both ends of every line, with tabs and carriage returns among them. In the
  // third text the line holding only a carriage return becomes empty and stays as a gap, while the
  // line break at the end of the first text is dropped.
  const struct {
    std::string_view typed;
    std::string_view shown;
  } cases[] = {{" We raid at dusk.\nAll welcome. \n", "We raid at dusk.\nAll welcome."},
               {" We raid at dusk.\n  All welcome.\t", "We raid at dusk.\nAll welcome."},
               {"We raid at dusk. \r\n\r\n All welcome.", "We raid at dusk.\n\nAll welcome."}};
  for (const auto& [typed, shown] : cases) {
    header.settings.description = std::string(typed);
    put(header, 0, TOP_LIST_BY_KIND, kHeaderCell);
    EXPECT_TRUE(shows(std::string(shown))) << typed;
  }
}

TEST_F(TopRows, TheLeaveQuestionOpensInsideTheScreenThatHoldsTheHeader) {
  // A real screen is needed here, as the question has to find the one that holds the header; the
  // bare scene of put() has none.
  struct ClanScreen : ui_layer_base_t {
    ClanScreen() { centerAs({983, 737}); }
  };
  g_mainPlayer.clanId_ = 5;
  const ClanHeaderRecord header{.type = MY_CLAN_TOP_PLAYERS, .clanId = 5, .members = 3};
  scene().removeChildren();
  auto& screen = scene().add(make<ClanScreen>());
  screen.add(make<ui_top_players_node_t>(header, 0, kHeaderCell, TOP_LIST_BY_KIND), screen.size().center());
  tap(text("ui_top_clans_node_t_leave"));
  // An ASSERT, since the lines below go through this pointer.
  ASSERT_TRUE(ui_okCancelLayer_t::g_layer);
  EXPECT_TRUE(ui_okCancelLayer_t::g_layer->isInside(screen));
  // The question is a child of the screen, so its position is measured within the screen and not
  // on the board.
  EXPECT_EQ(ui_okCancelLayer_t::g_layer->position(), screen.size().center());
  EXPECT_TRUE(shows(text("ui_top_players_node_t_leaveClanCommit")));

  screen.close();  // The question goes with its screen.
  EXPECT_FALSE(ui_okCancelLayer_t::g_layer);
}

TEST_F(TopRows, JoiningFromARuinedCastleOnlyTellsWhy) {
  // The player's only building is a clan castle of level 0, the ruin.
  global::homeData.buildingsData = {
      std::make_shared<objData>(objData{.id = 1, .buildingId = config::getBuildingConfigID(ALLIANCE_CASTLE_TYPE, 0)})};
  g_mainPlayer.clanId_ = 0;
  // Starts at 0 while the clan's icon is 6, so this field tells whether the player has joined.
  g_mainPlayer.clanIcon_ = 0;
  ClanHeaderRecord header{.type = OTHER_CLAN_TOP_PLAYERS, .clanId = 3, .members = 2};
  header.settings.clanIcon = 6;
  put(header, 0, TOP_LIST_BY_KIND, kHeaderCell);
  tap(text("ui_join_clan_t_join"));
  // Gives the message time to appear before it is looked for.
  play(0.5);
  EXPECT_TRUE(shows(text("joinClanErrorTips")));
  EXPECT_EQ(g_mainPlayer.clanIcon_, 0);

  // The castle is repaired in place under the same header, so the second tap must read its level
  // afresh and not one kept from when the row was built.
  global::homeData.buildingsData[0]->buildingId = config::getBuildingConfigID(ALLIANCE_CASTLE_TYPE, 1);
  tap(text("ui_join_clan_t_join"));
  EXPECT_EQ(g_mainPlayer.clanIcon_, 6);
}

// The banner's count-down says "1 day" and "1 hour", not "1 days".
TEST_F(TopRows, TheWeeksCountDownNamesOneDayAndOneHourInTheSingular) {
  // Entries 1 and 2 are the words for several days and hours, 3 and 4 those for one. The cases
  // hold views into these strings, and at() throws if the list is too short.
  const std::vector<std::string>& words = textList("rank_ends_words");
  const struct {
    WeekLeft left;
    std::string_view days;
    std::string_view hours;
  } cases[] = {
      {{1, 1}, words.at(3), words.at(4)}, {{2, 0}, words.at(1), words.at(2)}, {{0, 5}, words.at(1), words.at(2)}};
  for (const auto& [left, days, hours] : cases) {
    scene().removeChildren();
    scene().add(rankBanner(kHeaderCell, {.frame = "top_logo/clan_banner1.png", .left = left}), Point{512, 384});
    EXPECT_TRUE(shows(days)) << left.days;
    EXPECT_TRUE(shows(hours)) << left.hours;
    // The other word for days must be missing, so a banner that showed both would fail.
    EXPECT_FALSE(shows(left.days == 1 ? words.at(1) : words.at(3))) << left.days;
  }
}

TEST_F(TopRows, TheBannerWritesTheOwnPlaceOrNoRankCloseUpAfterTheColon) {
  // A rank of 0 stands for no place and is written as words. Nothing comes between the colon and
  // what follows it.
  for (const auto& [rank, place] : {std::pair{2, std::string("2")}, {0, text("ui_notice_no_rank")}}) {
    scene().removeChildren();
    scene().add(rankBanner(kHeaderCell, {.frame = "top_logo/clan_banner4.png", .ownRank = rank}), Point{512, 384});
    EXPECT_TRUE(shows(text("ui_notice_my_rank") + ":" + place)) << rank;
  }
}

// A reward still to take sets the chest wobbling as every gift box wobbles; a taken one, or none, leaves it still.
TEST_F(TopRows, TheChestOfAWaitingRewardWobblesAsEveryGiftBox) {
  using namespace rank_rewards;
  // The two rankings count their states the opposite way: 1 is a reward still to take for the
  // sword ranking, 0 for the plunder ranking. A rank of 0 means no reward, whatever the state.
  const struct {
    RewardedRanking ranking;
    int rank;
    int state;
    bool wobbles;
  } cases[] = {{RANK_TYPE_SWORD, 2, 1, true},
               {RANK_TYPE_SWORD, 2, 0, false},
               {RANK_TYPE_SWORD, 0, 1, false},
               {RANK_TYPE_ROB, 2, 0, true},
               {RANK_TYPE_ROB, 2, 1, false}};
  for (const auto& [ranking, rank, state, wobbles] : cases) {
    (ranking == RANK_TYPE_SWORD ? g_swordRewardRank : g_robRewardRank) = rank;
    (ranking == RANK_TYPE_SWORD ? g_swordRewardState : g_robRewardState) = state;
    scene().removeChildren();
    scene().add(rankBanner(kHeaderCell, {.frame = "top_logo/clan_banner4.png", .rewards = ranking}), Point{512, 384});
    Node& shared = scene().add<Node>();
    // A bare node runs the gift boxes' animation from the same moment as the banner, and the chest
    // must turn in step with it.
    shared.run(ani_factory_t::createGiftBoxAni());
    const Node* chest = find("vip/vip_extreme_box.png");
    ASSERT_NE(chest, nullptr);
    // The steps add up, so the chest is checked at 0.05, 0.15, 0.35, 0.85 and 2.05 seconds. A
    // chest that should stand still is held against 0 instead.
    for (const double seconds : {0.05, 0.1, 0.2, 0.5, 1.2}) {
      play(seconds);
      EXPECT_NEAR(chest->rotation(), wobbles ? shared.rotation() : 0, 1e-6)
          << ranking << " " << state << " " << seconds;
    }
    // Each round sets the rank of one ranking only, so both are cleared to keep a reward from
    // reaching the next round or a later test.
    g_swordRewardRank = g_robRewardRank = 0;
  }
}

}  // namespace
}  // namespace stockade
