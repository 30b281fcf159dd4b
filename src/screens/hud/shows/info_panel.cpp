#include "screens/hud/shows/info_panel.h"

#include "foundation/diagnostics/script_error.h"
#include "session/listeners/tutorial.h"
#include "widgets/animation/animations.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr double kSlideSeconds = 0.5;
constexpr double kUnitFrameBorder = 10;
// Our title is a ribbon, "interface/ribbon.png", 52 points high, that lies across the box's upper edge with its middle
// this far below it. With its top 12 points below that edge it would reach 64 points into the box, over the town hall's
// cells (180 high, their tops 42 below the edge), a new feature's frame (58 below) and a reminder's (56.5 below).
constexpr double kTitleBelowTop = 6;
// Our "tips/black_bg_2.png" is a 128-point square whose rounded corners take 20 points of it: a border of 142 by 58
// would be wider than the frame itself, so the corners keep the share of it that they are drawn with.
constexpr double kBackgroundCap = 44;

}  // namespace

Ref<Node> makeInfoPanel(const PromptData& prompt, HudFrame& frame, FeatureButtons& buttons) {
  Ref<Node> panel = makeReminderPanel(prompt);
  if (!panel) panel = makeUnlockPanel(prompt, frame, buttons);
  require(static_cast<bool>(panel), "initCfgData, data.id:{}", prompt.gamePromptId.value_or(0));
  return panel;
}

Ref<Node> iconOnFrame(std::string_view frame, std::string_view picture, double heightShare) {
  const Ref<Node> ground = nineSlice(frame, {kUnitFrameSide, kUnitFrameSide}, kUnitFrameBorder);
  ground->add(sprite(picture), ground->size().at(0.5, heightShare));
  return ground;
}

Ref<Node> unitOnFrame(bool isSpell, std::string_view picture) {
  return iconOnFrame(isSpell ? "home_icon_2/hero_skill_bg.png" : "tips/unlocked_army_box.png", picture);
}

ui_info_panel_t::ui_info_panel_t(PanelKind kind, Touches touches, Size size, Point at, Point pivot)
    : layer_base_t(touches), panelType_(kind), box_(add(make<Node>(size, pivot), at, 1)) {
  resmng::holdPlistRes(*this, {"ui/tips/tips.plist", "effects/effect_unlock_words.plist"});
}

Node& ui_info_panel_t::slideIn(Ref<Node> piece, Point at, Point from) {
  piece->run(easeIn(moveTo(kSlideSeconds, at), 2));
  return box_.add(std::move(piece), at + from);
}

Node& ui_info_panel_t::moveIn(Ref<Node> piece, Point at, Point from) {
  piece->run(moveTo(kSlideSeconds, at));
  return box_.add(std::move(piece), at + from);
}

Point ui_info_panel_t::fromScreenLeft(Point at) const { return {-box_.bounds().x - at.x, 0}; }

Point ui_info_panel_t::fromScreenRight(Point at) const {
  return Point{kBoard.width - box_.bounds().x, box_.height() / 2} - at;
}

void ui_info_panel_t::addBackground(bool rises) {
  const Point below{0, rises ? -box_.bounds().top() : 0};
  slideIn(nineSlice("tips/black_bg_2.png", box_.size(), kBackgroundCap), box_.size().center(), below);
}

void ui_info_panel_t::addTitle(std::string_view title, double width, std::optional<double> rightEnd) {
  const double across = rightEnd ? *rightEnd - width / 2 : box_.width() / 2;
  const Point at{across, box_.height() - kTitleBelowTop};
  // The town hall's panel stands still but for its cells.
  Node& banner = panelType_ == PanelKind::kTownHall ? box_.add(ribbon(title, width), at, 1)
                                                    : slideIn(ribbon(title, width), at, fromScreenLeft(at)).setZ(1);
  const Animation sparkle = ani_factory_t::framesWhilePresent("effect_unlock_words_0000%d.png", 0, 9, 0.15);
  banner.add(make<Sprite>(), banner.size().center()).run(sequence(animate(sparkle), removeSelf()));
}

void ui_info_panel_t::addFootLine(std::string_view line, Size room, double size, double bottom,
                                  std::optional<double> across) {
  const ParagraphLook look{.size = size, .color = theme::kCream, .outlined = true};
  const Point at{across.value_or(box_.width() / 2), bottom + room.height / 2};
  slideIn(paragraph(line, room, look), at, fromScreenLeft(at));
}

void ui_info_panel_t::showInfoEndAction() {
  if (!std::exchange(isShowEnd_, true)) leave();
}

void ui_info_panel_t::onCleanup() { guide::Achieve(GUIDE_PROMPT, static_cast<int>(panelType_)); }

}  // namespace stockade
