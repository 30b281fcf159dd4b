/*
 * Keeps the handlers in order of service and a record of each touch under way, with the handlers
 * that claimed or watch it. press() offers a new touch to the single handlers one by one, then to
 * the multi-touch ones if nothing hid it; later events go through deliver() to those on the
 * record. Callbacks may add or remove handlers, cancel touches or switch input off at any point.
 * The code therefore walks over copies, looks records up again by id and checks `served` before it
 * calls a handler.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <tuple>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

template <typename Function, typename Argument>
void tell(const Function& callback, const Argument& argument) {
  if (callback) guarded([&] { callback(argument); });
}

template <typename Function, typename... Args>
bool ask(const Function& callback, const Args&... args) {
  // Starts as false, so a handler without this callback counts as declining.
  bool answer = false;
  if (callback) guarded([&] { answer = callback(args...); });
  return answer;
}

bool holds(const auto& list, const auto& value) { return std::ranges::find(list, value) != list.end(); }

// Whether nothing is drawn over the surface where a touch begins.
bool reachesSurface(const MultiTouchHandler& handler, Point at) {
  if (!handler.surface) return true;
  const Node* root = handler.surface;
  while (root->parent()) root = root->parent();
  // Asks from the root of the tree, so that nodes outside the surface's own branch count as well.
  const Node* front = root->paintedAt(at, handler.surface);
  return !front || front == handler.surface;
}

}  // namespace

int TouchRegistration::askedPriority() const {
  return chosenPriority.value_or(std::visit([](const auto& any) { return any.priority; }, handler));
}

// Ranks a handler and inserts it, moving it if it was there already. Ancestors that are not yet
// served are skipped, so a list or screen has to be added before the controls inside it.
void Input::add(const Registration& registration) {
  TouchRegistration& added = *registration;
  added.served = true;
  added.priority = added.askedPriority();
  added.rank = added.serial = ++lastSerial_;

  for (const Node* node = added.node->parent(); node && added.isControl(); node = node->parent()) {
    const TouchRegistration* outer = node->touch_.get();
    if (!outer || !outer->served || !outer->single()) continue;
    // A button that asks for -128 inside a screen at -200 is served at -200, and before the
    // screen, since its serial is higher.
    if (!added.chosenPriority) added.priority = std::min(added.priority, outer->priority);
    if (!outer->isControl()) break;
    // The walk goes outwards, so with nested lists the outermost one's rank is what stays.
    if (outer->scrolls()) added.rank = outer->rank;
  }

  std::erase(handlers_, registration);
  // Ascending priority, then descending rank, then descending serial. With equal priorities, a
  // list with serial 5 and its button with serial 9 both rank 5: the button comes before its list,
  // yet both come after a control that ranks 7.
  const auto before = [](const Registration& a, const Registration& b) {
    return std::tie(a->priority, b->rank, b->serial) < std::tie(b->priority, a->rank, a->serial);
  };
  handlers_.insert(std::ranges::upper_bound(handlers_, registration, before), registration);
}

// Clearing `served` also stops calls from copies of the list that are being walked. The handler is
// not told that its touches are gone; cancelFor() has to come first for that.
void Input::remove(const Registration& registration) {
  registration->served = false;
  std::erase(handlers_, registration);
  for (LiveTouch& live : touches_) {
    std::erase(live.claimants, registration);
    std::erase(live.watchers, registration);
  }
}

// The pointer holds only until touches_ changes, so look the touch up again after any callback.
Input::LiveTouch* Input::find(int id) {
  const auto found = std::ranges::find(touches_, id, [](const LiveTouch& live) { return live.touch.id; });
  return found == touches_.end() ? nullptr : &*found;
}

void Input::setEnabled(bool enabled) {
  // Set before the touches are cancelled, so that a callback cannot begin a new one.
  enabled_ = enabled;
  if (!enabled) cancelTouches();
}

void Input::press(std::span<const Finger> fingers) {
  for (const Finger& finger : fingers) {
    if (!enabled_) return;
    // An id that is still live means that its release never came, so every touch is cancelled
    // before this one starts afresh.
    if (find(finger.id)) cancelTouches();
    if (focus_ && !focus_->textArea().contains(finger.at)) setFocus(nullptr);
    offer({finger.id, finger.at, finger.at, finger.at});
  }
  // The single handlers have had their `began` in offer(); this tells the multi-touch ones, with
  // all the new touches in one call.
  deliver(advance(fingers), Phase::Began);
}

// Any callback may cancel every touch, so the live record is looked up anew after each.
void Input::offer(const Touch& touch) {
  // Recorded before any handler is asked, so that a callback can already cancel or capture this
  // touch.
  touches_.push_back({touch, {}, {}});
  const std::vector<Registration> handlers = handlers_;
  Registration swallower;
  bool hiddenFromWatchers = false;

  for (const Registration& registration : handlers) {
    const TouchHandler* handler = registration->single();
    if (!handler || !registration->served) continue;
    // After a control has swallowed the touch, only the scrolling handlers around it are still
    // asked, so a drag that starts on a button can scroll its list.
    if (swallower && !(swallower->isControl() && handler->scrolls && swallower->node->isInside(*registration->node))) {
      continue;
    }
    const bool claimed = ask(handler->began, touch);
    LiveTouch* live = find(touch.id);
    if (!live) {
      // The touch was cancelled during `began`, before this handler was on the record, so it has
      // to be told here.
      if (claimed && registration->served) tell(handler->cancelled, touch);
      return;
    }
    if (!claimed) continue;
    if (registration->served) live->claimants.push_back(registration);
    hiddenFromWatchers |= handler->swallows || handler->scrolls;
    if (handler->swallows && !swallower) {
      swallower = registration;
      // Set on the record and not on `touch`, so a list sees `taken` from the next event on, not
      // in its `began`.
      live->touch.taken = handler->isControl;
    }
  }

  if (hiddenFromWatchers) return;
  for (const Registration& registration : handlers) {
    const auto* watcher = std::get_if<MultiTouchHandler>(&registration->handler);
    if (watcher && registration->served && reachesSurface(*watcher, touch.at)) {
      find(touch.id)->watchers.push_back(registration);
    }
  }
}

// Returns copies, which deliver() can walk while callbacks change touches_. Fingers without a live
// touch are left out.
std::vector<Input::LiveTouch> Input::advance(std::span<const Finger> fingers) {
  std::vector<LiveTouch> moved;
  for (const Finger& finger : fingers) {
    if (LiveTouch* live = find(finger.id)) {
      live->touch.previous = std::exchange(live->touch.at, finger.at);
      moved.push_back(*live);
    }
  }
  return moved;
}

void Input::move(std::span<const Finger> fingers) { deliver(advance(fingers), Phase::Moved); }

void Input::release(std::span<const Finger> fingers) {
  std::vector<LiveTouch> ended;
  for (const Finger& finger : fingers) {
    LiveTouch* live = find(finger.id);
    if (!live) continue;
    // A finger that lifts where it last was keeps its last step, from which a flick is measured.
    if (finger.at != live->touch.at) live->touch.previous = std::exchange(live->touch.at, finger.at);
    // Taken off the record before anyone is told, so a callback finds this touch already over.
    ended.push_back(std::move(*live));
    touches_.erase(touches_.begin() + (live - touches_.data()));
  }
  if (!ended.empty()) tellActivity();
  deliver(ended, Phase::Ended);
}

void Input::press(Point at, int id) { press(std::array{Finger{id, at}}); }
void Input::move(Point at, int id) { move(std::array{Finger{id, at}}); }
void Input::release(Point at, int id) { release(std::array{Finger{id, at}}); }

void Input::tap(Point at) {
  press(at);
  release(at);
}

// touches_ is emptied first, so a callback that cancels again finds nothing and no handler is told
// twice.
void Input::cancelTouches() { deliver(std::exchange(touches_, {}), Phase::Cancelled); }

// Takes the chosen handlers off the touch before telling them, so they get no more of its events.
// The touch itself lives on, even if nobody is left on it.
void Input::cancelClaims(int touchId, const std::function<bool(const Registration&)>& chosen) {
  LiveTouch* live = find(touchId);
  if (!live) return;
  LiveTouch losers{live->touch, {}, {}};
  std::ranges::copy_if(live->claimants, std::back_inserter(losers.claimants), chosen);
  std::ranges::copy_if(live->watchers, std::back_inserter(losers.watchers), chosen);
  std::erase_if(live->claimants, chosen);
  std::erase_if(live->watchers, chosen);
  deliver({losers}, Phase::Cancelled);
}

void Input::capture(int touchId, const Node& node) {
  cancelClaims(touchId, [&](const Registration& other) { return other->node != &node; });
}

void Input::cancelFor(const Registration& registration) {
  // Walks a copy, because the cancelled callbacks may change touches_; cancelClaims() skips ids
  // that have gone.
  for (const LiveTouch& live : std::vector(touches_)) {
    cancelClaims(live.touch.id, [&](const Registration& other) { return other == registration; });
  }
}

// Claimants get one call per touch, while a multi-touch handler gets one call with all of its
// touches: two fingers that move together arrive as a span of two.
void Input::deliver(const std::vector<LiveTouch>& touches, Phase phase) {
  const auto callbackOf = [phase](const auto& handler) -> const auto& {
    return phase == Phase::Moved ? handler.moved : phase == Phase::Ended ? handler.ended : handler.cancelled;
  };
  // While a touch goes on, an earlier handler may have taken it from the later ones.
  const auto stillHas = [&](const Registration& registration, int id) {
    // Ended and cancelled touches are already off the record, so only `served` can be checked.
    if (phase == Phase::Ended || phase == Phase::Cancelled) return registration->served;
    const LiveTouch* live = find(id);
    return live && (holds(live->claimants, registration) || holds(live->watchers, registration));
  };

  for (const LiveTouch& live : touches) {
    for (const Registration& claimant : live.claimants) {
      if (phase != Phase::Began && stillHas(claimant, live.touch.id)) tell(callbackOf(*claimant->single()), live.touch);
    }
  }
  for (const Registration& watcher : std::vector(handlers_)) {
    const auto* handler = std::get_if<MultiTouchHandler>(&watcher->handler);
    if (!handler) continue;
    std::vector<Touch> seen;
    for (const LiveTouch& live : touches) {
      if (holds(live.watchers, watcher) && stillHas(watcher, live.touch.id)) seen.push_back(live.touch);
    }
    if (!seen.empty()) tell(phase == Phase::Began ? handler->began : callbackOf(*handler), seen);
  }
}

// Asks all single handlers before the multi-touch ones, whatever their priorities; the stable
// partition keeps the order within each group. The first to return true ends the round.
template <typename Ask>
void Input::askInOrder(Ask answers) {
  if (!enabled_) return;
  std::vector<Registration> handlers = handlers_;
  std::stable_partition(handlers.begin(), handlers.end(),
                        [](const Registration& each) { return each->single() != nullptr; });
  for (const Registration& registration : handlers) {
    if (registration->served && std::visit(answers, registration->handler)) return;
  }
}

void Input::tellActivity() const {
  if (onActivity_) guarded(onActivity_);
}

void Input::wheel(const Wheel& wheel) {
  tellActivity();
  askInOrder([&](const auto& handler) { return ask(handler.wheel, wheel); });
}

void Input::key(Key key) {
  tellActivity();
  // Whatever has the focus gets every key, Back included, even while input is off. Without a
  // focus, keys other than Back go nowhere.
  if (focus_) {
    guarded([&] { focus_->onKey(key); });
  } else if (key == Key::Back) {
    askInOrder([](const auto& handler) { return ask(handler.back); });
  }
}

void Input::type(std::string_view text) {
  tellActivity();
  if (focus_) guarded([&] { focus_->onTyped(text); });
}

void Input::compose(std::string_view text) {
  if (focus_) guarded([&] { focus_->onComposing(text); });
}

void Input::setFocus(TextTarget* target) {
  // The focus changes hands before the old target is told, so its callback sees the new one and
  // may set another.
  TextTarget* before = std::exchange(focus_, target);
  if (before && before != target) guarded([&] { before->onFocusLost(); });
}

void Input::dropFocus(const TextTarget& target) {
  if (focus_ == &target) focus_ = nullptr;
}

}  // namespace stockade
