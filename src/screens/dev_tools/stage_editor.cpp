/*
 * Lets a developer lay out a stage on a home map, and writes it as a server and a client file. The
 * buildings on the map and the record objData_ are kept side by side: opening, confirming, moving
 * and deleting change both, and a save first checks that they agree. At most one new building is
 * pending in newObj_; it is on the map but has no entry until it is confirmed. Opening or saving a
 * stage ends by replacing the scene with a fresh editor built from the record.
 */
#include "screens/dev_tools/stage_editor.h"

#include <fmt/format.h>
#include <algorithm>

#include "config/formulas/calc.h"
#include "config/tables/buildings.h"
#include "config/tables/shop.h"
#include "config/text.h"
#include "engine/controls/edit_box.h"
#include "foundation/diagnostics/log.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "platform/device/bridge.h"
#include "platform/storage/files.h"
#include "platform/storage/key_value_store.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/ai/ai_base.h"
#include "village/factory/obj_factory.h"
#include "village/land/land.h"
#include "village/land/placement.h"
#include "village/presentation/game_object.h"
#include "village/view_model/vm_building.h"
#include "widgets/bases/scenes.h"
#include "widgets/controls/buttons.h"
#include "widgets/layout/panels.h"
#include "widgets/navigation/to_login.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using stage_files::StageEntry;
using stage_files::StageRecord;

constexpr std::array kShopSheets{
    "ui/shop/wealth_sort.plist", "ui/shop/resource_sort.plist", "ui/shop/decorate_sort.plist",
    "ui/shop/army_sort.plist",   "ui/shop/defense_sort.plist",  "ui/shop/shield_sort.plist",
};

constexpr double kZoomStep = 0.1;
constexpr double kMostZoom = 3;
constexpr double kLeastZoom = 0.2;
constexpr Point kZoomAbout{100, 100};
constexpr std::size_t kShortestPath = 2;
constexpr int kLongestPath = 100;

constexpr ButtonLook kActionLook{.size = {130, 56}};
constexpr ButtonLook kZoomLook{.size = {64, 56}, .fontSize = 34};
constexpr double kActionsY = 44;
// The four buttons are centred at x = 287, 437, 587 and 737; at a width of 130 this leaves gaps of
// 20.
constexpr double kFirstActionX = 287;
constexpr double kActionSpacing = 150;
constexpr Point kZoomInAt{kBoard.width - 48, kBoard.height / 2 + 40};
constexpr Point kZoomOutAt{kBoard.width - 48, kBoard.height / 2 - 40};
constexpr Point kPathAt{kBoard.width / 2, kBoard.height - 34};
constexpr Size kPathSize{760, 48};
constexpr double kOlderFieldBand = 60;  // Along the top of the board.
constexpr int kConvertedStages = 50;
// Equal to kFirstStageTile, so an entry at column 0 lands on column 2, the first that the stage
// allows.
constexpr int kConvertShift = 2;

void tell(const std::string& message) { util::showMessageBox(message, ""); }

const std::string& nameOf(const BuildingRow& row) { return row.name; }

}  // namespace

// Editing is switched on and new AIs are stopped before any building is made, and the global home
// is emptied so that the editor does not start from an earlier village. Without a stage the map
// starts with no entries.
ui_editor_t::ui_editor_t(std::optional<StageRecord> stage) : ui_game_layer_base_t(VILLAGEMODE_HOME) {
  land().setEditing(true);
  land().StopNewAI();
  for (const char* sheet : kShopSheets) resmng::loadPlistRes(g_res_prefix + sheet);
  global::homeData = {};

  asPlacer_ = Listeners<Placer>::add(*this);
  asHome_ = Listeners<HomeSceneListener>::add(*this);
  if (stage) createObjByTbl(*stage);
  createButton();
  creareEditBox();
  initGoodsPos();
}

// Makes the building but does not enter it among the map's objects: the caller does that, or
// releases it. The id of the kind must be known, so createObjByTbl looks the row up first. Without
// a tile, the place comes from getDeployPoint.
obj_t& ui_editor_t::createBuilding(int id, int buildingId, std::optional<GridCell> tile) {
  const BuildingRow& row = config::buildings().at(buildingId);
  auto record = std::make_shared<objData>(player_t::createNewBuildingData(id, row));
  const GridCell at = tile ? *tile : getDeployPoint(land(), row.width, row.height);
  record->x = at.x;
  record->y = at.y;
  obj_t& obj = obj_factory::createBuildingAtHome(land(), record, false);
  obj.ai()->state_ = STATE_NOT_START;
  return obj;
}

