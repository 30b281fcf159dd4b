// The walks from the village to every screen that a touch reaches, and a walker that plays them: into the village
// for any kind of account, along a walk, and back home as a player would. The walk of every screen checks what it
// reaches, and a benchmark times how soon each shows.
#pragma once

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "config/text.h"
#include "server/options.h"
#include "tools/drive/game_driver.h"

namespace stockade::walking {

using server::Preset;

constexpr int kMostBacks = 6;
constexpr int kLongestPanel = 10;  // Seconds that a panel which closes by itself may stay.
constexpr int kMostTried = 4;      // Buildings of a kind, of which one may stand behind another.
constexpr std::string_view kCloseButton = "home_icon_2/close.png";
// The points exchange closes by a button of its own art, over the arena's.
constexpr std::string_view kExchangeCloseButton = "arena_points_exchange/close.png";
constexpr Point kTargetPanelAt{116, 421};  // In the pixels of a shot, once the panel has slid out.
constexpr Point kArenaGiftAt{175, 120};

// A touch on the thing in sight of this frame, or of the text of this key, or what a player does to reach a place
// that has neither.
struct Touch {
  std::string_view name;
  bool isKey = false;
  std::function<void(GameDriver&)> reach;
  std::string_view after;  // What follows the text of the key on the thing.
};

inline Touch key(std::string_view name) { return {name, true}; }
inline Touch frame(std::string_view name) { return {name, false}; }
inline Touch building(std::string_view name, int kind) {
  return {name, false, [kind](GameDriver& game) { game.selectBuilding(kind); }};
}
// What a player does to reach a place that no name in sight leads to, such as a battle played to its end.
inline Touch act(std::string_view name, std::function<void(GameDriver&)> reach) {
  return {name, false, std::move(reach)};
}
// A link of the account's screens, whose words end in a pointer.
inline Touch link(std::string_view key) { return {key, true, {}, ">>"}; }
// The mine's door lies at the edge of the village, which shows once the map is zoomed out.
inline Touch mineDoor() {
  return {"the mine's door", false, [](GameDriver& game) {
            game.play(7);  // The stars of a new achievement, which greet a late account, have flown off by then.
            game.wheel({512, 384}, -30);
            game.frames(10);
            game.tap(Point{935, 200});
          }};
}

// The target panel at the left of the village: its tab slides it out, and a touch on the panel opens the targets.
inline Touch targetPanel() {
  return {"the target panel", false, [](GameDriver& game) {
            game.tap("home_icon_2/target_button.png");
            game.play(0.5);
            game.tap(kTargetPanelAt);
          }};
}
// The arena's gift box, once the figures of its ladder have taken their places and its touches are on.
inline Touch arenaGift() {
  return {"the arena's gift", false, [](GameDriver& game) {
            game.play(2);
            game.tap(kArenaGiftAt);
          }};
}
// A payment through the store, as a player makes outside the game, of so many hundredths.
inline Touch payment(int hundredths) {
  return {"a payment", false, [hundredths](GameDriver& game) { game.server().topUp(game.account(), hundredths); }};
}

// From the village, these touches in turn, and a look at what shows after each that has a name.
struct Step {
  Touch touch;
  std::string_view look;   // Empty to look only at the end.
  std::string_view opens;  // The screen, by class, that a step with a look then has in front, itself or as a page.
  bool inSomeEditions = false;
  std::string_view opensInRegional = {};  // Where the regional edition's channel opens another of its own.
};

struct Walk {
  std::string_view name;
  std::vector<Step> steps;
  std::vector<Preset> accounts;  // The accounts that it is for; every one when empty.

