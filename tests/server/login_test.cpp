// Accounts, entering the game, and the controls that tests have over the server.
#include "session/account/login.h"
#include "config/text.h"
#include "platform/storage/files.h"
#include "protocol/friends/friend_packets.h"
#include "protocol/friends/invitation_packets.h"
#include "server/player/army.h"
#include "server/player/village.h"
#include "server/world/presets.h"
#include "server/world/village_layout.h"
#include "session/account/account.h"
#include "session/account/own_account.h"
#include "session/account/profile.h"
#include "session/friends/other_players.h"
#include "session/net/connection_events.h"
#include "session/village/home.h"
#include "tests/server/served_game.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Plays a client's session against a served game: each test sends packets or logs in, then
// compares what reached the client's globals and listeners with what the server refused or holds.
// The account screen stands in as a listener that keeps result codes in the order they came.
// Server controls such as a refusal or a stall last until they are lifted, so their order within a
// test matters.
struct AccountScreen : Listening<AccountScreenListener> {
  void setRegResult(int result) override { results.push_back(result); }
  void setGetPwdResult(int result) override { results.push_back(result); }
  void setAccInfoResult(int result) override { results.push_back(result); }
  void setModifyPwdResult(int result) override { results.push_back(result); }

  // One list for all four callbacks, so a test checks the order of answers across different kinds
  // of request.
  std::vector<int> results;
};

using Entering = ServedGame;

TEST_F(Entering, ANewcomerRegistersGetsAVillageAndChoosesAName) {
  annsAccount = "annlee";
  AccountScreen screen;
  send(gamesvr::packAccountGsRegister("annlee", "secret", ""));
  send(gamesvr::packAccountGsRegister("annlee", "other1", ""));
  EXPECT_THAT(screen.results, ElementsAre(FLAG_ACC_CREATE_SUCC, FLAG_ACC_IS_EXISTED));
  // The password of the refused second registration, so a duplicate must not have replaced the
  // first one's.
  EXPECT_EQ(logIn("annlee", "other1"), FLAG_LOGIN_FAIL);
  // No client knows a password to be wrong before it asks; the form tells the player.
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold),
              ElementsAre(HasSubstr("the account exists"), HasSubstr("wrong account or password")));

  ASSERT_EQ(logIn("annlee"), FLAG_LOGIN_SUCC);
  EXPECT_TRUE(global::isDataReady);
  EXPECT_EQ(resmng::g_bind_name, "");
  EXPECT_EQ(g_mainPlayer.gem_, 505);
  EXPECT_EQ(g_mainPlayer.builderAmount_, 2);
  EXPECT_EQ(shownAmount(COST_GOLD), 2500);
  EXPECT_EQ(shownOfType(ARMYCAMP_TYPE).space_used, 5);
  // The scripted village of the tutorial ends at 200, and its brazier takes the next id.
  EXPECT_EQ(global::homeData.maxBuildingId, 201);

  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  // In turn: a name Bob already holds, one too short, broken UTF-8, a line break, four zero-width
  // spaces that show nothing, and a right-to-left override that makes "nnA" display as "Ann".
  for (const char* name : {"Bob", "A", "bad\xFF", "new\nline", "\u200B\u200B\u200B\u200B", "\u202EnnA"})
    expectRefused(gamesvr::packGsGiveName(name, 2));
  expectRefused(gamesvr::packGsGiveName(robotNameplate(robotId(kTopHallLevel, 0)).value().name, 2));  // A robot's.
  send(gamesvr::packGsGiveName("Ánn", 2));
  logIn("annlee");
  EXPECT_EQ(resmng::g_bind_name, "Ánn");
}

