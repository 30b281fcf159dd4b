// The heaps of the mine cave, the checks before a dig, and the dig as the miner plays it.
#include "config/tables/army.h"
#include "config/tables/mine.h"
#include "config/tables/vip.h"
#include "engine/particles/particle_emitter.h"
#include "foundation/constants/board.h"
#include "foundation/constants/units.h"
#include "screens/mine/mine_heap_layer.h"
#include "session/mine/dig_prices.h"
#include "session/player/player.h"
#include "village/land/grids.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/animation/animations.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

struct HeapLook {
  std::string_view picture;
  std::string_view shadow;
  Point shadowAnchor;
  std::string_view name;  // A text key.
  double offset;          // Of the miner's place from the heap.
  double step;
};

// By HeapKind, from 1.
constexpr HeapLook kHeapLooks[] = {
    {"gemstone_mine/large.png", "gemstone_mine/large_shadow.png", {0.5, 0.47}, "ui_mine_type_big", 250, 80},
    {"gemstone_mine/middle.png", "gemstone_mine/middle_shadow.png", {0.48, 0.39}, "ui_mine_type_mid", 250, 70},
    {"gemstone_mine/small.png", "gemstone_mine/small_shadow.png", {0.49, 0.38}, "ui_mine_type_small", 200, 49},
};

constexpr Point kHeapAnchor{0.47, 0.35};
constexpr double kTouchDrop = 35;
constexpr Point kFreeDigAt{570, 640};
constexpr double kFreeDigFrameSeconds = 0.15;
constexpr int kFreeDigFrames = 7;
constexpr int kBurstZ = 17;
constexpr int kBurstTag = 1300;
constexpr int kBurstParticles = 30;
constexpr double kMinerOffsetX = 100;

const HeapLook* lookOf(int kind) { return kind >= MINE_LARGE && kind <= MINE_SMALL ? &kHeapLooks[kind - 1] : nullptr; }

std::string kindName(int kind) {
  const HeapLook* look = lookOf(kind);
  return look ? text(look->name) : "";
}

bool isOwnMine() { return mine::curMinePlayerId == g_mainPlayer.playerId_; }

}  // namespace

std::optional<Point> ui_mineheap_layer_t::heapPosition(int slot) {
  if (slot < 1 || slot > kMineSlotCount) return std::nullopt;
  return mine_coordinate[slot - 1];
}

Point ui_mineheap_layer_t::calMinerAttackPoint(int kind, int slot) {
  const Point heap = heapPosition(slot).value_or(mine_coordinate.front());
  const HeapLook& look = *(lookOf(kind) ? lookOf(kind) : lookOf(MINE_SMALL));
  const double slope = (heap.y - kMinerStart.y) / (heap.x - kMinerStart.x);
  return {heap.x + look.offset - look.step, heap.y - slope * look.step};
}

int ui_mineheap_layer_t::getMineVipLevel(int kind) { return config::mineHeapVipLevel(kind); }

int ui_mineheap_layer_t::calGemCost(int kind) {
  const MineHeapRow* row = config::mine_info_config().find(kind);
  return row ? mine::calGemWithCount(row->expend_power) : 0;
}

Ref<Node> ui_mineheap_layer_t::createMineHeap(int kind, int slot) {
  const HeapLook* look = lookOf(kind);
  const std::optional<Point> at = heapPosition(slot);
  if (!look || !at) return {};
  auto heap = make<Node>();
  heap->setPosition(*at);
  heap->add(sprite(look->shadow)).setAnchor(look->shadowAnchor);
  // The button is as wide as the picture and half as high, anchored at kHeapAnchor of that half and lowered by
  // kTouchDrop; the picture stands on the button's foot. So the lower half of the picture takes the taps, and a heap
  // half hidden behind a nearer one can still be dug.
  const Point lowered{0, -kTouchDrop * WIN_HEIGHT};
  const Sprite& picture = heap->add(sprite(look->picture), lowered, {kHeapAnchor.x, kHeapAnchor.y / 2});
  heap->add(make<Button>(Size{picture.width(), picture.height() / 2}, [this, kind, slot] { tapHeap(kind, slot); }),
            lowered, kHeapAnchor)
      .setLetsDragsThrough(true);
  return heap;
}

