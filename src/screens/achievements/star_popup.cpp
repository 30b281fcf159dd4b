#include "screens/achievements/star_popup.h"

#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/view_model/sign_room.h"
#include "widgets/bases/home_hud.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kBox{214, 114};
constexpr double kFlight = 1;
constexpr double kStanding = 5;
constexpr double kFlightScale = 5;  // Of the star's own size, at which it starts; it lands at its own size.
constexpr Color kNoteColor{6, 255, 0, 255};
constexpr double kNoteMargin = 16;  // Between the note and the box's sides, so that it reads as inside it.

void openAchievements() {
  if (!homeHud() || !guide::Achieve(GUIDE_CLICKBUTTON, std::string("ACHIEVEMENT"))) return;
  setObjAttrBtnHide(true);
  const Ref<Node> window = makeScreen(to::Achievements{.onClose = [] {
    if (homeHud()) setObjAttrBtnHide(false);
  }});
  if (!window) return;
  addOpenLayer(window);
  guide::Achieve(GUIDE_ADDSCENE, std::string("UI_ACHIEVE"), {}, window.get());
}

}  // namespace

add_star_ani_t::add_star_ani_t(int newCount, int preCount, const std::string& name)
    : Node(Size{kBoard.width * 0.25, kBoard.height * 0.15}) {
  resmng::holdPlistRes(
      *this, {"ui/achieve/achieve.plist", "ui/settleCount/settleCount.plist", "ui/settleCount/unit_bg.plist"});
  // Under the counters in the middle of the top, where no button of the HUD lies. With its lower left corner at a tenth
  // of the width and 65 % of the height it would span x 102 to 358 and y 499 to 614, over the row of round buttons that
  // grows right from the achievements button at 75 % of the height: the first top-up and the altar, 82 across at x 99
  // to 181 and 185 to 267 and y 535 to 617, would lie under its box for 79 of their 82 points, and its touch area would
  // take their taps for the 6 s that it stands. Here it spans x 384 to 640 and y 553 to 668, below the counters'
  // plates.
  setPosition(Point{kBoard.width * 0.375, kBoard.height * 0.72});
  add(make<Button>(size(), openAchievements), size().center());
  Node& box = add(nineSlice("pg_black.png", kBox, 10), size().center() + Point{0, 5});
  // Over the map wherever it stands: the name and level of a building selected under it come down below it, as
  // below the counters, while it shows.
  markOverMap(box);
  box_ = &box;
  box.add(label(name, 24, COLOR_WHITE, kBox.width - 16), box.toLocal(toWorld(size().at(0.5, 1))), anchor::kTop);
  box.add(label(text("achieveWarn"), 18, kNoteColor, kBox.width - 2 * kNoteMargin), Point{kBox.width / 2, 10},
          anchor::kBottom);
  const Point centre = box.toLocal(nowSceneObj().toWorld(nowSceneObj().size().center()));
  // The slots spread over the popup's star area, counted from the box's corner.
  const Size stars{size().width * 0.8, size().height * 0.7};
  for (int star = 1; star <= newCount; ++star) {
    const Point slot{stars.width * (0.2 + 0.3 * (star - 1)), stars.height * 0.54 + 15};
    Node& shown = box.add(sprite("home_icon_2/star.png"), slot, 1);
    if (star <= preCount) continue;
    shown.setPosition(centre).setScale(kFlightScale);
    shown.run(together(moveTo(kFlight, slot), scaleTo(kFlight, 1)));
  }
  run(sequence(delay(kFlight + kStanding), removeSelf()));
}

AchievementNotices::AchievementNotices()
    : pending_(Listeners<AchieveNoticeListener>::add(*this)), held_(Listeners<AchievementNoticeListener>::add(*this)) {}

void AchievementNotices::showPendingNotice() {
  if (Listeners<NoticeKeeper>::current()) return;
  if (const auto pending = std::exchange(g_mainPlayer.tNewAchieveNoticeCache_, std::nullopt)) {
    global::cache_achieve = false;
    showHeldNotice(*pending);
  }
}

void AchievementNotices::showHeldNotice(int achievementId) {
  const achieve_manager_t* manager = achieve_manager_t::instance();
  const AchievementRow* row = config::achievement_cfg().find(achievementId);
  if (!manager || !row) return;
  const auto [stars, claimed] = manager->checkStarCount(*row);
  // The popup is made here rather than by the records, which stand in the session below the screens.
  if (stars > claimed) nowSceneObj().add(make<add_star_ani_t>(stars, claimed, row->name));
}

}  // namespace stockade