// Entries are placed one by one in order of id, so of two that overlap the one with the lower id
// stays and the later one is refused. A refused entry is reported, and the rest still load.
void ui_editor_t::createObjByTbl(const StageRecord& stage) {
  bool refused = false;
  for (const auto& [id, entry] : stage) {
    const BuildingRow* row = config::buildings().find(entry.buildingId);
    if (!row) {
      tell(text("editor_unknown_building", entry.id, entry.buildingId));
      refused = true;
      continue;
    }
    obj_t& building = createBuilding(entry.id, entry.buildingId, GridCell{entry.x, entry.y});
    // The test comes before addBuilding, so that the building does not count as an occupant of its
    // own tiles.
    const Collision collision = editorCheckCollision(land().pather(), {entry.x, entry.y}, row->width, row->height);
    if (collision.code != CollisionCode::kFree) {
      reportConflict(entry, collision);
      building.gameObj().Release();
      refused = true;
      continue;
    }
    land().objects().addBuilding(building);
    objData_.insert_or_assign(entry.id, entry);
    ++count_;
  }
  // After a refusal the record is taken afresh from the buildings that did get onto the map.
  if (refused) updataAllObj();
}

// Only bounds and occupied tiles have a message here. A missing building passes silently, and
// onSave's general message covers it.
void ui_editor_t::reportConflict(const StageEntry& entry, const Collision& collision) {
  const BuildingRow* row = config::buildings().find(entry.buildingId);
  const std::string name = row ? nameOf(*row) : std::string();
  if (collision.code == CollisionCode::kOutside) {
    tell(text("editor_conflict_outside", name, entry.id, entry.buildingId, entry.x, entry.y,
              text("editor_outside_detail")));
  } else if (collision.code == CollisionCode::kOccupied && collision.occupant) {
    const obj_t& other = *collision.occupant;
    tell(text("editor_conflict_occupied", name, entry.id, entry.buildingId, entry.x, entry.y, nameOf(*other.configData),
              other.id(), other.configData->id, other.origin().x, other.origin().y));
  }
}

void ui_editor_t::createButton() {
  const std::array<std::pair<const char*, void (ui_editor_t::*)()>, 4> actions{{
      {"editor_open", &ui_editor_t::onOpen},
      {"editor_add", &ui_editor_t::onAdd},
      {"editor_del", &ui_editor_t::onDel},
      {"editor_save", &ui_editor_t::onSave},
  }};
  for (int i = 0; const auto& [key, action] : actions) {
    add(button(
            text(key), [this, action] { (this->*action)(); }, kActionLook),
        {kFirstActionX + kActionSpacing * i++, kActionsY}, anchor::kCenter);
  }
  add(button(
          "+", [this] { onZoomIn(); }, kZoomLook),
      kZoomInAt, anchor::kCenter);
  add(button(
          "-", [this] { onZoomOut(); }, kZoomLook),
      kZoomOutAt, anchor::kCenter);
}

// The path last used serves both as placeholder and as default, so Save and Open work without
// typing. Clearing the box resets the default, and stagePath then falls back to the placeholder.
void ui_editor_t::creareEditBox() {
  placeholder_ = preferences().get(kPathKey).value_or("");
  if (!placeholder_.empty()) defaultPath_ = placeholder_;
  Ref<EditBox> box = inputBox(kPathSize, {.placeholder = placeholder_, .maxLength = kLongestPath});
  box->onChanged(
      [this](const std::string& typed) { defaultPath_ = typed.empty() ? std::nullopt : std::optional(typed); });
  pathBox_ = add(box, kPathAt, anchor::kCenter);
}

EditBox& ui_editor_t::createInputFiled() {
  const std::string shown = placeholder_.empty() ? text("editor_older_field_placeholder") : placeholder_;
  olderField_ = add(make<EditBox>(Size{kBoard.width, kOlderFieldBand}, EditOptions{.placeholder = shown}),
                    {kBoard.width / 2, kBoard.height - kOlderFieldBand / 2}, anchor::kCenter);
  return *olderField_;
}

