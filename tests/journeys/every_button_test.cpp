// Every button of every screen that the walks reach, tapped in turn from a fresh opening of its screen: each must do
// something that a player sees or that the server gets. A button that does nothing may stand only where it is off and
// looks so.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/nodes.h"
#include "protocol/packet_ids.h"
#include "screens/action_bar/action_bar.h"
#include "screens/hud/shows/info_panel.h"
#include "tests/journeys/screen_walks.h"
#include "village/land/land.h"
#include "widgets/controls/tabs.h"
#include "widgets/dialogs/questions.h"

namespace stockade {
namespace {

using walking::frame;
using walking::hudWalks;
using walking::kLongestPanel;
using walking::kMostBacks;
using walking::ScreenWalker;
using walking::topWindow;
using walking::Touch;
using walking::Walk;

constexpr double kSettle = 1;  // Enough for a tip to show and a window to open; a countdown ticks within it too.

// Where a thing stands on the board, to the point, and what kind it is.
using Place = std::tuple<Sighting::Kind, int, int, int, int>;

// What a player sees, by place: its name and whether it takes a tap.
using View = std::map<Place, std::pair<std::string, bool>>;

// All that is in sight, or only what lies over a map's ground, where its folk and troops do not come and go.
View see(const land_t* ground = nullptr) {
  View view;
  for (const Sighting& each : lookAround()) {
    if (ground && each.node->isInside(*ground)) continue;
    const Place place{each.kind, static_cast<int>(each.area.x), static_cast<int>(each.area.y),
                      static_cast<int>(each.area.width), static_cast<int>(each.area.height)};
    view[place] = {each.name, each.tappable};
  }
  return view;
}

// The places whose look differs between the two views.
std::set<Place> differences(const View& before, const View& after) {
  std::set<Place> changed;
  for (const auto& [place, look] : before) {
    if (const auto found = after.find(place); found == after.end() || found->second != look) changed.insert(place);
  }
  for (const auto& [place, look] : after) {
    if (!before.contains(place)) changed.insert(place);
  }
  return changed;
}

// A button that is off and says so by its look: a face of its own for that, a tint, or grey pictures.
bool looksOff(const Node& node) {
  if (const auto* button = dynamic_cast<const Button*>(&node); button && button->disabledFace()) return true;
  if (node.color() != COLOR_WHITE) return true;
  if (const auto* sprite = dynamic_cast<const Sprite*>(&node); sprite && sprite->grey()) return true;
  return std::ranges::any_of(node.children(), [](const Ref<Node>& child) { return looksOff(*child); });
}

struct Seen {
  std::string name;
  Rect area;
  bool tappable;
  const Node* node;
};

// The buttons of the window on top, or of the building's action bar, one of each name: rows of one list share their
// buttons' work.
std::vector<Seen> buttonsInSight(bool ofBar = false) {
  std::vector<Seen> buttons;
  const Node* top = ofBar ? ui_obj_attr_layer_t::g_layer.get() : topWindow();
  if (!top) return buttons;
  std::set<std::string> names;
  for (const Sighting& each : lookAround()) {
    if (each.kind != Sighting::Kind::Button || !each.node->isInside(*top)) continue;
    const std::string name = each.name.empty() ? formatText("the button at %d,%d", static_cast<int>(each.area.x),
                                                            static_cast<int>(each.area.y))
                                               : each.name;
    if (names.insert(name).second) buttons.push_back({name, each.area, each.tappable, each.node});
  }
  return buttons;
}

Point middleOf(const Rect& area) { return flipped(area.center()); }

// The requests that the client sent since the last call, but for the heartbeat.
std::vector<PacketId> requestsOf(Journey& game) {
  std::vector<PacketId> requests = game.server().takeRequests();
  std::erase_if(requests, [](PacketId id) { return id == C2S_HEART || id == GT_C2S_HEART; });
  return requests;
}

// Whether a tap at the middle of the button would reach another one, or a bar or panel drawn over it, such as the
// title of a window over the end of its list.
bool isCovered(const Seen& button) {
  const Point middle = button.area.center();
  const Size size = button.area.size();
  bool behind = false;
  for (const Sighting& each : lookAround()) {
    if (each.node == button.node) {
      behind = true;
      continue;
    }
    if (!behind || each.node->isInside(*button.node) || !each.area.contains(middle)) continue;
    const bool isButton = each.kind == Sighting::Kind::Button && each.tappable;
    const bool isWider = each.kind == Sighting::Kind::Picture && each.area.width > size.width &&
                         each.area.height > size.height && !button.node->isInside(*each.node);
    if (isButton || isWider) return true;
  }
  return false;
}

Rect enclosing(const Rect& a, const Rect& b) {
  const double x = std::min(a.x, b.x);
  const double y = std::min(a.y, b.y);
  return {x, y, std::max(a.right(), b.right()) - x, std::max(a.top(), b.top()) - y};
}

// To the point, as places are.
bool holds(const Rect& outer, const Rect& inner) {
  const Rect wider{outer.x - 1, outer.y - 1, outer.width + 2, outer.height + 2};
  return wider.contains(inner.origin()) && wider.contains({inner.right(), inner.top()});
}

Rect areaOf(const Place& place) {
  const auto [kind, x, y, width, height] = place;
  return {static_cast<double>(x), static_cast<double>(y), static_cast<double>(width), static_cast<double>(height)};
}

// A tab shows itself chosen whether or not its page comes: the row of tabs that holds the button, where it is one.
std::optional<Rect> tabsAround(const Seen& button) {
  const Node* bar = button.node;
  while (bar && !dynamic_cast<const TabBar*>(bar)) bar = bar->parent();
  if (!bar) return std::nullopt;
  std::optional<Rect> row;
  for (const Sighting& each : lookAround()) {
    if (each.kind == Sighting::Kind::Button && each.node->isInside(*bar))
      row = row ? enclosing(*row, each.area) : each.area;
  }
  return row;
}

// Buttons that do nothing in this state by design, each only where what shows why is in sight.
struct Inert {
  std::string_view walk;
  std::function<bool(const Seen& button)> matches;
};

// A search without a text, beside the tip that asks for one.
bool isEmptySearch(const Seen& button) {
  return button.name == text("ui_search_clans_t_search") && lookFor(text("ui_search_clans_t_searchTips"));
}

// A stage of the campaign map moves the selection there, and its attack button beneath it: nothing changes on the
// stage that is already selected, whose attack button stands beneath it.
bool isSelectedStage(const Seen& button) {
  constexpr double kMostBelow = 100;
  constexpr double kMostAside = 150;
  if (button.name != "search/coordinate_point_colour.png") return false;
  const std::optional<Sighting> attack = lookFor(text("ui_attack_homePage_pveAttackButtonTitle"));
  if (!attack) return false;
  const Point way = button.area.center() - attack->area.center();
  return way.y > 0 && way.y < kMostBelow && std::abs(way.x) < kMostAside;
}

// A slot of the deploy bar moves the selection frame onto it: nothing changes on the slot that the frame covers.
bool isChosenSlot(const Seen& button) {
  const std::optional<Sighting> frame = lookFor("battle/unit_selected_bg.png");
  return frame && frame->area.contains(button.area.center());
}

bool isInertHere(const Walk& walk, const Seen& button) {
  static const std::vector<Inert> inert{
      {"rankings", isEmptySearch}, {"attack", isSelectedStage}, {"raid_scouting", isChosenSlot}};
  return std::ranges::any_of(inert, [&](const Inert& each) { return each.walk == walk.name && each.matches(button); });
}

class EveryButton : public testing::TestWithParam<Preset>, public ScreenWalker {
 protected:
  explicit EveryButton(std::vector<std::string> settings = {})
      : ScreenWalker({.preset = GetParam(), .settings = std::move(settings)}) {}

