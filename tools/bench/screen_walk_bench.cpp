// How soon each screen of the game shows when a player opens it by touches: the walks that reach every screen, on each
// kind of account in both editions, as the every-screen walk plays them. Each screen is timed the first time it
// shows, from the touch or frame in which it was made, or in which it was last hidden, to its first picture: so a
// battle's result, a replay and a pop-up count as a screen of a button does.
//
// The client runs off screen on Mesa's software OpenGL, and its local server in the same process, whose answers count
// in our own work.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/engine.h"
#include "engine/scene/node.h"
#include "tools/bench/timing.h"
#include "tools/bench/warm_up.h"
#include "tools/drive/game_driver.h"
#include "tools/drive/screen_walks.h"

namespace stockade {
namespace {

using server::Preset;

// Off screen nothing waits for the picture; between openings one frame in so many is drawn, and every frame while
// pages wait for the graphics card, or a scene has the renderer prepare, as a window would send and prepare them.
constexpr int kFramesPerPicture = 30;

// The last part of a node's class, as the game's screens are named: ui_..._t for a screen.
const std::string& classOf(const Node& node) {
  static std::unordered_map<std::type_index, std::string> names;
  const std::type_index type(typeid(node));
  auto found = names.find(type);
  if (found == names.end()) {
    const std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                      std::free);
    const std::string name = full ? full.get() : type.name();
    found = names.emplace(type, name.substr(name.rfind(':') + 1)).first;
  }
  return found->second;
}

bool isScreen(const std::string& name) { return name.starts_with("ui_") && name.ends_with("_t"); }

// The first opening of each screen, by class.
struct Opening {
  double whole = 0;  // From the step that made or showed it to its first picture, drawn.
  double own = 0;    // The same without drawing.
  double later = 0;  // The frame after, drawn, to tell the opening from what any frame costs then.
  std::string during;
};

// Takes every frame and input that the driver hands the game, times it, and after it looks for screens that show for
// the first time.
class OpeningClock {
 public:
  OpeningClock(GameDriver& game, std::map<std::string, Opening>& openings) : game_(game), openings_(openings) {
    // What shows already was made before the clock ran.
    scan(false);
    for (auto& [node, tracked] : tracked_) tracked.measured = true;
    game.passStepsThrough([this](bool isFrame, const std::function<void()>& work) { pass(isFrame, work); });
  }
  ~OpeningClock() { game_.passStepsThrough({}); }
  OpeningClock(const OpeningClock&) = delete;
  OpeningClock& operator=(const OpeningClock&) = delete;

  void setPart(std::string part) { part_ = std::move(part); }

 private:
  struct Tracked {
    Weak<Node> node;
    std::size_t since;  // The step that made it, or the one after it was last hidden.
    bool shown = false;
    bool measured = false;  // Its showing has been looked at since it was last hidden.
    std::size_t seen = 0;
  };

  void pass(bool isFrame, const std::function<void()>& work) {
    steps_.push_back(millisecondsOf(work));
    scan(isFrame);
  }

  // Notes the screens made and hidden, and those that show for the first time, which a frame then draws.
  void scan(bool isFrame) {
    const std::size_t now = steps_.empty() ? 0 : steps_.size() - 1;
    ++scans_;
    const std::function<void(Node&, bool)> visit = [&](Node& node, bool shown) {
      shown = shown && node.visible();
      if (const std::string& name = classOf(node); isScreen(name)) {
        auto [at, made] = tracked_.try_emplace(&node, Tracked{.node = Weak<Node>(node), .since = now});
        Tracked& tracked = at->second;
        if (!made && tracked.node.get() != &node) tracked = Tracked{.node = Weak<Node>(node), .since = now};
        tracked.seen = scans_;
        if (!shown) {
          tracked = Tracked{.node = tracked.node, .since = now + 1, .seen = scans_};
        } else if (!tracked.measured) {
          tracked.measured = true;
          if (!openings_.contains(name) && !waiting_.contains(name)) waiting_.emplace(name, tracked.since);
        }
      }
      for (const Ref<Node>& child : node.children()) visit(*child, shown);
    };
    visit(engine().scene(), true);
    std::erase_if(tracked_, [this](const auto& each) { return each.second.seen != scans_; });
    if (isFrame) afterFrame(now);
  }

  void afterFrame(std::size_t now) {
    ++frames_;
    const bool draws = !waiting_.empty() || !laterOf_.empty() || frames_ % kFramesPerPicture == 0 ||
                       engine().frames().isSendingAhead() || engine().isPreparingDrawing();
    if (!draws) return;
    const double drawing = millisecondsOf(picture);
    for (const std::string& name : laterOf_) openings_[name].later = steps_[now] + drawing;
    laterOf_.clear();
    for (const auto& [name, since] : waiting_) {
      double own = 0;
      for (std::size_t step = since; step <= now; ++step) own += steps_[step];
      openings_[name] = {.whole = own + drawing, .own = own, .during = part_};
      laterOf_.push_back(name);
    }
    waiting_.clear();
  }

