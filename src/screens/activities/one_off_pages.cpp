// The pages that need nothing beyond the builders: the default page, the first top-up gift, the founders' rebate and
// the gift codes.
#include <memory>

#include "config/tables/activities.h"
#include "foundation/platform_facts.h"
#include "screens/activities/page_builders.h"
#include "screens/activities/page_registry.h"
#include "session/account/profile.h"
#include "session/bag/goods.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/navigation/over_home.h"
#include "widgets/rewards/top_up_button.h"

namespace stockade::pages {
namespace {

constexpr std::size_t kGiftCodeBytes = 10;
constexpr double kTextColumn = 0.46;  // Of the notice board's width.
constexpr double kButtonY = 32;
constexpr double kRewardBelowContent = 30;

// The title, the period and the text, the reward under them and the top-up or claim button.
void addTextPage(ui_notice_activities_t& board, const ActivityRow& row, bool rule, bool stroked) {
  const double height = ui_notice_activities_t::height_;
  const bool lower = board.isAddImageTableView_ || (stroked && g_version_vietnam);
  const double titleY = (lower ? 0.47 : 0.77) * height;
  const double timeY = (lower ? 0.44 : 0.74) * height;
  const double contentY = (lower ? 0.38 : 0.68) * height;
  const double width = kTextColumn * ui_notice_activities_t::width_;
  const double paneTop = board.rightNode().height();
  // The proportions are of the notice board, whose top lies above the pane's.
  const double shift = ui_notice_activities_t::height_ * 0.88 - paneTop;
  const double x = 24;

  Label& title = createActiveLabelTitle(board, row, {x, titleY - shift}, stroked ? COLOR_WHITE : theme::kInk,
                                        stroked ? std::optional(theme::kOutline) : std::nullopt);
  if (rule) board.rightNode().add(divider(width + 120), {x + (width + 120) / 2, title.y() - 6});
  const double timeHeight =
      createSubContentLabel(board, text("ui_notice_activity_time"), row.time, x, x + 140, timeY - shift, width, false);
  // The rows' tops are 43 apart, and a period of two lines at 24 takes some 58: the content then starts under it.
  const double contentTop = std::min(contentY - shift, timeY - shift - timeHeight - 10);
  const double visible = createSubContentLabel(board, text("ui_notice_activity_content"), row.content, x, x + 140,
                                               contentTop, width, true);

  const double rewardY = contentTop - visible - kRewardBelowContent;
  Ref<Label> heading = stroked ? label(text("ui_notice_activity_reward"), 24, COLOR_WHITE, 140)
                               : inkLabel(text("ui_notice_activity_reward"), 24, theme::kInk, 140);
  Label& shownHeading = board.rightNode().add(heading, {x, rewardY}, anchor::kTopLeft);
  addGiftCabinet2(board, row, {x + 150, rewardY + 10}, &shownHeading);

  Node& background = board.ccSpriteRightViewBg();
  const Point buttonAt = rule ? Point{background.width() - 110, kButtonY} : Point{background.width() / 2, kButtonY};
  ui_notice_activities_t* owner = &board;
  initBtn(background, row.id, buttonAt,
          {.scale = 0.7, .toShop = [owner] { closeAndRemove(*owner); }, .activityPage = true});
}

}  // namespace

void createRightContentLabel(ui_notice_activities_t& board, const ActivityRow& row) {
  addTextPage(board, row, true, false);
}

void createFirstAdd(ui_notice_activities_t& board, const ActivityRow& row) { addTextPage(board, row, false, true); }

void createClosedBetaTopUpRebate(ui_notice_activities_t& board, const ActivityRow& row) {
  Node& background = board.ccSpriteRightViewBg();
  background.add(inkLabel(row.title, 28, theme::kInk, 560), {background.width() / 2, background.height() - 50});
  createActiveContent(board, row.content, {30, background.height() - 90}, background.width() - 60);
}

void createActivationCodeConversion(ui_notice_activities_t& board, const ActivityRow& row) {
  Node& background = board.ccSpriteRightViewBg();
  const double middle = background.width() / 2;
  background.add(inkLabel(row.title, 28, theme::kInk, 560), {middle, background.height() - 50});
  background.add(paragraph(text("activation_code_conversion_input_tips1"), {520, 60}), {middle, 400});
  background.add(paragraph(text("activation_code_conversion_input_tips2"), {520, 60}, {.color = theme::kFaintInk}),
                 {middle, 250});

  // The code to send: the box's text while it is exactly ten bytes long.
  const auto pending = std::make_shared<std::string>();
  const auto exchange = [pending] {
    if (pending->empty()) return showColorTips(text("chat_msg_filte"));
    resmng::sendGsData(gamesvr::packUseActiveCode(*pending));
  };
  EditBox& box = background.add(inputBox({360, 56}, {.fontSize = 24, .maxLength = static_cast<int>(kGiftCodeBytes)}),
                                {middle, 320});
  box.onChanged([pending](const std::string& code) { *pending = code.size() == kGiftCodeBytes ? code : ""; });
  // The desktop's keyboard has one Enter, with no kind of its own to name, so the search key is the Enter that sends.
  box.onReturn(exchange);
  createActiveButton(board, face::kGreen, text("exchangeButton"), {middle, 150}, exchange);
}

}  // namespace stockade::pages