  // A question whose buttons say more than yes and no is turned down by its left one, as its cancel stands there.
  void turnQuestionsDown() {
    for (int i = 0; i < kMostBacks; ++i) {
      const auto* question = dynamic_cast<const TwoButtonDialog*>(topWindow());
      if (!question) return;
      std::optional<Rect> left;
      for (const Sighting& each : lookAround()) {
        if (each.kind == Sighting::Kind::Button && each.tappable && each.node->isInside(*question) &&
            (!left || each.area.x < left->x)) {
          left = each.area;
        }
      }
      if (!left) return;
      game.tap(middleOf(*left));
      game.play(kSettle);
    }
  }

  void backHome() {
    try {
      // A panel that closes by itself takes no touches until it has.
      for (int i = 0; i < kLongestPanel && dynamic_cast<const ui_info_panel_t*>(topWindow()); ++i) game.play(1);
      turnQuestionsDown();
      goHome();
      game.play(kSettle);
      game.cancelPlacing();  // What the shop sold is being placed.
    } catch (const ScriptError&) {
      game.comeBack();
    }
  }

  // Home, and along the walk again. What an earlier tap left in the village may stand in the way: then a new run of
  // the client tries once more. False when the walk no longer leads there, as when a bar's button has gone with an
  // upgrade that another button started.
  bool reopen(const Walk& walk) {
    backHome();
    try {
      reach(walk);
      return true;
    } catch (const ScriptError&) {
    }
    try {
      game.comeBack();
      reach(walk);
      return true;
    } catch (const ScriptError&) {
      return false;
    }
  }

