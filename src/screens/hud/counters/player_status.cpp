#include "screens/hud/counters/player_status.h"

#include <algorithm>
#include <cmath>

#include "config/pictures.h"
#include "config/tables/levels.h"
#include "foundation/platform_facts.h"
#include "foundation/time/clock.h"
#include "foundation/time/time_tools.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_village.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pieces/hud_pieces.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

// The HUD's corner draws its rim and mount for an avatar of 65. The profile and the photo store, which want a new
// avatar here after a choice or an arrival, have the HUD make it again at this size rather than one of 60 of their own,
// which would sit loose in the rim.
constexpr Size kAvatarSize{65, 65};
// The mount's window is 88 points, for an avatar of 78 in its rim; it is scaled to the avatar.
constexpr double kMountScale = 65.0 / 78;
constexpr Point kAvatarAt{62, 709};
constexpr double kBarsStart = 94;  // Under the avatar's rim.
constexpr Size kExpBar{208, 33};
constexpr double kExpY = 731;
constexpr Point kVipAt{320, 728};
constexpr Point kBonusAt{226, 644};
constexpr int kBonusLevel = 12;
constexpr Size kProfileCorner{80, 80};

// The whole per cent, its fraction cut off. Doubles hold a rate such as 0.29 a trifle short, and cut bare it would show
// 28: the millionth added first lets only a real fraction go. The server's rate is held to what an int can show.
int bonusPercent() { return static_cast<int>(std::clamp(g_mainPlayer.ExpAddRate * 100 + 1e-6, 0.0, 1e6)); }

avatarData shownOwner(bool isVisit) {
  if (!isVisit) return {.playerId = g_mainPlayer.playerId_, .isOnline = true, .playerLevel = g_mainPlayer.playerLv_};
  return {.playerId = std::exchange(global::otherPlayerId, {}).value_or(global::g_canHelpFriendID),
          .photo = g_mainPlayer.tOtherPhotoInfo_};
}

}  // namespace

PlayerStatus::PlayerStatus(HudFrame& frame)
    : frame_(frame), curShowLv_(g_mainPlayer.getPlayerLevel()), curShowVipLevel_(g_mainPlayer.VipLevel) {
  if (!frame.isVisit) {
    m_oVipMenuItem = &frame.file("EXP", frame.addButton(spacer(0), [] { openScreen(to::Vip{}); }));
    refreshVipButton();
    createBonusBadge();
    frame.layer.keep(Listeners<VipListener>::add(*this));
  }
  createExpLvIcon();
  createPowerProgress();
  createCupIcon();
}

void PlayerStatus::createExpLvIcon() {
  const BarLook look{.fill = "home_icon_2/pg_green_big.png", .background = "home_icon_2/pg_white.png", .inset = {8, 8}};
  lvProgress_ =
      &frame_.file("EXP", frame_.layer.add(progressBar(kExpBar, look), {kBarsStart, kExpY}, anchor::kLeft, -1));
  lblName = &lvProgress_->add(label("", 19, COLOR_WHITE, 112), {20, kExpBar.height / 2}, anchor::kLeft);
  // The number is the experience gathered in the level, all kinds together, as the settlement's rows add up; the bar's
  // fill says how much of the level it is, so the number stands without a word or a total.
  Label& number =
      lvProgress_->add(createIBMLable("", 17, theme::kCream), {kExpBar.width - 14, kExpBar.height / 2}, anchor::kRight);
  // The bare "%d" of the experience, as the HUD was given it: the bar under it tells how far that is into the level.
  exp_.emplace(number.setMaxWidth(60), g_mainPlayer.playerCurExp_, GlidingNumber::Form::kPlain);
  fillExpBar();
  refreshName();

  ccLevelSprite_ = &frame_.file("EXP", frame_.layer.add(make<Node>(kAvatarSize, anchor::kCenter), kAvatarAt));
  ccLevelSprite_->add(sprite("home_icon_2/avatar_mount.png"), kAvatarSize.center()).setScale(kMountScale);
  refreshAvatar();
  if (!frame_.isVisit && !g_is_windows)
    frame_.menu.add(make<Button>(kProfileCorner, [] { openOverBar(to::OwnProfile{}); }), kBoard.at(0, 1),
                    anchor::kTopLeft);
}

void PlayerStatus::createPowerProgress() {
  Node& plate = frame_.layer.add(counterPlate({192, 29}), {kBarsStart, 696}, anchor::kLeft, -1);
  const double middle = plate.height() / 2;
  plate.add(label(text("player_sword_of_name"), 16, theme::kCream, 78), {24, middle}, anchor::kLeft);
  const int power = frame_.isVisit ? global::g_canHelpFriendIDPower : g_mainPlayer.playerPower_;
  powerLabel_ =
      &plate.add(createIBMLable(power, 18, theme::kGold), {plate.width() - 12, middle}, anchor::kRight).setMaxWidth(66);
}

