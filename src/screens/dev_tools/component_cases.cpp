/*
 * Two touch layers and a pair of free functions, independent of one another. The map layer turns
 * drags, pinches and wheel steps into calls on a scale container bound to its picture node. The
 * serializer case builds its lines in one function and prints them in another, so the text can be
 * had without the console. The building layer owns a view, adds that view's sprite node to itself
 * and passes touches on to it.
 */
#include "screens/dev_tools/component_cases.h"

#include <cmath>
#include <cstdio>

#include "foundation/serializable.h"
#include "protocol/village/obj_data.h"
#include "village/view_model/vm_resource_buildings.h"
#include "widgets/pictures/sprites.h"

namespace stockade {
namespace {

using SampleTable = serializable::Table;
using serializable::Value;

constexpr double kPinchPerZoom = 200;
constexpr double kZoomPerWheelStep = 1.12;
constexpr int kBraceForm = 1;
constexpr int kLoadableForm = 2;

Value list(std::initializer_list<Value> values) {
  SampleTable table;
  for (const Value& value : values) table.append(value);
  return table;
}

}  // namespace

test_scale_container_t::test_scale_container_t()
    : layer_base_t(Touches::Multi), picture_(add(make<Node>())), scaleContainer_(picture_) {
  Sprite& map = picture_.add(sprite("test/testRes/map.jpg"), {0, 0}, anchor::kBottomLeft);
  map.setScale(kPictureScale);
  // The factor sits on the sprite and in this size, not in the node's own scale, so the scaleY()
  // that the gestures build on does not include it.
  picture_.setSize(map.size() * kPictureScale);
  picture_.setPosition(0, 0);
}

void test_scale_container_t::touchesMoved(std::span<const Touch> touches) {
  if (touches.size() == 1) return scaleContainer_.doDrag(touches[0].at, touches[0].previous);
  if (touches.size() != 2) return;
  const Touch& first = touches[0];
  const Touch& second = touches[1];
  // The change in the distance between the fingers: from 100 apart to 150 gives 50, which adds 50
  // / 200 = 0.25 to the scale. Fingers closing in give a negative number and shrink the picture.
  const double parted = (first.at - second.at).length() - (first.previous - second.previous).length();
  scaleContainer_.doScale((first.at + second.at) / 2, picture_.scaleY() + parted / kPinchPerZoom);
}

// The desktop's stand-in for a pinch.
bool test_scale_container_t::wheelTurned(const Wheel& wheel) {
  scaleContainer_.doScale(wheel.at, picture_.scaleY() * std::pow(kZoomPerWheelStep, wheel.steps));
  return true;
}

std::vector<std::string> serializableLines() {
  SampleTable sample{{1, 1}, {2, 2}, {3, 3}, {4, "sdf"}, {5, list({7})}};
  sample.set("a", "df");
  sample.set("qe", 3);
  SampleTable inner{{1, list({2, 3})}};
  inner.set("a", SampleTable{});
  sample.set("qq", inner);
  sample.set("f", list({1, 2, 3}));
  sample.set("m", list({3, 4, 5}));

  std::vector<std::string> lines{std::string(46, '*')};
  lines.push_back(serializable::serialize(sample, kBraceForm));
  lines.push_back(std::string(48, '-'));
  // Index 1 is the brace text, after the row of stars. This index and the 4 further down count the
  // pushes, so a line inserted earlier shifts both.
  lines.push_back(serializable::serialize(serializable::unserialize(lines[1], kBraceForm), kBraceForm));

  SampleTable second{{1, 1}, {2, 2}};
  second.set("a", "a");
  second.set("b", "b");
  second.set("t", list({1, 2, 3}));
  lines.push_back(serializable::serialize(second, kLoadableForm));
  lines.push_back(std::string(49, '-'));
  lines.push_back(serializable::serialize(serializable::unserialize(lines[4], kLoadableForm), kLoadableForm));
  return lines;
}

// To the console itself, not to the game's log.
void testSerializable() {
  for (const std::string& line : serializableLines()) std::puts(line.c_str());
  std::fflush(stdout);
}

test_vm_building_t::test_vm_building_t() : layer_base_t(Touches::Single) {
  auto record = std::make_shared<objData>(objData{.buildingId = kGoldMineRow});
  building_ = std::make_unique<vm_res_maker_t>(record, *this, *this);
  building_->setShow();
  add(Ref<Node>(&building_->getSpriteNode()), size().center(), anchor::kCenter);
}

// Defined here, where vm_res_maker_t is complete: the header only declares it, and unique_ptr
// cannot delete an incomplete type.
test_vm_building_t::~test_vm_building_t() = default;

bool test_vm_building_t::touchBegan(const Touch&) {
  building_->setSelected(true);
  return true;
}

void test_vm_building_t::touchMoved(const Touch& touch) { building_->getSpriteNode().setPosition(touch.at); }

}  // namespace stockade