  // A battle's screens are judged by what lies over its map, where its troops and defenders come and go.
  bool overMap_ = false;

  enum class Outcome { Gone, Covered, Seen, Off, Dead };
  struct Tapped {
    Outcome outcome;
    bool inert = false;  // Dead, as the screen has it in this state.
  };

  // Taps the button of this name, once the screen has settled, and answers whether a player or the server could tell.
  // A button of the action bar is judged by the texts and buttons over the village, as the village's own life goes on
  // beneath and a guide's hand may come to point by itself.
  Tapped tap(const Walk& walk, const std::string& name, bool ofBar = false) {
    const auto ground = [this, ofBar] { return ofBar ? land_t::homeLand() : overMap_ ? land_t::current() : nullptr; };
    game.play(kSettle);
    const View settled = see(ground());
    game.play(kSettle);
    const View idle = see(ground());
    const std::vector<Seen> buttons = buttonsInSight(ofBar);
    const auto button = std::ranges::find(buttons, name, &Seen::name);
    if (button == buttons.end()) return {Outcome::Gone};
    if (isCovered(*button)) return {Outcome::Covered};
    const Point middle = button->area.center();
    const bool off = !button->tappable && looksOff(*button->node);
    const bool inert = isInertHere(walk, *button);
    const std::optional<Rect> tabs = tabsAround(*button);
    const std::set<Place> moving = differences(settled, idle);
    const std::vector<std::string> screens = screensInSight();
    const std::vector<std::string> windows = openScreens();
    requestsOf(game);

    game.tap(flipped(middle));
    game.play(kSettle);
    if (!requestsOf(game).empty() || screensInSight() != screens || openScreens() != windows) return {Outcome::Seen};
    const bool changed = std::ranges::any_of(differences(idle, see(ground())), [&](const Place& place) {
      if (ofBar && std::get<Sighting::Kind>(place) == Sighting::Kind::Picture) return false;
      return !moving.contains(place) && !(tabs && holds(*tabs, areaOf(place)));
    });
    return {changed ? Outcome::Seen : off ? Outcome::Off : Outcome::Dead, inert};
  }