  GameDriver& game_;
  std::map<std::string, Opening>& openings_;
  std::string part_;
  std::vector<double> steps_;  // Of the game's own work, in milliseconds.
  std::unordered_map<const Node*, Tracked> tracked_;
  std::map<std::string, std::size_t> waiting_;  // Screens in sight for the first time, by the step they start at.
  std::vector<std::string> laterOf_;
  std::size_t scans_ = 0;
  std::size_t frames_ = 0;
};

// A walker that looks as a player does, and fails the benchmark at whatever a walk expected and did not find.
class TimedWalker : public walking::Walker {
 public:
  TimedWalker(GameDriver& game, Preset preset) : Walker(game, preset) {}

 protected:
  void miss(const std::string& what) override { fail("{}", what); }
};

struct Part {
  std::string_view name;
  std::function<void(TimedWalker&, GameDriver&)> walk;
  std::vector<std::string> settings;
  std::vector<Preset> presets = {Preset::kStarter, Preset::kLate, Preset::kVeteran};
};

// The cases of the every-screen walk, in its order.
std::vector<Part> parts() {
  return {
      {"hud", [](TimedWalker& walker, GameDriver&) { walker.walkEach(walking::hudWalks()); }},
      {"inner", [](TimedWalker& walker, GameDriver&) { walker.walkEach(walking::innerWalks()); }},
      {"events", [](TimedWalker& walker, GameDriver&) { walker.walkEvents(); }},
      {"battles",
       [](TimedWalker& walker, GameDriver& game) {
         game.play(3);
         walker.walkEach(walking::battleWalks());
       }},
      {"action_bars", [](TimedWalker& walker, GameDriver&) { walker.walkActionBars(); }},
      {"vip_doors",
       [](TimedWalker& walker, GameDriver&) { walker.walkEach(walking::vipDoorWalks()); },
       {"g_vipDoors=true"},
       {Preset::kLate}},
  };
}

std::string_view nameOf(Preset preset) {
  return preset == Preset::kStarter ? "starter" : preset == Preset::kLate ? "late" : "veteran";
}

// The game's screens, as the build listed them.
std::vector<std::string> gameScreens() {
  std::ifstream list(STOCKADE_GAME_SCREENS);
  require(list.good(), "the list of the game's screens is not at {}", STOCKADE_GAME_SCREENS);
  std::vector<std::string> screens;
  for (std::string line; std::getline(list, line);) {
    if (!line.empty()) screens.push_back(line);
  }
  return screens;
}

void openScreensByTouches(benchmark::State& state) {
  constexpr double kWithin = 50;  // Milliseconds, as a player feels a screen open at once.
  std::map<std::string, Opening> openings;
  for (auto _ : state) {
    for (const Part& part : parts()) {
      // One part alone, such as the battles, which take minutes where the whole walk takes most of an hour.
      if (const char* only = std::getenv("STOCKADE_BENCH_PART"); only && part.name != only) continue;
      for (const bool regional : {false, true}) {
        for (const Preset preset : part.presets) {
          GameDriver game({.preset = preset, .regional = regional, .settings = part.settings});
          engine().frames().setPreloads(true);
          // A window's game has made it before its first scene, and a process shows its first picture in it.
          engine().window();
          OpeningClock clock(game, openings);
          clock.setPart(fmt::format("{} {} {}", part.name, nameOf(preset), regional ? "vi" : "en"));
          TimedWalker walker(game, preset);
          walker.enter();
          warmUp(game);
          part.walk(walker, game);
        }
      }
    }
  }
  std::vector<std::pair<double, std::string>> slowest;
  double worst = 0, worstOwn = 0, total = 0;
  for (const auto& [name, opening] : openings) {
    state.counters[name + "_ms"] = opening.whole;
    state.counters[name + "_own_ms"] = opening.own;
    state.counters[name + "_later_ms"] = opening.later;
    worst = std::max(worst, opening.whole);
    worstOwn = std::max(worstOwn, opening.own);
    total += opening.whole;
    slowest.emplace_back(opening.whole, name);
  }
  std::ranges::sort(slowest, std::greater{});
  std::vector<std::string> unmeasured;
  int measured = 0;
  for (const std::string& screen : gameScreens()) {
    if (openings.contains(screen)) {
      ++measured;
    } else {
      unmeasured.push_back(screen);
    }
  }
  state.counters["screens"] = measured;
  state.counters["unmeasured"] = static_cast<double>(unmeasured.size());
  state.counters["over_50_ms"] =
      static_cast<double>(std::ranges::count_if(slowest, [](const auto& each) { return each.first > kWithin; }));
  state.counters["worst_ms"] = worst;
  state.counters["worst_own_ms"] = worstOwn;
  state.counters["mean_ms"] = openings.empty() ? 0 : total / static_cast<double>(openings.size());
  std::cerr << fmt::format("{} of the game's {} screens timed; not timed: {}\n", measured, measured + unmeasured.size(),
                           unmeasured.empty() ? "none" : fmt::format("{}", fmt::join(unmeasured, " ")));
  for (const auto& [took, name] : slowest) {
    const Opening& opening = openings[name];
    std::cerr << fmt::format("{:>8.1f} ms {:>8.1f} own {:>8.1f} later  {} ({})\n", took, opening.own, opening.later,
                             name, opening.during);
  }
}
BENCHMARK(openScreensByTouches)->Name("Screen/open_by_touches")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace stockade
