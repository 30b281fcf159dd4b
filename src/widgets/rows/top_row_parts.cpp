// The parts of a row that the player rows and the clan rows share.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "session/ranking/rankings.h"
#include "widgets/kit.h"
#include "widgets/rows/top_rows.h"

namespace stockade::top_row {
namespace {

constexpr double kArrowSide = 26;
constexpr double kFigureSize = 22;
constexpr Size kPlate{150, 40};
constexpr double kFigureIcon = 30;
constexpr double kSeparatorGap = 0.05;
constexpr int kTrialVip = 100;
constexpr int kVipBadges = 6;

// The gap grows with the row: in a row 600 wide the line stands 30 to the right of `x`. Callers
// pass the edge of their own part as `x`, not the place of the line.
void separatorAfter(Node& into, double x) {
  into.add(stretched("top/line.png", {4, into.height() * 0.7}),
           Point{x + into.width() * kSeparatorGap, into.height() / 2});
}

// `x` is the centre of the part. The separator is measured from the right edge of a plate even
// when `plate` is false, so rows with and without plates keep the same columns: in a row 600 wide
// it stands at x + 75 + 30.
void addFigure(Node& into, bool plate, int figure, const Picture& iconFrame, double x, bool separator) {
  const Point at{x, into.height() / 2};
  if (plate) into.add(nineSlice("friends/cup_ground.png", kPlate), at);
  into.add(row({createIBMLable(figure, kFigureSize), icon(iconFrame, kFigureIcon)}, 6), at);
  if (separator) separatorAfter(into, x + kPlate.width / 2);
}

}  // namespace

// A trial of 103 gives badge 3, a level of 9 is held to badge 6, and 0 or less gives no badge, so
// callers must handle the empty result.
std::optional<int> vipBadge(int vipLevel) {
  if (vipLevel > kTrialVip) vipLevel -= kTrialVip;
  if (vipLevel < 1) return std::nullopt;
  return std::clamp(vipLevel, 1, kVipBadges);
}

void createTrends(Node& into, int trends, double x, bool separator) {
  const double middle = into.height() / 2;
  if (trends == 0) {
    into.add(icon("top/equal.png", kArrowSide), Point{x, middle});
  } else {
    const bool up = trends > 0;
    into.add(icon(up ? "page_dot/up.png" : "page_dot/down.png", kArrowSide), Point{x, middle + 12});
    // Widened before `abs`, since the lowest int has no positive counterpart in int. The colour
    // and the arrow carry the direction, so the number is shown without a sign.
    into.add(createIBMLable(std::abs(static_cast<long long>(trends)), 18, up ? theme::kGreen : theme::kRed),
             Point{x, middle - 14});
  }
  if (separator) separatorAfter(into, x);
}

void addCupsCount(Node& into, bool plate, int cups, double x, bool separator) {
  addFigure(into, plate, cups, "home_icon_2/cup.png", x, separator);
}

void addSwordInfo(Node& into, bool plate, int power, double x, bool separator) {
  addFigure(into, plate, power, "top/zhanli.png", x, separator);
}

// `place` goes unchecked into the picture's name, 2 giving "top/no_2.png", so callers must keep it
// within the podium's places.
void createTopThreeSprite(Node& into, int place, double x) {
  const Point at{x, into.height() / 2};
  into.add(icon("top/top_three_bg2.png", into.height() * 0.85), at);
  into.add(icon(formatText("top/no_%d.png", place), into.height() * 0.7), at);
}

void addMySelfRanking(Node& into, int rank, int trends, int figure, OwnFigure kind) {
  const Size size = into.size();
  const double plateWidth = size.height * 1.4;
  into.add(stretched("top/my_ranking_bg1.png", {plateWidth, size.height}), Point{plateWidth / 2, size.height / 2});
  // This piece runs from plateWidth - 10 to the row's right edge, so it overlaps the plate by 10
  // and leaves no seam. With a height of 100 the plate is 140 wide and this piece starts at 130.
  into.add(nineSlice("top/my_ranking_bg2.png", {size.width - plateWidth + 10, size.height}),
           Point{(size.width + plateWidth - 10) / 2, size.height / 2});
  const std::string caption = text("ui_top_clans_node_t_ranking");
  // While the ranking is awaited, `trends` and `figure` are not drawn at all. Any other rank that
  // is not above 0 passes on and shows the caption with its colon but no number.
  if (rank == kUnranked) {
    into.add(inkLabel(formatText("%s:%s", caption, text("please_wait")), 22, theme::kInk, size.width * 0.5),
             Point{plateWidth + 20, size.height / 2}, anchor::kLeft);
    return;
  }
  into.add(
      inkLabel(formatText("%s:", caption) + (rank > 0 ? std::to_string(rank) : ""), 24, theme::kInk, size.width * 0.22),
      Point{plateWidth + 20, size.height / 2}, anchor::kLeft);

  std::string change;
  std::string arrow = "top/equal.png";
  if (trends > 0) {
    change = text("ui_top_clans_node_t_rankingUp") + std::to_string(trends);
    arrow = "page_dot/up.png";
  } else if (trends < 0) {
    change = text("ui_top_clans_node_t_rankingDown") + std::to_string(-static_cast<long long>(trends));
    arrow = "page_dot/down.png";
  } else {
    change = text("ui_top_clans_node_t_rankingEqual");
  }
  into.add(row({icon(arrow, kArrowSide), inkLabel(change, 22, theme::kInk, size.width * 0.25)}, 8),
           Point{size.width * 0.55, size.height / 2});
  const Picture figureIcon = kind == OwnFigure::kPower ? "top/zhanli.png" : "home_icon_2/cup.png";
  into.add(row({createIBMLable(figure, kFigureSize), icon(figureIcon, kFigureIcon)}, 6),
           Point{size.width * 0.86, size.height / 2});
}

}  // namespace stockade::top_row
