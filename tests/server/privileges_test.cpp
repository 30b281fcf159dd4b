// The altar's seals, top-ups, VIP gifts, practice and the day's tasks between the real session and the local server.
#include "config/tables/achievements.h"
#include "config/tables/vip.h"
#include "config/text.h"
#include "logic/battle/report_sink.h"
#include "logic/battle/spoils.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/bag/bag_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/village/seal_packets.h"
#include "protocol/vip/vip_packets.h"
#include "server/features/features.h"
#include "server/player/army.h"
#include "server/player/heroes.h"
#include "server/player/purse.h"
#include "server/player/village.h"
#include "server/player/vip_levels.h"
#include "server/world/presets.h"
#include "server/world/village_layout.h"
#include "session/account/profile.h"
#include "session/activities/daily_tasks.h"
#include "session/battle/battle_logs.h"
#include "session/battle/battle_start.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "session/progress/targets.h"
#include "session/village/building_requests.h"
#include "session/village/heroes.h"
#include "session/village/seals.h"
#include "session/vip/vip.h"
#include "tests/server/served_game.h"
#include "tests/support/protocol/hex_bytes.h"

namespace stockade::server {
namespace {

using global::g_mainPlayer;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr int kHaste = 3;
constexpr int kTrialCard = 106;  // An hour of VIP 3.

class Privileges : public ServedGame {};

TEST_F(Privileges, ASealOpensForItsPriceOnceAndEveryHomecomingTellsItsTime) {
  begin(Preset::kLate, [](Player& ann) { ann.purse[COST_GEMS] = 1000; });
  const SealRow& row = config::seal_config().at(kHaste);
  send(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_SHORT));
  EXPECT_EQ(seals::g_tOpenSealTime.at(kHaste), 7 * 86400);
  EXPECT_EQ(g_mainPlayer.gem_, 1000 - row.cost1);
  expectRefused(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_LONG));  // It is open.

  seals::g_tOpenSealTime.clear();
  comeHome();
  send(gamesvr::packAskSealInfo());  // As the home scene does at every homecoming.
  EXPECT_EQ(seals::g_tOpenSealTime.at(kHaste), 7 * 86400);
  EXPECT_EQ(seals::g_tOpenSealTime.at(1), 0);  // Closed seals are told as 0.
  EXPECT_EQ(ann().purse.at(COST_GEMS), 1000 - row.cost1);
}

TEST_F(Privileges, OpeningAllSealsTellsTheirTimesAfterwards) {
  begin(Preset::kLate, [](Player& ann) { ann.purse[COST_GEMS] = 5000; });
  send(gamesvr::packOneKeyOpenSeal(SEAL_OPEN_LONG));
  for (const SealRow& row : config::seal_config()) {
    if (row.type > 0) {
      EXPECT_EQ(seals::g_tOpenSealTime.at(row.type), 30 * 86400) << row.type;
    }
  }
  EXPECT_EQ(g_mainPlayer.gem_, 5000 - config::seal_config().at(0).cost2);
}

TEST_F(Privileges, ATopUpRaisesTheLevelAndItsGiftIsPaidOnce) {
  begin(Preset::kStarter);
  const int need = config::vip_fun_config().at(2).need_rmb;
  server->topUp("ann", need * 100 + 34);
  settle();
  EXPECT_EQ(g_mainPlayer.VipLevel, 2);
  EXPECT_DOUBLE_EQ(g_mainPlayer.AccMoney, need + 0.34);
  EXPECT_EQ(g_mainPlayer.VipReward.at(1), 1);
  EXPECT_EQ(g_mainPlayer.VipReward.at(2), 1);
  EXPECT_TRUE(global::activitesFinished.contains(1));

  send(gamesvr::packGetVipReward(2));
  EXPECT_FALSE(g_mainPlayer.VipReward.contains(2));
  // The gift screens claim without counting what waits: the answer tells that the gift is not there.
  send(gamesvr::packGetVipReward(2));
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("no such gift waits")));
  send(gamesvr::packGetVipReward(kDailyVipGiftBase + 2));
  expectRefused(gamesvr::packGetVipReward(kDailyVipGiftBase + 2));
  EXPECT_EQ(ann().vipLevel, 2);
}