  bool isFor(Preset preset) const { return accounts.empty() || std::ranges::find(accounts, preset) != accounts.end(); }
  // Whether a walk whose first touch finds its own way is made on this account: a new one lacks some buildings and
  // panels, and is walked only where the walk names it.
  bool findsItsWayOn(Preset preset) const {
    return preset != Preset::kStarter || std::ranges::find(accounts, Preset::kStarter) != accounts.end();
  }
};

// The screens behind the HUD's buttons, for an account that has them all.
const std::vector<Walk>& hudWalks();
// Screens that open from within the screens of those walks or of an action bar, a level deeper.
const std::vector<Walk>& innerWalks();
// The screens of battles, in turn, since a walk may need what one before it left: a raid in the log to replay.
const std::vector<Walk>& battleWalks();

// The pages behind the VIP screen's doors, which the developer's switch opens.
const std::vector<Walk>& vipDoorWalks();

bool atHomeScene();

// Any open screen or window over the village, or the scene when it is another: the frontmost, which takes the touches.
Node* topWindow();
// The screens, by class, of the frontmost window and the pages within it, or of the whole scene when it is another.
std::vector<std::string> frontScreens();
// Whether the button of this text or frame is a tab of a bar of tabs, and whether it is the one chosen.
bool isTab(std::string_view name);
bool isChosenTab(std::string_view name);

// Plays the walks on a game that it is given. What goes wrong on the way is told to `miss`, and the walk goes on
// where it can.
class Walker {
 public:
  Walker(GameDriver& game, Preset preset) : game_(game), preset_(preset) {}
  virtual ~Walker() = default;

  // Into the village. A new account skips the tutorial from its story, as a player can, and then names its chief
  // on the screen that asks for it; what the skip leaves in sight is looked at first.
  void enter();

  // The walks in turn, of those that are for this account and whose first button it has.
  void walkEach(const std::vector<Walk>& walks);
  // Each event that the notices' board runs, by its button on the board's first tab.
  void walkEvents();
  // Each button of the action bar of every kind of building in the village.
  void walkActionBars();

 protected:
  static std::string nameOf(const Touch& touch) {
    return touch.isKey ? text(touch.name) + std::string(touch.after) : std::string(touch.name);
  }
  void touch(const Touch& touch) {
    if (touch.reach) return touch.reach(game_);
    game_.tap(nameOf(touch));
  }

  // What shows now, once it has settled. A walker that keeps pictures or checks looks says so here.
  virtual void look(std::string_view name);
  // Something that a walk expected did not come about.
  virtual void miss(const std::string& what) = 0;
  // Whether each touch must open the very screen that its step or its button of a bar names, and a tab be chosen
  // once touched. The walk of every screen checks it; a walker that only times the screens need not.
  virtual bool checksDoors() const { return false; }

  // The screens and windows that show over the village, or the scene when it is another.
  static std::vector<std::string> openScreens();
  static bool opensSomething() { return !openScreens().empty(); }

  // Back to the village as a player would: by turning a question down, which stands in front of the screen that asked
  // it, or by the close button, or else by the back key.
  void goHome();

  // One kind of each building in the village that has an action bar. Obstacles are of many kinds with one bar: the
  // first stands for them all.
  static std::set<int> kindsWithBars();
  // The captions of the buttons on the action bar in sight.
  static std::vector<std::string> barCaptions();

  // Taps the first building of this kind until its action bar is up, or something else opens, as the question
  // whether to clear an obstacle does.
  bool select(int kind);

  // The touches of the walk, and a look at what shows after each that names one.
  void reach(const Walk& walk);

  void walk(const Walk& walk) {
    reach(walk);
    goHome();
  }

  Preset preset() const { return preset_; }

 private:
  // Runs a walk, an event's page or a building's buttons, whose name then opens the words of what goes wrong in it.
  void within(std::string where, const std::function<void()>& walk);
  void missed(std::string_view what);
  // The step's screen is in front, and the tab that it touched, if it touched one, is the chosen one.
  void checkOpened(const Step& step, bool wasTab);

  GameDriver& game_;
  Preset preset_;
  std::vector<std::string> where_;
};

}  // namespace stockade::walking