void ui_editor_t::checkClickTextField(Point touch) {
  EditBox* field = olderField_.get();
  if (!field) return;
  // Heights count from the bottom of the board, so the band is its top 60 units; a touch below it
  // ends the editing.
  if (touch.y >= kBoard.height - kOlderFieldBand) {
    field->beginEditing();
  } else {
    field->endEditing();
  }
}

// Both remembered places start at the centre, so the first forecast already has an earlier place
// to work from.
void ui_editor_t::initGoodsPos() {
  const GridCell centre = truncated(land().tileAt(kBoard.center()));
  preGoodzPos_ = {centre, centre};
}

// Looks at the record and the map, since a pending building has an id but no entry. With entries
// 1, 2 and 7 and a pending 8, the answer is 9; gaps are not filled, and an empty stage starts at
// 1.
int ui_editor_t::nextId() const {
  int highest = objData_.empty() ? 0 : objData_.rbegin()->first;
  for (const auto& [id, building] : land().objects().buildings()) highest = std::max(highest, id);
  return highest + 1;
}

void ui_editor_t::onAdd() { showScreen(to::Shop{.editor = true}); }

void ui_editor_t::createNewBuilding(int goodsId, std::optional<GridCell> tile, std::function<void(GridCell)>) {
  Selection& selection = land().selection();
  // Only one building may be pending: an unanswered one is cancelled before the next is made;
  // otherwise just the current selection is dropped.
  if (newObj_) {
    selection.cancelBuyBuilding();
    newObj_.reset();
  } else {
    selection.cancelTouchBuilding();
  }
  const BuildingRow& row = config::getBuildingConfingByGoodsID(goodsId).building;
  obj_t& building = createBuilding(nextId(), row.id, tile);
  newObj_ = building;
  vm_building_t& view = building.buildingView();
  // The buttons belong to the building, which the answer may take off the map: it waits for the next frame.
  view.createBuyOrNotButtons(
      [this, goodsId](BuyAnswer answer) { after(0, [this, goodsId, answer] { onDecision(goodsId, answer); }); });
  land().objects().addBuilding(building, true);
  view.gridsNode().setVisible(true);
}

void ui_editor_t::onDecision(int goodsId, BuyAnswer answer) {
  // The answer arrives a frame late, and by then the pending building may be gone.
  if (!newObj_) return;
  if (answer == TAG_NO) {
    land().selection().cancelBuyBuilding();
    newObj_.reset();
    return;
  }
  confirmPending(goodsId);
}

void ui_editor_t::confirmPending(int goodsId) {
  obj_t& building = *newObj_;
  Selection& selection = land().selection();
  // If the building cannot settle where it stands, it stays pending with its buttons, and the
  // developer can move it and answer again.
  if (!selection.settleBuyBuilding()) return;
  building.buildingView().removeBuyOrNotButtons();
  // The pending mark must be cleared before multipleBuy, whose createNewBuilding would otherwise
  // cancel the building just placed.
  newObj_.reset();
  selection.touchAtObj(&building);
  ++count_;

  const StageEntry entry{building.id(), building.configData->id, building.origin().x, building.origin().y};
  if (objData_.contains(entry.id)) {
    tell(text("editor_reiteration", entry.id, entry.x, entry.y, entry.buildingId));
  } else {
    objData_.emplace(entry.id, entry);
  }
  multipleBuy(*building.configData, goodsId, building.origin());
}

// For kinds that may be bought in a row, a confirmed building at once brings up the next pending
// one, until it is declined.
void ui_editor_t::multipleBuy(const BuildingRow& row, int goodsId, GridCell placed) {
  if (!config::verifyMultipleBuy(row.sub_type)) return;
  // Shifts the history by one: with the last place at (10, 10) and a new one at (11, 10), slot 0
  // becomes (11, 10) and slot 1 becomes (10, 10).
  preGoodzPos_[1] = std::exchange(preGoodzPos_[0], placed);
  const Point next = calc::forecastNextPos(toPoint(placed), toPoint(preGoodzPos_[0]), toPoint(preGoodzPos_[1]),
                                           toPoint({row.width, row.height}));
  createNewBuilding(goodsId, truncated(next));
}

