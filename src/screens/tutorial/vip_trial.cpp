#include "screens/tutorial/vip_trial.h"

#include <string>
#include <vector>

#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/apply_popup.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {
namespace {

constexpr Size kSize{467, 249};
constexpr double kCorner = 22;
constexpr double kWordsHeightShare = 0.73;
constexpr double kWordsSize = 30;
constexpr double kGap = 5;
constexpr double kButtonWordSize = 26;
constexpr double kButtonWordWidth = 100;
constexpr double kButtonWordMargin = 14;
constexpr int kOverEverything = 1000;
constexpr int kBeforeOtherTouches = -255;

}  // namespace

Node& openVipTrial() {
  const std::vector<std::string> sheets{g_res_prefix + "ui/homeLayer/popup_menu.plist",
                                        g_res_prefix + "ui/vip/vip.plist"};
  const Ref<ui_apply_layer_t> popup = make<ui_apply_layer_t>(false, kSize, "boundary.png", kCorner, sheets);
  popup->setContentNode(
      row({label(text("guidemanager_receive_one_hour"), kWordsSize, COLOR_WHITE), sprite("vip/vip_silver_word2.png"),
           label(text("guidemanager_try_time"), kWordsSize, COLOR_WHITE)},
          kGap),
      Point{kSize.width / 2, kSize.height * kWordsHeightShare});
  // The offer has one way out, its button, as the target's step asks: the step waits for the card's use. A chief whose
  // own VIP level is as high keeps the card, for the server refuses to spend it, and the refusal's tip says so.
  Button& take = popup->addButton(
      [] {
        guide::AchieveTargetGuide(TARGET_GUIDE_APPLY_VIP);
        global::g_mainPlayer.useBagItem(kVipTrialCard, 1);
        openScreen(to::Vip{});
      },
      "vip/vip_button_experience.png");
  // The button's picture holds its crown at the left; its word stands to the right, in the edition's words.
  take.add(label(text("guidemanager_take_trial"), kButtonWordSize, COLOR_WHITE, kButtonWordWidth),
           {take.width() - kButtonWordWidth / 2 - kButtonWordMargin, take.height() / 2});
  popup->setButtonPriority(kBeforeOtherTouches);
  return nowSceneObj().add(popup, kOverEverything);
}

}  // namespace stockade
