/*
 * Builds a window that sums up raids on the player's village: a figure with a remark, a panel of
 * raid lines and the total of trophies won and lost. The constructor takes over the records, lays
 * out the window and then has the panel filled from them. A record's sign is decided the same way
 * for its line and for the total, with a held defence counting as a gain.
 */
#include "screens/battle_log/enemy_raid.h"

#include <fmt/format.h>

#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "foundation/time/time_tools.h"
#include "session/village/home.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// Limits the lines drawn, not the records counted: the total below them still takes in a fifth
// raid.
constexpr int kLines = 4;
// With its corner at 0.25 and 0.15 of the window, the panel ends at 0.97 of the width and 0.90 of
// the height.
constexpr Size kPanel{ui_enemy_raid_t::kSize.width * 0.72, ui_enemy_raid_t::kSize.height * 0.75};
constexpr Point kPanelAt{ui_enemy_raid_t::kSize.width * 0.25, ui_enemy_raid_t::kSize.height * 0.15};
constexpr double kBadgeSide = 44;  // Each line stands this much below the one before.
constexpr double kFigureScale = 0.89;

// A victory here is the defender's, so trophies are added when isVictory is 1 and taken off
// otherwise.
int scoreOf(const battleRecord& record) { return record.isVictory == 1 ? record.gainLossCup : -record.gainLossCup; }

// The sign comes from the result, not the amount, so a lost defence that cost nothing reads "- 0".
std::string lineScore(const battleRecord& record) {
  return fmt::format("{} {}", record.isVictory == 1 ? '+' : '-', groupedDigits(record.gainLossCup));
}

}  // namespace

// Gains of 12 and losses of 30 give -18. No records, or raids that cancel out, give a plain 0
// without a plus.
std::string raidScoreText(const std::vector<battleRecord>& records) {
  int total = 0;
  for (const battleRecord& record : records) total += scoreOf(record);
  return total > 0 ? "+ " + groupedDigits(total) : groupedDigits(total);
}

ui_enemy_raid_t::ui_enemy_raid_t(std::vector<battleRecord> records) : data_(std::move(records)) {
  resmng::holdPlistRes(*this, {"ui/battlelog/enemy_raid.plist"});
  setHoldsNotices(true);
  global::cache_achieve = true;
  Window& window = addWindow(kSize, text("ui_enemy_raid_t_layerTitle"), {.closeButton = false});
  Node& figure =
      window.add(sprite("enemy_raid/enemy_raid_man.png"), {kSize.width * 0.02, kSize.height * 0.42}, anchor::kLeft);
  figure.setScale(kFigureScale);
  // Measured after the scaling, so that the remark's box is placed by the figure's drawn size.
  const Size figureSize = figure.scaledSize();
  // Beside the figure's upper half.
  Node& remind = window.add(
      stretched("enemy_raid/remind_box.png", {190, 120}),
      {kSize.width * 0.02 + figureSize.width * 0.62, kSize.height * 0.42 + figureSize.height * 0.42}, anchor::kBottom);
  remind.add(paragraph(text("ui_enemy_raid_t_description"), {160, 96}, {.size = 17}), remind.size().center());
  window.add(button(text("ui_okCancelLayer_ok"), guard([this] { close(); }),
                    {.size = {kSize.width * 0.2, kSize.height * 0.12}}),
             {kSize.width * 0.65, kSize.height * 0.08});
  addPanel(window);
}

void ui_enemy_raid_t::addPanel(Node& window) {
  Node& panel = window.add(nineSlice("enemy_raid/background.png", kPanel, 15), kPanelAt, anchor::kBottomLeft);
  panel.add(label(text("ui_ememy_raid_t_enemyRaid"), 30, Color::hex(0xff7a2a), kPanel.width * 0.7),
            {kPanel.width * 0.6, kPanel.height * 0.93});
  const double lineWidth = kPanel.width * 0.8;
  const double left = kPanel.width * 0.18;
  // Takes the records in the order given, and stops early when there are fewer than four.
  for (int line = 0; line < kLines && line < std::ssize(data_); ++line) {
    const battleRecord& record = data_[line];
    // Counts down from the top line: the fourth stands 3 * 44 = 132 below the first.
    const double y = kPanel.height * 0.62 - line * kBadgeSide;
    panel.add(playerLevelBadge(record.playerLevel, kBadgeSide), {left + kBadgeSide / 2, y});
    panel.add(label(tools::fixPlayerName(record.playerName), 22, COLOR_WHITE, lineWidth * 0.45), {left + 52, y},
              anchor::kLeft);
    panel.add(label(tools::getTimeAgo(record.time, 2), 18, theme::kCream, lineWidth * 0.3), {left + lineWidth, y},
              anchor::kRight);
    // Right-aligned at 0.62 of the line, short of the time, which may reach back to 0.7.
    panel.add(label(lineScore(record), 22, record.isVictory == 1 ? theme::kGreen : theme::kRed, 90),
              {left + lineWidth * 0.62, y}, anchor::kRight);
  }
  panel.add(stretched("enemy_raid/enemy_raid_line.png", {lineWidth, 4}), {kPanel.width / 2, kPanel.height * 0.17});
  panel.add(label(text("ui_ememy_raid_t_score"), 24, theme::kGold, lineWidth * 0.5),
            {kPanel.width * 0.35, kPanel.height * 0.08});
  panel.add(label(raidScoreText(data_), 26, COLOR_WHITE, 160), {kPanel.width * 0.95, kPanel.height * 0.08},
            anchor::kRight);
}

}  // namespace stockade
