#include "tools/drive/driver.h"

#include <fmt/ranges.h>
#include <array>
#include <cmath>
#include <csignal>
#include <deque>
#include <limits>
#include <optional>
#include <random>
#include <set>

#include "engine/controls/edit_box.h"
#include "engine/controls/table_view.h"
#include "engine/engine.h"
#include "engine/graphics/image.h"
#include "foundation/diagnostics/log.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

constexpr int kDragFrames = 8;
constexpr int kRestFrames = 20;
// A thing that never stops moving is tapped after this many frames all the same.
constexpr int kSettleFrames = 45;

// After so many moves on one screen the monkey tries every way out of it.
constexpr int kStuckMoves = 150;
// Points within which two buttons of one frame count as the same one.
constexpr double kPlaceGrain = 40;
// The moves that a dead end names, the last first, so that the way into it can be read.
constexpr std::size_t kMovesRecalled = 8;

volatile std::sig_atomic_t stopAskedBy = 0;

int framesIn(double seconds) { return static_cast<int>(std::ceil(seconds / kFrameSeconds - kTimeSlack)); }

std::vector<Sighting> tappables() {
  std::vector<Sighting> things = lookAround();
  std::erase_if(things, [](const Sighting& each) {
    return !each.tappable || (each.kind != Sighting::Kind::Button && each.kind != Sighting::Kind::Field);
  });
  return things;
}

// The part in sight of each row of the lists that answer a tap on a row, in world points.
std::vector<Rect> tappableRows(const Node* front) {
  std::vector<Rect> rows;
  for (const Sighting& each : lookAround()) {
    const auto* table = dynamic_cast<const TableView*>(each.node);
    if (each.kind != Sighting::Kind::List || !table || !table->tapsCells()) continue;
    if (front && !table->isInside(*front)) continue;
    for (int index = 0; index < table->count(); ++index) {
      const Node* cell = table->cellAt(index);
      if (!cell) continue;
      const Rect shown = intersection(each.area, cell->worldBounds());
      if (shown.width > 0 && shown.height > 0) rows.push_back(shown);
    }
  }
  return rows;
}

// What tells one screen from another: the scene, and what on it can be tapped.
std::string screenName() {
  std::string name = sceneName();
  for (const Sighting& each : tappables()) name += fmt::format("|{}", each.name);
  return name;
}

}  // namespace

Driver::Driver(VirtualClock& clock) : clock_(clock) {
  gameHandler_ = setErrorHandler([this](const std::string& message) {
    errors_.push_back(message);
    if (gameHandler_) gameHandler_(message);
  });
}

Driver::~Driver() { setErrorHandler(std::move(gameHandler_)); }

void Driver::stopOnSignals() {
  struct sigaction action {};
  action.sa_handler = [](int signal) { stopAskedBy = signal; };
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, so that a read of standard input that waits for the next command ends too.
  action.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM}) sigaction(signal, &action, nullptr);
}

int Driver::stopSignal() { return stopAskedBy; }

void Driver::beginFrame() {
  clock_.advance(kFrameSeconds);
  for (const auto& hook : hooks_) guarded(hook);
}

void Driver::check() {
  if (stopAskedBy != 0) fail("stopped by signal {}", static_cast<int>(stopAskedBy));
  const std::vector<std::string> errors = std::exchange(errors_, {});
  if (!errors.empty() && !errorsAllowed_) fail("script error: {}", errors.front());
}

void Driver::frames(int count) {
  for (int frame = 0; frame < count; ++frame) {
    handOver(true, [this] {
      beginFrame();
      engine().step();
    });
    check();
  }
}

void Driver::play(double seconds) { frames(framesIn(seconds)); }

void Driver::watch(double seconds) {
  engine().run([this, left = framesIn(seconds)]() mutable {
    beginFrame();
    if (--left <= 0) engine().quit();
  });
  check();
}

void Driver::skip(double seconds) {
  clock_.advance(seconds);
  skipped_ += seconds;
  frames(1);
}

bool Driver::shows(std::string_view name) const { return lookFor(name).has_value(); }

void Driver::waitFor(std::string_view name) {
  waitUntil(fmt::format("\"{}\"", name), [&] { return shows(name); });
}

void Driver::waitUntil(std::string_view what, const std::function<bool()>& condition) {
  for (int left = framesIn(kPatience); !condition(); --left) {
    if (left == 0) fail("waited in vain for {}; in sight: {}", what, describeScene());
    frames(1);
  }
}

void Driver::tap(Point at) { hold(at, kFrameSeconds); }

void Driver::tap(std::string_view name) {
  std::optional<Rect> area;
  int framesSeen = 0;
  waitUntil(fmt::format("\"{}\"", name), [&] {
    const auto sighting = engine().input().enabled() ? lookFor(name) : std::nullopt;
    const auto before = std::exchange(area, sighting ? std::optional(sighting->area) : std::nullopt);
    return area && (area == before || ++framesSeen > kSettleFrames);
  });
  noteScreens();
  tap(flipped(area->center()));
}

void Driver::noteScreens() {
  for (std::string& each : screensInSight()) reached_.insert(std::move(each));
}

