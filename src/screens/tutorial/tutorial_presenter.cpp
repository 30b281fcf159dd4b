#include "screens/tutorial/tutorial_presenter.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/tables/army.h"
#include "config/tables/buildings.h"
#include "config/text.h"
#include "engine/controls/button.h"
#include "engine/controls/scroll_view.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "logic/avatar.h"
#include "logic/village.h"
#include "screens/achievements/achievement_row.h"
#include "screens/achievements/achievements_window.h"
#include "screens/action_bar/action_bar.h"
#include "screens/battle/battle_scene.h"
#include "screens/battle/hud/deploy_bar.h"
#include "screens/battle/hud/loot_bar.h"
#include "screens/map/scene_switch.h"
#include "screens/shop/shop_page.h"
#include "screens/shop/shop_screen.h"
#include "screens/stars/astrology_screen.h"
#include "screens/stars/star_equipment_screen.h"
#include "screens/targets/target_screen.h"
#include "screens/targets/target_window.h"
#include "screens/tutorial/dialogue_scene.h"
#include "screens/tutorial/scripted_battle.h"
#include "screens/tutorial/story_scene.h"
#include "screens/tutorial/vip_trial.h"
#include "session/account/account.h"
#include "session/account/profile.h"
#include "session/tutorial/guide_texts.h"
#include "session/village/home.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/land/listeners.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "village/land/selection.h"
#include "village/presentation/game_character.h"
#include "village/view_model/vm_base.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/layer_base.h"
#include "widgets/bases/scenes.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/guides/guide_pointers.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/text/theme.h"

