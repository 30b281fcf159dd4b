// A line that goes down after each packet in turn of a login, a purchase and a raid, and a server that stops answering
// there: each time the player is told in a dialog, and its button brings back the village that the server keeps.
#include <fmt/ranges.h>
#include <gmock/gmock.h>

#include "config/tables/shop.h"
#include "engine/engine.h"
#include "foundation/constants/units.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr GridCell kOutside{22, 2};  // Open ground beyond the opponent's village.
constexpr int kDrops = 5;
constexpr int kGoldRefill = 100;  // An offer of the shop's wealth page, for gems.
// Longer than the idle limit, after which even a village that waits for nothing says that the line is gone.
constexpr double kLongestSilence = 330;
constexpr int kMostDialogs = 4;
// A run costs ten times as much under the sanitizers, so there the fault comes after every fourth packet only.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kPacketStep = 4;
#else
constexpr int kPacketStep = 1;
#endif
constexpr std::string_view kClose = "home_icon_2/close.png";

// A step of a flow that a lost line interrupts: what it taps may be gone, or hidden under the dialog.
using Flow = std::function<void(Journey&)>;

struct Case {
  const char* name;
  Preset preset;
  Flow prepare;  // Not counted.
  Flow play;
};

void search(Journey& game) {
  game.tap(text("hud_attack"));
  game.tap(text("searchRival"));
  game.waitFor(text("changeScene"));
}

const Case kCases[] = {
    {"registration", Preset::kLate, [](Journey&) {}, [](Journey& game) { game.login(); }},
    {"login", Preset::kLate,
     [](Journey& game) {
       game.login();
       game.restartClient();
       game.waitFor(text("enter_game"));
     },
     [](Journey& game) {
       game.tap(text("enter_game"));
       game.waitForVillage();
     }},
    {"purchase", Preset::kLate, [](Journey& game) { game.login(); },
     [](Journey& game) {
       game.tap("shop.png");
       game.tap("shop/wealth_sort.png");
       game.tap(config::shop().at(kGoldRefill).icon);
       game.frames(10);
       game.tap(flipped(ui_sureLayer_t::g_layer->okButton().worldBounds().center()));
       game.play(2);
     }},
    {"raid", Preset::kLate,
     [](Journey& game) {
       game.server().addAccount("raided01", Journey::kPassword, Preset::kStarter, "Raided");
       game.login();
     },
     [](Journey& game) {
       search(game);
       for (int drop = 0; drop < kDrops; ++drop) game.tapTile(kOutside);
       game.play(5);
       game.tap(text("endOfTheFight"));
       game.tap(text("ui_okCancelLayer_ok"));
       game.tap(text("ui_userlogin_ccLabelBackStr"));
       game.waitForVillage();
       game.play(2);
     }},
};

// What the client holds of the village, in the server's terms: each building by id, row and tile, the purse, the
// trophies and the troops in the camps by type.
struct Books {
  std::vector<std::tuple<int, int, int, int>> buildings;
  int gems = 0;
  int gold = 0;
  int elixir = 0;
  int cups = 0;
  std::map<int, int> troops;
  bool operator==(const Books&) const = default;
};

void PrintTo(const Books& books, std::ostream* out) {
  *out << fmt::format("{} buildings, {} gems, {} gold, {} elixir, {} cups, troops {}", books.buildings.size(),
                      books.gems, books.gold, books.elixir, books.cups, books.troops);
}

Books clientBooks() {
  Books books{.gems = g_mainPlayer.gem_,
              .gold = g_mainPlayer.GetResource(COST_GOLD).stored,
              .elixir = g_mainPlayer.GetResource(COST_ELIXIR).stored,
              .cups = g_mainPlayer.playerCups_};
  for (const auto& [id, object] : land_t::current()->objects().buildings())
    books.buildings.emplace_back(id, object->data().buildingId, object->data().x, object->data().y);
  std::ranges::sort(books.buildings);
  for (const auto& [type, entry] : global::getArmyFromHomeData().army) {
    if (entry.count > 0) books.troops[type] = entry.count;
  }
  return books;
}

Books serverBooks(const server::Player& player) {
  Books books{.gems = player.purse.at(COST_GEMS),
              .gold = player.purse.at(COST_GOLD),
              .elixir = player.purse.at(COST_ELIXIR),
              .cups = player.cups};
  for (const server::Building& building : player.buildings)
    books.buildings.emplace_back(building.id, building.rowId, building.x, building.y);
  std::ranges::sort(books.buildings);
  for (const auto& [type, count] : player.troops) {
    if (isTroopType(type) && count > 0) books.troops[type] = count;
  }
  return books;
}