// Only a payment buys a level: a request for one, which the client never sends, is answered with a failure.
TEST_F(Privileges, ALevelAskedForWithoutAPaymentIsRefused) {
  begin(Preset::kStarter);
  const Packet request = gamesvr::packBuyVip(3);
  EXPECT_EQ(request, (Packet{C2S_BUY_VIP, hexBytes("03")}));
  game.takeTips();
  send(request);
  EXPECT_THAT(game.takeTips(), ElementsAre(text("flag_s2c_buy_vip_fail")));
  EXPECT_EQ(g_mainPlayer.VipLevel, 0);
  EXPECT_EQ(ann().vipLevel, 0);
}

// The ready-made chiefs and the robots have topped up what their levels need, and no more than the next one: what the
// VIP screen counts toward the next level agrees with the level. Every login tells the total, a real top-up's too.
TEST_F(Privileges, EveryLevelHasTheTopUpsThatReachItAndEveryLoginTellsThem) {
  const auto need = [](int level) { return config::vip_fun_config().at(level).need_rmb; };
  begin(Preset::kLate);
  ASSERT_EQ(g_mainPlayer.VipLevel, 6);
  EXPECT_GE(g_mainPlayer.AccMoney, need(6));
  EXPECT_LT(g_mainPlayer.AccMoney, need(7));

  for (int id = robotId(1, 0); id < robotId(kTopHallLevel, 0); id += kRobotsPerLevel / 3) {
    const Player robot = *robotWithId(id);
    EXPECT_EQ(vipLevelOf(robot.privileges.topUpHundredths), robot.vipLevel) << "robot " << id;
  }

  server->topUp("ann", 1234);
  settle();
  const double total = g_mainPlayer.AccMoney;
  logIn("ann");
  EXPECT_DOUBLE_EQ(g_mainPlayer.AccMoney, total);
}

// The card of the target that the VIP trial popup uses: an hour of VIP 3 a card, told as a trial, then the level
// reached.
TEST_F(Privileges, ATrialCardLendsItsLevelForAnHourAndALevelAboveItKeepsItsOwnAndTheCard) {
  begin(Preset::kStarter, [](Player& ann) { ann.bag[kTrialCard] = 2; });
  const double wage = ann().vip().res_add_rate;
  send(UseGoodsRequest{kTrialCard, 2});
  EXPECT_EQ(g_mainPlayer.VipLevel, 3);
  EXPECT_TRUE(g_mainPlayer.IsExperienceVip);
  EXPECT_DOUBLE_EQ(ann().vip().res_add_rate, config::vip_fun_config().at(kTrialVipOffset + 3).res_add_rate);
  EXPECT_GT(ann().vip().res_add_rate, wage);
  EXPECT_FALSE(ann().bag.contains(kTrialCard));
  // The popup uses a card each time it shows, whether the bag holds one or not: the answer tells the player.
  send(UseGoodsRequest{kTrialCard, 1});
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("the bag does not hold that")));
  expectRefused(UseGoodsRequest{kTrialCard, 0});

  game.clock.advance(2 * 3600 + 1);
  send(gamesvr::packRequestVipData());
  EXPECT_EQ(g_mainPlayer.VipLevel, 0);
  EXPECT_FALSE(g_mainPlayer.IsExperienceVip);

  server->edit("ann", [](Player& ann) {
    ann.vipLevel = 6;
    ann.bag[kTrialCard] = 1;
  });
  // A chief above the card's level keeps both: the card lends nothing, so it is not spent.
  send(UseGoodsRequest{kTrialCard, 1});
  EXPECT_THAT(server->takeRefusals(RefusalKind::kTold), ElementsAre(HasSubstr("VIP level is no lower")));
  send(gamesvr::packRequestVipData());
  EXPECT_EQ(g_mainPlayer.VipLevel, 6);
  EXPECT_FALSE(g_mainPlayer.IsExperienceVip);
  EXPECT_TRUE(ann().bag.contains(kTrialCard));
}

