// The wide panels for a new town hall, troop, spell or feature. They dim the screen, and close by themselves.
#include <algorithm>
#include <array>

#include "config/formulas/calc.h"
#include "config/pictures.h"
#include "config/tables/buildings.h"
#include "config/tables/levels.h"
#include "foundation/constants/world.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/hud/buttons/feature_buttons.h"
#include "screens/hud/shows/info_panel.h"
#include "screens/hud/shows/level_up_show.h"
#include "session/listeners/tutorial.h"
#include "village/view_model/building/building_portrait.h"
#include "village/view_model/building/frame_set.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr Size kWideBox{975, 264};
constexpr Size kNarrowBox{608, 269};
constexpr double kReadySeconds = 1.5;
constexpr double kShownSeconds = 5;
// Where the barracks and the spell factory stand above the box, in shares of its width.
constexpr double kBarracksAcross = 0.45;
constexpr double kSpellFactoryAcross = 0.47;
// The scales of the building previews and of the icons, by kind of panel.
constexpr double kTownHallScale = 0.6;
constexpr double kTroopScale = 0.64;
constexpr double kSpellScale = 0.6;
// Where the building stands, in shares of the box's height.
constexpr double kBuildingHeight = 1.5;

constexpr int kLastTroopPrompt = 9;
constexpr std::array kSpellPrompts{28, 10, 11, 12};

class UnlockPanel : public ui_info_panel_t {
 protected:
  UnlockPanel(PanelKind kind, Size size, std::string_view title)
      : ui_info_panel_t(kind, Touches::Single, size, kBoard.at(0.5, 0.4)) {
    addGrayBackgroundToNode(*this);
    addBackground(kind != PanelKind::kTownHall);
    addTitle(title, 440);
    showFire(nowSceneObj(), static_cast<int>(kind) - 1, kBoard.center());
    run(sequence(delay(kReadySeconds), call([this] { isStartActionOk_ = true; }), delay(kShownSeconds - kReadySeconds),
                 call([this] { showInfoEndAction(); })));
  }

  // The building on its patch of grass, above the box, at that share of its width.
  void addBuildingObj(int subType, int level, double across, double scale) {
    const BuildingRow* row = global::building_level_config(subType, level);
    const Ref<Node> picture = row ? getBuildingSprite(*row) : nullptr;
    if (!picture) return;
    const Point ground = box().size().at(across, kBuildingHeight);
    box().add(sprite(formatText("grass_%d_%d.png", row->width, row->height)), ground, -1).setScale(scale);
    box().add(picture, ground, -1).setScale(scale).run(createTownHallAction(scale));
  }

  // The preview's pop as it lands.
  static Action createTownHallAction(double scale) {
    return sequence(elasticIn(scaleTo(0.1, BUILDING_SCALE_VALUE * 1.2)), elasticIn(scaleTo(0.1, scale)));
  }

  Button& addIcon(Ref<Node> face, Point at) {
    const auto closer = make<Button>(std::move(face), [this] { showInfoEndAction(); });
    moveIn(closer, at, fromScreenRight(at)).setZ(2);
    return *closer;
  }

  void addPromptLine(const PromptRow& row) { addFootLine(row.prompt, {box().width() - 80, 36}, 23); }

  // Of the icon and of the building preview.
  double scale_ = 1;

 private:
  bool touchBegan(const Touch&) override { return true; }
  bool wheelTurned(const Wheel&) override { return true; }
  void touchEnded(const Touch& touch) override {
    if (isStartActionOk_ && !box().contains(touch.at)) showInfoEndAction();
  }

  bool isStartActionOk_ = false;
};

// Shows the buildings that the new level allows, and flies them into the shop's button.
class TownHallPanel final : public UnlockPanel {
 public:
  TownHallPanel(int level, Point shopAt)
      : UnlockPanel(PanelKind::kTownHall, kWideBox, text("info_title_town_hall", level)), shopAt_(shopAt) {
    scale_ = kTownHallScale;
    addBuildingObj(TOWNHALL_TYPE, level, 0.5, scale_);
    std::vector<calc::Allowance> allowed = calc::calcNewBuilding(level - 1, level);
    allowed.resize(std::min(allowed.size(), kMostCells));

    // The cells fill the five slots from the left, so a short row leaves the right ones empty.
    const Point middle = kWideBox.center();
    firstSlot_ = middle - Point{2 * kCellGap, 0};
    for (const calc::Allowance& entry : allowed) {
      const int slot = static_cast<int>(std::ssize(cells_));
      const Point at = firstSlot_ + Point{slot * kCellGap, 0};
      const double seconds = kCellSeconds[slot];
      cells_.push_back(&box().add(createNewObjCellNode(entry), middle, 2).setScale(0.01));
      cells_.back()->run(easeIn(together(moveTo(seconds, at), scaleTo(seconds, 1)), 2));
    }
    box().add(make<Button>(Size{kWideBox.width * 0.6, kWideBox.height}, [this] { showInfoEndAction(); }),
              kWideBox.center());
  }

 private:
  static constexpr std::size_t kMostCells = 5;
  static constexpr double kCellGap = kWideBox.width * 0.15;
  static constexpr std::array kCellSeconds{0.2, 0.3, 0.4, 0.3, 0.2};
  // Our "tips/unlocked_building_box.png" is a 72-point kit frame, stretched to a cell narrower than the gap, so that
  // neighbours keep apart.
  static constexpr Size kCellSize{136, 180};
  static constexpr double kCellCap = 24;
  static constexpr double kCountAt = 20;