std::optional<std::string> dialogButton(const Journey& game) {
  for (const char* key : {"ui_network_ccLabelRetryStr", "ui_network_ccLabelConfirmStr"}) {
    if (game.shows(text(key))) return text(key);
  }
  return std::nullopt;
}

bool isVillageReady() { return sceneName() == "ui_home_t" && engine().input().enabled(); }
// Where a failed first attempt leads, and where a retry without an account stays.
bool isLoginScreen() {
  const std::string scene = sceneName();
  return (scene == "ui_first_login_t" || scene == "ui_user_login_t" || scene == "ui_user_reg_t") &&
         engine().input().enabled();
}

// Plays on without a touch until a connection dialog shows, or until the village or a login screen is ready if that
// may end the wait. Fails when none comes.
std::optional<std::string> awaitDialog(Journey& game, bool orVillage) {
  for (double waited = 0; waited < kLongestSilence; waited += 1) {
    if (auto button = dialogButton(game)) return button;
    if (orVillage && (isVillageReady() || isLoginScreen())) return std::nullopt;
    game.play(1);
  }
  fail("no dialog tells of the lost line; in sight: {}", describeScene());
}

// Runs the flow until it ends or the line's loss stops it. A script error of the game is never the loss.
void playThrough(Journey& game, const Flow& flow) {
  try {
    flow(game);
  } catch (const ScriptError& error) {
    EXPECT_THAT(error.what(), testing::Not(testing::StartsWith("script error"))) << error.what();
  }
}

// Taps the dialogs that come until the village shows without one, and checks it against the server's.
void expectRecovery(Journey& game, bool resumes) {
  std::optional<std::string> button = awaitDialog(game, false);
  if (resumes) game.server().resume();
  for (int dialogs = 1; button; ++dialogs) {
    ASSERT_LE(dialogs, kMostDialogs) << "the dialogs do not end; in sight: " << describeScene();
    game.tap(*button);
    button = awaitDialog(game, true);
    if (!button && isLoginScreen()) {
      // Back to the first screen, from which the driver logs in.
      for (int back = 0; sceneName() != "ui_first_login_t" && back < kMostDialogs; ++back) {
        game.tap(kClose);
        game.frames(2);
      }
      game.login();
      button = awaitDialog(game, true);
    }
  }
  EXPECT_EQ(clientBooks(), serverBooks(game.serverPlayer()));
}

// How many packets the flow exchanges, both ways, when nothing goes wrong.
int packetsOf(const Case& flow) {
  Journey game({.preset = flow.preset});
  flow.prepare(game);
  const int before = game.server().packetsPassed();
  flow.play(game);
  EXPECT_EQ(clientBooks(), serverBooks(game.serverPlayer()));
  return game.server().packetsPassed() - before;
}

enum class Fault { kCut, kStall };

void PrintTo(const Case& flow, std::ostream* out) { *out << flow.name; }

class Faults : public testing::TestWithParam<std::tuple<Fault, Case>> {};

TEST_P(Faults, AfterEachPacketTheDialogLeadsBackToTheServersVillage) {
  const auto& [fault, flow] = GetParam();
  const int packets = packetsOf(flow);
  ASSERT_GT(packets, 0);
  for (int after = 1; after <= packets; after += kPacketStep) {
    SCOPED_TRACE(fmt::format("after packet {} of {}", after, packets));
    Journey game({.preset = flow.preset});
    flow.prepare(game);
    if (fault == Fault::kCut) game.server().cutAfter(after);
    if (fault == Fault::kStall) game.server().stallAfter(after);
    playThrough(game, flow.play);
    try {
      expectRecovery(game, fault == Fault::kStall);
    } catch (const ScriptError& error) {
      ADD_FAILURE() << error.what();
    }
    if (testing::Test::HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(, Faults,
                         testing::Combine(testing::Values(Fault::kCut, Fault::kStall), testing::ValuesIn(kCases)),
                         [](const auto& info) {
                           return fmt::format("{}{}", std::get<0>(info.param) == Fault::kCut ? "Cut" : "Stall",
                                              std::get<1>(info.param).name);
                         });

}  // namespace
}  // namespace stockade