namespace stockade {
namespace {

constexpr std::string_view kGuideSheet = "ui/guide/new_guide.plist";
constexpr int kOnTop = 1000;
constexpr double kFlashSeconds = 0.3;
constexpr double kArrowTextSize = 18;
constexpr double kArrowLabelHeightShare = 0.2;
constexpr double kCountTextSize = 25;
constexpr double kCountTotalSize = 20;
constexpr Color kCountColor{255, 204, 51};
constexpr int kCountOrder = 100;
constexpr double kTipSize = 30;
constexpr double kTipHeightShare = 0.3;
constexpr double kTipWidthShare = 0.9;
constexpr Color kMarkerDim{125, 125, 125};
// The drop step whose hand and arrow go once its slot is empty.
constexpr int kDropStep = 10062;
constexpr std::string_view kActionBarParent = "action_bar";
constexpr std::string_view kObjAttrParent = "obj_attr";
constexpr std::string_view kResearchPress = "OBJ_ATTR_110";
// The tile column of the troops that a step puts on the battlefield, and the row before the first of them.
constexpr double kArmyColumn = 11;
constexpr double kArmyFirstRow = 14;

// What is drawn beside the thing that an arrow points at, in world points: a caption of it stays inside. A screen's
// page is as large as the board, but its parts stand inside its panel.
Rect panelAround(const Node& pointed, const Node* skipped = nullptr) {
  const Node* holder = pointed.parent() ? pointed.parent() : &pointed;
  std::optional<Rect> box;
  for (const Ref<Node>& part : holder->children()) {
    if (part.get() == skipped || !part->visible()) continue;
    const Rect bounds = part->worldBounds();
    if (!box) {
      box = bounds;
      continue;
    }
    const double left = std::min(box->x, bounds.x);
    const double bottom = std::min(box->y, bounds.y);
    box =
        Rect{left, bottom, std::max(box->right(), bounds.right()) - left, std::max(box->top(), bounds.top()) - bottom};
  }
  return box.value_or(holder->worldBounds());
}

Rect captionBoxOf(const Node& arrow) { return panelAround(*arrow.parent(), &arrow); }

obj_t* buildingOfType(int subType, std::optional<ObjectState> state = {}) {
  land_t* land = land_t::current();
  if (!land) return nullptr;
  for (obj_t* building : land->objects().getBuildingsByType(subType)) {
    if (!state || building->data().is_building.value_or(STATE_NORMAL) == *state) return building;
  }
  return nullptr;
}

// The screens that a guide may name by their kind, when they are open.
layer_base_t* screenOf(TargetObject screen) {
  switch (screen) {
    case TARGET_OBJECT_ASTROLOGY:
      return ui_astrology_t::g_layer.get();
    case TARGET_OBJECT_STAR_EQUIP:
      return ui_star_equipment_t::g_layer.get();
    case TARGET_OBJECT_TARGET:
      return ui_target_t::g_layer.get();
    case TARGET_OBJECT_ACHIEVEMENT:
      return ui_achieve_t::g_layer.get();
    default:
      return nullptr;
  }
}

// The kinds whose arrow stands on a button of the building's action bar, which rises after the step shows.
bool pointsIntoActionBar(std::string_view kind) { return kind == kActionBarParent || kind == kObjAttrParent; }

// The button numbered `tag` among the screen's parts, in a menu or alone: those nearest the screen first.
Node* buttonTagged(const Node& screen, int tag) {
  for (const Ref<Node>& part : screen.children()) {
    if (part->tag() == tag && dynamic_cast<const Button*>(part.get())) return part.get();
  }
  for (const Ref<Node>& part : screen.children()) {
    if (Node* button = buttonTagged(*part, tag)) return button;
  }
  return nullptr;
}

Node* homeNode() {
  if (HomeHud* hud = homeHud(); hud && hud->hudNode()) return hud->hudNode();
  if (ui_battle_t* battle = ui_battle_t::g_layer.get()) return &battle->iconLayer();
  return &nowSceneObj();
}

// The list that a scrolling kind points into, on the screen that it names.
Node* listOf(const Node* found) {
  const auto* screen = dynamic_cast<const layer_base_t*>(found);
  if (!screen) return nullptr;
  Node* list = screen->exposed("scrollView_");
  return list ? list : screen->exposed("ccTableViewShop_");
}

}  // namespace

TutorialPresenter::TutorialPresenter() = default;

void TutorialPresenter::present(const GuideStepRow& step) {
  // The naming screen stays for the step that awaits the name, and goes with the next.
  if (step.guide_type != GUIDE_NAMING && !resmng::g_bind_name.empty()) {
    Listeners<NamingListener>::notify(&NamingListener::closeNaming);
  }
  shown_ = step;
  OpenNaming(step);
  SetHomeIcon(step.home_icon);
  ShowObjAttr(step);
  AddDialogue(step);
  AddStoryScene(step);
  AddArrow(step);
  SetTouchArea(step);
  AddTips(step);
  SetBuildingTouch(step);
  if (step.battle_id) guide::ToSimulateBattle(*step.battle_id);
  SendArmy(step);
  ToShopSub(step);
  MoveMap(step);
}

void TutorialPresenter::OpenNaming(const GuideStepRow& step) {
  // The one that the arrival opened may still be there.
  const bool alreadyOpen = Listeners<NamingListener>::current() != nullptr;
  if (step.guide_type != GUIDE_NAMING || !resmng::g_bind_name.empty() || alreadyOpen) return;
  showScreen(to::Naming{});
}

void TutorialPresenter::SetHomeIcon(const std::optional<std::vector<std::string>>& keys) {
  if (!keys) return;
  if (HomeHud* hud = homeHud(); hud && hud->hudNode()) {
    hud->showOnly(*keys);
    return;
  }
  // A battle's icons are filed under no key, so that none of them is left showing; its end button goes too.
  ui_battle_t* battle = ui_battle_t::g_layer.get();
  if (!battle) return;
  std::vector<Node*> hidden;
  for (const Ref<Node>& icon : battle->iconLayer().children()) hidden.push_back(icon.get());
  if (battle->endMenu()) hidden.push_back(battle->endMenu());
  for (Node* node : hidden) {
    if (!node->visible()) continue;
    node->setVisible(false);
    hiddenInBattle_.emplace_back(node);
  }
}

void TutorialPresenter::ShowObjAttr(const GuideStepRow& step) {
  if (!step.obj_attr) return;
  const GuideSelection& wanted = *step.obj_attr;
  // The bar of a building of that kind that the player has just selected is up already; only the research step
  // raises it anew.
  land_t* land = land_t::current();
  const obj_t* touched = land ? land->selection().selectedObj() : nullptr;
  const bool touchedFits = touched && touched->isBuilding() && touched->configData->sub_type == wanted.build_type &&
                           (!wanted.status || touched->data().is_building.value_or(STATE_NORMAL) == *wanted.status);
  if (touchedFits && step.type != GuideSubject(std::string(kResearchPress))) return;
  if (obj_t* building = buildingOfType(wanted.build_type, wanted.status)) {
    Listeners<ActionBarListener>::notify(&ActionBarListener::createObjAttrBtnLayer, *building);
  }
}

void TutorialPresenter::AddDialogue(const GuideStepRow& step) {
  if (dialogue_) dialogue_->remove();
  if (!step.dialogue) return;
  // The speakers stand in front of the village, where the action bar of a building chosen earlier would lie under
  // them. A building whose tap leads here keeps its bar, which the words are about.
  if (land_t* land = land_t::current()) land->selection().cancelTouchBuilding();
  dialogue_ = &nowSceneObj().add(make<DialogueScene>(*step.dialogue), kOnTop);
}

void TutorialPresenter::AddStoryScene(const GuideStepRow& step) {
  if (story_) story_->remove();
  if (!step.story) return;
  story_ = &nowSceneObj().add(make<StoryScene>(), kOnTop);
}

Node* TutorialPresenter::GetParentWithType(std::string_view kind, std::optional<int> value,
                                           std::string_view tag) const {
  land_t* land = land_t::current();
  if (kind == "home") return homeNode();
  if (kind == "map") return land ? &land->infoNode() : nullptr;
  if (kind == "shop_sup") return ui_shop_layer_t::g_layer.get();
  if (kind == "shop_sub_scroll") return listOf(ui_shop_sub_layer_t::g_layer.get());
  if (kind == "building") {
    obj_t* building = value ? buildingOfType(*value) : nullptr;
    return building ? &building->vm().getSpriteNode() : nullptr;
  }
  if (kind == "building_id") {
    obj_t* building = land && value ? land->objects().getBuildingById(*value) : nullptr;
    return building ? &building->vm().getSpriteNode() : nullptr;
  }
  if (kind == "home_button") {
    HomeHud* hud = homeHud();
    const std::vector<Node*> buttons = hud ? hud->buttonsOf(tag) : std::vector<Node*>{};
    return buttons.empty() ? nullptr : buttons.front();
  }
  if (kind == "parent_key") {
    const auto* screen = dynamic_cast<const layer_base_t*>(givenParent_.get());
    if (!screen) return nullptr;
    if (tag.find("{}") == std::string_view::npos || !value) return screen->exposed(tag);
    std::string name(tag);
    name.replace(name.find("{}"), 2, std::to_string(*value));
    return screen->exposed(name);
  }
  if (kind == "screen") {
    layer_base_t* screen = value ? screenOf(static_cast<TargetObject>(*value)) : nullptr;
    return screen ? screen->exposed(tag) : nullptr;
  }
  if (kind == "action_bar") {
    ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
    return bar && value ? bar->button(static_cast<ActionTag>(*value)) : nullptr;
  }
  if (kind == kObjAttrParent) {
    // The tag numbers a button: the bar's, or failing that one of the given screen's.
    const std::optional<int> number = toInteger(tag);
    if (!number) return nullptr;
    ui_obj_attr_layer_t* bar = ui_obj_attr_layer_t::g_layer.get();
    if (Node* button = bar ? bar->button(static_cast<ActionTag>(*number)) : nullptr) return button;
    return givenParent_ ? buttonTagged(*givenParent_, *number) : nullptr;
  }
  if (kind == "target_window" || kind == "TARGET_WINDOW") {
    ui_target_window_t* window = ui_target_window_t::g_layer.get();
    if (!window) return nullptr;
    // The window's own node, which carries an arrow along as it slides away and back; its tab can be named.
    return tag == "tab" ? window->tab() : static_cast<Node*>(window);
  }
  if (kind == "achievement_receive") {
    auto* row = dynamic_cast<ui_achieve_node_t*>(givenParent_.get());
    return row ? row->receiveButton() : nullptr;
  }
  // A scrolling kind names the list of the given screen rather than the screen.
  if (kind.find("scroll") != std::string_view::npos || kind.find("SCROLL") != std::string_view::npos) {
    return listOf(givenParent_.get());
  }
  return givenParent_.get();
}

void TutorialPresenter::AddArrow(const GuideStepRow& step) {
  if (arrow_) arrow_->remove();
  if (step.arrow_res.empty() || !step.arrow_pos) return;
  const GuideArrow& place = *step.arrow_pos;
  Node* parent = GetParentWithType(place.parent, place.type, place.tag.value_or(""));
  if (!parent) {
    // The bar of the building whose touch led here rises only after this step shows; the arrow comes with it.
    if (!pointsIntoActionBar(place.parent)) cclog("tutorial: step {} finds no {} to point at", step.id, place.parent);
    return;
  }
  // An arrow on a building stands over the whole village, its neighbours and their bubbles included.
  land_t* land = land_t::current();
  const bool onMap = land && (place.parent == "building" || place.parent == "building_id");
  // A tablet's screen has its own points, when the step gives them.
  const bool tablet = platformFacts().tablet && place.ipad_pos_begin;
  const Point begin = tablet ? *place.ipad_pos_begin : place.pos_begin;
  const Point end = tablet ? place.ipad_pos_end.value_or(place.pos_end) : place.pos_end;
  Node& arrow = onMap ? addPointerOver(land->infoNode(), *parent, sprite(step.arrow_res), begin, end, kOnTop)
                      : addPointerOver(*parent, *parent, sprite(step.arrow_res), begin, end, kOnTop);
  arrow.setRotation(place.rotate);
  arrow_ = &arrow;
  // A list that the arrow points into is first scrolled to the place that the step names.
  if (auto* list = dynamic_cast<ScrollView*>(parent)) {
    const std::optional<Point> offset =
        platformFacts().tablet && place.ipad_scroll_to ? place.ipad_scroll_to : place.scroll_to;
    if (offset) list->setOffset(*offset);
  }

  if (!step.arrow_text || !hasGuideTip(*step.arrow_text)) return;
  if (*step.arrow_text == kTrainingCountTip) {
    AddTrainingCount(*parent);
    return;
  }
  arrowLabel_ = &arrow.add(inkLabel(guideTip(*step.arrow_text), kArrowTextSize, COLOR_BLACK),
                           {arrow.width() / 2, arrow.height() * kArrowLabelHeightShare}, anchor::kBottom);
  // Beside an edge, the count would run out of the panel that holds what the arrow points at.
  keepCaptionWithin(*arrowLabel_, captionBoxOf(arrow));
}

void TutorialPresenter::AddTrainingCount(Node& pointed) {
  // The trained count belongs to the training screen rather than to its arrow: it stays there while the next steps
  // point elsewhere, and goes when the screen closes.
  if (trainingCount_) trainingCount_->remove();
  // Our training screen's first row of troop tiles spans 45 % to 62 % of the board's height from the bottom, and its
  // left end 15 % to 27 % of the width, so the count at a quarter of the width plus 35 and 55 % of the height would lie
  // on the first troop's name. It stands over the left end of the queue instead, 64 % to 80 % of the height, which the
  // first troops leave free: at 75 %, and at a third of the width, right of the arrow that rises from the first tile.
  Node& screen = screenAround(pointed);
  const Point at = screen.toLocal(Point{kBoard.width / 3, kBoard.height * 0.75 - 5});
  Label& count = screen.add(label(guideTip(kTrainingCountTip), kCountTextSize, kCountColor), at, {}, kCountOrder);
  Label& total = count.add(label(text("ui_train_guide_total"), kCountTotalSize, kCountColor), {count.width() / 2, 0},
                           anchor::kTop);
  trainingCount_ = &count;
  trainingTotal_ = &total;
  countPanel_ = panelAround(pointed);
  keepCountWithin();
}

void TutorialPresenter::keepCountWithin() {
  if (!trainingCount_ || !trainingTotal_) return;
  trainingTotal_->setPosition({trainingCount_->width() / 2, 0});
  keepCaptionWithin(*trainingCount_, countPanel_);
  keepCaptionWithin(*trainingTotal_, countPanel_);
}

void TutorialPresenter::showCount(const GuideStepRow& step, int count) {
  if (!step.arrow_text) return;
  if (*step.arrow_text == kTrainingCountTip) {
    if (!trainingCount_) return;
    trainingCount_->setText(guideTip(kTrainingCountTip, count));
    keepCountWithin();
    return;
  }
  if (!arrowLabel_) return;
  arrowLabel_->setText(guideTip(*step.arrow_text, count));
  if (arrow_) keepCaptionWithin(*arrowLabel_, captionBoxOf(*arrow_));
}

void TutorialPresenter::SetTouchArea(const GuideStepRow& step) {
  if (touchMarker_) touchMarker_->remove();
  land_t* land = land_t::current();
  if (step.touch_res.empty() || !step.touch_area || !land) return;
  Node& marker = land->infoNode().add(sprite(step.touch_res), step.touch_area->pos);
  marker.run(guideMarkerPulse(kMarkerDim));
  touchMarker_ = &marker;
}

void TutorialPresenter::AddTips(const GuideStepRow& step) {
  if (tip_) tip_->remove();
  if (!step.tip_text || !hasGuideTip(*step.tip_text)) return;
  // It stands on that line rather than around it: an open action bar's title is centred at 25 % of the height in
  // letters of 26 points and reaches up to about 28 %, where a line of 30 points centred at 30 % would come down to it.
  // A longer line of the regional edition is narrowed to the board rather than run off its edges.
  tip_ = &homeNode()->add(label(guideTip(*step.tip_text), kTipSize, COLOR_WHITE, kBoard.width * kTipWidthShare),
                          {kBoard.width / 2, kBoard.height * kTipHeightShare}, anchor::kBottom, kOnTop);
  // The step's line says where to drop; the deploy bar's own hint would say it twice.
  if (ui_battle_t* battle = ui_battle_t::g_layer.get(); battle && battle->deployBar()) {
    battle->deployBar()->tip().setVisible(false);
  }
}

void TutorialPresenter::SetBuildingTouch(const GuideStepRow& step) {
  rules_ = step.build_touch;
  if (!touchRules_) touchRules_ = Listeners<HomeTouchRules>::add(*this);
}

bool TutorialPresenter::mayTouch(const obj_t& obj) const {
  return obj.configData &&
         std::ranges::find(rules_.touch_type, static_cast<int>(obj.configData->sub_type)) != rules_.touch_type.end();
}

void TutorialPresenter::SendArmy(const GuideStepRow& step) {
  land_t* land = land_t::current();
  if (!step.send_army || !land || land->mode() != VILLAGEMODE_BATTLE) return;
  const GuideArmy& troops = *step.send_army;
  const ArmyRow* row = global::armyConfig(troops.type, troops.lv);
  if (!row) {
    cclog("tutorial: step {} sends troops of type {} at level {}, which the army table lacks", step.id, troops.type,
          troops.lv);
    return;
  }
  CLogicVillage& village = land->avatar().GetVillage();
  village.SplitArea();
  global::homeData.armyLevel.try_emplace(troops.type, troops.lv);
  std::vector<UnitEntry> bundle;
  for (const GuideUnit& unit : troops.unit) bundle.push_back({unit.unit_type, unit.unit_count, 0});
  // In a column on the left of the battlefield, one troop every other tile.
  for (int i = 1; i <= troops.count; ++i) {
    obj_t& unit = obj_factory::createSoldierAtBattle(*land, *row, {village.GenAtkSoldierId(), bundle});
    unit.character().SetNoTomb();
    land->objects().addSoldierAtTile(unit, Point{kArmyColumn, kArmyFirstRow + 2.0 * i});
  }
  if (ui_battle_t* battle = ui_battle_t::g_layer.get()) {
    if (battleHint_) battleHint_->remove();
    battleHint_ = &battle->iconLayer().add(label(text("ui_attack_red_tip"), kTipSize, theme::kRed, kBoard.width * 0.9),
                                           kBoard.at(0.5, 0.2), {}, kOnTop);
  }
}

void TutorialPresenter::ToShopSub(const GuideStepRow& step) {
  if (!step.to_shop_sub) return;
  if (auto* shop = dynamic_cast<ui_shop_layer_t*>(givenParent_.get())) {
    shop->onTouchBtnCbf(static_cast<ShopCategory>(*step.to_shop_sub));
  }
}

void TutorialPresenter::MoveMap(const GuideStepRow& step) {
  global::oGuideMoveMap.reset();
  land_t* land = land_t::current();
  if (!step.move_map_to || !land) return;
  const GuideMapMove& target = *step.move_map_to;
  std::optional<Point> world;
  if (target.build_type) {
    if (obj_t* building = buildingOfType(*target.build_type)) {
      const Node& node = building->vm().getSpriteNode();
      world = node.toWorld(node.size().center());
    }
  } else {
    const Point point{target.x.value_or(0), target.y.value_or(0)};
    global::oGuideMoveMap = point;
    world = land->toWorld(point);
  }
  if (world) Listeners<MapSceneListener>::notify(&MapSceneListener::bringToCentre, *world);
}

void TutorialPresenter::onBarRaised() {
  if (shown_ && shown_->arrow_pos && pointsIntoActionBar(shown_->arrow_pos->parent)) AddArrow(*shown_);
}

void TutorialPresenter::onSlotEmptied(int /*index*/) {
  if (!shown_ || shown_->id != kDropStep) return;
  // The step waits for the battle's end; once the last troop is down, its line that asks for a drop goes too.
  if (ui_battle_t* battle = ui_battle_t::g_layer.get();
      tip_ && battle && battle->deployBar() && battle->deployBar()->isNoSoldier()) {
    tip_->remove();
  }
  if (!touchMarker_ || !arrow_) return;
  touchMarker_->remove();
  arrow_->remove();
}

void TutorialPresenter::flashOnResource(const GuideStepRow& step) {
  constexpr int kElixirFlash = 17;
  if (static_cast<int>(step.guide_type) != kElixirFlash) return;
  if (HomeHud* hud = homeHud()) {
    for (Node* part : hud->buttonsOf("ELIXIR")) part->run(sequence(fadeOut(kFlashSeconds), fadeIn(kFlashSeconds)));
  }
}

void TutorialPresenter::clickSureOk() {
  if (auto* dialog = dynamic_cast<ui_sureLayer_t*>(givenParent_.get())) dialog->onHandleOk();
}

void TutorialPresenter::forgetMapPoint() { global::oGuideMoveMap.reset(); }

void TutorialPresenter::askForGuideSheet() { resmng::loadPlistRes(g_res_prefix + std::string(kGuideSheet)); }

void TutorialPresenter::giveBackGuideSheet() { resmng::unloadPlistRes(g_res_prefix + std::string(kGuideSheet)); }

void TutorialPresenter::restoreHome() {
  shown_.reset();
  touchRules_.reset();
  rules_ = {};
  if (HomeHud* hud = homeHud()) hud->showOnly(std::nullopt);
  for (const Weak<Node>& node : std::exchange(hiddenInBattle_, {})) {
    if (node) node->setVisible(true);
  }
  if (dialogue_) dialogue_->remove();
}

void TutorialPresenter::removeBattleHint() {
  if (battleHint_) battleHint_->remove();
}

void TutorialPresenter::removeTip() {
  if (tip_) tip_->remove();
}

void TutorialPresenter::selectAchievementGroup(int group) {
  if (ui_achieve_t* window = ui_achieve_t::g_layer.get()) window->ClickGroupButton(group);
}

const GuideParent* TutorialPresenter::shownScreen(TargetObject screen) {
  return shownScreen_.emplace(screenOf(screen)).get();
}

void TutorialPresenter::openVipTrial() {
  // The popup stands alone, not over the target screen that led to it.
  if (ui_target_t::g_layer) ui_target_t::g_layer->close();
  stockade::openVipTrial();
}

void TutorialPresenter::showTargetWindowGuide() {
  if (ui_target_window_t* window = ui_target_window_t::g_layer.get()) window->ShowTargetWindowGuide();
}

void TutorialPresenter::openTraining() {
  if (obj_t* barracks = buildingOfType(BARRACKS_TYPE)) {
    if (Node* screen = openScreen(to::Training{barracks->data().id})) givenParent_ = screen;
  }
}

}  // namespace stockade
