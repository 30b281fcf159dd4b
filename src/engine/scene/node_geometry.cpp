// A node's place, size and look, and the drawing of its branch.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "engine/graphics/canvas.h"
#include "engine/scene/node.h"

namespace stockade {

Node& Node::setPosition(Point position) {
  position_ = position;
  transformStale_ = true;
  return *this;
}

Node& Node::setAnchor(Point anchor) {
  anchor_ = anchor;
  transformStale_ = true;
  return *this;
}

Node& Node::setAnchorIgnored(bool ignored) {
  anchorIgnored_ = ignored;
  transformStale_ = true;
  return *this;
}

Node& Node::setSize(Size size) {
  if (size == size_) return *this;
  size_ = size;
  transformStale_ = true;
  onResize();
  return *this;
}

Node& Node::setScale(double scaleX, double scaleY) {
  scaleX_ = scaleX;
  scaleY_ = scaleY;
  transformStale_ = true;
  return *this;
}

Node& Node::stretchTo(Size size) {
  return width() > 0 && height() > 0 ? setScale(size.width / width(), size.height / height()) : *this;
}

Node& Node::fitInto(Size box) {
  return width() > 0 && height() > 0 ? setScale(std::min(box.width / width(), box.height / height())) : *this;
}

Node& Node::setRotation(double degrees) {
  rotation_ = degrees;
  transformStale_ = true;
  return *this;
}

const Transform& Node::toParentTransform() const {
  if (!std::exchange(transformStale_, false)) return transform_;
  transform_ = Transform::turned(rotation_, scaleX_, scaleY_);
  const Point pivot = size_.at(anchor_.x, anchor_.y);
  transform_.origin = (anchorIgnored_ ? position_ + pivot : position_) - transform_.apply(pivot);
  return transform_;
}

Transform Node::toWorldTransform() const {
  return parent_ ? parent_->toWorldTransform() * toParentTransform() : toParentTransform();
}

bool Node::contains(Point world) const { return localBounds().contains(toLocal(world)) && !isClippedAt(world); }

bool Node::isClippedAt(Point world) const {
  for (const Node* node = parent_; node; node = node->parent_) {
    if (node->clips_ && !node->worldBounds().contains(world)) return true;
  }
  return false;
}

Node& Node::setVisible(bool visible) {
  visible_ = visible;
  return *this;
}

bool Node::shown() const { return visible_ && (!parent_ || parent_->shown()); }

Node& Node::setColor(Color color) {
  color_ = color.withAlpha(color_.a);
  return *this;
}

Node& Node::setOpacity(int opacity) {
  color_ = color_.withAlpha(opacity);
  return *this;
}

Node& Node::setCascadeColor(bool cascades) {
  cascadeColor_ = cascades;
  return *this;
}

Node& Node::setCascadeOpacity(bool cascades) {
  cascadeOpacity_ = cascades;
  return *this;
}

Node& Node::setClips(bool clips) {
  clips_ = clips;
  return *this;
}

Node& Node::setOpaque(bool opaque) {
  if (parent_ && opaque != opaque_) parent_->opaqueChildren_ += opaque ? 1 : -1;
  opaque_ = opaque;
  return *this;
}

const Ref<Node>* Node::coveringChild(const Transform& toPixels, const Rect& clip, Color passed) const {
  if (opaqueChildren_ == 0 || passed.a != COLOR_WHITE.a) return nullptr;
  for (auto child = children().rbegin(); child != children().rend(); ++child) {
    const Node& each = **child;
    if (!each.opaque_ || !each.visible_ || each.color_.a != COLOR_WHITE.a || each.drawScale_ != 1) continue;
    const Transform toScreen = toPixels * each.toParentTransform();
    const bool upright = toScreen.xAxis.y == 0 && toScreen.yAxis.x == 0;
    const Rect covered = toScreen.apply(each.localBounds());
    if (upright && covered.contains(clip.origin()) && covered.contains({clip.right(), clip.top()})) return &*child;
  }
  return nullptr;
}

// As render finds a cover: only where the parent passes on full opacity and draws at its own scale, and only a cover of
// the whole board, since render tests the clip, which is never larger.
bool Node::isCovered() const {
  const auto drawsAsPlaced = [](const Node* node) {
    for (; node; node = node->parent_) {
      if ((node->cascadeOpacity_ && node->color_.a != COLOR_WHITE.a) || node->drawScale_ != 1) return false;
    }
    return true;
  };
  const Rect board{0, 0, kBoard.width, kBoard.height};
  for (const Node* child = this; const Node* parent = child->parent_; child = parent) {
    if (parent->opaqueChildren_ == 0 || !drawsAsPlaced(parent)) continue;
    const auto& siblings = parent->children();
    auto later = std::ranges::find_if(siblings, [&](const Ref<Node>& each) { return &*each == child; });
    if (later == siblings.end()) continue;
    for (++later; later != siblings.end(); ++later) {
      const Node& each = **later;
      if (!each.opaque_ || !each.visible_ || each.color_.a != COLOR_WHITE.a || each.drawScale_ != 1) continue;
      const Transform toWorld = each.toWorldTransform();
      const bool upright = toWorld.xAxis.y == 0 && toWorld.yAxis.x == 0;
      const Rect covered = toWorld.apply(each.localBounds());
      if (upright && covered.contains(board.origin()) && covered.contains({board.right(), board.top()})) return true;
    }
  }
  return false;
}

// In the order opposite to render's, and skipping what render skips.
const Node* Node::paintedAt(Point world, const Node* stop) const {
  if (!visible_ || letsTouchesThrough_) return nullptr;
  if (this == stop) return this;
  const Transform& toParent = toParentTransform();
  if ((cascadeOpacity_ && color_.a == 0) || toParent.xAxis == Point{} || toParent.yAxis == Point{} || drawScale_ == 0) {
    return nullptr;
  }
  const std::vector<Ref<Node>>& all = children();
  auto child = all.rbegin();
  for (; child != all.rend() && (*child)->z_ >= 0; ++child) {
    if (const Node* found = (*child)->paintedAt(world, stop)) return found;
  }
  if (color_.a > 0 && paintsAt(toLocal(world)) && !isClippedAt(world)) return this;
  for (; child != all.rend(); ++child) {
    if (const Node* found = (*child)->paintedAt(world, stop)) return found;
  }
  return nullptr;
}

Node& Node::setLetsTouchesThrough(bool lets) {
  letsTouchesThrough_ = lets;
  return *this;
}

namespace {

// How many children ahead drawing asks for the memory of the next ones, so that their loads overlap with the drawing of
// those before instead of waiting one after the other.
constexpr std::ptrdiff_t kLoadAhead = 4;

void loadSoon(const Node* node) {
  // The fields that drawing reads lie within the first lines of a node, and those of the commonest kinds, sprites and
  // labels, start right after it.
  constexpr std::size_t kLine = 64;
  const char* bytes = reinterpret_cast<const char*>(node);
  __builtin_prefetch(bytes);
  __builtin_prefetch(bytes + kLine);
  __builtin_prefetch(bytes + 2 * kLine);
  __builtin_prefetch(bytes + sizeof(Node));
}

// A lifted branch that render came to, with what it would have been drawn with there.
struct LiftedBranch {
  Node* node;
  Transform parentToPixels;
  Color inherited;
  Rect clip;
};
// Of the innermost ancestor being drawn that gathers lifted branches; null outside one.
std::vector<LiftedBranch>* gLiftedBranches = nullptr;
// The lifted branch that is being drawn in its turn.
const Node* gDrawingLifted = nullptr;

// Sets a global for a scope, whatever leaves it.
template <typename T>
class Setting {
 public:
  Setting(T& global, T value) : global_(global), outer_(std::exchange(global, value)) {}
  ~Setting() { global_ = outer_; }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