// Answers whether the move went to a building. Once the hold is taken it lasts until the finger
// lifts, even if the finger leaves the building.
bool ui_editor_t::useTouchMove(Point touch, Point previous) {
  Selection& selection = land().selection();
  if (!selection.selectedObj()) return false;
  // The hold is taken where the finger was before this move, as on the home scene: the base passes on no move before
  // the finger has gone its dead zone, so a quick first move may already have left a small building.
  if (!isMovingBuilding_) isMovingBuilding_ = selection.beginDragAt(previous);
  if (isMovingBuilding_) selection.touchMoveBuilding(touch, previous);
  return isMovingBuilding_;
}

void ui_editor_t::useTouchEnd(Point touch) {
  Selection& selection = land().selection();
  if (isTouchMoved()) {
    // Reads and clears the hold in one step, so the next touch starts without it. A move that held
    // no building changes nothing here.
    if (!std::exchange(isMovingBuilding_, false)) return;
    selection.touchAtAfterMoved();
    // Every building that stands on the map has its entry; only the pending one has none yet, and it is known as
    // itself. An id no greater than the count would not tell it: ids keep their gaps after an opening that refused
    // entries, and new ones come above all in use, so a placed building can have an id above the count, and its entry
    // left behind would make the next save refuse the stage as unlike the map when nothing went wrong.
    obj_t* moved = selection.selectedObj();
    if (moved && moved != newObj_.get()) updataById(moved->id(), moved->origin());
    return;
  }
  obj_t* tapped = selection.touchAt(touch);
  // Only a tap sets the target of onDel. It is held weakly, as the building may be gone before
  // Delete is pressed.
  touchObj_ = tapped ? Weak<obj_t>(*tapped) : Weak<obj_t>();
}

// Changes only the tile; an id without an entry is reported, and no entry is created for it.
void ui_editor_t::updataById(int id, GridCell tile) {
  const auto entry = objData_.find(id);
  if (entry == objData_.end()) return tell(text("editor_update_failed", id, tile.x, tile.y));
  entry->second.x = tile.x;
  entry->second.y = tile.y;
}

void ui_editor_t::onDel() {
  obj_t* target = touchObj_.get();
  if (!target || target->isGone()) return tell(text("editor_no_selection"));
  // The entry goes first and Release comes last, because the steps before it still use the
  // building.
  objData_.erase(target->id());
  land().objects().removeBuilding(*target);
  target->gameObj().Release();
  touchObj_.reset();
}

// Rebuilds the record from the map, leaving out buildings that are gone and the pending one, which
// is not yet part of the stage.
void ui_editor_t::updataAllObj() {
  StageRecord rebuilt;
  for (const auto& [id, building] : land().objects().buildings()) {
    if (building->isGone() || building == newObj_.get()) continue;
    const StageEntry entry{id, building->configData->id, building->origin().x, building->origin().y};
    if (!rebuilt.emplace(id, entry).second) {
      tell(text("editor_reiteration", entry.id, entry.x, entry.y, entry.buildingId));
    }
  }
  objData_ = std::move(rebuilt);
}

// Answers true when something is wrong. It goes through the whole record without stopping, so one
// save reports all conflicts that have a message; an entry of unknown kind counts as missing.
bool ui_editor_t::checkDataTable() {
  bool failed = false;
  for (const auto& [id, entry] : objData_) {
    const BuildingRow* row = config::buildings().find(entry.buildingId);
    const Collision collision =
        row ? editorCheckCollision2(land().pather(), {entry.x, entry.y}, row->width, row->height, entry.buildingId)
            : Collision{CollisionCode::kMissing};
    if (collision.code == CollisionCode::kFree) continue;
    reportConflict(entry, collision);
    failed = true;
  }
  return failed;
}

// The typed or stored path comes first, then the placeholder; fewer than two characters are
// refused with a message.
std::optional<std::string> ui_editor_t::stagePath() {
  std::string path = defaultPath_.value_or(placeholder_);
  if (path.size() < kShortestPath) {
    tell(text("editor_invalid_path"));
    return std::nullopt;
  }
  return path;
}