void PlayerStatus::createCupIcon() {
  constexpr double kY = 644;
  frame_.file("CUP", frame_.layer.add(icon("home_icon_2/cup.png", 44), {40, kY}, 1));
  Node& plate = frame_.file("CUP", frame_.layer.add(counterPlate({122, 30}), {36, kY}, anchor::kLeft));
  cups_.emplace(plate.add(createIBMLable("", 20), plate.size().center() + Point{10, 0}).setMaxWidth(84),
                g_mainPlayer.playerCups_, GlidingNumber::Form::kPlain);
}

void PlayerStatus::createBonusBadge() {
  const auto explain = [this] {
    const std::int64_t left = g_mainPlayer.ExpAddExpireTimestamp - gameClock().now();
    if (left > 0)
      return showColorTips(
          text("heroAddExpAndRatioTimeExpireTips", bonusPercent(), tools::convertTimeSecondsToStr(left)));
    g_mainPlayer.ExpAddRate = 0;
    writeBonus();
    showColorTips(text("notHeroAddExpAndRatioTips"));
  };
  const Ref<Node> plate = counterPlate({84, 30});
  const Size mark = plate->add(sprite("home_icon_2/exp_add.png"), {2, 16}).size();
  bonusLabel_ = &plate->add(createIBMLable("", 17, theme::kGreen), {50, 15}).setMaxWidth(54);
  // It takes touches four times as wide as its mark, and twice as high.
  bonus_ = &frame_.addButton(plate, explain, kBonusAt)
                .setHitScale(4 * mark.width / plate->width(), 2 * mark.height / plate->height());
  updateExpAddRateInfo();
}

void PlayerStatus::updateExpAddRateInfo() {
  bonus_->setVisible(g_mainPlayer.playerLv_ >= kBonusLevel);
  writeBonus();
}

// The badge is the bare "+%d%%", as the HUD was given it, and names nothing; what it is comes at a tap, whose tip tells
// the bonus and its time left, or that none runs and how to get one.
void PlayerStatus::writeBonus() {
  if (bonusLabel_) bonusLabel_->setText(formatText("+%d%%", bonusPercent()));
}

// Without a level the button advertises in the top row; with one it is a badge at the end of the experience bar.
void PlayerStatus::refreshVipButton() {
  if (!m_oVipMenuItem) return;
  const bool isVip = curShowVipLevel_ > 0;
  m_oVipMenuItem->setFace(sprite(isVip ? global::getVipIcon(curShowVipLevel_) : "home_icon_2/vip_open.png"));
  m_oVipMenuItem->setSize(m_oVipMenuItem->face()->size());
  if (!isVip) {
    frame_.slots.setAnctionButonPosition(SlotLine::kTopRow, SlotGrid::kQueue, *m_oVipMenuItem);
    return;
  }
  if (frame_.slots.getIndexByButton(*m_oVipMenuItem, SlotLine::kTopRow))
    frame_.slots.takeOut(*m_oVipMenuItem, SlotLine::kTopRow);
  m_oVipMenuItem->setPosition(kVipAt);
}

void PlayerStatus::fillExpBar() {
  const PlayerLevelRow* level = config::upexp().find(g_mainPlayer.getPlayerLevel());
  const int needed = level ? level->up_exp : 0;
  lvProgress_->updateProgress(std::min(g_mainPlayer.playerCurExp_, needed), needed);
}

void PlayerStatus::follow() {
  if (std::exchange(curShowVipLevel_, g_mainPlayer.VipLevel) != g_mainPlayer.VipLevel) refreshVipButton();
  exp_->glideTo(g_mainPlayer.playerCurExp_);
  fillExpBar();
  cups_->glideTo(g_mainPlayer.playerCups_);
  writeBonus();
}

void PlayerStatus::refreshName() { lblName->setText(g_mainPlayer.playerName_); }

void PlayerStatus::refreshAvatar() {
  avatar_.remove();
  const AvatarOptions options{.size = kAvatarSize, .listenDown = true, .isMineAvatar = true};
  avatar_ = ccLevelSprite_->add(avatar(shownOwner(frame_.isVisit), options), kAvatarSize.center());
}

void PlayerStatus::showLevel(int level) {
  curShowLv_ = level;
  avatar_->setPlayerLevel(level);
}

}  // namespace stockade
