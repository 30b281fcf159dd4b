// A node's tree, its life events, and what ends with it. Its place and look are in node_geometry.cpp.
#include "engine/scene/node.h"

#include <algorithm>
#include <exception>

#include "engine/engine.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

// Shared by all nodes and only counted up, so a later arrival sorts behind in the list, and is
// drawn in front, among equal z.
unsigned long long lastArrival = 0;
// How many passes over its children a list may spend putting moved ones back in place before it is sorted afresh.
constexpr std::ptrdiff_t kSortPasses = 4;

}  // namespace

// Created on first use, which keeps plain nodes small. The jobs are weak, so this list does not
// keep a finished one alive.
struct Node::Attachments {
  std::vector<std::weak_ptr<Job>> jobs;
  std::vector<std::pair<NodeEvent, std::function<void()>>> hooks;
  std::vector<Subscription> subscriptions;
};

Node::Node() = default;

Node::Node(Size size, Point anchor) : anchor_(anchor), size_(size) {}

Node::~Node() {
  // A constructor that throws leaves children whose callbacks would reach into the half-made node.
  if (std::uncaught_exceptions() > 0) silence();
  endJobs();
  unregisterHandler();
  unlink();
  // Others may still hold a child, which must not point to a parent that is gone.
  for (const Ref<Node>& child : children_) child->parent_ = nullptr;
}

// The checks come before any change. Entering comes last because its hooks may move or remove
// nodes, and by then the child must be fully in the tree.
void Node::attach(Node* child) {
  require(child, "added an empty node");
  require(!isInside(*child), "added a node to itself");
  require(!child->leaving_, "added a node while it is being removed");
  if (child->parent_) child->detach();
  child->revive();
  child->parent_ = this;
  if (child->opaque_) ++opaqueChildren_;
  child->arrival_ = ++lastArrival;
  // The newcomer has the highest arrival, so it can only be out of place if the last child has a
  // greater z.
  if (!children_.empty() && children_.back()->z_ > child->z_) orderStale_ = true;
  children_.emplace_back(child);
  if (running_) child->enter();
}

// A running node without a parent is the scene itself. It cannot leave a list, so an empty scene
// takes its place, unless another is already due to follow.
void Node::remove() {
  if (running_ && !parent_) {
    if (&engine().nextScene() == this) engine().replaceScene(make<Scene>());
    return;
  }
  leaveParent(true);
}

Ref<Node> Node::detach() {
  // Keeps the node alive when the parent's reference goes.
  Ref<Node> self(this);
  if (parent_) leaveParent(false);
  return self;
}

void Node::removeChildren() {
  // From the back, where leaving the list is cheap.
  const std::vector<Ref<Node>> all = children();
  for (auto child = all.rbegin(); child != all.rend(); ++child) {
    // The hook of a child removed earlier may have moved this one elsewhere.
    if ((*child)->parent_ == this) (*child)->remove();
  }
}

void Node::removeChild(int tag) {
  if (Node* found = child(tag)) found->remove();
}

// leaving_ stops a hook that calls remove() again from starting over, and `self` keeps the node
// alive to the last line. Unlinking follows the hooks, so they still see the parent.
void Node::leaveParent(bool withCleanup) {
  if (leaving_) return;
  const Ref<Node> self(this);
  leaving_ = true;
  exit();
  if (withCleanup) cleanUp();
  unlink();
  leaving_ = false;
}

void Node::unlink() {
  if (!parent_) return;
  if (opaque_) --parent_->opaqueChildren_;
  auto& siblings = std::exchange(parent_, nullptr)->children_;
  // Searched from the back, to suit removeChildren(). A reverse iterator's base() is one place
  // further on, so next() is needed to erase the element that was found.
  const auto place = std::find(siblings.rbegin(), siblings.rend(), this);
  siblings.erase(std::next(place).base());
}

