/*
 * Builds the whole board once, in the constructor: the warning picture, its text and the exit
 * button go on the left, the framed list on the right. Rows are placed downwards from a fixed
 * share of the frame's height, and the summary is placed from the same constants, so the two keep
 * in step. The records come from the caller, while the recovery figures are read from
 * global::battlRecoverBuilding. Nothing here subscribes to changes, so the board shows the figures
 * as they stood when it was made.
 */
#include "screens/notices/defence_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "config/tables/shop.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/battle/battle_logs.h"
#include "session/village/repairs.h"
#include "widgets/pictures/avatar.h"

namespace stockade {
namespace {

constexpr Size kFrame{611, 533};
constexpr double kFirstRowAt = 0.72;  // Of the frame's height.
constexpr double kRowGap = 10;
constexpr double kAvatarSide = 65;
constexpr Size kReplayButton{64, 52};
constexpr double kBubblePadding = 30;  // Added to the text's width and to its height.
constexpr double kBubbleLeast = 40;
constexpr double kRecoveredGap = 80;
// The least room between an amount and the icon of the next.
constexpr double kValueGap = 10;
constexpr double kIconSide = 40;
constexpr Size kOkButton{170, 60};

// Of the shop's rows for a building, the last one found.
const ShopRow* shopRowOf(int buildingId) {
  const ShopRow* found = nullptr;
  for (const ShopRow& row : config::shop()) {
    if (row.building_id == buildingId) found = &row;
  }
  return found;
}

// `width` covers the icon, the gap of 8 and the text, so the text gets what is left: of the 80
// given to a recovered building, 80 - 40 - 8 = 32.
Ref<Node> iconWithValue(const Picture& picture, std::string_view value, double width) {
  Nodes parts;
  parts.push_back(icon(picture, kIconSide));
  parts.push_back(label(value, 22, COLOR_WHITE, width - kIconSide - 8));
  return make<Row>(parts, 8);
}

}  // namespace

// gainLossCup is added for a victory and subtracted for any other value of isVictory: a win of 10
// and a loss of 3 give 7. No records give 0.
int trophyTotal(const std::vector<battleRecord>& records) {
  int total = 0;
  for (const battleRecord& record : records) total += record.isVictory == 1 ? record.gainLossCup : -record.gainLossCup;
  return total;
}

std::string trophyText(int total) { return total > 0 ? "+" + groupedDigits(total) : groupedDigits(total); }

ui_notice_defence_log_t::ui_notice_defence_log_t(Size area, const std::vector<battleRecord>& records,
                                                 std::function<void()> exit)
    : Node(area) {
  // What the frame leaves free, less a gap of 10: an area 921 wide gives 921 - 611 - 10 = 300. The
  // picture, box, text and button are all centred on half of it.
  const double left = area.width - kFrame.width - 10;
  add(stretched("enemy_raid/enemy_raid_man.png", {left * 0.62, left * 0.93}), {left * 0.5, area.height * 0.42});
  // The box is stretched, so its text stands beside it rather than in it.
  const Point remindAt{left * 0.5, area.height * 0.82};
  add(stretched("enemy_raid/remind_box.png", {left - 16, 150}), remindAt);
  add(paragraph(text("ui_enemy_raid_t_description"), {left - 50, 100}, {.size = 18}), remindAt + Point{0, 12});
  add(button(text("ui_buildingCancelUpgradeLayer_t_buttonCommit"), std::move(exit), {.size = kOkButton}),
      {left * 0.5, kOkButton.height / 2 + 6});

  Node& frame = addFrame(area);
  const double rowWidth = kFrame.width * 0.9;
  // The rows stop at three, but the constructor hands the full list to trophyTotal, so the total
  // can count raids that have no row.
  const int shown = std::min<int>(kShownRecords, static_cast<int>(records.size()));
  for (int index = 0; index < shown; ++index) {
    // y grows upwards, so later records stand lower: the centres fall at about 384, 304 and 224,
    // one pitch of 70 and a gap of 10 apart.
    const double y = kFrame.height * kFirstRowAt - index * (kRowPitch + kRowGap);
    frame.add(addOneRecord(records[index], rowWidth), {kFrame.width / 2, y});
  }
  addSummary(frame, trophyTotal(records));
}

Node& ui_notice_defence_log_t::addFrame(Size area) {
  Node& frame =
      add(nineSlice("enemy_raid/background.png", kFrame, 15), {area.width - kFrame.width / 2, area.height / 2});
  frame.add(label(text("ui_ememy_raid_t_enemyRaid"), 30, Color::hex(0xff7a2a), kFrame.width * 0.8),
            {kFrame.width / 2, kFrame.height - 34});
  return frame;
}

Ref<Node> ui_notice_defence_log_t::addOneRecord(const battleRecord& record, double rowWidth) {
  const Ref<Node> line = make<Node>(Size{rowWidth, kRowPitch}, anchor::kCenter);
  avatarData portrait{
      .playerId = record.playerId, .isOnline = true, .playerLevel = record.playerLevel, .photo = record.photoInfo};
  line->add(avatar(std::move(portrait), {.size = {kAvatarSide, kAvatarSide}, .listenDown = true}),
            {kAvatarSide / 2, kRowPitch / 2});
  const double nameAt = kAvatarSide + 14;
  line->add(label(tools::fixPlayerName(record.playerName), 22, COLOR_WHITE, rowWidth * 0.42),
            {nameAt, kRowPitch * 0.32}, anchor::kLeft);
  line->add(label(tools::getTimeAgo(record.time, 2), 18, theme::kCream, rowWidth * 0.3),
            {rowWidth - kReplayButton.width - 16, kRowPitch * 0.32}, anchor::kRight);

  // The flag governs both the look and the touch: the face is greyed and the button is disabled,
  // so a record without a replay still shows where the button would be.
  const bool canReplay = record.canReplay == 1;
  const Ref<Sprite> face = fitted("enemy_raid/review_button.png", kReplayButton);
  face->setGrey(!canReplay);
  // The record is captured by value, since the caller's list is only borrowed for the constructor
  // and the tap comes later.
  Button& replay = line->add(makeScaleBtn(face, [record] { battle_logs::sendReplay(record); }),
                             {rowWidth - kReplayButton.width / 2, kRowPitch / 2});
  replay.setEnabled(canReplay);

  // A raider's message is optional; without one the row has no bubble. The text goes through the
  // keyword filter before it is measured, so the bubble fits what is really shown.
  if (record.msginfo) {
    const std::string said = tools::compareAndfilte(*record.msginfo).text;
    const Ref<Label> words = inkLabel(said, 18, theme::kInk, rowWidth * 0.55);
    // Words measuring 120 by 22 get a bubble of 150 by 52. The least height counts only for text
    // under 10 high.
    const Size box{words->width() + kBubblePadding, std::max(kBubbleLeast, words->height() + kBubblePadding)};
    // Anchored at its bottom left, the bubble grows upwards and to the right, so a message of
    // several lines does not run down over the name.
    Node& bubble =
        line->add(nineSlice("enemy_raid/message_bubble.png", box, 14), {nameAt, kRowPitch * 0.62}, anchor::kBottomLeft);
    bubble.add(words, box.center());
  }
  return line;
}

void ui_notice_defence_log_t::addSummary(Node& frame, int trophies) {
  const AutoRecoverReportPush& recovered = global::battlRecoverBuilding;
  // Reckoned from kShownRecords, not from the rows really shown, so the summary stays put when
  // there are fewer raids. The line lies at about 384 - 240 + 35 = 179, 10 below the third row's
  // foot.
  const double lineY = kFrame.height * kFirstRowAt - kShownRecords * (kRowPitch + kRowGap) + kRowPitch / 2;
  frame.add(stretched("enemy_raid/enemy_raid_line.png", {kFrame.width * 0.9, 4}), {kFrame.width / 2, lineY});

  const double headingX = kFrame.width * 0.06;
  const double lostY = lineY - 36;
  frame.add(label(text("lostTotalRes"), 22, theme::kGold, kFrame.width * 0.3), {headingX, lostY}, anchor::kLeft);
  // Shares of the frame's width. The gold runs to six figures and more, where the gems and the trophies rarely pass
  // three: in equal shares a gold of "31,050" reached the gem icon after it.
  struct Value {
    std::string_view icon;
    std::string amount;
    double share;
  };
  const std::array<Value, 3> values{{{"home_icon_2/gold.png", groupedDigits(recovered.gold), 0.25},
                                     {"home_icon_2/jewel.png", groupedDigits(recovered.gem), 0.17},
                                     {"home_icon_2/cup.png", trophyText(trophies), 0.18}}};
  // The shares add up to 0.6, so from 0.38 the three values end at 0.98 of the width, inside the
  // frame.
  double valueX = kFrame.width * 0.38;
  for (const auto& [picture, amount, share] : values) {
    // The value is given less than its share while valueX moves by the whole share, which leaves
    // kValueGap free: the gold gets 152.75 - 10 = 142.75.
    frame.add(iconWithValue(picture, amount, kFrame.width * share - kValueGap), {valueX, lostY}, anchor::kLeft);
    valueX += kFrame.width * share;
  }

  const double recoverY = lostY - 52;
  frame.add(label(text("autoRecover"), 22, theme::kGold, kFrame.width * 0.3), {headingX, recoverY}, anchor::kLeft);
  double x = kFrame.width * 0.38;
  for (const RecoveredBuildings& entry : recovered.buildingList) {
    const ShopRow* row = shopRowOf(entry.buildingId);
    // Skipped before x moves on, so an unknown building leaves no hole in the line.
    if (!row) continue;
    // The board's count is its own "x" and the number; the packs and rewards write theirs with "X", and the bag's
    // questions with "×": each screen keeps the mark that it was given.
    frame.add(iconWithValue(row->icon, fmt::format("x{}", entry.cnt), kRecoveredGap), {x, recoverY}, anchor::kLeft);
    x += kRecoveredGap;
  }
}

}  // namespace stockade