TEST_F(Entering, APasswordIsResetByItsAnswerAndNeitherIsKeptInTheClear) {
  server->addAccount("ann", "hunter22", Preset::kStarter, "Ann");
  // Must be listening before the first request, or the results of early ones would be missing from
  // the list.
  AccountScreen screen;
  send(gamesvr::packGetPwd("ann", "", ""));  // There is no question yet.
  send(gamesvr::packSetAccInfo({"ann", "wrong", "", "", "Pet", "thief1"}));
  send(gamesvr::packSetAccInfo({"ann", "hunter22", "", "", "Pet", "Fluffy"}));
  send(gamesvr::packSendAskToAcc("ann"));
  send(gamesvr::packGetPwd("ann", "Pet", "thief1"));
  send(gamesvr::packGetPwd("ann", "Pet", "Fluffy"));
  // The right answer has put the reset password in place of hunter22, so that is the old password
  // given here.
  send(gamesvr::packModifyPwd("ann", settings().RESET_PASSWORD, "swordfish"));
  EXPECT_EQ(resmng::g_ask, "Pet");
  // In order: no question yet 1, wrong password 1, question set 0, wrong answer 1, right answer 0,
  // new password 0. Asking for the question adds no code; it fills g_ask instead.
  EXPECT_THAT(screen.results, ElementsAre(1, 1, 0, 1, 0, 0));
  EXPECT_EQ(logIn("ann", "swordfish"), FLAG_LOGIN_SUCC);
  server->takeRefusals();

  std::string everything = log.text();
  for (const auto& file : std::filesystem::directory_iterator(home.path())) everything += readWholeFile(file).value();
  // The question may be stored readably, and finding it proves the search covers the account's
  // data; without that, the absence of the secrets would prove nothing.
  EXPECT_THAT(everything, HasSubstr("Pet"));
  for (const char* secret : {"hunter22", "Fluffy", "swordfish"}) EXPECT_THAT(everything, Not(HasSubstr(secret)));
}

TEST_F(Entering, TheLatePresetHasEveryKindOfBuildingAndFullCamps) {
  begin(Preset::kLate);
  const Player player = ann();
  for (const BuildingRow& row : config::buildings()) {
    // Tombs and the goblins' main building are left out of what the village must have.
    if (row.type == BUILDING_TYPE_TOMB || row.sub_type == GOBLIN_MAIN_BUILDING_TYPE) continue;
    EXPECT_GT(countOfType(player, row.sub_type), 0) << row.name;
  }
  EXPECT_EQ(townHallLevel(player), 9);
  EXPECT_EQ(freeHousing(player), 0);
  for (const auto& [type, count] : player.troops) EXPECT_GT(count, 0) << type;
  // Compares the client's figure with the server's own purse, not with a fixed number.
  EXPECT_EQ(shownAmount(COST_GOLD), player.purse.at(COST_GOLD));
}

TEST_F(Entering, ARobotCanBeLookedUpAndBefriendedAndTurnedDownClaimsTellWhyAndCostNothing) {
  struct Profile : Listening<OtherPlayerListener> {
    void getSeriveData(const OtherInfoReply& profile) override { playerId = profile.playerId; }
    int playerId = 0;
  } profile;
  begin(Preset::kStarter);
  const int robot = robotId(3, 0);
  send(OtherInfoRequest{robot});
  EXPECT_EQ(profile.playerId, robot);

  // Written straight into the client's own map, so the robot need not send an invitation first.
  g_mainPlayer.handleFriend_[robot] = {robot};
  send(AddFriendRequest{robot});
  EXPECT_THAT(game.takeTips(), testing::Contains(text("successAddFriend")));
  expectRefused(FriendRebateRequest{});
  EXPECT_EQ(g_mainPlayer.gem_, 505);
}

TEST_F(Entering, ATestCanQueueRefuseStallPushKickAndDrop) {
  server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  server->queueLogins(3);
  EXPECT_EQ(logIn("ann"), FLAG_ACC_IN_QUEUE);
  // Opened before the next login, which must get past the queue to be refused at entering instead.
  server->openQueue();
  server->refuse(C2S_ENTER);
  EXPECT_EQ(logIn("ann"), FLAG_ENTER_FAIL);
  server->refuse(C2S_ENTER, false);
  server->takeRefusals();
  logIn("ann");

  server->stall(C2S_BUILDINGS_VISIT);
  comeHome();
  // The visit's answer is held back, so coming home has not opened a scene yet.
  EXPECT_THAT(scenes.steps, ElementsAre());
  server->resume();
  server->push(UpdateGemPush{.total = 7});
  settle();
  // Exactly one step: the held visit opens the scene once, and the gem push adds none.
  EXPECT_THAT(scenes.steps, ElementsAre("open"));

  server->kick(FLAG_GM_KICK);
  settle();
  EXPECT_EQ(global::g_kick_flag, FLAG_GM_KICK);
  logIn("ann");
  server->drop();
  settle();
  server->refuseConnections();
  logIn("ann");
  // This test takes no dialogs before this point, so the three are counted over its steps
  // together.
  EXPECT_EQ(game.takeDialogs().size(), 3u);
  server->refuseConnections(false);
  EXPECT_EQ(logIn("ann"), FLAG_LOGIN_SUCC);
}

}  // namespace
}  // namespace stockade::server
