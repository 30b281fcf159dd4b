// Small developer cases that each exercise one component alone: the map's pan and zoom container, the table
// serializer's two text forms, and the view of a resource-producing building.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "widgets/animation/scale_container.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

class vm_res_maker_t;

class test_scale_container_t final : public layer_base_t {
 public:
  static constexpr double kPictureScale = 4;

  test_scale_container_t();

  Node& picture() const { return picture_; }
  scale_container_t& scaleContainer() { return scaleContainer_; }

 private:
  void touchesMoved(std::span<const Touch> touches) override;
  bool wheelTurned(const Wheel& wheel) override;

  Node& picture_;
  scale_container_t scaleContainer_;
};

// Writes a sample table in the brace form and the loadable form, reads each back and writes it again: the lines that
// testSerializable prints.
std::vector<std::string> serializableLines();
void testSerializable();

class test_vm_building_t final : public layer_base_t {
 public:
  static constexpr int kGoldMineRow = 10304;

  test_vm_building_t();
  ~test_vm_building_t() override;

  vm_res_maker_t& building() const { return *building_; }

 private:
  bool touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;

  std::unique_ptr<vm_res_maker_t> building_;
};

}  // namespace stockade