// Sorting waits until somebody asks for the list. setZ() and attach() only mark it stale, so many
// changes in one frame cost one repair.
const std::vector<Ref<Node>>& Node::children() const {
  if (!std::exchange(orderStale_, false)) return children_;
  const auto order = [](const Ref<Node>& child) { return std::pair(child->z_, child->arrival_); };
  // A figure that walks changes its depth a little each frame: each child out of place is moved among the sorted ones
  // before it, which costs about one pass over the list where a sort costs many. Where more has changed than a few
  // passes would mend, the list is sorted afresh.
  const std::ptrdiff_t budget = kSortPasses * std::ssize(children_);
  std::ptrdiff_t moved = 0;
  // All before `next` is in order already. With z of 0, 0, 2, 1 only the last child is moved, by
  // one place, against a budget of 4 * 4 = 16. A hundred children may be shifted 400 places in all
  // before the full sort takes over.
  for (auto next = children_.begin(); next != children_.end(); ++next) {
    if (next == children_.begin() || !(order(*next) < order(*std::prev(next)))) continue;
    const auto place = std::ranges::upper_bound(children_.begin(), next, order(*next), {}, order);
    if ((moved += next - place) > budget) {
      std::ranges::sort(children_, {}, order);
      break;
    }
    std::rotate(place, next, std::next(next));
  }
  return children_;
}

Node* Node::child(int tag) const {
  // children() mends the order first, so the first match is the rearmost in drawing order, and the
  // end compared below belongs to the mended list.
  const auto found = std::ranges::find(children(), tag, [](const Ref<Node>& child) { return child->tag_; });
  return found == children_.end() ? nullptr : found->get();
}

bool Node::isInside(const Node& ancestor) const {
  return this == &ancestor || (parent_ && parent_->isInside(ancestor));
}

Node& Node::setTag(int tag) {
  tag_ = tag;
  return *this;
}

// The same z returns early and leaves the node's place among its equals alone. Otherwise the fresh
// arrival puts it in front of them.
Node& Node::setZ(int z) {
  if (z == z_) return *this;
  z_ = z;
  arrival_ = ++lastArrival;
  if (parent_) parent_->orderStale_ = true;
  return *this;
}

// Any hook may add, remove or move any node, so each pass goes over a copy of the children and checks them anew.

void Node::enter() {
  if (running_) return;
  // Set before any hook runs, so a child added by one enters at once through attach().
  running_ = true;
  registerHandler();
  for (const Ref<Node>& child : std::vector(children())) {
    if (running_ && child->parent_ == this) child->enter();
  }
  // A child's hook may have taken this node out of the scene, or out and in again. The first check
  // then skips the hook, and entered_ keeps it from running twice.
  if (running_ && !std::exchange(entered_, true)) fire(NodeEvent::Enter);
}

// running_ falls first, so a nested call returns at once. The exit hook runs only if the enter
// hook was reached, which keeps the two in pairs.
void Node::exit() {
  if (!std::exchange(running_, false)) return;
  unregisterHandler();
  if (std::exchange(entered_, false)) fire(NodeEvent::Exit);
  for (const Ref<Node>& child : std::vector(children())) {
    if (child->parent_ == this) child->exit();
  }
}

// Jobs and subscriptions end after the hooks of the whole branch, so those can still use them. The
// flag makes a second cleanup do nothing until revive().
void Node::cleanUp() {
  if (std::exchange(cleaned_, true)) return;
  fire(NodeEvent::Cleanup);
  for (const Ref<Node>& child : std::vector(children())) {
    if (child->parent_ == this) child->cleanUp();
  }
  endJobs();
  // The list is emptied before the old subscriptions are destroyed, so nothing that their ending
  // sets off can touch a list in the middle of being cleared.
  if (attachments_) std::exchange(attachments_->subscriptions, {});
  setRetired(true);
}

// Undoes the marks of cleanUp() when a removed node is added again; ended jobs and subscriptions
// do not come back. It stops at a node that was not cleaned up.
void Node::revive() {
  if (!std::exchange(cleaned_, false)) return;
  setRetired(false);
  for (const Ref<Node>& child : children_) child->revive();
}

// Ends jobs and touches in the whole branch without running any hook.
void Node::silence() {
  endJobs();
  unregisterHandler();
  running_ = entered_ = false;
  for (const Ref<Node>& child : children_) child->silence();
}

void Node::fire(NodeEvent event) {
  guarded([&] { event == NodeEvent::Enter ? onEnter() : event == NodeEvent::Exit ? onExit() : onCleanup(); });
  if (!attachments_) return;
  // A copy, since a callback may add hooks; those wait for the next event. The attachments are
  // looked up after the virtual hook, which may have created them.
  for (const auto& [when, callback] : std::vector(attachments_->hooks)) {
    if (when == event) guarded(callback);
  }
}

Node::Attachments& Node::attachments() {
  if (!attachments_) attachments_ = std::make_unique<Attachments>();
  return *attachments_;
}