void ui_mineheap_layer_t::createMineHeapAreaTo(Node& parent) {
  for (const auto& [slot, kind] : mine::mineHeap) {
    Ref<Node> heap = createMineHeap(kind, slot);
    if (!heap) continue;
    const int z = -static_cast<int>(heap->y());
    heapNodes_[slot] = &parent.add(std::move(heap), z);
  }
}

Node* ui_mineheap_layer_t::heapNode(int slot) const {
  const auto found = heapNodes_.find(slot);
  return found == heapNodes_.end() ? nullptr : found->second.get();
}

void ui_mineheap_layer_t::removeAllMineHeap() {
  mineheapArea_->removeChildren();
  heapNodes_.clear();
  miner_.reset();
}

void ui_mineheap_layer_t::refreshAllMineHeap() {
  removeAllMineHeap();
  createMineHeapAreaTo(*mineheapArea_);
  createMiner();
}

void ui_mineheap_layer_t::refreshMineHeap() {
  for (auto& [slot, heap] : heapNodes_) {
    if (Node* node = heap.get()) node->remove();
  }
  heapNodes_.clear();
  createMineHeapAreaTo(*mineheapArea_);
}

Node& ui_mineheap_layer_t::createMineheapArea() {
  constexpr grids_t kTrialGrid(4, 4, {180, 130});
  auto& area = add(make<Node>());
  kTrialGrid.setParentToFitGrids(area);
  area.add(make<Button>(sprite(kHeapLooks[MINE_SMALL - 1].picture)), kTrialGrid.tileToPixelCoords({0.5, 0.5}));
  return area;
}

void ui_mineheap_layer_t::updateSingleMineHeap(int kind, int slot) {
  if (Node* old = heapNode(slot)) old->remove();
  heapNodes_.erase(slot);
  Ref<Node> heap = createMineHeap(kind, slot);
  if (!heap) return;
  const int z = -static_cast<int>(heap->y());
  heapNodes_[slot] = &mineheapArea_->add(std::move(heap), z);
}

void ui_mineheap_layer_t::tapHeap(int kind, int slot) {
  if (!isOwnMine()) return;
  const int gems = calGemCost(kind);
  const int power = config::mine_info_config().at(kind).expend_power;
  const ResourceStock gold = g_mainPlayer.GetResource(COST_GOLD);
  if (isDigging_) return showColorTips(text("ui_mine_is_digging_tips"));
  ask({.title = text("ui_dig_mine_tips_title", kindName(kind)),
       .content = text("ui_dig_mine_tips_content", power, gems, mine::calProductGold(static_cast<HeapKind>(kind))),
       .onOk = guard([this, kind, slot, gems, gold] { digWithChecks(kind, slot, gems, gold.stored, gold.capacity); }),
       .cancel = text("iThinkAgain")});
}

// In the order of the checks that the server makes; the first that fails says why. The gems are held against the
// price that the question named, which a dig answered meanwhile may have changed.
void ui_mineheap_layer_t::digWithChecks(int kind, int slot, int gems, double goldBefore, int capacity) {
  if (g_mainPlayer.VipLevel < getMineVipLevel(kind)) return showVipTips(kind);
  if (!g_mainPlayer.hasEnoughResource(COST_GEMS, gems)) return ui_factory_t::createIntoShopTips();
  if (mine::miner.leftPower < config::mine_info_config().at(kind).expend_power) return ui_factory_t::showPowerTips();
  if (goldBefore + mine::calProductGold(static_cast<HeapKind>(kind)) > capacity) return showGoldOverflow(kind, slot);
  gamesvr::requestMining(kind, slot);
}

void ui_mineheap_layer_t::showVipTips(int kind) {
  ask({.title = text("ui_mine_vip_tips_title"),
       .content = text("ui_mine_vip_tips_content", kindName(kind), getMineVipLevel(kind)),
       .onOk = [] { openScreen(to::Vip{}); },
       .ok = text("ui_mine_upgrade_vip_lv"),
       .cancel = text("iThinkAgain")});
}

