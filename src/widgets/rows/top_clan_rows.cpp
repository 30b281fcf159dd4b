/*
 * Brings two kinds of clan data into one record and draws a row from it. The constructor picks the
 * layout once: a row of a clan list, or a ranking row, where index 0 is the banner, index 1 may be
 * the player's own clan and the others are ordinary places. Both layouts share the methods for the
 * icon, the name and the members, and give them positions as shares of the row's width.
 */
#include "widgets/rows/top_clan_rows.h"

#include "session/player/player.h"
#include "session/ranking/rankings.h"
#include "widgets/kit.h"
#include "widgets/rows/rank_banner.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

constexpr double kRowShare = 0.95;
constexpr double kIconSide = 52;

}  // namespace

ClanRowRecord clanRowRecord(const RankedClan& clan) {
  return {.clanId = clan.clanId,
          .clanName = clan.clanName,
          .clanIcon = clan.clanIcon,
          .clanCups = clan.clanCups,
          .members = clan.members,
          .trends = clan.trends,
          .rank = clan.rank};
}

// trends and rank keep their 0, which the layout for clan lists does not read.
ClanRowRecord clanRowRecord(const ClanSummary& clan) {
  return {.clanId = clan.clanId,
          .clanName = clan.clanName,
          .clanIcon = clan.clanIcon,
          .clanCups = clan.clanCups,
          .members = clan.members,
          .joinType = clan.joinType};
}

// The node gets its size before a layout runs, because the layouts place everything by width() and
// height(). A cell 900 wide gives a row of 855.
ui_top_clans_node_t::ui_top_clans_node_t(ClanRowRecord record, int index, Size cell, bool isSearch)
    : Node({cell.width * kRowShare, cell.height}, anchor::kCenter), data_(std::move(record)), index_(index) {
  if (isSearch) {
    createSearchResult();
  } else {
    createNodeInfo();
  }
}

void ui_top_clans_node_t::createNodeInfo() {
  const double w = width();
  // The banner takes nothing from data_, so the record of row 0 may be empty.
  if (index_ == 0) {
    add(rankBanner(size(), {.frame = "top_logo/clan_banner1.png",
                            .emblem = "top_logo/emblem_shield.png",
                            .left = clanRankingEndsIn(gameClock().now()),
                            .rightEmblem = "top_logo/emblem_crown.png"}),
        size().center());
    return;
  }
  // The test against 0 is needed because 0 means no clan: without it, a player who has none would
  // match a record whose id is 0. If the clan is not the player's, row 1 is drawn like the rows
  // below it.
  if (index_ == 1 && data_.clanId == global::g_mainPlayer.clanId_ && data_.clanId != 0) {
    top_row::addMySelfRanking(*this, data_.rank, data_.trends, data_.clanCups, top_row::OwnFigure::kTrophies);
    return;
  }
  // The lower bound keeps rank 0, the record's default, off the podium.
  const bool topThree = data_.rank >= 1 && data_.rank <= kTopPlaces;
  add(nineSlice(topThree ? "top/top_three_bg1.png" : "top/behind_three_bg.png", size()), size().center());
  if (topThree) {
    top_row::createTopThreeSprite(*this, data_.rank, w * 0.06);
  } else {
    add(createIBMLable(data_.rank, 26), Point{w * 0.06, height() / 2});
  }
  top_row::createTrends(*this, data_.trends, w * 0.15, false);
  createClansIcon(w * 0.22, false);
  createMembers(w * 0.62);
  top_row::addCupsCount(*this, true, data_.clanCups, w * 0.85, false);
}

void ui_top_clans_node_t::createSearchResult() {
  const double w = width();
  add(nineSlice("top/behind_three_bg.png", size()), size().center());
  createClansIcon(w * 0.04, true);
  createMembers(w * 0.55);
  top_row::addCupsCount(*this, true, data_.clanCups, w * 0.84, false);
}

// `x` is the icon's left edge: the icon's centre lies 26 further and the name starts at 62, which
// is 10 past the icon.
void ui_top_clans_node_t::createClansIcon(double x, bool withType) {
  add(icon(clanIconFrame(data_.clanIcon), kIconSide), Point{x + kIconSide / 2, height() / 2});
  const double nameX = x + kIconSide + 10;
  // The pointer stays null on the banner and on the own clan's row, which return before this
  // method is called.
  ccLabelClanName_ = &add(inkLabel(data_.clanName, 22, theme::kInk, width() * 0.26),
                          Point{nameX, withType ? height() * 0.65 : height() / 2}, anchor::kLeft);
  if (withType) {
    add(inkLabel(clanTypeText(data_.joinType), 17, theme::kFaintInk, width() * 0.26), Point{nameX, height() * 0.3},
        anchor::kLeft);
  }
}

void ui_top_clans_node_t::createMembers(double x) {
  add(inkLabel(formatText("%s:%d/%d", text("ui_top_clans_t_members"), data_.members, kClanCapacity), 20, theme::kInk,
               width() * 0.2),
      Point{x, height() / 2});
}

}  // namespace stockade
