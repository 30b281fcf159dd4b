// What every page of the activity board is drawn with: a title picture, the text, a claim button, a reward table whose
// rows show goods, the bar of an activity's reward, and titled rows of text. Positions are in the space of the node
// that the item goes on, in board points from the lower left.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "config/tables/activities.h"
#include "screens/activities/activity_board.h"
#include "widgets/kit.h"

namespace stockade {

// The look of one row of a reward table, by its row from 1.
struct RewardRowLook {
  std::string background;           // "activity/getgift_bg1.png" highlighted, else "activity/getgift_bg2.png"
  std::optional<std::string> text;  // At its left.
  std::optional<std::string> mark;  // The claim state's icon, at its right.
};
using RewardRowLooks = std::function<RewardRowLook(int row)>;

inline constexpr Size kRewardCell{595, 73};
inline constexpr std::string_view kHighlightedRow = "activity/getgift_bg1.png";
inline constexpr std::string_view kPlainRow = "activity/getgift_bg2.png";

namespace pages {

// The sprite by its bottom centre, on the pane's background.
Sprite& createActiveTitle(ui_notice_activities_t& board, std::string_view frame, Point at);
// The title picture of a page at the top of the pane, with the page's title on it.
Sprite& createPageTitle(ui_notice_activities_t& board, std::string_view frame, std::string_view title);
// The content of a page with such a title starts at 92% of the background's height less 10, and this much lower: the
// title's banner, which carries the title's words, stands with its bottom 62 under the background's top of 590, at
// 528, where the content's 533 would begin on it.
constexpr double kContentTop = 0.92;
constexpr double kUnderPageTitle = 50;
// Dark text whose top left is at `at` on the background, wrapped to `width`.
Label& createActiveContent(ui_notice_activities_t& board, std::string_view text, Point at, double width = 590);
// A button of 145 by 54 with its caption, centred at `at` on the background.
PlateButton& createActiveButton(ui_notice_activities_t& board, std::string_view face, std::string_view caption,
                                Point at, std::function<void()> onTap);
// The row's title, its bottom left at `at` on the pane.
Label& createActiveLabelTitle(ui_notice_activities_t& board, const ActivityRow& row, Point at, Color color,
                              std::optional<Color> stroke = {});
Label& createSubContentTitle(ui_notice_activities_t& board, std::string_view text, Point at);
// A title and its text, wrapped to `width`; scrolled, the text stands in a view no taller than `y` − 30, whose
// height is returned.
double createSubContentLabel(ui_notice_activities_t& board, std::string_view title, std::string_view text, double x1,
                             double x2, double y, double width, bool scrolled);

// The reward table of `board.goodsRewardList_`, its first row at the bottom, on a background of `size`. Its view is 50
// shorter for the victories, whose page puts its column heads over it.
Node& addAttendanceRebateTableView(ui_notice_activities_t& board, int activityId, Size size, RewardRowLooks looks);
// Up to five goods slots in a row from (x, y), each opening the goods' detail; the first, for the caller to place.
Node* createGoodsReward(ui_notice_activities_t& board, Node& parent, const GoodsList& goods, Point at);
// The entry of a list that a tapped goods tile tells of, where an id may stand twice: the first or the last with it.
enum class RepeatedGoods { kFirst, kLast };
tGoods entryOfGoods(const GoodsList& goods, int goodsId, RepeatedGoods which);
// The elixir of a victory reward row, after its goods.
void createResourceGoodsList(Node& parent, const std::vector<ResourceReward>& list, Point at);
// The goods of the activity's configured reward, in a bar whose top left is at `at` on the pane. Without a reward the
// heading is hidden and nothing is made.
void addGiftCabinet2(ui_notice_activities_t& board, const ActivityRow& row, Point at, Node* heading);
// A strip of goods hung at the middle of the parent's right edge, gone at the next touch anywhere.
void createAllGoodsDetailed(Node& parent, const GoodsList& goods);

// The shop's shields with only the fireworks on offer.
void dailyShellingGotoShop();

// "From ... to ..." dates of the activity's entry in the times.
std::string datedContent(const ActivityRow& row);

}  // namespace pages
}  // namespace stockade
