/*
 * Draws the rows of the player rankings and of clan member lists, with the banner at the head of a
 * member list. Packets are first turned into records; the constructor then picks a layout by rank
 * type and, for lists by kind, by what the record holds. The layouts are put together from the
 * same small create methods, which mostly take an x as a share of the row's width. A row is drawn
 * once, so changed data needs a new row. The banner's buttons send requests or call a hook, and
 * the answers are not handled here.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "config/tables/buildings.h"
#include "foundation/diagnostics/log.h"
#include "foundation/text/text_tools.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/rows/rank_banner.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

// A notice is the members' own text, typed over several lines: blanks at the ends of a line would push it out of line
// with the others, and those at the ends of the whole would leave a gap under its caption. Players met that gap and
// asked for the trim; the decision is written in docs/clans.md, "The notice".
std::string noticeLines(std::string_view typed) {
  std::string shown;
  // The whole is trimmed before the split, so the first line is not blank and an empty `shown` can
  // stand for "no line yet". "  Hi \n  all " comes out as "Hi" and "all" on two lines, with no
  // line break at either end.
  for (const std::string& line : tools::split(trimmed(typed), "\n")) {
    if (!shown.empty()) shown += '\n';
    shown += trimmed(line);
  }
  return shown;
}

using global::g_mainPlayer;

constexpr double kRowShare = 0.95;
constexpr double kNameSize = 22;
constexpr double kSmallSize = 17;
constexpr double kLevelSide = 44;
constexpr double kVisitSide = 32;
constexpr double kClanIconSide = 30;
constexpr double kPlaceSide = 50;
constexpr Size kCountPlate{72, 32};
constexpr Size kGoldPlate{150, 40};
constexpr Size kHeaderButton{150, 50};
constexpr double kVipHeight = 40;

// The clan castle of the player's own village, while that village is the one on the map.
std::optional<int> ownCastleLevel() {
  // Another player's village has a castle of its own, whose level must not be taken for the
  // player's.
  if (global::homeData.isOther) return std::nullopt;
  for (const ObjDataPtr& building : global::homeData.buildingsData) {
    const auto row = config::buildings().find(building->buildingId);
    // A building without a row in the table is passed over.
    if (row && row->sub_type == ALLIANCE_CASTLE_TYPE) return row->level;
  }
  // No castle gives the same answer as a foreign village, so createJoinPressed handles the two
  // alike.
  return std::nullopt;
}

// The row checks neither the join type, nor room, nor trophies: the server decides.
void createJoinPressed(const ClanHeaderRecord& header) {
  const std::optional<int> castle = ownCastleLevel();
  if (!castle) {
    cclog("a clan can be joined only from the own village");
    return;
  }
  // A castle that is there but at level 0 is answered with a tip, whereas the case above is only
  // logged.
  if (*castle <= 0) {
    showColorTips(text("joinClanErrorTips"));
    return;
  }
  // The join's answer carries no badge.
  g_mainPlayer.clanIcon_ = header.settings.clanIcon;
  resmng::sendGsData(gamesvr::packJoinClan(header.clanId, header.settings));
}

// Asked inside the own-clan screen.
void onLeaveClan(Node& header) {
  // The request is sent from onOk alone, and nothing about the player's clan is changed here.
  askInside(header, {.title = text("leaveClanCommitTitle"),
                     .content = text("ui_top_players_node_t_leaveClanCommit"),
                     .onOk = [] { resmng::sendGsData(gamesvr::packLeaveClan()); }});
}

// An absent playerId equals no number, so a row without a player never counts as the own one.
bool isOwn(const TopPlayerRecord& record) { return record.playerId == g_mainPlayer.playerId_; }

// The lower bound keeps 0 and negative places off the podium, so no podium picture is asked for
// them.
bool onPodium(int place) { return place >= 1 && place <= kTopPlaces; }

// A weekly ranking's banner fills the row; a player is returned to be drawn.
const TopPlayerRecord* playerUnlessBanner(Node& row, const TopRowRecord& record, std::string_view frame, int endDay,
                                          RewardedRanking rewards) {
  // Null tells the caller that the row is finished: the banner has been drawn and no player's
  // parts may be laid over it.
  if (const auto* banner = std::get_if<RankBannerRecord>(&record)) {
    row.add(rankBanner(row.size(), {.frame = frame,
                                    .left = rankingEndsIn(gameClock().now(), endDay, kRankEndHour),
                                    .ownRank = banner->rank,
                                    .rewards = rewards}),
            row.size().center());
    return nullptr;
  }
  // Null as well for a clan header, which has no place in a weekly ranking; the row then stays
  // empty.
  return std::get_if<TopPlayerRecord>(&record);
}

}  // namespace

// The id is left out only when the rank is kUnranked and the id is 0 as well; such a row gets no
// visit icon. The type is the same for each ranked row, and the weekly layouts do not read it.
// leaderId stays absent, so createPlayerName writes no leader or member line.
TopPlayerRecord rankedRecord(const RankedPlayer& row) {
  return {.type = GLOBAL_TOP_PLAYERS,
          .playerId = row.rank == kUnranked && row.playerId == 0 ? std::nullopt : std::optional(row.playerId),
          .playerName = row.playerName,
          .playerLevel = row.playerLevel,
          .clanId = row.clanId,
          .clanIcon = row.clanIcon,
          .clanName = row.clanName,
          .trends = row.trends,
          .rank = row.rank,
          .playerCups = row.playerCups,
          .swordNum = row.swordNum,
          .callNum = row.callNum,
          .vipLevel = row.vipLevel,
          .robGold = row.robGold};
}

// The rank is left absent, so a member's place comes from the row's index: the row at index 2
// shows place 2. The order of the list therefore decides the places. `knowsLeader` decides whether
// the row says "leader" or "member" under the name.
TopPlayerRecord memberRecord(const ClanMember& member, const ClanDetails& clan, TopRowKind kind, bool knowsLeader) {
  return {.type = kind,
          .playerId = member.playerId,
          .playerName = member.playerName,
          .playerLevel = member.playerLevel,
          .clanId = clan.clanId,
          .clanIcon = clan.settings.clanIcon,
          .clanName = clan.clanName,
          .trends = member.trends,
          .playerCups = member.playerCups,
          .leaderId = knowsLeader ? std::optional(clan.leaderId) : std::nullopt,
          .donateCount = member.donateCount,
          .receiveCount = member.receiveCount};
}

// The member count is the length of the list that came with the clan. An empty list gives 0, and
// addClanBanner then offers no join button.
ClanHeaderRecord headerRecord(const ClanDetails& clan, TopRowKind kind) {
  return {.type = kind,
          .clanId = clan.clanId,
          .clanName = clan.clanName,
          .leaderId = clan.leaderId,
          .settings = clan.settings,
          .clanCups = clan.clanCups,
          .members = static_cast<int>(clan.members.size())};
}

std::string clanTypeText(int joinType) {
  switch (joinType) {
    case CLAN_JOIN_ANYONE:
      return text("ui_new_clan_t_type_anyone");
    case CLAN_JOIN_INVITE:
      return text("ui_new_clan_t_type_invite");
    case CLAN_JOIN_CLOSED:
      return text("ui_new_clan_t_type_close");
    // An unknown type gives an empty text, so the caption in the banner stands without a value.
    default:
      return {};
  }
}

// A number outside 1 to kClanIconCount falls back to the first picture: 0 gives
// "clanIcon/clanIcon1.png".
std::string clanIconFrame(int clanIcon) {
  return formatText("clanIcon/clanIcon%d.png", clanIcon >= 1 && clanIcon <= kClanIconCount ? clanIcon : 1);
}

ui_top_players_node_t::ui_top_players_node_t(TopRowRecord record, int index, Size cell, int rankType, TopRowHooks hooks)
    : Node({cell.width * kRowShare, cell.height}, anchor::kCenter),
      data_(std::move(record)),
      index_(index),
      hooks_(std::move(hooks)) {
  // The layouts are given data_, not `record`, which has been moved from by now. A rank type that
  // is not listed leaves the row empty.
  switch (rankType) {
    case TOP_LIST_SWORD:
      createSwordRank(data_);
      break;
    case TOP_LIST_PILLAGE:
      createTopPillageNode(data_);
      break;
    case TOP_LIST_BY_KIND:
      // A RankBannerRecord matches neither test, so a list by kind draws nothing for it.
      if (const auto* header = std::get_if<ClanHeaderRecord>(&data_)) {
        addClanBanner(*header);
      } else if (const auto* player = std::get_if<TopPlayerRecord>(&data_)) {
        createNodeByType(*player);
      }
      break;
    default:
      break;
  }
}

void ui_top_players_node_t::createNodeByType(const TopPlayerRecord& record) {
  switch (record.type) {
    case LOCAL_TOP_PLAYERS:
      localTopPlayers(record);
      break;
    case GLOBAL_TOP_PLAYERS:
      globalTopPlayers(record);
      break;
    case OTHER_CLAN_TOP_PLAYERS:
      clanMember(record, false);
      break;
    case MY_CLAN_TOP_PLAYERS:
      clanMember(record, true);
      break;
    default:
      cclog("a row of unknown kind {}", record.type);
  }
}

// The trophy ranking: its first row is the player's own.
void ui_top_players_node_t::globalTopPlayers(const TopPlayerRecord& record) {
  const double w = width();
  if (index_ == 1) {
    // An absent rank becomes kUnranked here and not the index, as it does in the other rows: the
    // own row stands at index 1 whatever the player's place, so the index would show a false first
    // place.
    top_row::addMySelfRanking(*this, record.rank.value_or(kUnranked), record.trends, record.playerCups,
                              top_row::OwnFigure::kTrophies);
    return;
  }
  createPodiumPlace(record);
  top_row::createTrends(*this, record.trends, w * 0.15, false);
  createLevel(record, w * 0.23, false);
  createPlayerName(record, w * 0.29);
  createClanNameAndIcon(record, w * 0.29);
  top_row::addCupsCount(*this, true, record.playerCups, w * 0.84, false);
}

void ui_top_players_node_t::localTopPlayers(const TopPlayerRecord& record) {
  createBackground(false);
  // Row 0 stays a bare plate. The places start at index 1, which also serves as the place when the
  // record has no rank.
  if (index_ == 0) return;
  const double w = width();
  createIndexLabel(record);
  top_row::createTrends(*this, record.trends, w * 0.15, false);
  createLevel(record, w * 0.23, false);
  createPlayerName(record, w * 0.29);
  createClanNameAndIcon(record, w * 0.29);
  top_row::addCupsCount(*this, true, record.playerCups, w * 0.84, false);
}

// The own clan's members lie on the podium's background too; another clan's keep the plain one.
void ui_top_players_node_t::clanMember(const TopPlayerRecord& record, bool isMyClan) {
  const double w = width();
  const int place = record.rank.value_or(index_);
  // Only the background depends on whose clan it is: createIndexLabel puts the podium's picture
  // under the first places in both cases.
  createBackground(isMyClan && onPodium(place));
  createIndexLabel(record);
  top_row::createTrends(*this, record.trends, w * 0.13, false);
  createLevel(record, w * 0.2, isMyClan);
  createPlayerName(record, w * 0.28);
  top_row::addCupsCount(*this, true, record.playerCups, w * 0.6, isMyClan);
  createDonateCount(text("ui_top_players_node_t_recentDonate"), record.donateCount, w * 0.78);
  createDonateCount(text("ui_top_players_node_t_recentReceive"), record.receiveCount, w * 0.91);
}

void ui_top_players_node_t::createSwordRank(const TopRowRecord& record) {
  const TopPlayerRecord* player =
      playerUnlessBanner(*this, record, "top_logo/clan_banner4.png", kSwordRankEndDay, RANK_TYPE_SWORD);
  // Either the banner fills the row or the record holds no player.
  if (!player) return;
  const double w = width();
  createPodiumPlace(*player);
  top_row::createTrends(*this, player->trends, w * 0.15, false);
  createLevel(*player, w * 0.23, false);
  createPlayerName(*player, w * 0.29);
  createClanNameAndIcon(*player, w * 0.29);
  top_row::addSwordInfo(*this, true, player->swordNum, w * 0.7, true);
  createDonateCount(text("be_recruiting_amount"), player->callNum, w * 0.9);
}

void ui_top_players_node_t::createTopPillageNode(const TopRowRecord& record) {
  const TopPlayerRecord* player =
      playerUnlessBanner(*this, record, "top_logo/clan_banner3.png", kPillageRankEndDay, RANK_TYPE_ROB);
  if (!player) return;
  const double w = width();
  // Does not go through createPodiumPlace, because here the podium's places keep their number,
  // which createIndexLabel draws over a picture.
  createBackground(onPodium(player->rank.value_or(index_)));
  createIndexLabel(*player);
  top_row::createTrends(*this, player->trends, w * 0.14, true);
  createLevel(*player, w * 0.23, false);
  createPlayerName(*player, w * 0.29);
  createClanNameAndIcon(*player, w * 0.29);
  // The badge fills the gap between the names, which start at 0.29, and the gold at 0.84. It is
  // left out when vipBadge gives none for the level.
  createVipSprite(player->vipLevel, w * 0.58);
  addResCount(player->robGold, w * 0.84);
}

// The rank decides the place and the index stands in when there is none. Podium places get the
// ready sprite without a number label from here; the others go to createIndexLabel, which then
// draws the number alone.
void ui_top_players_node_t::createPodiumPlace(const TopPlayerRecord& record) {
  const int place = record.rank.value_or(index_);
  createBackground(onPodium(place));
  if (onPodium(place)) {
    top_row::createTopThreeSprite(*this, place, width() * 0.06);
  } else {
    createIndexLabel(record);
  }
}

void ui_top_players_node_t::createBackground(bool topThree) {
  add(nineSlice(topThree ? "top/top_three_bg1.png" : "top/behind_three_bg.png", size()), size().center());
}

void ui_top_players_node_t::createIndexLabel(const TopPlayerRecord& record) {
  const int place = record.rank.value_or(index_);
  const Point at{width() * 0.06, height() / 2};
  // Added before the number so that the number lies on it: place 2 gets "top/top3_icon_bg2.png"
  // with "2." over it.
  if (onPodium(place)) add(icon(formatText("top/top3_icon_bg%d.png", place), kPlaceSide), at);
  add(createIBMLable(std::to_string(place) + ".", 26), at);
}

void ui_top_players_node_t::createLevel(const TopPlayerRecord& record, double x, bool separator) {
  const Point at{x, height() / 2};
  add(icon("home_icon_2/level.png", kLevelSide), at);
  add(createIBMLable(record.playerLevel, 18), at);
  // The line stands 33 to the right of the level's centre, 11 past the icon's edge.
  if (separator) add(stretched("top/line.png", {4, height() * 0.7}), Point{x + kLevelSide * 0.75, height() / 2});
}

void ui_top_players_node_t::createPlayerName(const TopPlayerRecord& record, double x) {
  // The name moves up when the record has a leader or a clan to show below it, else it stands at
  // mid-height. The leader's line and the clan's line both sit at 0.3 of the height, so a record
  // with a leaderId must not go through a layout that also calls createClanNameAndIcon.
  const bool twoLines = record.leaderId || record.clanId > 0;
  const double y = twoLines ? height() * 0.68 : height() / 2;
  Label& name = add(inkLabel(record.playerName, kNameSize, theme::kInk, width() * 0.22), Point{x, y}, anchor::kLeft);
  ccLabelPlayerName_ = &name;
  if (record.leaderId) {
    // leaderId is set here, so a row without a playerId compares unequal and reads as a member.
    const bool isLeader = record.leaderId == record.playerId;
    add(inkLabel(text(isLeader ? "chat_msg_node_t_clanLeader" : "ui_friend_node_t_clanMember"), kSmallSize,
                 theme::kFaintInk, width() * 0.2),
        Point{x, height() * 0.3}, anchor::kLeft);
  }
  // Without an id there is nobody to visit, and the own row needs no visit either. ccSprVisit_ is
  // not set in those rows, so whoever uses it has to test it first.
  if (record.playerId && !isOwn(record)) {
    // Placed by the name's width as drawn, after any shrinking: a name 100 wide puts the icon's
    // centre at x + 124, so the icon starts 8 past the name.
    ccSprVisit_ =
        &add(icon("chat/tips_icon.png", kVisitSide), Point{x + name.scaledSize().width + kVisitSide * 0.75, y});
  }
}

void ui_top_players_node_t::createClanNameAndIcon(const TopPlayerRecord& record, double x) {
  // The same test on clanId as in createPlayerName, which must stay in step: otherwise the name
  // would move up for a line that is not drawn.
  if (record.clanId <= 0) return;
  const double y = height() * 0.3;
  add(icon(clanIconFrame(record.clanIcon), kClanIconSide), Point{x + kClanIconSide / 2, y});
  add(inkLabel(record.clanName, kSmallSize, theme::kFaintInk, width() * 0.2), Point{x + kClanIconSide + 6, y},
      anchor::kLeft);
}

void ui_top_players_node_t::createDonateCount(std::string_view caption, int count, double x) {
  add(inkLabel(caption, kSmallSize, theme::kInk, width() * 0.12), Point{x, height() * 0.74});
  // The plate is added before the count, which would otherwise be hidden under it.
  add(nineSlice("top/donate_count_bg.png", kCountPlate), Point{x, height() * 0.34});
  add(createIBMLable(count, 18), Point{x, height() * 0.34});
}

void ui_top_players_node_t::createVipSprite(int vipLevel, double x) {
  if (const std::optional<int> badge = top_row::vipBadge(vipLevel)) {
    add(fitted(formatText("home_icon_2/VIP-badge-%d.png", *badge), {kVipHeight * 1.2, kVipHeight}),
        Point{x, height() / 2});
  }
}

void ui_top_players_node_t::addResCount(int gold, double x) {
  const Point at{x, height() / 2};
  add(nineSlice("friends/cup_ground.png", kGoldPlate), at);
  // The amount, its unit and the gold end together at the plate's right, short of its rim: the node is only as wide as
  // the number, so its anchor lies that many number widths along.
  constexpr double kAmountSize = 25;
  constexpr double kGoldScale = 0.8;
  constexpr double kPlateRim = 10;
  const Ref<AmountLabel> amount = createMaxNumNode(gold, kAmountSize, "home_icon_2/gold.png", kGoldScale);
  const double numberWidth = amount->number().bounds().width;
  // With a number 60 wide in a total of 90 the anchor is 1.5, so the end of the unit and the gold,
  // not the end of the number, lands on the given point. The test avoids a division by 0 when the
  // number has no width.
  amount->setAnchor({numberWidth > 0 ? amount->totalWidth() / numberWidth : 1, 0.5});
  // A long unit word, as the English edition's, would run out of the plate and over its caption: the row then shrinks
  // to the plate, still ending at its right.
  if (const double room = kGoldPlate.width - 2 * kPlateRim; amount->totalWidth() > room)
    amount->setScale(room / amount->totalWidth());
  // The plate reaches to x + 75 and the rim takes 10, so the amount ends at x + 65. The room
  // between the rims is 130: a total of 160 would be scaled to about 0.81.
  add(amount, Point{x + kGoldPlate.width / 2 - kPlateRim, at.y});
  // The caption ends 8 left of the plate, at x - 83, and grows leftwards from there.
  add(inkLabel(text("rob_gold"), kSmallSize, theme::kInk, width() * 0.1),
      Point{x - kGoldPlate.width / 2 - 8, height() / 2}, anchor::kRight);
}

// The head of a member list: the clan's figures and what the player may do with it.
void ui_top_players_node_t::addClanBanner(const ClanHeaderRecord& header) {
  const Size size = this->size();
  add(nineSlice("top_logo/clan_banner2.png", size), size.center());
  add(inkLabel(header.clanName, 28, theme::kInk, size.width * 0.5), Point{size.width / 2, size.height - 30});
  add(icon(clanIconFrame(header.settings.clanIcon), size.height * 0.5), Point{size.width * 0.1, size.height * 0.45});

  // Text key and value of each line, in the order in which they are shown from top to bottom.
  const std::pair<std::string, std::string> pairs[] = {
      {"ui_top_clans_node_t_totalPoints", groupedDigits(header.clanCups)},
      {"ui_top_clans_t_members", formatText("%d/%d", header.members, kClanCapacity)},
      {"ui_top_clans_node_t_type", clanTypeText(header.settings.joinType)},
      {"ui_top_clans_node_t_requiredTrophies", groupedDigits(header.settings.joinCup)}};
  const double captionX = size.width * 0.2;
  // The four lines stand 32 apart, at 68, 100, 132 and 164 below the top, so a fifth would need
  // 196.
  double y = size.height - 68;
  for (const auto& [key, value] : pairs) {
    Label& caption = add(inkLabel(formatText("%s:", text(key)), 19, theme::kFaintInk, size.width * 0.16),
                         Point{captionX, y}, anchor::kLeft);
    // The underline takes its length from the caption as drawn, so it fits in each language. It
    // starts at the caption's left edge, hence the half width added to reach its centre.
    add(stretched("top/gray_line.png", {caption.scaledSize().width, 3}),
        Point{captionX + caption.scaledSize().width / 2, y - 13});
    add(inkLabel(value, 20, theme::kInk, size.width * 0.14), Point{size.width * 0.37, y}, anchor::kLeft);
    y -= 32;
  }

  // The notice keeps clear of the buttons at the banner's right, inside its frame. They are 150 wide and stand 24 in
  // from the right: in the clan screen's row of 856, a notice of 0.3 of the row (257) from 0.53 of it would run 28
  // under them, so it takes the 216 that end 12 short of them.
  const double buttonLeft = size.width - kHeaderButton.width - 24;
  const double noticeX = size.width * 0.53;
  // The share of 0.3 wins only in rows wider than about 1094. At 1200 it gives 360, less than the
  // 378 that the buttons leave free.
  const double noticeWidth = std::min(size.width * 0.3, buttonLeft - 12 - noticeX);
  add(inkLabel(text("clanNotice"), 20, theme::kFaintInk, noticeWidth), Point{noticeX, size.height - 68}, anchor::kLeft);
  // The box hangs from 86 below the top and is 110 shorter than the banner, so it ends 24 above
  // the bottom edge.
  add(paragraph(noticeLines(header.settings.description), {noticeWidth, size.height - 110},
                {.size = 18, .align = Align::Left, .verticalAlign = VerticalAlign::Top}),
      Point{noticeX, size.height - 86}, anchor::kTopLeft);

  // The centre of a single button, 99 from the right edge: half its width and the margin of 24.
  const Point buttonAt{buttonLeft + kHeaderButton.width / 2, size.height * 0.45};
  if (header.type == OTHER_CLAN_TOP_PLAYERS) {
    // Offered only to a player without a clan, for whom clanId_ is 0, and only when the clan has
    // members listed. createJoinPressed checks the castle at the tap.
    if (g_mainPlayer.clanId_ == 0 && header.members > 0) {
      // The handler keeps a copy of the header, so the request is made from the clan as this
      // banner shows it.
      add(button(text("ui_join_clan_t_join"), [header] { createJoinPressed(header); }, {.size = kHeaderButton}),
          buttonAt);
    }
    return;
  }
  // A header of another kind shows the clan's figures and notice without buttons.
  if (header.type != MY_CLAN_TOP_PLAYERS) return;
  const bool isLeader = header.leaderId == g_mainPlayer.playerId_;
  // A bare `this` is enough, as the button is a child of this row. For the leader it moves 32 down
  // to make room for the edit button 32 above the middle: both are 50 high, which leaves 14
  // between them. Other members get it at the middle.
  add(button(text("ui_top_clans_node_t_leave"), [this] { onLeaveClan(*this); },
             {.size = kHeaderButton, .face = face::kRed}),
      isLeader ? buttonAt - Point{0, 32} : buttonAt);
  if (isLeader) {
    add(button(text("ui_top_clans_node_t_editClan"),
               [header, edit = hooks_.onClanEdit] {
                 // The hook is optional; without it the button is still shown and a tap does
                 // nothing.
                 if (edit) edit(header);
               },
               {.size = kHeaderButton, .face = face::kOrange}),
        buttonAt + Point{0, 32});
  }
}

}  // namespace stockade
