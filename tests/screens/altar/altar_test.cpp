#include "config/tables/vip.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/time/time_tools.h"
#include "protocol/village/seal_packets.h"
#include "session/village/heroes.h"
#include "session/village/seals.h"
#include "tests/support/foundation/temp_folder.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kHaste = 3;  // A seal without a daily allowance.

class Altar : public TestHomeScene {
 protected:
  Altar() {
    player.playerLv_ = 20;
    enterHome();
    seals::g_tOpenSealTime.clear();
    seals::g_tOpenSealEffect.clear();
  }

  void open() {
    showScreen(to::Altar{});
    frames(1);
  }
  void tapRow(int seal) { tap(config::seal_config().at(seal).name); }
  // Where a folder for shots is named, the screen is left there to be looked at.
  void keepShot(std::string_view name) {
    if (const char* folder = std::getenv("STOCKADE_SHOTS"))
      shot(std::filesystem::path(folder) / formatText("%s.png", name));
  }

  bool showsSeal(int seal) { return shows(formatText("goddess_%02d.png", seal)); }
};

TEST_F(Altar, ExactlyThePriceOpensASealForAMonthAndItsPictureBlinksAway) {
  const SealRow& row = config::seal_config().at(kHaste);
  player.gem_ = row.cost2;
  open();
  tapRow(kHaste);
  EXPECT_TRUE(shows(std::to_string(row.cost2)));  // A month is chosen first.
  tap(text("ui_redemption_t_sure_open_seal"));
  tap(text("ui_redemption_t_sure_open_seal"));  // Each tap asks again.
  std::vector<std::pair<int, int>> sent;
  for (const OpenSealRequest& request : takeSent<OpenSealRequest>()) sent.emplace_back(request.seal, request.openKind);
  EXPECT_THAT(sent, ElementsAre(Pair(kHaste, SEAL_OPEN_LONG), Pair(kHaste, SEAL_OPEN_LONG)));

  receive(OpenSealReply{FLAG_OPEN_SEAL_SUCC, kHaste, 30 * 86400});
  EXPECT_FALSE(shows(text("ui_redemption_t_sure_open_seal")));
  const std::string month = text("ui_redemption_t_time_remaining") + tools::convertSecToStr(30 * 86400, 3);
  EXPECT_FALSE(shows(month));  // The row tells the time from the next tick on.
  EXPECT_TRUE(showsSeal(kHaste));
  frames(30);  // 1 s of the 1.2 s.
  EXPECT_TRUE(showsSeal(kHaste));
  frames(10);
  EXPECT_FALSE(showsSeal(kHaste));

  seals::tickSecTimer();
  EXPECT_TRUE(shows(text("ui_redemption_t_time_remaining") + tools::convertSecToStr(30 * 86400 - 1, 3)));
}

TEST_F(Altar, AWeekCostsLessAndTooFewGemsSendNothing) {
  const SealRow& row = config::seal_config().at(kHaste);
  player.gem_ = row.cost1;
  open();
  tapRow(kHaste);
  tap(text("ui_redemption_t_sure_open_seal"));
  EXPECT_THAT(takeSent<OpenSealRequest>(), IsEmpty());
  EXPECT_THAT(tips.shown, Contains(text("ui_buy_gem_tips_title")));
  tap(formatText("%d%s", 7, text("ui_time_day")));
  EXPECT_TRUE(shows(std::to_string(row.cost1)));
}

TEST_F(Altar, AnOpenSealShowsItsUsesLeftAndComesBackWhenItsTimeRunsOut) {
  seals::g_tOpenSealTime = {{SEAL_REVENGE, 2}};
  open();
  keepShot("altar");
  EXPECT_FALSE(showsSeal(SEAL_REVENGE));
  tapRow(SEAL_REVENGE);
  EXPECT_FALSE(shows(text("ui_redemption_t_sure_open_seal")));  // The info, not the choice.
  EXPECT_THAT(texts(), Not(Contains(HasSubstr(text("ui_redemption_t_cur_effect")))));
  tap("goddess_00.png");  // Outside it.

  receive(SealExtraInfoPush{0, 1});
  tapRow(SEAL_REVENGE);
  const int allowance = config::seal_config().at(SEAL_REVENGE).effect_param3;
  EXPECT_TRUE(shows(formatText("%s:%d/%d", text("ui_redemption_t_cur_effect"), allowance - 1, allowance)));
  tap("goddess_00.png");

  seals::tickSecTimer();
  seals::tickSecTimer();
  frames(36);  // Its return runs hidden for 1.4 s,
  EXPECT_FALSE(showsSeal(SEAL_REVENGE));
  frames(9);  // and shows it at the end.
  EXPECT_TRUE(showsSeal(SEAL_REVENGE));
  EXPECT_TRUE(shows(text("ui_redemption_t_unlock_state")));
}

