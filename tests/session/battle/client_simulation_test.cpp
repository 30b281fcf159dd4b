/*
 * Plays a raid from the server's reply to the packets that report its outcome. Two received
 * messages set up the battle, CLogicAvatar advances it frame by frame, and then the sent packets
 * and the global player state are compared. A second test asks the client services whether a
 * tutorial is running, first without a listener and then with one.
 */
#include <gmock/gmock.h>

#include <vector>

#include "config/tables/army.h"
#include "foundation/constants/units.h"
#include "logic/battle/battlefield.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/battle/battle_start_packets.h"
#include "session/battle/battle_state.h"
#include "session/battle/client_simulation.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {
namespace {

TEST(ClientSimulation, ARaidRunsFromTheServersReplyToItsSignedReports) {
  TestSession game;
  FakeScenes scenes;
  game.logIn();
  game.receive(BattleSignPush{"sign"});
  game.receive(
      MultiBattleReply{FLAG_REQUEST_BATTLE_SUCC,
                       {.name = "Bob",
                        .village = {{.level = 1, .id = -1, .x = 20, .y = 20, .gold = 500, .PlayerBuildingId = 11}},
                        .army = {{config::getArmyConfigID(ARMY_BARBARIAN, 1), 5}}}});

  const battleData& battle = scenes.battle();
  CLogicAvatar raid(&battle, VILLAGEMODE_BATTLE, clientServices());
  layOutBattle(raid, battle);
  for (int i = 0; i < 5; ++i) deployTroop(raid, battle.army.at(ARMY_BARBARIAN), {17, 20});
  // The frame limit stands for 180 seconds of play, so a battle that never ends fails at the
  // checks below and does not hang the test.
  for (int frame = 0; frame < 180 * ONE_SECOND_FRAMES && !raid.IsBattleEnd(); ++frame) raid.GetTickMgr().TickWithTime();

  const std::vector<Packet> sent = game.takeSent();
  const auto packet = [](PacketId id) { return testing::Field(&Packet::id, id); };
  // The order is part of the check. It is an ASSERT because the lines below index sent[1] and
  // sent[2].
  ASSERT_THAT(sent, testing::ElementsAre(packet(C2S_BATTLE_TEMP_DATA), packet(C2S_BATTLE_RESULT),
                                         packet(C2S_BATTLE_CHECK), packet(C2S_BATTLE_TEMP_DATA)));
  const auto result = decode<BattleResultRequest>(sent[1].body).value();
  // The adjacent literals join before the key is appended, so the digest covers sign1000100111003
  // followed by the key.
  EXPECT_EQ(result.verifyCode, util::MD5String("sign"
                                               "10001001"
                                               "11003" +
                                               settings().BATTLE_RESULT_VERIFY_KEY));
  EXPECT_EQ(result.extraCheckCode,
            util::MD5String("sign11003" + result.verifyCode + settings().BATTLE_RESULT_EXTRA_CHECK_KEY));
  EXPECT_EQ(decode<BattleCheckRequest>(sent[2].body).value().actions.back().robbedGold,
            global::g_mainPlayer.robbedGold_);
  // Without this the comparison above would also hold for a raid that robbed nothing, as 0 equals
  // 0.
  EXPECT_GT(global::g_mainPlayer.robbedGold_, 0);
  EXPECT_EQ(global::battleStarCount_, 3);
}

// The home's defences are armed for as long as the tutorial holds a saved step, also while a step raises its prompt,
// which counts the tutorial as over only so that the prompt shows.
TEST(ClientSimulation, TheHomesDefencesAreArmedWhileTheTutorialHoldsAStep) {
  struct RaisingAPrompt final : TutorialListener {
    bool IsGuideOver() const override { return true; }
    bool IsBattleMode() const override { return true; }
    // Registers as part of construction, so the answer changes as soon as the object below exists.
    Subscription registration = Listeners<TutorialListener>::add(*this);
  };
  const PlayerCircumstances& circumstances = *clientServices().circumstances;
  EXPECT_FALSE(circumstances.isTutorialRunning());
  const RaisingAPrompt tutorial;
  EXPECT_TRUE(circumstances.isTutorialRunning());
}

}  // namespace
}  // namespace stockade