TEST_F(Privileges, APracticeGivesExperienceOnceADayAndCountsItsTaskAndTarget) {
  constexpr int kWarGodTarget = 13;
  begin(Preset::kLate, [](Player& ann) {
    ann.vipLevel = 2;
    for (int id = 1; id < kWarGodTarget; ++id) ann.progress.claimedTargets.insert(id);
  });
  const int exp = ann().exp;
  const int level = ann().level;
  send(gamesvr::packRequestPracticeData());
  send(gamesvr::packPractice(2));
  EXPECT_THAT(global::marsIds, ElementsAre(2));
  EXPECT_GT(g_mainPlayer.ExpAddExpireTimestamp, 0);
  EXPECT_TRUE(ann().exp != exp || ann().level != level);
  EXPECT_EQ(daily_tasks::completeTask.at(kPracticeTask), 1);
  expectRefused(gamesvr::packPractice(1));  // The bonus still runs.
  expectRefused(gamesvr::packPractice(4));  // VIP 2 opens two.

  ASSERT_EQ(config::target_config().at(kWarGodTarget).action, TARGET_TYPE_UNDERSTAND_MARS);
  global::DoneTargetId = kWarGodTarget;
  send(gamesvr::packDoneTarget(kWarGodTarget));
  EXPECT_TRUE(ann().progress.claimedTargets.contains(kWarGodTarget));
}

TEST_F(Privileges, TheLoginCountsItsTaskAndAClaimNeedsThePoints) {
  begin(Preset::kLate);
  EXPECT_EQ(daily_tasks::completeTask.at(kLoginTask), 1);
  const DailyAwardRow& first = *config::active_award_config().begin();
  const DailyAwardRow& last = config::active_award_config().back();
  expectRefused(DailyTaskRewardRequest{last.id});
  server->edit("ann", [](Player& ann) {
    for (const DailyTaskRow& task : config::active_value_config()) ann.privileges.tasks[task.id] = task.num;
  });
  gamesvr::getRewardList();
  settle();
  EXPECT_EQ(daily_tasks::points(), 27);
  gamesvr::getReward(first.id);
  settle();
  EXPECT_TRUE(daily_tasks::rewardID.contains(first.id));
  expectRefused(DailyTaskRewardRequest{first.id});
}

// Each is told when the request that did it ends, and counts no further than its target.
TEST_F(Privileges, TasksAreCountedFromWhatIsDoneUpToTheirTargets) {
  begin(Preset::kLate, [](Player& ann) {
    ann.purse[COST_GEMS] = 1000;
    ownHero(ann).hp = 1;
  });
  send(ChatRequest{GLOBAL_CHAT, "hello"});
  send(ChatRequest{GLOBAL_CHAT, "<VoiceChatSec=3#>a.amr"});
  send(ChatRequest{GLOBAL_CHAT, "hello again"});
  send(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_SHORT));
  send(gamesvr::packageHeroRestNow());
  for (const auto& [task, count] :
       {std::pair{kWorldChatTask, 1}, {kWorldVoiceTask, 1}, {kGemSpendingTask, 1}, {kHeroRestTask, 1}}) {
    EXPECT_EQ(daily_tasks::completeTask.at(task), count) << task;
    EXPECT_EQ(ann().privileges.tasks.at(task), count) << task;
  }
}

TEST(TaskNews, TellsWhatChangedOrTheWholeOfANewDay) {
  server::Privileges before{.day = 10, .tasks = {{kLoginTask, 1}, {kRaidTask, 1}}, .taskRewards = {1}};
  server::Privileges after = before;
  EXPECT_EQ(taskNews(before, after), std::nullopt);
  after.tasks[kRaidTask] = 2;
  after.tasks[kLevyTask] = 1;
  const std::optional<DailyTasksPush> news = taskNews(before, after);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->isZeroUpdate, 0);
  EXPECT_THAT(news->tasks, ElementsAre(Field(&TaskProgress::id, kRaidTask), Field(&TaskProgress::id, kLevyTask)));
  after = {.day = 11, .tasks = {{kLoginTask, 1}}};
  EXPECT_EQ(taskNews(before, after)->isZeroUpdate, 1);
  EXPECT_THAT(taskNews(before, after)->claimed, IsEmpty());
}