void Driver::hold(Point at, double seconds) {
  handInput([at] { engine().input().press(flipped(at)); });
  play(seconds);
  handInput([at] { engine().input().release(flipped(at)); });
  frames(1);
}

void Driver::drag(Point from, Point to) {
  Input& input = engine().input();
  handInput([&] { input.press(flipped(from)); });
  for (int frame = 1; frame <= kDragFrames; ++frame) {
    frames(1);
    handInput([&] { input.move(flipped(frame == kDragFrames ? to : from + (to - from) * frame / kDragFrames)); });
  }
  frames(kRestFrames);
  handInput([&] {
    input.move(flipped(to));
    input.release(flipped(to));
  });
  frames(1);
}

void Driver::wheel(Point at, double steps) {
  handInput([&] { engine().input().wheel({flipped(at), steps}); });
  frames(1);
}

void Driver::type(std::string_view text) {
  require(engine().input().focus(), "no edit box has the keyboard");
  handInput([&] { engine().input().type(text); });
  frames(1);
}

void Driver::fill(int box, std::string_view text) {
  std::vector<Sighting> boxes = lookAround();
  std::erase_if(boxes, [](const Sighting& each) { return each.kind != Sighting::Kind::Field; });
  require(box >= 1 && box <= std::ssize(boxes), "there is no edit box {}; in sight: {}", box, describeScene());
  const std::size_t held = static_cast<EditBox*>(boxes[box - 1].node)->text().size();
  tap(flipped(boxes[box - 1].area.center()));
  handInput([&] {
    engine().input().key(Key::End);
    for (std::size_t i = 0; i < held; ++i) engine().input().key(Key::Backspace);
  });
  type(text);
}

void Driver::press(Key key) {
  handInput([&] { engine().input().key(key); });
  frames(1);
}

namespace {

// Something the monkey can touch now, and what tells it from the others over the run.
struct Target {
  std::string key;
  Point at;  // In the pixels of a shot.
};

}  // namespace

