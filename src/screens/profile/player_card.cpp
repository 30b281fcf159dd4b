#include "screens/profile/player_card.h"

#include "widgets/kit.h"
#include "widgets/pictures/avatar.h"
#include "widgets/resources/sheets.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

constexpr Size kCard{415, 253};
constexpr Size kPortrait{144, 158};
constexpr int kFemale = 2;
constexpr double kLineGap = 29;
constexpr double kIconSide = 26;

}  // namespace

ui_check_t::ui_check_t(const PlayerCard& card) {
  resmng::holdPlistRes(
      *this, {"ui/homeLayer/popup_menu.plist", "ui/settleCount/settleCount.plist", "ui/clanIcon/clanIcon.plist"});
  centerAs(kCard);
  add(nineSlice("boundary.png", kCard), kCard.center());
  add(createCloseBtn([this] { close(); }, 60), Point{kCard.width - 16, kCard.height - 16});

  // The card knows neither the level nor the portrait, so the face is the default one, the large one of the photo
  // viewer. The card has the viewer's pictures but not the viewer itself: that stands over the whole screen with a
  // dim of its own and a close button at the screen's corner, and would cover the card rather than stand in its frame.
  add(avatar({.playerId = card.playerId, .isOnline = true, .photo = {}},
             {.size = kPortrait, .listenDown = true, .bigFaces = true}),
      Point{kCard.width / 4, kCard.height / 2 + 18});
  add(label(card.playerName, 25, Color::hex(0xECBF1D), kCard.width / 2 - 20), Point{kCard.width / 4, 38});

  const bool hasBadge = card.clanIcon >= 1 && card.clanIcon <= kClanIconCount;
  const std::string job = textAt("ui_check_job_name", card.HeroType > 0 ? card.HeroType : 1);
  const struct {
    std::string line;
    std::string icon;
  } lines[] = {
      {text("ui_check_sex", text(card.playerSex == kFemale ? "ui_givename_woman" : "ui_givename_man")), {}},
      {text("ui_check_lv", card.playerLv), {}},
      {text("ui_check_clan", card.ClanName), hasBadge ? clanIconFrame(card.clanIcon) : std::string()},
      {text("ui_check_job", job), {}},
      {text("ui_check_pve_star", card.PveStarNum), "settleCount/big_star_y.png"},
      {text("ui_check_cup", card.CupNum), "home_icon_2/cup.png"},
      {text("ui_check_rank", card.PlayerRank), {}},
  };
  double y = kCard.height - 36;
  for (const auto& [line, iconFrame] : lines) {
    Label& shown = add(label(line, 20, COLOR_WHITE, kCard.width / 2 - 50), Point{kCard.width / 2, y}, anchor::kLeft);
    if (!iconFrame.empty()) {
      add(icon(iconFrame, kIconSide), Point{kCard.width / 2 + shown.scaledSize().width + kIconSide * 0.7, y});
    }
    y -= kLineGap;
  }
}

void ui_check_t::onCleanup() {
  if (g_layer.get() == this) g_layer.reset();
  ui_layer_base_t::onCleanup();
}

void PlayerCards::showPlayerCard(const PlayerCard& card) {
  ui_check_t::g_layer.remove();
  ui_check_t::g_layer = &show<ui_check_t>(card);
}

}  // namespace stockade