// Under the altar's seals: troops train faster and cheaper, research takes less elixir, and the hero rises for free
// so many times a day. The client reckons the same from the same rows, so nothing is refused.
TEST_F(Privileges, OpenSealsChangeTrainingResearchAndRevivalOnTheServer) {
  begin(Preset::kLate, [](Player& ann) {
    for (const int seal : {SEAL_TRAINING_TIME, SEAL_TRAINING_PRICE, SEAL_RESEARCH_PRICE, SEAL_HERO_REVIVAL})
      ann.privileges.seals[seal] = 4e9;
    ann.purse[COST_GEMS] = 1000;
  });
  const Player before = ann();
  const Building& barracks = *firstOfType(before, BARRACKS_TYPE);
  const ArmyRow& troop = unitRow(before, ARMY_BARBARIAN);
  const Cost each = config::getCostTypeAndVal(troop.training_cost);
  send(gamesvr::packTrainTroops(barracks.id, ARMY_BARBARIAN, 4));
  const double factor = config::sealFactor(SEAL_TRAINING_PRICE);
  EXPECT_EQ(amountOf(ann(), each.type), amountOf(before, each.type) - static_cast<int>(4 * each.amount * factor));
  EXPECT_DOUBLE_EQ(unitTime(ann(), barracks, ARMY_BARBARIAN),
                   troop.training_time * config::sealFactor(SEAL_TRAINING_TIME));

  for (int rest = 0; rest < config::sealUses(SEAL_HERO_REVIVAL); ++rest) {
    server->edit("ann", [](Player& ann) { ownHero(ann).hp = 1; });
    send(gamesvr::packageHeroRestNow());
  }
  EXPECT_EQ(ann().purse.at(COST_GEMS), 1000);
  EXPECT_EQ(ann().privileges.revivalSealUses, config::sealUses(SEAL_HERO_REVIVAL));
  EXPECT_EQ(ann().today.freeRevivals, 0);
}

// As on the client, a troop keeps the time that it started with when the seal of haste opens or closes, and the next
// one takes the time that holds as it starts. A village sent anew counts the one in progress with the seals that hold
// then, as the client restores it.
TEST_F(Privileges, ATroopInTrainingKeepsItsTimeUntilTheVillageIsSentAgain) {
  begin(Preset::kLate, [](Player& ann) {
    ann.purse[COST_GEMS] = 1000;
    ann.troops.clear();
  });
  const int barracks = firstOfType(ann(), BARRACKS_TYPE)->id;
  const auto toTrain = [&] {
    const Player now = ann();
    const std::vector<UnitEntry>& queue = firstOfType(now, BARRACKS_TYPE)->production->queue;
    return queue.empty() ? 0 : queue.front().unit_count;
  };
  // 5 s each, or 3.5 s under the seal, which the client makes in 4, a whole second of production at a time.
  send(gamesvr::packTrainTroops(barracks, ARMY_BARBARIAN, 3));
  game.clock.advance(1);
  send(gamesvr::packOpenSeal(kHaste, SEAL_OPEN_SHORT));
  for (const auto& [seconds, left] : {std::pair{3.0, 3}, {1.0, 2}, {3.0, 2}, {0.5, 2}, {0.5, 1}}) {
    game.clock.advance(seconds);
    EXPECT_EQ(toTrain(), left) << game.clock.steadySeconds();
  }
  server->edit("ann", [](Player& ann) { ann.privileges.seals.erase(kHaste); });
  game.clock.advance(3);
  comeHome();
  for (const auto& [seconds, left] : {std::pair{1.0, 1}, {1.0, 0}}) {
    game.clock.advance(seconds);
    EXPECT_EQ(toTrain(), left) << game.clock.steadySeconds();
  }
}

// A troop of 3.5 s is made in the client's fourth second, so the client may still cancel it after 3.5 s.
TEST_F(Privileges, ATroopIsInTheMakingUntilTheWholeSecondThatTheClientMakesItIn) {
  begin(Preset::kLate, [](Player& ann) {
    ann.privileges.seals[kHaste] = 4e9;
    ann.troops.clear();
  });
  const int barracks = firstOfType(ann(), BARRACKS_TYPE)->id;
  send(gamesvr::packTrainTroops(barracks, ARMY_BARBARIAN, 1));
  game.clock.advance(3.6);
  send(gamesvr::packCancelTrainTroops(barracks, ARMY_BARBARIAN, 1));
  EXPECT_THAT(server->takeRefusals(), IsEmpty());
  EXPECT_THAT(firstOfType(ann(), BARRACKS_TYPE)->production->queue, IsEmpty());
}