Node& Node::on(NodeEvent event, std::function<void()> callback) {
  attachments().hooks.emplace_back(event, std::move(callback));
  return *this;
}

void Node::keep(Subscription subscription) { attachments().subscriptions.push_back(std::move(subscription)); }

Timer Node::own(std::shared_ptr<Job> job) {
  auto& jobs = attachments().jobs;
  // Dropping finished jobs here keeps the list short in a node that starts timers over and over.
  std::erase_if(jobs, [](const std::weak_ptr<Job>& old) { return old.expired(); });
  jobs.push_back(job);
  return Timer(job);
}

// The shared pointers keep the jobs alive while a caller goes through them, whatever happens to
// the node's own list.
std::vector<std::shared_ptr<Job>> Node::liveActions() const {
  std::vector<std::shared_ptr<Job>> actions;
  if (!attachments_) return actions;
  for (const std::weak_ptr<Job>& handle : attachments_->jobs) {
    if (auto job = handle.lock(); job && job->isAction && !job->over) actions.push_back(std::move(job));
  }
  return actions;
}

void Node::endJobs() {
  if (!attachments_) return;
  // The list is taken out first, so cancelling works on a list that no longer belongs to the node,
  // and a second call finds nothing.
  for (const std::weak_ptr<Job>& job : std::exchange(attachments_->jobs, {})) Timer(job).cancel();
}

Timer Node::run(const Action& action, int tag) { return own(engine().scheduler().addAction(*this, action, tag)); }

void Node::stopAction(int tag) {
  // liveActions() gives only jobs that are not over, so storing false in those with another tag
  // changes nothing.
  for (const auto& job : liveActions()) job->over = job->tag == tag;
}

void Node::stopActions() {
  for (const auto& job : liveActions()) job->over = true;
}

bool Node::hasAction(int tag) const {
  return std::ranges::any_of(liveActions(), [tag](const auto& job) { return job->tag == tag; });
}

int Node::actionCount() const { return static_cast<int>(liveActions().size()); }

Timer Node::every(double seconds, TimerCallback callback) {
  return own(engine().scheduler().addTimer(seconds, true, std::move(callback)));
}

Timer Node::after(double seconds, TimerCallback callback) {
  return own(engine().scheduler().addTimer(seconds, false, std::move(callback)));
}

void Node::onTouch(TouchHandler handler) {
  replaceHandler(std::make_shared<TouchRegistration>(TouchRegistration{this, std::move(handler)}));
}

void Node::onTouches(MultiTouchHandler handler) {
  replaceHandler(std::make_shared<TouchRegistration>(TouchRegistration{this, std::move(handler)}));
}

// The old handler must be unregistered while touch_ still points to it. A priority chosen earlier
// passes to the new one.
void Node::replaceHandler(std::shared_ptr<TouchRegistration> registration) {
  unregisterHandler();
  if (touch_) registration->chosenPriority = touch_->chosenPriority;
  touch_ = std::move(registration);
  registerHandler();
}

// Entering, enabling and replacing a handler all come through here, so each may call it without
// asking whether the other conditions hold.
void Node::registerHandler() {
  if (touch_ && running_ && touchEnabled_) engine().input().add(touch_);
}

void Node::unregisterHandler() {
  if (touch_ && touch_->served) engine().input().remove(touch_);
}

Node& Node::setTouchEnabled(bool enabled) {
  if (std::exchange(touchEnabled_, enabled) == enabled) return *this;
  if (enabled) {
    registerHandler();
  } else if (touch_ && touch_->served) {
    // Touches under way are cancelled while the handler is still registered.
    engine().input().cancelFor(touch_);
    unregisterHandler();
  }
  return *this;
}

int Node::touchPriority() const {
  if (!touch_) return 0;
  // The priority in force while registered, otherwise the one it would ask for.
  return touch_->served ? touch_->priority : touch_->askedPriority();
}

Node& Node::setTouchPriority(int priority) {
  require(touch_, "gave a touch priority to a node that takes no touches");
  touch_->chosenPriority = priority;
  registerHandler();
  // The controls inside follow their screen.
  const auto follow = [](const auto& self, const Node& node) -> void {
    for (const Ref<Node>& child : node.children()) {
      if (child->touch_ && child->touch_->isControl()) child->registerHandler();
      self(self, *child);
    }
  };
  follow(follow, *this);
  return *this;
}

}  // namespace stockade