void Driver::monkey(std::uint32_t seed, int count) {
  // Among them a name and a password that the forms take, so that it can sign in, register and name things.
  static constexpr std::array kWords{"a",    "42", "Fort Knot", "木栅栏",   "Làng mới",
                                     "%s%d", " ",  "<font>",    "Monkey42", "secret12"};
  static constexpr std::array kKeys{Key::Back, Key::Enter, Key::Backspace, Key::Left};
  // Of a hundred touches on a target, so many go to the one that promises most and the rest to any.
  constexpr int kSteered = 75;
  std::mt19937 random(seed);
  const auto below = [&](std::size_t limit) { return static_cast<int>(random() % limit); };
  const auto anywhere = [&] { return Point{kBoard.width * below(1000) / 1000, kBoard.height * below(1000) / 1000}; };

  const auto targets = [&] {
    const std::string scene = sceneName();
    std::vector<Target> found;
    // What lies behind a screen that takes every touch is out of reach, though in sight. A place is within that
    // screen, so that the buttons of one that opens beside what was touched, such as a player's actions, are the same
    // wherever it opens.
    const Node* front = front_ ? front_() : nullptr;
    const auto place = [&](Point at) {
      const Point within = front ? front->toLocal(at) : at;
      return fmt::format("{},{}", std::lround(within.x / kPlaceGrain), std::lround(within.y / kPlaceGrain));
    };
    // Many buttons share a frame, so the place tells them apart too; but not of those that move with a map, which
    // would be new at each drag of it.
    for (const Sighting& button : tappables()) {
      if (front && !button.node->isInside(*front)) continue;
      const Point at = button.area.center();
      found.push_back({flawRules_.roams(*button.node) ? fmt::format("{}|{}", scene, button.name)
                                                      : fmt::format("{}|{}@{}", scene, button.name, place(at)),
                       flipped(at)});
    }
    // A row opens what a button would, such as a member's actions; the rows at one place of a screen count as one.
    for (const Rect& row : tappableRows(front)) {
      found.push_back({fmt::format("{}|row@{}", scene, place(row.center())), flipped(row.center())});
    }
    if (places_ && !front) {
      for (Place& place : places_()) found.push_back({fmt::format("{}|{}", scene, place.name), place.at});
    }
    return found;
  };
  // What touching it promises: everything, if it has never been touched; else the buttons never touched that it
  // brought into sight when it was touched last, beside those in sight already.
  const auto promise = [&](const std::string& key, const std::set<std::string>& inSight) {
    if (touched_[key] == 0) return std::numeric_limits<int>::max();
    const auto led = ledTo_.find(key);
    if (led == ledTo_.end()) return 0;
    return static_cast<int>(std::ranges::count_if(led->second, [&](const std::string& shown) {
      const auto seen = touched_.find(shown);
      return (seen == touched_.end() || seen->second == 0) && !inSight.contains(shown);
    }));
  };

  std::string lastTouched;
  // A target, or none when nothing in sight promises anything and the monkey would rather go back.
  const auto onTarget = [&]() -> std::optional<Point> {
    const std::vector<Target> found = targets();
    if (found.empty()) return anywhere();
    // The things in sight, each with the places where it shows.
    std::map<std::string, std::vector<Point>> things;
    for (const Target& each : found) things[each.key].push_back(each.at);
    std::set<std::string> inSight;
    for (const auto& [key, places] : things) inSight.insert(key);
    std::vector<const std::string*> chosen;
    if (below(100) < kSteered) {
      int most = 0;
      for (const auto& [key, places] : things) {
        const int promised = promise(key, inSight);
        if (promised > most) chosen.clear(), most = promised;
        if (promised == most) chosen.push_back(&key);
      }
      if (most == 0 && below(3) == 0) return std::nullopt;
    } else {
      for (const auto& [key, places] : things) chosen.push_back(&key);
    }
    const std::string& key = *chosen[below(chosen.size())];
    const std::vector<Point>& places = things[key];
    ++touched_[key];
    lastTouched = key;
    return places[below(places.size())];
  };

  std::string screen = screenName();
  int movesOnScreen = 0;
  double touchesOnAt = clock_.steadySeconds();
  std::deque<std::string> recent;
  const auto recall = [&](int move, std::string what) {
    recent.push_front(fmt::format("{} at {:.1f} s on {}: {}", move, clock_.steadySeconds(), sceneName(), what));
    if (recent.size() > kMovesRecalled) recent.pop_back();
  };
  const auto recalled = [&] { return fmt::format("{}", fmt::join(recent, "; ")); };
  const auto where = [](Point at) { return fmt::format("{},{}", std::lround(at.x), std::lround(at.y)); };
  for (int move = 0; move < count; ++move) {
    lastTouched.clear();
    const int choice = below(100);
    const bool types = engine().input().focus() && choice % 2 == 0;
    const std::optional<Point> at = !types && choice < 62 ? onTarget() : anywhere();
    const std::string aim = lastTouched.empty() ? "" : " (" + lastTouched + ")";
    if (types) {
      const std::string_view word = kWords[below(kWords.size())];
      recall(move, fmt::format("types {}", word));
      type(word);
    } else if (!at) {
      recall(move, "back");
      press(Key::Back);
    } else if (choice < 3) {
      recall(move, "holds " + where(*at) + aim);
      hold(*at, 1);
    } else if (choice < 70) {
      recall(move, "taps " + where(*at) + aim);
      tap(*at);
    } else if (choice < 82) {
      const Point to = anywhere();
      recall(move, fmt::format("drags {} to {}{}", where(*at), where(to), aim));
      drag(*at, to);
    } else if (choice < 87) {
      const int steps = below(7) - 3;
      recall(move, fmt::format("wheels {} at {}{}", steps, where(*at), aim));
      wheel(*at, steps);
    } else if (choice < 91) {
      const Key key = kKeys[below(kKeys.size())];
      recall(move, fmt::format("presses key {}", static_cast<int>(key)));
      press(key);
    } else {
      const int waited = below(60);
      recall(move, fmt::format("waits {} frames", waited));
      frames(waited);
    }
    frames(below(6));

    const std::vector<std::string> missing = takeMissing();
    if (!missing.empty()) fail("move {} of seed {}: missing {}", move, seed, missing.front());
    if (moveCheck_) {
      if (const std::optional<std::string> fault = moveCheck_()) {
        fail("move {} of seed {}: {}; the moves before, the last first: {}", move, seed, *fault, recalled());
      }
    }
    if (!engine().input().enabled()) {
      require(
          clock_.steadySeconds() - touchesOnAt < kPatience,
          "move {} of seed {}: a dead end, touches are off, last on at {:.1f} s; in sight: {}; the moves before, the "
          "last first: {}",
          move, seed, touchesOnAt, describeScene(), recalled());
      continue;
    }
    touchesOnAt = clock_.steadySeconds();
    noteScreens();
    if (!lastTouched.empty()) {
      std::vector<std::string>& led = ledTo_[lastTouched];
      led.clear();
      for (Target& each : targets()) led.push_back(std::move(each.key));
    }
    if (std::string now = screenName(); now != screen) {
      screen = std::move(now);
      movesOnScreen = 0;
    } else if (++movesOnScreen >= kStuckMoves && !deadEndsAllowed_) {
      require(leaves(screen),
              "move {} of seed {}: a dead end, no touch leaves it; in sight: {}; the moves before, the last first: {}",
              move, seed, describeScene(), recalled());
      screen = screenName();
      movesOnScreen = 0;
    }
  }
}

bool Driver::leaves(const std::string& screen) {
  press(Key::Back);
  frames(kSettleFrames);
  if (screenName() != screen) return true;
  for (const Sighting& each : tappables()) {
    tap(flipped(each.area.center()));
    frames(kSettleFrames);
    if (screenName() != screen) return true;
  }
  return false;
}

void Driver::shot(const std::filesystem::path& file) {
  require(writeImageFile(engine().shot(), file), "cannot write {}", file.string());
}

void Driver::inspect() const {
  const std::vector<Flaw> flaws = findFlaws(flawRules_);
  require(flaws.empty(), "{} looks unfinished: {}", sceneName(), describeFlaws(flaws));
}

}  // namespace stockade