// All checks run before the first write, so a refused save leaves the files as they were. A
// mismatch also rebuilds the record from the map, and the next save starts from that.
void ui_editor_t::onSave() {
  if (checkDataTable()) {
    tell(text("editor_save_mismatch"));
    return updataAllObj();
  }
  const std::optional<std::string> path = stagePath();
  if (!path) return;
  const std::optional<std::string> moduleName = stage_files::moduleNameOf(*path);
  if (!moduleName) return tell(text("editor_path_too_short"));
  if (!stage_files::isModuleName(*moduleName)) return tell(text("editor_bad_module_name"));

  const std::vector<StageEntry> list = stage_files::orderTable(objData_);
  // A failure here is reported but does not stop the client file, which is the one that onOpen
  // reads back.
  const bool serverWritten = writeWholeFile(*path + std::string(stage_files::kServerExtension),
                                            stage_files::formatToServer(*moduleName, list));
  if (!serverWritten) {
    tell(text("editor_write_failed"));
    tell(text("editor_server_failed"));
  }
  if (!writeWholeFile(*path + std::string(stage_files::kClientExtension), stage_files::clientText(list))) {
    tell(text("editor_write_failed"));
    return tell(text("editor_client_failed"));
  }
  // The path is remembered only once the client file is written, so the next start offers one that
  // can be opened.
  preferences().set(kPathKey, *path);
  preferences().flush();
  // After a failed server module the save is no success: the stage cannot be played until its module is written, so
  // the last word says what was saved.
  tell(text(serverWritten ? "editor_save_success" : "editor_saved_client_only"));

  // The new editor is built from the very list that was written, so that the ids on its map are
  // those in the files.
  StageRecord renumbered;
  for (const StageEntry& entry : list) renumbered.emplace(entry.id, entry);
  replaceScene(make<ui_editor_t>(std::move(renumbered)));
}

void ui_editor_t::onOpen() {
  const std::optional<std::string> path = stagePath();
  if (!path) return;
  // The path is given without an extension, as in onSave, which adds the same one.
  const std::optional<std::string> content = readWholeFile(*path + std::string(stage_files::kClientExtension));
  if (!content) return tell(text("editor_open_error"));
  std::optional<StageRecord> stage = stage_files::readClientText(*content);
  // An unreadable file is no empty stage: reopening it empty would let the next save overwrite it.
  if (!stage && !trimmed(*content).empty()) return tell(text("editor_unreadable_stage"));
  preferences().set(kPathKey, *path);
  preferences().flush();
  replaceScene(make<ui_editor_t>(std::move(stage)));
}

// Reads stage001 to stage050 without an extension and writes each under the same name as a server
// and a client file. A number whose file is missing or unreadable is skipped, and the shifted
// tiles are not checked against the stage's bounds.
void ui_editor_t::convert(std::string_view fromFolder, std::string_view toFolder) {
  for (int number = 1; number <= kConvertedStages; ++number) {
    const std::string name = fmt::format("stage{:03}", number);
    const std::optional<std::string> content = readWholeFile(std::string(fromFolder) + name);
    const std::optional<StageRecord> stage = content ? stage_files::readClientText(*content) : std::nullopt;
    if (!stage) continue;
    std::vector<StageEntry> list;
    for (const auto& [id, entry] : *stage) {
      list.push_back(entry);
      list.back().x += kConvertShift;
      list.back().y += kConvertShift;
    }
    const std::string target = std::string(toFolder) + name;
    writeWholeFile(target + std::string(stage_files::kServerExtension), stage_files::formatToServer(name, list));
    writeWholeFile(target + std::string(stage_files::kClientExtension), stage_files::clientText(list));
  }
}

void ui_editor_t::onZoomIn() {
  // The limit is tested before the step: at 2.9 one more step is taken, at 3 or above none.
  if (scaleRatio_ >= kMostZoom) return;
  scaleRatio_ += kZoomStep;
  scaleContainer().doScale(kZoomAbout, scaleRatio_);
}

void ui_editor_t::onZoomOut() {
  if (scaleRatio_ <= kLeastZoom) return;
  scaleRatio_ -= kZoomStep;
  scaleContainer().doScale(kZoomAbout, scaleRatio_);
}

void ui_editor_t::onCleanup() {
  // The registrations end before the base cleans up, so that no listener call reaches an editor
  // that is partly taken down.
  asPlacer_ = {};
  asHome_ = {};
  ui_game_layer_base_t::onCleanup();
}

namespace {
// Opened by its route, the editor gets no stage; a saved one is loaded through onOpen.
const Route<to::StageEditor> kStageEditor([](const to::StageEditor&) { return make<ui_editor_t>(); });
}  // namespace

}  // namespace stockade