// A seal without a daily limit has no uses to count down, whatever record of them there is.
TEST_F(Altar, ASealWithoutADailyLimitShowsNoUseLine) {
  ASSERT_EQ(config::seal_config().at(kHaste).effect_param3, 0);
  seals::g_tOpenSealTime = {{kHaste, 60}};
  seals::g_tOpenSealEffect = {{kHaste, 2}};
  open();
  tapRow(kHaste);
  EXPECT_FALSE(shows(text("ui_redemption_t_sure_open_seal")));  // The info, not the choice.
  EXPECT_THAT(texts(), Not(Contains(HasSubstr(text("ui_redemption_t_cur_effect")))));
}

TEST_F(Altar, AsksForItsFourSheetsWhenItOpens) {
  const std::vector<std::string> sheets{"ui/arena/arena_points_exchange.plist",
                                        "ui/redemption_of_the_altar/redemption_of_the_altar.plist",
                                        "ui/notice/notice.plist", "ui/settings/settings.plist"};
  const auto counts = [&] {
    std::vector<int> asked;
    for (const std::string& sheet : sheets) asked.push_back(resmng::plistCount(g_res_prefix + sheet));
    return asked;
  };
  std::vector<int> expected = counts();
  for (int& count : expected) ++count;
  open();
  EXPECT_EQ(counts(), expected);
}

// A sheet that cannot be read brings no texture for the seal pictures: a fault of the game's files, which stops the
// screen rather than showing a goddess without them.
TEST_F(Altar, AnAltarSheetThatCannotBeReadStopsTheScreen) {
  TempFolder broken;
  std::filesystem::create_directories(broken.path() / "ui/redemption_of_the_altar");
  std::ofstream(broken.path() / "ui/redemption_of_the_altar/redemption_of_the_altar.json") << "{}";
  std::vector<std::filesystem::path> roots = engine().resources().folders();
  roots.insert(roots.begin(), broken.path());
  engine().setResourceRoots(roots);

  const std::string key = g_res_prefix + "ui/redemption_of_the_altar/redemption_of_the_altar.pvr";
  EXPECT_THAT([&] { open(); },
              ThrowsMessage<ScriptError>(HasSubstr("createCoverBatchNode, error not found texture, key:" + key)));
  EXPECT_THAT(takeMissing(), Contains(HasSubstr("redemption_of_the_altar")));
}

TEST_F(Altar, ReckoningTheFreeRevivalsMakesNoUseLineBeforeTheServerTellsTheUses) {
  seals::g_tOpenSealTime = {{SEAL_HERO_REVIVAL, 60}};
  EXPECT_EQ(revivalsLeft().bySeal, config::sealUses(SEAL_HERO_REVIVAL));  // As the hero's panel does.
  open();
  tapRow(SEAL_HERO_REVIVAL);
  EXPECT_THAT(texts(), Not(Contains(HasSubstr(text("ui_redemption_t_cur_effect")))));
}

TEST_F(Altar, WithEverySealOpenTheOpenAllButtonAndTheChainGo) {
  for (const SealRow& row : config::seal_config()) {
    if (row.type > 0) seals::g_tOpenSealTime[row.type] = 100;
  }
  open();
  EXPECT_FALSE(shows("chain02.png"));
  EXPECT_FALSE(shows("chain01.png"));
  receive(SealInfoReply{{{1, 0}}});
  EXPECT_TRUE(shows("chain02.png"));
  tap("chain02.png");
  player.gem_ = config::seal_config().at(0).cost2;
  tap(text("ui_redemption_t_sure_open_seal"));
  const std::vector<OneKeyOpenSealRequest> sent = takeSent<OneKeyOpenSealRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sent[0].openKind, SEAL_OPEN_LONG);
}

// A price of a thousand gems or more carries the edition's mark between its groups of digits.
TEST_F(Altar, AThousandGemsOrMoreAreWrittenWithTheEditionsMark) {
  const int month = config::seal_config().at(0).cost2;
  ASSERT_GE(month, 1'000);
  for (const auto& [channel, shown] : {std::pair{1, ","}, std::pair{8, "."}}) {
    SCOPED_TRACE(channel);
    const ScopedPlatformFacts edition{{.channel = channel, .android = channel != 1}};
    open();
    tap("chain02.png");
    EXPECT_TRUE(shows(std::to_string(month / 1'000) + shown + formatText("%03d", month % 1'000)));
  }
}

// Only as many open seals as the list shows hide the button and the chain; a seal past the list counts too.
TEST_F(Altar, MoreOpenSealsThanTheListShowsKeepTheOpenAllButton) {
  for (int seal = 1; seal <= 12; ++seal) seals::g_tOpenSealTime[seal] = 100;
  open();
  EXPECT_TRUE(shows("chain02.png"));
  EXPECT_TRUE(shows("chain01.png"));
}

}  // namespace
}  // namespace stockade
