#include "widgets/bases/title_scene.h"

#include "foundation/platform_facts.h"
#include "widgets/animation/animations.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The title picture, on which every title scene stands, is a sheet of its own: it is drawn a pixel to the point, at
// 1024 by 768, as the other pictures that fill the board are, where the login's frames share the pages of their sheets.
constexpr std::string_view kSheets[] = {"ui/login/account_manager.plist", "ui/loading/loading.plist",
                                        "ui/loading/title.plist"};
constexpr std::string_view kSparkSheet = "effects/effect_loading.plist";

}  // namespace

TitleScene::TitleScene() : Node(kBoard) {
  setOpaque(true);
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  // Drawn as the pictures over it are, though it hides what lies beneath: so the process's first picture, which it is,
  // waits for the renderer to compile one way of drawing, not two.
  add(sprite("loading/loading_bg.png"), kBoard.center());
}

void TitleScene::onCleanup() {
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
}

LoadingBar::LoadingBar(int lastSparkFrame, Spark spark)
    : ProgressBar({287, 28}, {.fill = "loading/loading_01.png", .background = "loading/loading_02.png"}),
      lastSparkFrame_(lastSparkFrame) {
  resmng::loadPlistRes(g_res_prefix + std::string(kSparkSheet));
  if (spark == Spark::fromStart) {
    setPercent(1);
  } else {
    updateProgress(1, 100);
  }
}

void LoadingBar::setPercent(double percent) {
  if (!spark_) addSpark();
  updateProgress(percent, 100);
  spark_->setX(width() * percent / 100 - 10);
}

void LoadingBar::onCleanup() {
  resmng::unloadPlistRes(g_res_prefix + std::string(kSparkSheet));
  ProgressBar::onCleanup();
}

void LoadingBar::addSpark() {
  const Animation glitter = ani_factory_t::framesWhilePresent("effect_loading_%03d.png", 0, lastSparkFrame_, 0.15);
  spark_ = &add(sprite("effect_loading_000.png"), {0, height() / 2 + 2}, Point{0.8, 0.5});
  spark_->run(forever(animate(glitter)));
}

}  // namespace stockade