 private:
  T& global_;
  T outer_;
};

}  // namespace

Node& Node::setLifted(bool lifted) {
  lifted_ = lifted;
  return *this;
}

Node& Node::setGathersLifted(bool gathers) {
  gathersLifted_ = gathers;
  return *this;
}

void Node::render(Canvas& canvas, const Transform& parentToPixels, Color inherited) {
  if (!visible_) return;
  if (lifted_ && gLiftedBranches && this != gDrawingLifted) {
    gLiftedBranches->push_back({this, parentToPixels, inherited, canvas.clip()});
    return;
  }
  const Color own = inherited == COLOR_WHITE ? color_ : color_ * inherited;
  Color passed = cascadeColor_ ? own : inherited;
  passed.a = cascadeOpacity_ ? own.a : inherited.a;
  // A branch that has faded out, or is squeezed flat, covers no pixel: its walk can be spared.
  const Transform& toParent = toParentTransform();
  if ((own.a == 0 && passed.a == 0) || toParent.xAxis == Point{} || toParent.yAxis == Point{} || drawScale_ == 0) {
    return;
  }

  Transform toPixels = parentToPixels * toParent;
  if (drawScale_ != 1) {
    toPixels = toPixels * Transform{{drawScale_, 0}, {0, drawScale_}, size_.center() * (1 - drawScale_)};
  }
  const Rect outerClip = canvas.clip();
  if (clips_) canvas.setClip(intersection(outerClip, toPixels.apply(localBounds())));
  std::vector<LiftedBranch> lifted;
  std::optional<Setting<std::vector<LiftedBranch>*>> gathering;
  if (gathersLifted_) gathering.emplace(gLiftedBranches, &lifted);

  const std::vector<Ref<Node>>& all = children();
  const Ref<Node>* const first = all.data();
  const Ref<Node>* const end = first + all.size();
  for (const Ref<Node>* ahead = first; ahead != end && ahead - first < kLoadAhead; ++ahead) loadSoon(ahead->get());
  const auto renderChild = [&](const Ref<Node>* child) {
    if (end - child > kLoadAhead) loadSoon(child[kLoadAhead].get());
    (*child)->render(canvas, toPixels, passed);
  };

  const Ref<Node>* cover = coveringChild(toPixels, canvas.clip(), passed);
  const Ref<Node>* child = cover ? cover : first;
  for (; child != end && (*child)->z_ < 0; ++child) renderChild(child);
  if (own.a > 0 && !(cover && (*cover)->z_ >= 0)) {
    canvas.pen = {toPixels, own, inherited};
    draw(canvas);
  }
  for (; child != end; ++child) renderChild(child);

  if (gathering) {
    gathering.reset();
    for (const LiftedBranch& branch : lifted) {
      canvas.setClip(branch.clip);
      const Setting<const Node*> drawing(gDrawingLifted, branch.node);
      branch.node->render(canvas, branch.parentToPixels, branch.inherited);
    }
  }
  canvas.setClip(outerClip);
}

}  // namespace stockade