// Each seal against the same play with the seal closed: the trophies of a lost raid and of a beaten defender, those of
// a won revenge, the elixir of a research and that of a campaign battle.
class SealBonuses : public Privileges {
 protected:
  // The whole army wins; a single troop in a corner loses.
  BattleOutcome report(bool wins) {
    const BattleOutcome outcome = fightHandedOut(wins);
    EXPECT_EQ(outcome.stars > 0, wins);
    comeHome();
    return outcome;
  }
  void raid(const std::string& name, bool wins) {
    send(gamesvr::packRequestTestBattle(name));
    report(wins);
  }
  int cupsOf(const std::string& account) { return server->player(account).cups; }
  int elixir() { return amountOf(ann(), COST_ELIXIR); }
};

TEST_F(SealBonuses, EachOpenSealChangesWhatItsRowSays) {
  server->addAccount("bob", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& ann) {
    ann.cups = 500;
    ann.purse[COST_ELIXIR] = 0;
  });
  server->edit("bob", [](Player& bob) { bob.cups = 500; });
  const auto scaled = [](SealId seal) { return [seal](int amount) { return config::sealedPrice(seal, amount); }; };

  struct Case {
    const char* what;
    SealId seal;
    const char* holder;
    std::function<int(bool)> play;  // Given whether the seal is open; returns the amount that it changes.
    std::function<int(int)> expected;
  };
  const Case cases[] = {
      {"a lost raid costs its attacker less", SEAL_TROPHY_LOSS, "ann",
       [&](bool) {
         const int before = cupsOf("ann");
         raid("Bob", false);
         return before - cupsOf("ann");
       },
       scaled(SEAL_TROPHY_LOSS)},
      {"a beaten defender loses less, and the attacker is told so", SEAL_TROPHY_LOSS, "bob",
       [&](bool open) {
         const int before = cupsOf("bob");
         const int annBefore = cupsOf("ann");
         send(gamesvr::packRequestTestBattle("Bob"));
         EXPECT_EQ(scenes.battle().stakes->defenderCupReducePrivilege, open ? 1 : 0);
         const BattleStakes stakes = *scenes.battle().stakes;
         const BattleOutcome outcome = report(true);
         // The attacker wins it all.
         EXPECT_EQ(cupsOf("ann") - annBefore, cupsOfBattle(stakes, outcome.stars, outcome.damagePercent));
         return before - cupsOf("bob");
       },
       scaled(SEAL_TROPHY_LOSS)},
      {"a won revenge brings more trophies", SEAL_REVENGE, "ann",
       [&](bool) {
         logIn("bob");
         raid("Ann", false);
         logIn("ann");
         const battleRecord entry = global::battlelog.back();  // The raid just made.
         const int before = cupsOf("ann");
         send(gamesvr::packageRevenge(entry.time, entry.playerId));
         report(true);
         return cupsOf("ann") - before;
       },
       [](int cups) { return cups + config::seal_config().at(SEAL_REVENGE).effect_param1; }},
      {"a research takes less elixir", SEAL_RESEARCH_PRICE, "ann",
       [&](bool) {
         server->edit("ann", [](Player& ann) { ann.purse[COST_ELIXIR] = 100'000; });
         const int before = elixir();
         send(gamesvr::packArmyUpgrade(ARMY_BARBARIAN));
         return before - elixir();
       },
       scaled(SEAL_RESEARCH_PRICE)},
      {"a campaign battle yields more elixir", SEAL_CAMPAIGN_ELIXIR, "ann",
       [&](bool) {
         server->edit("ann", [](Player& ann) { ann.stages.at(0).elixirLeft = 500; });
         const int before = elixir();
         send(gamesvr::packRequestSingleBattle(1, ENTER_TYPE_STAMINA));
         report(true);
         return elixir() - before;
       },
       scaled(SEAL_CAMPAIGN_ELIXIR)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Player annBefore = ann();
    const Player bobBefore = server->player("bob");
    int changed[2] = {};
    for (const bool open : {false, true}) {
      server->edit(c.holder, [&](Player& holder) { holder.privileges.seals[c.seal] = open ? 4e9 : 0; });
      changed[open] = c.play(open);
      server->edit("ann", [&](Player& ann) { ann = annBefore; });
      server->edit("bob", [&](Player& bob) { bob = bobBefore; });
      game.clock.advance(3600);  // Beyond the time that a raided village is held to be under attack.
    }
    EXPECT_GT(changed[false], 0);
    EXPECT_EQ(changed[true], c.expected(changed[false]));
  }
}

}  // namespace
}  // namespace stockade::server
