// Every button of every screen that the walks reach, tapped in turn from a fresh opening of its screen: each must do
// something that a player sees or that the server gets. A button that does nothing may stand only where it is off and
// looks so.
#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/nodes.h"
#include "foundation/text_tools.h"
#include "protocol/packet_ids.h"
#include "tests/journeys/screen_walks.h"
#include "widgets/dialogs/questions.h"

namespace stockade {
namespace {

using walking::hudWalks;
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

View see() {
  View view;
  for (const Sighting& each : lookAround()) {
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

// The buttons of the window on top, one of each name: rows of one list share their buttons' work.
std::vector<Seen> buttonsInSight() {
  std::vector<Seen> buttons;
  const Node* top = topWindow();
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

Point middleOf(const Rect& area) { return flipped({area.x + area.width / 2, area.y + area.height / 2}); }

// The requests that the client sent since the last call, but for the heartbeat.
std::vector<PacketId> requestsOf(Journey& game) {
  std::vector<PacketId> requests = game.server().takeRequests();
  std::erase_if(requests, [](PacketId id) { return id == C2S_HEART || id == GT_C2S_HEART; });
  return requests;
}

// Buttons that do nothing in this state by design, each where what it needs is in sight: a search without a text
// beside the tip that asks for one, and a stage of the campaign map, which only moves the selection and its attack
// button there, while that stage is already the one selected.
struct Inert {
  std::string_view walk;
  std::function<bool(const std::string& button)> matches;
  std::string_view key;  // Of the text that must show.
};

bool isStage(const std::string& name) { return toInteger(name).has_value(); }

bool isInertHere(const Walk& walk, const std::string& button) {
  static const std::vector<Inert> inert{
      {"rankings", [](const std::string& name) { return name == text("ui_search_clans_t_search"); },
       "ui_search_clans_t_searchTips"},
      {"attack", isStage, "ui_attack_homePage_pveAttackButtonTitle"},
  };
  return std::ranges::any_of(inert, [&](const Inert& each) {
    return each.walk == walk.name && each.matches(button) && lookFor(text(each.key)).has_value();
  });
}

class EveryButton : public testing::TestWithParam<Preset>, public ScreenWalker {
 protected:
  EveryButton() : ScreenWalker({.preset = GetParam()}) {}

  // Home, and along the walk again. An earlier tap may have left the client where the walk cannot start, as a
  // battle does: then a new run of the client starts it.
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
      turnQuestionsDown();
      goHome();
      game.play(kSettle);
      game.cancelPlacing();  // What the shop sold is being placed.
    } catch (const ScriptError&) {
      game.comeBack();
    }
  }
  void reopen(const Walk& walk) {
    backHome();
    try {
      reach(walk);
    } catch (const ScriptError&) {  // What an earlier tap left in the village stands in the way.
      game.comeBack();
      reach(walk);
    }
  }

  enum class Outcome { Gone, Seen, Off, Dead };

  // Taps the button of this name, once the screen has settled, and answers whether a player or the server could tell.
  Outcome tap(const std::string& name) {
    game.play(kSettle);
    const View settled = see();
    game.play(kSettle);
    const View idle = see();
    const std::vector<Seen> buttons = buttonsInSight();
    const auto button = std::ranges::find(buttons, name, &Seen::name);
    if (button == buttons.end()) return Outcome::Gone;
    const bool off = !button->tappable && looksOff(*button->node);
    const std::set<Place> moving = differences(settled, idle);
    const std::vector<std::string> screens = screensInSight();
    const std::vector<std::string> windows = openScreens();
    requestsOf(game);

    game.tap(middleOf(button->area));
    game.play(kSettle);
    if (!requestsOf(game).empty() || screensInSight() != screens || openScreens() != windows) return Outcome::Seen;
    const bool changed =
        std::ranges::any_of(differences(idle, see()), [&](const Place& place) { return !moving.contains(place); });
    return changed ? Outcome::Seen : off ? Outcome::Off : Outcome::Dead;
  }

  // Each button of the screen at the end of the walk, from a fresh opening of it.
  void tapEach(const Walk& walk) {
    reopen(walk);
    game.play(kSettle);
    bool fresh = true;
    for (const Seen& button : buttonsInSight()) {
      if (!fresh) reopen(walk);
      const Outcome outcome = tap(button.name);
      // A tap that changed nothing leaves the screen as fresh as it was. One that finds its button gone, as buying
      // the last of a thing does, may have left it changed.
      fresh = outcome == Outcome::Off || outcome == Outcome::Dead;
      if (outcome == Outcome::Dead && !isInertHere(walk, button.name))
        ADD_FAILURE() << walk.name << ": " << button.name << " does nothing";
    }
  }
};

TEST_P(EveryButton, OfEveryScreenDoesWhatAPlayerSees) {
  enter();
  for (const Walk& each : hudWalks()) {
    SCOPED_TRACE(each.name);
    backHome();
    const Touch& first = each.steps.front().touch;
    if (first.reach ? GetParam() == Preset::kStarter : !game.shows(nameOf(first))) continue;
    tapEach(each);
  }
  backHome();
  // The star exchange is asked for with too few points, and the server turns it down.
  for (const std::string& refusal : game.server().takeRefusals()) {
    EXPECT_THAT(refusal, testing::HasSubstr("too few star points"));
  }
}

INSTANTIATE_TEST_SUITE_P(Presets, EveryButton, testing::Values(Preset::kStarter, Preset::kLate),
                         [](const testing::TestParamInfo<Preset>& info) {
                           return info.param == Preset::kLate ? "late" : "starter";
                         });

}  // namespace
}  // namespace stockade
