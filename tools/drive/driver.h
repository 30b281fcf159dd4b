// Plays the running engine as a player would, through touches and keys, on a virtual clock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/touch.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/time/clock.h"
#include "tools/sight/flaws.h"

namespace stockade {

// Places are in the pixels of a shot, from the top left; flipped() in sight.h turns a world point into one.
// Whatever fails throws a ScriptError, and so does the frame in which the game reports one.
class Driver {
 public:
  static constexpr double kPatience = 60;  // Seconds of game time.

  // Make it after the game has installed its error handler, which it wraps.
  explicit Driver(VirtualClock& clock);
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;
  ~Driver();

  // From now on SIGINT and SIGTERM end the run: the next frame fails, and so does the wait for a command.
  static void stopOnSignals();
  // The signal that asked for the end, or 0.
  static int stopSignal();

  // Runs before each frame. Frames take no real time, so this is where to wait for the network and deliver it.
  void beforeEachFrame(std::function<void()> hook) { hooks_.push_back(std::move(hook)); }
  // Each frame, and each touch, turn of the wheel, key and typed text that the driver hands the game, is handed to this
  // instead, which must run it once: so a benchmark times what the game does, apart from what it looks at between.
  using Pass = std::function<void(bool isFrame, const std::function<void()>& work)>;
  void passStepsThrough(Pass pass) { pass_ = std::move(pass); }
  // For tests of the game's own error handling: errors are no longer failures.
  void allowErrors() { errorsAllowed_ = true; }
  // Something beside the buttons that the monkey touches, such as a building of a map, in the pixels of a shot. Places
  // of one name count as one thing, whichever of them is touched.
  struct Place {
    std::string name;
    Point at;
  };
  void touchesAlso(std::function<std::vector<Place>()> places) { places_ = std::move(places); }
  // The screen, if one is open, that takes every touch, so that the monkey aims only at what lies in it. The places
  // beside the buttons lie under any such screen.
  void touchesOnlyIn(std::function<const Node*()> front) { front_ = std::move(front); }
  // Asked after each move of the monkey, until it is set again: a fault that it answers fails the run, with the moves
  // before it.
  void checkEachMove(std::function<std::optional<std::string>()> check) { moveCheck_ = std::move(check); }
  // For a scene that is meant to be the only one, such as the gallery: the monkey no longer looks for a way out.
  void allowDeadEnds() { deadEndsAllowed_ = true; }

  void frames(int count);
  // Runs the frames of so many seconds.
  void play(double seconds);
  // The same in real time, drawing them and taking the window's input.
  void watch(double seconds);
  // Moves the clock at one stroke, and runs one frame.
  void skip(double seconds);
  // What `skip` has moved the clock by, all told.
  double skipped() const { return skipped_; }

  // Whether a text or a frame of this name is in sight.
  bool shows(std::string_view name) const;
  void waitFor(std::string_view name);
  void waitUntil(std::string_view what, const std::function<bool()>& condition);

  void tap(Point at);
  // Waits until the thing shows, has stopped moving and touches are on.
  void tap(std::string_view name);
  void hold(Point at, double seconds);
  // Rests before it lets go, so that nothing glides on.
  void drag(Point from, Point to);
  void wheel(Point at, double steps);
  // Into the edit box that has the keyboard.
  void type(std::string_view text);
  // Taps an edit box and types over what it holds. The boxes in sight count from 1, in the order of drawing.
  void fill(int box, std::string_view text);
  void press(Key key);
  // Random touches, drags, keys and waits; the same for the same seed. It fails on a missing text, picture or sound,
  // and at a dead end: touches off for longer than the patience, or a screen that neither the back key nor any of its
  // buttons leaves once the monkey has stayed on it for a while. Most of its touches go where it has not been: to a
  // button that it has never touched, or else to the one that last led it to the most buttons it has never touched.
  void monkey(std::uint32_t seed, int count);
  // The scenes and screens that the monkey and the touches of `tap` by name have had in sight since the driver
  // started, by class.
  const std::set<std::string>& reached() const { return reached_; }

  void shot(const std::filesystem::path& file);
  // Fails, naming them, at the flaws of the screen in sight: texts out of their boxes or on each other, raw keys of
  // the texts, amounts without the marks between their groups of digits, and empty panes.
  void inspect() const;
  void setFlawRules(FlawRules rules) { flawRules_ = std::move(rules); }

 protected:
  // Counts the scenes and screens in sight among those reached.
  void noteScreens();
  // Hands the game a touch, key or text, through the pass if there is one.
  void handInput(const std::function<void()>& work) { handOver(false, work); }

 private:
  void beginFrame();
  void check();
  void handOver(bool isFrame, const std::function<void()>& work) { pass_ ? pass_(isFrame, work) : work(); }
  // Tries the back key and then each button in sight, until the screen is another.
  bool leaves(const std::string& screen);

  VirtualClock& clock_;
  double skipped_ = 0;
  std::vector<std::function<void()>> hooks_;
  Pass pass_;
  std::set<std::string> reached_;
  std::function<std::vector<Place>()> places_;
  std::function<const Node*()> front_;
  std::function<std::optional<std::string>()> moveCheck_;
  // How often the monkey has touched each button, by screen, name and place, so that it tries the others first; and
  // the buttons in sight after it touched one last.
  std::map<std::string, int> touched_;
  std::map<std::string, std::vector<std::string>> ledTo_;
  std::vector<std::string> errors_;
  ErrorHandler gameHandler_;
  bool errorsAllowed_ = false;
  bool deadEndsAllowed_ = false;
  FlawRules flawRules_;
};

}  // namespace stockade
