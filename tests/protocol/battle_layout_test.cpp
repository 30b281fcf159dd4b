#include <gtest/gtest.h>

#include "foundation/diagnostics/script_error.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade {
namespace {

std::string tag(PacketId id) { return fmt::format("{:04x}", static_cast<int>(id)); }

const std::string kVillage =
    "0003 0001 0014 0015 000003e8 000007d0 00 0000000b"
    "0001  05 0002 0002 000a 000b 00000064 000001f4 02 0000000c";

TEST(BattleLayout, AnOpponentBattle) {
  const WireBytes bytes = hexBytes(
      "00  0000002a 000c 0003'Bob' 0007'pic.png' 00000002 00000009 03 0004'Oaks'"
      "0000001e 00000014 0000000a 00000005 000004b0 00000001" +
      kVillage +
      "0001 02 0003 0004"                                                                   // castle troops
      "0001 0001'D' 01 0065 00c9 000001f4 00000000 0000000d 02 00000001 00000002 00000003"  // defending heroes
      "0001 4e21 000a 0002"                                                                 // army
      "0001 0001'A' 02 0066 00ca 00000258 00000009 00000000 00 fffffffc 00000005 00000006"  // attacking heroes
      "0001 0007 02  0001 0008 01  0001 000b  0002 000c 000d");
  const MultiBattleReply reply = decode<MultiBattleReply>(bytes).value();
  EXPECT_EQ(encode(reply).body, bytes);

  const OpponentBattle& battle = reply.battle;
  EXPECT_EQ(std::tie(battle.playerId, battle.level, battle.name, battle.clanId, battle.clanIcon, battle.clanName),
            std::tuple(42, 12, "Bob", 9, 3, "Oaks"));
  EXPECT_EQ(battle.stakes, (BattleStakes{30, 20, 10, 5, 1200, 1}));
  const auto& [level, id, x, y, gold, elixir, hallId] = battle.village.hall;
  EXPECT_EQ(std::vector({level, id, x, y, gold, elixir, hallId}), std::vector({3, 1, 20, 21, 1000, 2000, 11}));
  const BattleBuilding& store = battle.village.buildings.at(0);
  EXPECT_EQ(std::vector({store.subType, store.level, store.id, store.x, store.y, store.robbable, store.stored,
                         store.state, store.PlayerBuildingId}),
            std::vector({5, 2, 2, 10, 11, 100, 500, 2, 12}));
  const UnitStack& guard = battle.castleTroops.at(0);
  const AttackUnit& unit = battle.army.at(0);
  EXPECT_EQ(std::vector({guard.type, guard.lv, guard.count, unit.armyId, unit.ownCount, unit.calledCount}),
            std::vector({2, 3, 4, 20001, 10, 2}));
  EXPECT_EQ(battle.defendingHeroes.at(0), (tHero{"D", HERO_SELF, 101, 201, 500, 0, 13, 2, 1, 2, 3}));
  EXPECT_EQ(battle.attackingHeroes.at(0), (tHero{"A", HERO_CALL, 102, 202, 600, 9, 0, 0, -4, 5, 6}));
  EXPECT_EQ(battle.bonuses.attackerStars.at(0), (tStar{7, 2}));
  EXPECT_EQ(battle.bonuses.defenderStars.at(0), (tStar{8, 1}));
  EXPECT_EQ(battle.bonuses.attackerWishes, std::vector{11});
  EXPECT_EQ(battle.bonuses.defenderWishes, (std::vector{12, 13}));
}

const BattleSummary kSummary{
    {{1, 2, 10, 3}}, {{2, 1, 0, 4}}, {{1, 250, 101}}, {}, {11, 12}, {12}, {{5, 6, 2}}, {{11, 300, 40}}, true, 57, 2};

TEST(BattleLayout, TheResultAndItsVerifyTexts) {
  EXPECT_EQ(encode(BattleResultRequest{kSummary, "v", "e"}).body,
            hexBytes("0001 0001 0002 000a 0003  0001 0002 0001 0000 0004  0001 01 000000fa 00000065  0000"
                     "0002 0000000b 0000000c  0001 0000000c  0001 00000005 00000006 00000002"
                     "0001 0000000b 0000012c 00000028  01 39 02 0001'v' 0001'e'"));
  EXPECT_EQ(resultVerifyText(kSummary, "sign", "KEY"), "sign111021111572KEY");
  EXPECT_EQ(extraCheckText(kSummary, "sign", "code", "KEY"), "sign1572codeKEY");
  EXPECT_EQ(interimVerifyText(kSummary, "sign", "KEY"), "sign1572KEY");
}

TEST(BattleLayout, EveryKindOfAction) {
  const std::vector<std::pair<replayAction, std::string>> cases{
      {{.type = C2S_SEND_ARMY, .time = 7, .id = 1, .x = 12.5, .y = 30, .armyType = 2, .armyLevel = 3, .isDonate = true},
       "00000007 02 0001 0003 07735940 11e1a300 01"},
      {{.type = C2S_SEND_HERO,
        .id = 2,
        .x = 1,
        .y = -1,
        .nBelongType = 1,
        .HeroConfigId = 101,
        .HaloConfigId = 201,
        .hp = 500,
        .Seed1 = 4,
        .Seed2 = 5,
        .Seed3 = 6},
       "00000000 0002 01 0065 00c9 000001f4 00989680 ff676980 00000004 00000005 00000006"},
      {{.type = C2S_REVIVAL, .id = -16383}, "00000000 c001"},
      {{.type = C2S_SHOW_ONE, .id = 3}, "00000000 0003"},
      {{.type = C2S_ATTACK_OUT, .id = 3}, "00000000 0003"},
      {{.type = C2S_ATTACK_TARGET, .id = 3, .targetID = 4}, "00000000 0003 0004 0000"},
      {{.type = C2S_UPDATE_TARGET, .id = 3, .targetID = 4, .path = {{1, 0}}},
       "00000000 0003 0004 0000 0001 00989680 00000000"},
      {{.type = C2S_DAMAGE_TARGET, .id = 3, .targetsEffect = {{4, {1, 0, -350, -0.5}}, {5, {0, 0, 0}}, {6, {}}}},
       "00000000 0003 0000 0003  0004 00989680 00000000 0002 05 0000015e 07 00000032"
       "0005 00000000 00000000 0001 04 00000000  0006 00000000 00000000 0000"},
      {{.type = C2S_BATTLE_END,
        .time = 256,
        .isWin = true,
        .destroyedRate = 57,
        .starNum = 2,
        .robbedGold = 1200,
        .robbedDarkElixir = 5},
       "00000100 01 39 02 0002 01 000004b0 03 00000005"}};
  for (const auto& [action, fields] : cases) {
    const WireBytes bytes = hexBytes("0001" + tag(action.type) + fields);
    EXPECT_EQ(encode(BattleCheckRequest{{action}}).body, bytes) << fields;
    EXPECT_EQ(decode<BattleCheckRequest>(bytes).value().actions, std::vector{action}) << fields;
  }
  EXPECT_EQ(encode(BattleCheckRequest{}).body, hexBytes("0000"));
  EXPECT_FALSE(decode<BattleCheckRequest>(hexBytes("0001" + tag(C2S_LOGIN) + "00000000 0003")));
}

// Each of the two lists that carry the log names itself when it meets an action it cannot write.
TEST(BattleLayout, AnActionWithoutAWriterSaysWhichListMetIt) {
  const auto errorOf = [](const auto& request) -> std::string {
    try {
      encode(request);
    } catch (const ScriptError& error) {
      return error.what();
    }
    return "nothing thrown";
  };
  const std::vector<replayAction> unwritable{{.type = C2S_SHOW_ONE}, {.type = C2S_LOGIN}};
  EXPECT_EQ(errorOf(BattleCheckRequest{unwritable}), "Unsupport action type!");
  EXPECT_EQ(errorOf(BattleTempDataRequest{.actions = unwritable}), "2 --- Unsupport action type!");
}

TEST(BattleLayout, AReplayKeepsOnlyWhatItPlays) {
  const auto report = decode<BattleReportReply>(hexBytes(
      "00 00000064 000000c8 0003'Ann' 0003'Bob' 00000001 00000002 00000003 00000004"
      "00000005 06 0001'X' 00000007 08 0001'Y' 0003'aaa' 0003'bbb' 00000009 0000000a" +
      kVillage + "0000 0000 0000 0000  0003" + tag(C2S_SEND_ARMY) + "00000000 02 0001 0003 07735940 11e1a300 01" +
      tag(C2S_DAMAGE_TARGET) + "00000005 0001 0000 0001 0004 00989680 00000000 0001 05 0000015e" + tag(C2S_BATTLE_END) +
      "00000100  01"));
  const auto& [attacker, defender, village, bonuses, actions, isOnline] = report.value().battle;
  EXPECT_EQ(std::tie(attacker.playerId, attacker.level, attacker.clanIcon, attacker.name), std::tuple(1, 3, 6, "Ann"));
  EXPECT_EQ(defender.photoInfo, (tPhotoInfo{"bbb.png", 5, 10}));
  EXPECT_EQ(actions, (std::vector<replayAction>{
                         {.type = C2S_SEND_ARMY, .id = 1, .x = 12.5, .y = 30, .armyType = 2, .armyLevel = 3},
                         {.type = C2S_DAMAGE_TARGET, .time = 5, .id = 1, .targetsEffect = {{4, {1, 0}}}},
                         {.type = C2S_BATTLE_END, .time = 256}}));
  EXPECT_TRUE(isOnline) << "the attacker";
}

}  // namespace
}  // namespace stockade