void ui_mineheap_layer_t::showGoldOverflow(int kind, int slot) {
  ask({.title = text("ui_mine_gold_overflow"),
       .content = text("ui_mine_gold_overflow_cause_dig_mine"),
       .onOk = [kind, slot] { gamesvr::requestMining(kind, slot); },
       .ok = text("ui_mine_go_on"),
       .cancel = text("ui_mine_stop_mining")});
}

void ui_mineheap_layer_t::createFreeDigBtn() {
  if (freeDigBtn_) return;
  auto face = sprite("Friendship_mining_000.png");
  face->run(forever(animate(ani_factory_t::framesWhilePresent("Friendship_mining_00%d.png", 0, kFreeDigFrames,
                                                              kFreeDigFrameSeconds))),
            ANI_FACTORY_T_BUILDINGANI_TAG);
  auto& button = add(make<Button>(std::move(face), [] { gamesvr::requestMining(MINE_FREE, 1); }), kFreeDigAt);
  button.setVisible(!freeDigHidden_);
  freeDigBtn_ = &button;
}

void ui_mineheap_layer_t::setFreeDigVisible(bool visible) {
  freeDigHidden_ = !visible;
  if (Node* button = freeDigBtn_.get()) button->setVisible(visible);
}

// The books have changed already. The miner digs for kDigSeconds, and only then the field shows the fresh heap. A dig
// still being shown is finished at once rather than dropped, so that the field never keeps a heap the books have not.
void ui_mineheap_layer_t::onDigBooked(const DigReply& dig) {
  endShownDig();
  shownDig_ = dig;
  const bool isFree = dig.dug.kind == MINE_FREE;
  if (!isFree && dig.dug.isInMine()) {
    digMineOn(calMinerAttackPoint(dig.dug.kind, dig.dug.slot));
    getGoldAni(dig.dug.slot);
  }
  digScheduler_ = after(isFree ? 0 : mine::kDigSeconds, [this] { endShownDig(); });
}

void ui_mineheap_layer_t::endShownDig() {
  digScheduler_.cancel();
  const std::optional<DigReply> dig = std::exchange(shownDig_, std::nullopt);
  if (!dig) return;
  gamesvr::getSendFoodInfo(g_mainPlayer.playerId_);
  if (dig->dug.kind == MINE_FREE) {
    if (Node* button = freeDigBtn_.get()) button->remove();
    freeDigBtn_ = nullptr;
  } else {
    // A friend's field holds the friend's heaps, where ours have no place; the way back builds ours afresh from the
    // heap state it asks for. The miner's bars are ours on every field, and nothing else brings them up to date.
    if (isOwnMine()) {
      minerMoveBack();
      if (Node* old = heapNode(dig->dug.slot)) old->remove();
      heapNodes_.erase(dig->dug.slot);
      updateSingleMineHeap(dig->fresh.kind, dig->fresh.slot);
    }
    updateMinerState();
  }
  mine::showDigReward(*dig);
}

void ui_mineheap_layer_t::digMineOn(Point at) {
  if (!miner_) return;
  Node& figure = miner_->getSpriteNode();
  miner_->setPixelPosition({at.x - kMinerOffsetX, at.y});
  figure.setZ(-static_cast<int>(at.y));
  miner_->setStatus("attack", west);
  isDigging_ = true;
  minerAniScheduler_.cancel();
  minerAniScheduler_ = after(mine::kDigSeconds, [this] {
    minerMoveBack();
    if (miner_) miner_->setStatus("wait", west_south);
    isDigging_ = false;
  });
}

void ui_mineheap_layer_t::minerMoveBack() {
  if (miner_) miner_->setPixelPosition(kMinerStart);
}

void ui_mineheap_layer_t::getGoldAni(int slot) {
  Node* heap = heapNode(slot);
  if (!heap) return;
  FrameCache& frames = engine().frames();
  if (!frames.animation("gainGoldEff1")) frames.loadAnimations("effects/gain_resource_effect");
  mineheapArea_
      ->add(make<ParticleEmitter>("effects/robEffect_particle.plist", kBurstParticles,
                                  std::vector<std::string>{"gainGoldEff1", "gainGoldEff2"}),
            heap->position(), kBurstZ, kBurstTag)
      .setCarriesParticles(true)
      .setRemovesWhenDone(true);
  audio::playCommonEffect(audio::ColletcGoldEffect);
}

}  // namespace stockade
