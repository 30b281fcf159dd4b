#include "village/view_model/vm_resource_buildings.h"

#include <algorithm>

#include "engine/nodes.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "logic/avatar.h"
#include "logic/village.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/obj.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_state_control.h"
#include "village/view_model/shown_village.h"
#include "village/view_model/sign_room.h"
#include "widgets/animation/animations.h"

namespace stockade {
namespace {

struct Spill {
  CostType resource;
  int tag;
  std::vector<std::string> animations;
};

const Spill kSpills[] = {{COST_GOLD, ROB_GOLD_PARTICLE_TAG, {"gainGoldEff1", "gainGoldEff2"}},
                         {COST_ELIXIR, ROB_ELIXIR_PARTICLE_TAG, {"gainElixirEff"}},
                         {COST_DARKELIXIR, ROB_DARK_ELIXIR_PARTICLE_TAG, {"gainEnergyEff"}}};

constexpr int kAmountPerParticle = 5;
// Over the picture: bursts start at the top corner of the footprint, which the art of most buildings covers.
constexpr int kFrontZ = 2;

Node& burst(Node& building, std::string_view file, const Spill& spill, int amount, int least, int most) {
  FrameCache& frames = engine().frames();
  if (!frames.animation(spill.animations.front())) frames.loadAnimations("effects/gain_resource_effect");
  const int count = std::clamp((amount + kAmountPerParticle - 1) / kAmountPerParticle, least, most);
  return building.add(make<ParticleEmitter>(file, count, spill.animations), building.size().at(0.5, 1), kFrontZ)
      .setCarriesParticles(true)
      .setRemovesWhenDone(true);
}

Production productOf(const BuildingRow& row) {
  const auto product = config::getProductionTypeAndIconRes(row);
  require(product, "the collector {} produces nothing", row.id);
  return *product;
}

}  // namespace

void vm_res_storage_t::resourceBeRobbed(CostType resource, int amount) {
  if (isRemoved()) return;
  m_tBeRobbedResource[resource] += amount;
  Node& building = getSpriteNode();
  for (const Spill& spill : kSpills) {
    int& unshown = m_tBeRobbedResource[spill.resource];
    if (unshown <= 0 || building.child(spill.tag)) continue;
    Node& spilt = burst(building, "effects/robEffect_particle.plist", spill, std::exchange(unshown, 0), 1, 40);
    spilt.setTag(spill.tag).setY(spilt.y() + burstLift_);
  }
}

vm_res_maker_t::vm_res_maker_t(ObjDataPtr record, Node& infoNode, Node& floorNode)
    : vm_res_storage_t(std::move(record), infoNode, floorNode), product_(productOf(config())) {
  burstLift_ = 10;
}

void vm_res_maker_t::setCollectIconVisible(bool visible) {
  collectIconVisible_ = visible;
  if (!visible) collectIcon_.remove();
}

void vm_res_maker_t::setShow() {
  if (!collectIconVisible_ || isRemoved()) return;
  collectIcon_ ? showResIcon() : createResIcon();
}

void vm_res_maker_t::setFull() {
  if (!collectIcon_ && !isRemoved()) createResIcon();
}

void vm_res_maker_t::createResIcon() {
  if (!showsOwnVillage() && !global::g_canHelpFriend) return;
  auto bubble = make<Sprite>("home_icon_2/bubble1.png");
  bubble->add(make<Sprite>(product_.icon), bubble->size().center() + Point{0, 5});
  Node& building = getSpriteNode();
  const Point at{building.width() / 2, pictureBounds().top() + building.height() / 4};
  auto& button = building.add(make<Button>(Ref<Node>(bubble), [this] { collect(); }), at, kFrontZ);
  // It may appear at any time, and must not then take the touches of the HUD or a screen that lies over it.
  button.setTouchPriority(kMenuPriority + 1);
  // While it would lie on the caption of a chosen building behind, it steps aside, as the full bubble does.
  button.everyFrame([&button, &building] { button.setVisible(!coversOtherCaption(button.worldBounds(), building)); });
  collectIcon_ = button;
  showResIcon();
}

bool vm_res_maker_t::storageIsFull() const {
  const CostType resource = global::getCostTypeByCollectType(product_.type);
  if (showsOwnVillage()) return global::g_mainPlayer.getStorageIsFull(resource);
  const ResourceStock stock = CClientAvatar::Instance().GetVillage().GetResource(resource);
  return stock.stored >= stock.capacity;
}

bool vm_res_maker_t::changeCollectIcon(bool red) {
  const Color color = red ? COLOR_RED : COLOR_WHITE;
  if (!collectIcon_ || collectIcon_->color() == color) return false;
  collectIcon_->setColor(color);
  return true;
}

void vm_res_maker_t::collect() {
  if (owner() && guide::Achieve(GUIDE_COLLECT_RES, config().id)) owner()->building().CollectResource(true);
}

void vm_res_maker_t::doCollect(bool showAnimation, int amount) {
  collectIcon_.remove();
  if (!showAnimation || isRemoved()) return;
  Node& building = getSpriteNode();
  // At twice the sprite's centre in the node, the middle of the node's top edge, where the collect burst starts too.
  // The collector fixes this figure, not the factory, whose "twice the sprite's height" only sketches where its
  // callers stand.
  ani_factory_t::createFloatResAmountAni(building, building.size().at(0.5, 1), product_.type, amount);
  const Spill& spill = *std::ranges::find(kSpills, global::getCostTypeByCollectType(product_.type), &Spill::resource);
  burst(building, "effects/collectEffect_particle.plist", spill, amount, 4, 60);
}

}  // namespace stockade