  static Ref<Node> createNewObjCellNode(const calc::Allowance& entry) {
    const BuildingRow& row = config::buildings().at(entry.buildingId);
    const Ref<Node> cell = nineSlice("tips/unlocked_building_box.png", kCellSize, kCellCap);
    const double middle = kCellSize.width / 2;
    cell->add(buildingPicture(row), kCellSize.center()).setScale(kTownHallScale);
    cell->add(label(formatText("x %d", entry.count), 24, theme::kGold), {middle, kCountAt}, 1);
    return cell;
  }

  void leave() override {
    if (cells_.empty()) return remove();
    const Point shop = box().toLocal(shopAt_);
    const Action flight = bezierTo(0.5, firstSlot_ - Point{50, 0}, shop + Point{0, 50}, shop);
    double wait = 0;
    for (Node* cell : cells_) {
      cell->stopActions();
      cell->run(wait == 0 ? elasticOut(flight)
                          : sequence(easeIn(moveTo(wait, firstSlot_), 2), easeInOut(flight, 2), vanish()));
      if (cell == cells_.back()) run(sequence(delay(wait + flight.duration()), removeSelf()));
      wait += 0.08;
    }
  }

  Point shopAt_;
  Point firstSlot_;
  std::vector<Node*> cells_;
};

class UnitPanel final : public UnlockPanel {
 public:
  UnitPanel(PanelKind kind, const PromptRow& row, int level)
      : UnlockPanel(kind, kWideBox, text(kind == PanelKind::kSpell ? "info_title_spell" : "info_title_troop")) {
    const bool isSpell = kind == PanelKind::kSpell;
    const auto units = isSpell ? calc::calcNewSpell(level) : calc::calcNewSoldier(level);
    require(units.size() <= 1, "count > 1");
    scale_ = isSpell ? kSpellScale : kTroopScale;
    addBuildingObj(isSpell ? SPELLFACTORY_TYPE : BARRACKS_TYPE, level, isSpell ? kSpellFactoryAcross : kBarracksAcross,
                   scale_);
    addPromptLine(row);
    if (units.empty()) return;
    addIcon(unitOnFrame(isSpell, global::soldierRes(units.front()->type_id)), kWideBox.at(0.5, kIconHeight))
        .setScale(scale_);
  }
};

struct FeaturePrompt {
  int id;
  Feature feature;
  int slot = 0;  // 0 for a button that is there from the start.
  std::optional<int> targetGuide;
};

constexpr FeaturePrompt kFeaturePrompts[] = {
    {13, Feature::kBag, 2},      {14, Feature::kAchievements}, {15, Feature::kBattleLog, 1},
    {16, Feature::kFriends, 2},  {17, Feature::kBlessing, 3},  {18, Feature::kDailyTasks, 5},
    {19, Feature::kPractice, 1}, {20, Feature::kStars, 3, 4},  {26, Feature::kArena, 5, 19},
};

// Its icon flies to a slot of the HUD, and becomes the feature's button there.
class FeaturePanel final : public UnlockPanel {
 public:
  FeaturePanel(const FeaturePrompt& prompt, const PromptRow& row, HudFrame& frame, FeatureButtons& buttons)
      : UnlockPanel(PanelKind::kFeature, kNarrowBox, text("info_title_feature")),
        prompt_(prompt),
        frame_(frame),
        buttons_(buttons) {
    const Point at = kNarrowBox.at(0.5, kFeatureIconHeight);
    icon_ = &addIcon(iconOnFrame("home_icon_2/smallItemGround.png", FeatureButtons::iconOf(prompt.feature)), at);
    // The name travels under the icon.
    moveIn(label(row.content, 28, theme::kGold, 400), {at.x, 80}, fromScreenRight(at));
    addPromptLine(row);
  }

 private:
  void leave() override {
    if (homeHud()) homeHud()->unfoldButtons();
    if (prompt_.slot == 0) return remove();
    const SlotLine line = *FeatureButtons::lineOf(prompt_.feature);
    // A HUD that was made after the level was reached has the button already.
    const Button* made = buttons_.find(prompt_.feature);
    const int slot =
        made ? *frame_.slots.getIndexByButton(*made, line) : frame_.slots.getAdaptiveActBtnPos(line, prompt_.slot);
    const Point landing = box().toLocal(SlotGrid::positionOf(line, slot));
    icon_->stopActions();
    icon_->run(sequence(exponentialIn(together(moveTo(0.5, landing), scaleTo(0.5, 1))), call([this, slot] {
                          remove();
                          buttons_.create(prompt_.feature, slot);
                          if (prompt_.targetGuide) guide::StartTargetGuide(*prompt_.targetGuide);
                        })));
  }

  const FeaturePrompt& prompt_;
  HudFrame& frame_;
  FeatureButtons& buttons_;
  Node* icon_;
};

}  // namespace

Ref<Node> makeUnlockPanel(const PromptData& prompt, HudFrame& frame, FeatureButtons& buttons) {
  const PromptRow* row = config::game_prompt().find(prompt.gamePromptId.value_or(0));
  if (!row) return make<TownHallPanel>(prompt.level, buttons.find(Feature::kShop)->position());
  if (row->id <= kLastTroopPrompt) return make<UnitPanel>(PanelKind::kTroop, *row, prompt.level);
  if (std::ranges::count(kSpellPrompts, row->id) > 0) return make<UnitPanel>(PanelKind::kSpell, *row, prompt.level);
  const auto feature = std::ranges::find(kFeaturePrompts, row->id, &FeaturePrompt::id);
  if (feature == std::end(kFeaturePrompts)) return nullptr;
  return make<FeaturePanel>(*feature, *row, frame, buttons);
}

}  // namespace stockade