  // Each button of the screen at the end of the walk, from a fresh opening of it.
  void tapEach(const Walk& walk, bool mustReach = true) {
    if (!reopen(walk)) {
      if (mustReach) ADD_FAILURE() << walk.name << " is out of reach";
      return;
    }
    game.play(kSettle);
    bool fresh = true;
    for (const Seen& button : buttonsInSight()) {
      if (!fresh && !reopen(walk)) {
        if (mustReach) ADD_FAILURE() << walk.name << " is out of reach before " << button.name;
        return;
      }
      const Tapped tapped = tap(walk, button.name);
      // A tap that changed nothing leaves the screen as fresh as it was. One that finds its button gone, as buying
      // the last of a thing does, may have left it changed.
      fresh = tapped.outcome != Outcome::Seen && tapped.outcome != Outcome::Gone;
      if (tapped.outcome == Outcome::Dead && !tapped.inert) {
        ADD_FAILURE() << walk.name << ": " << button.name << " does nothing";
      }
    }
  }
};

TEST_P(EveryButton, OfEveryScreenBehindTheHudDoesWhatAPlayerSees) {
  enter();
  for (const Walk& each : hudWalks()) {
    SCOPED_TRACE(each.name);
    if (!each.isFor(GetParam())) continue;
    backHome();
    const Touch& first = each.steps.front().touch;
    if (first.reach ? !each.findsItsWayOn(GetParam()) : !game.shows(nameOf(first))) continue;
    tapEach(each);
  }
  backHome();
  // The star exchange asks the server without a look at the points, and shows why the server turns it down.
  for (const std::string& refusal : game.server().takeRefusals()) {
    EXPECT_THAT(refusal, testing::HasSubstr("too few star points"));
  }
}

// The screens a level deeper, which open from within those of the HUD or of an action bar.
TEST_P(EveryButton, OfEveryScreenWithinOthersDoesWhatAPlayerSees) {
  enter();
  for (const Walk& each : walking::innerWalks()) {
    SCOPED_TRACE(each.name);
    if (!each.isFor(GetParam())) continue;
    const Touch& first = each.steps.front().touch;
    if (first.reach && !each.findsItsWayOn(GetParam())) continue;
    backHome();
    if (!first.reach && !game.shows(nameOf(first))) continue;
    tapEach(each);
  }
  backHome();
}

// The screens of battles that wait for the player: a raid's scouting, a result and a replay. Each is reached afresh
// for each of its buttons, by the walk of the battle up to it, after troops have been trained for a fight.
TEST_P(EveryButton, OfEveryScreenOfABattleDoesWhatAPlayerSees) {
  static const std::set<std::string_view> kWaiting{"raid_scouting", "raid_result", "raid_replay", "stage_result"};
  const std::vector<Walk>& battles = walking::battleWalks();
  const auto training = std::ranges::find(battles, "training", &Walk::name);
  ASSERT_NE(training, battles.end());
  overMap_ = true;
  enter();
  for (const Walk& each : battles) {
    if (!each.isFor(GetParam())) continue;
    for (std::size_t step = 0; step < each.steps.size(); ++step) {
      const std::string_view screen = each.steps[step].look;
      if (!kWaiting.contains(screen)) continue;
      SCOPED_TRACE(screen);
      const bool fights = screen.ends_with("_result");
      Walk upTo{screen, fights ? training->steps : std::vector<walking::Step>{}};
      upTo.steps.insert(upTo.steps.end(), each.steps.begin(),
                        each.steps.begin() + static_cast<std::ptrdiff_t>(step) + 1);
      backHome();
      tapEach(upTo);
    }
  }
  backHome();
}

// The pages of the VIP screen that only a payment opens in play, through the doors that the developer's switch opens.
class EveryButtonBehindVipDoors : public EveryButton {
 protected:
  EveryButtonBehindVipDoors() : EveryButton({"g_vipDoors=true"}) {}
};

TEST_P(EveryButtonBehindVipDoors, OfTheVipScreensPagesDoesWhatAPlayerSees) {
  enter();
  for (const Walk& each : walking::vipDoorWalks()) {
    SCOPED_TRACE(each.name);
    backHome();
    tapEach(each);
  }
  backHome();
  // The doors let an account claim gifts of levels that it has not reached, which the server turns down and says why.
  for (const std::string& refusal : game.server().takeRefusals()) {
    EXPECT_THAT(refusal, testing::HasSubstr("no such gift waits"));
  }
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryButtonBehindVipDoors, testing::Values(Preset::kLate),
                         [](const testing::TestParamInfo<Preset>&) { return "late"; });

TEST_P(EveryButton, OfEveryScreenBehindAnActionBarDoesWhatAPlayerSees) {
  enter();
  for (const int kind : kindsWithBars()) {
    backHome();
    if (!select(kind)) continue;  // A question opens in its place, as whether to clear an obstacle.
    const std::vector<std::string> captions = barCaptions();
    const Touch selection{"the building", false, [this, kind](GameDriver&) { select(kind); }};
    for (const std::string& caption : captions) {
      const std::string name = formatText("the bar of %d: %s", kind, caption);
      SCOPED_TRACE(name);
      // The bar's own button, which may open nothing, as a collect does, but must do something.
      if (select(kind)) {
        const Tapped tapped = tap({name, {}}, caption, true);
        if (tapped.outcome == Outcome::Dead && !tapped.inert) ADD_FAILURE() << name << " does nothing";
      }
      // What an earlier button started, such as an upgrade, may have changed the bar.
      tapEach({name, {{selection, ""}, {frame(caption), ""}}}, false);
    }
  }
  backHome();
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryButton, testing::Values(Preset::kStarter, Preset::kLate),
                         [](const testing::TestParamInfo<Preset>& info) {
                           return info.param == Preset::kLate ? "late" : "starter";
                         });

}  // namespace
}  // namespace stockade
