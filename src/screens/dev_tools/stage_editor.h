// The stage editor: a developer's scene that lays out the village of a campaign stage on the map and keeps it in the
// two stage files. It sends nothing to the game server.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "config/stage_files.h"
#include "screens/dev_tools/stage_checks.h"
#include "screens/map/map_scene.h"
#include "village/land/listeners.h"
#include "village/land/placer.h"
#include "village/view_model/building/building_handles.h"

namespace stockade {

class EditBox;
struct BuildingRow;

class ui_editor_t final : public ui_game_layer_base_t, public Placer, public HomeSceneListener {
 public:
  // The key of the device's preferences under which the last stage path is kept.
  static constexpr std::string_view kPathKey = "mapEditorFilePath";

  // Without a stage the map starts empty.
  explicit ui_editor_t(std::optional<stage_files::StageRecord> stage = std::nullopt);

  const stage_files::StageRecord& record() const { return objData_; }
  int placedCount() const { return count_; }
  double zoomCounter() const { return scaleRatio_; }
  obj_t* pendingBuilding() const { return newObj_.get(); }

  void onOpen();
  void onAdd();
  void onDel();
  void onSave();
  void onZoomIn();
  void onZoomOut();

  // The path field that the edit box replaced: a plain line along the top whose keyboard comes and goes with touches
  // in or out of its band. Nothing makes it any more.
  EditBox& createInputFiled();
  void checkClickTextField(Point touch);

  // Moves the numbered stages `stage001` to `stage050` of one folder by two tiles down and right, and writes each under
  // its name into another, both files, keeping their ids. A stage that cannot be read is skipped, and a failed write
  // is not shown: it is a developer's one-off. Each folder is a prefix, ending in its separator.
  static void convert(std::string_view fromFolder, std::string_view toFolder);

  // Placer: the shop in its editor mode, and the repeat placement.
  void createNewBuilding(int goodsId, std::optional<GridCell> tile = {},
                         std::function<void(GridCell)> delegate = {}) override;
  void createHeroStation(int, Ref<Node>, std::optional<GridCell>, std::function<void(GridCell, obj_t&)>) override {}
  obj_t* newObj() const override { return newObj_.get(); }

 private:
  bool useTouchMove(Point touch, Point previous) override;
  void useTouchEnd(Point touch) override;
  void onCleanup() override;

  void createObjByTbl(const stage_files::StageRecord& stage);
  obj_t& createBuilding(int id, int buildingId, std::optional<GridCell> tile);
  void createButton();
  void creareEditBox();
  void initGoodsPos();

  void onDecision(int goodsId, BuyAnswer answer);
  void confirmPending(int goodsId);
  void multipleBuy(const BuildingRow& row, int goodsId, GridCell placed);
  void updataAllObj();
  void updataById(int id, GridCell tile);
  // Reports the conflicts of codes 1 and 2; true when some entry fails.
  bool checkDataTable();
  void reportConflict(const stage_files::StageEntry& entry, const Collision& collision);
  // The typed stage path, or else the remembered one; none, after saying so, when it is too short.
  std::optional<std::string> stagePath();
  int nextId() const;

  stage_files::StageRecord objData_;
  int count_ = 0;
  Weak<obj_t> touchObj_;
  Weak<obj_t> newObj_;
  bool isMovingBuilding_ = false;
  double scaleRatio_ = 1;
  std::array<GridCell, 2> preGoodzPos_;
  std::optional<std::string> defaultPath_;
  std::string placeholder_;
  Weak<EditBox> pathBox_;
  Weak<EditBox> olderField_;
  Subscription asPlacer_;
  Subscription asHome_;
};

}  // namespace stockade
