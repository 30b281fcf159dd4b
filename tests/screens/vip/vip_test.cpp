/*
 * Drives the VIP, daily task and top-up screens over a home scene. A test typically puts state
 * into the player or receives a server packet, opens a screen, runs a frame, and then looks at
 * what shows, which tips appeared and which requests were sent. Both fixtures share a base that
 * enters the home before the test body runs. Player and global state go in before the screen is
 * opened, and requests are checked by taking them from the sent queue.
 */
#include "session/vip/vip.h"
#include "config/tables/achievements.h"
#include "config/tables/activities.h"
#include "config/tables/goods.h"
#include "config/tables/vip.h"
#include "protocol/account/profile_packets.h"
#include "protocol/activities/activity_packets.h"
#include "protocol/activities/daily_task_packets.h"
#include "protocol/vip/vip_packets.h"
#include "screens/activities/activity_board.h"
#include "screens/notices/notice_board.h"
#include "screens/vip/privileges_screen.h"
#include "screens/vip/vip_popups.h"
#include "session/account/profile.h"
#include "session/activities/daily_tasks.h"
#include "session/activities/notices.h"
#include "session/village/home.h"
#include "tests/support/screens/test_home_scene.h"
#include "widgets/bases/modal.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

#include <cstdlib>
#include <filesystem>

namespace stockade {
namespace {

using namespace ::testing;

class VipScreensBase : public TestHomeScene {
 protected:
  VipScreensBase() {
    // Set before enterHome(), so the home is entered by a player of level 20.
    player.playerLv_ = 20;
    enterHome();
  }
  // Where a folder for shots is named, the screen is left there to be looked at.
  void keepShot(std::string_view name) {
    // Without the variable nothing is written, so no check may rest on a shot.
    if (const char* folder = std::getenv("STOCKADE_SHOTS"))
      shot(std::filesystem::path(folder) / formatText("%s.png", name));
  }
};

class VipScreens : public VipScreensBase {};

TEST_F(VipScreens, TheBarCountsTenUnitsToTheLevelsPrice) {
  player.VipLevel = 2;
  player.AccMoney = 12.34;  // Against level 3's 50.
  showScreen(to::Vip{});
  frames(1);
  // Ten units to one of money, cut to a whole number: 12.34 gives 123 and the price of 50 gives
  // 500.
  EXPECT_TRUE(shows("123/500"));
  keepShot("vip_screen");
}

// The VIP screen's window stands over the village as it is, with nothing darkening it.
TEST_F(VipScreens, TheVipScreenLeavesTheVillageUndimmed) {
  showScreen(to::Vip{});
  frames(1);
  // The caption serves only to reach its screen. It is dereferenced at once, so it must already
  // show, which the frame above sees to.
  const ui_layer_base_t* screen = enclosingScreen(*find(text("ui_vip_layer_cur_lv_tips")));
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->child(ui_gray_background_tag), nullptr);
}

TEST_F(VipScreens, ATrialVipGetsNoDailyGiftAndATopUpBringsThePopup) {
  player.VipLevel = 3;
  // Level 3 and a reward entry are both there, so the refusal has to come from this flag.
  player.IsExperienceVip = true;
  player.VipReward = {{13, 1}};
  showScreen(to::Vip{});
  frames(1);
  tap("vip/vip_gift_bag_ok.png");
  EXPECT_THAT(tips.shown, Contains(text("ui_not_vip")));

  const VipPopups popups;                              // As the client has it whatever shows.
  receive(BuyVipReply{.level = 4, .rewardIds = {4}});  // A developer's top-up, as the store's would.
  frames(1);
  EXPECT_TRUE(shows(text("ui_becomed_vip")));
  EXPECT_TRUE(shows("4"));  // Beside the level's word, which tells only its tier.
  // This caption belongs to the VIP screen, which must no longer show once the popup is up.
  EXPECT_FALSE(shows(text("ui_vip_layer_cur_lv_tips")));
  keepShot("vip_became");
}

TEST_F(VipScreens, BelowTheFirstLevelTheGiftIsGreyAndAsksForNothingButSaysWhy) {
  player.VipLevel = 0;
  player.VipReward = {{13, 1}};
  showScreen(to::Vip{});
  frames(1);
  const auto* gift = dynamic_cast<const Sprite*>(find("vip/vip_gift_bag_ok.png"));
  // The cast also gives null when nothing was found, so this catches both a missing picture and
  // one that is no Sprite.
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(gift->grey());
  tap("vip/vip_gift_bag_ok.png");
  // Grey does not mean deaf: the tap must still be taken to bring the tip, yet nothing may go to
  // the server.
  EXPECT_THAT(takeSentIds(), IsEmpty());
  EXPECT_THAT(tips.shown, Contains(text("ui_not_vip")));
}

// The top-up activity's button opens the notice board on its activities, with the top-up rebate chosen, also while the
// news waits to be read; the news stays unread.
TEST_F(VipScreens, TheChargeActivityButtonOpensTheTopUpRebate) {
  for (const bool newsWaits : {false, true}) {
    global::emphasizeAnnouncements = newsWaits;
    ActivityTimesReply reply;
    const int now = static_cast<int>(clock.now());
    // Two activities run, so the top-up has to be chosen from among them; alone it might be shown
    // merely for being the first. Both windows reach from 10 before now to 100 after, which keeps
    // them open during the tap.
    for (const int id : {ACTIVITY_BUILDERS, ACTIVITY_TOP_UP})
      reply.windows.push_back({id, now - 10, now + 100, now - 10, now + 100});
    receive(reply);
    showScreen(to::Vip{});
    frames(1);
    tap(text("ui_vip_layer_charge_activity"));
    frames(1);
    ASSERT_TRUE(ui_notice_activities_t::g_layer) << newsWaits;
    EXPECT_EQ(ui_notice_activities_t::g_layer->nowActivityID(), ACTIVITY_TOP_UP) << newsWaits;
    EXPECT_TRUE(shows(config::activities_config().at(ACTIVITY_TOP_UP).title)) << newsWaits;
    // Opening the board on the activities must leave the flag as this pass set it, true or false.
    EXPECT_EQ(global::emphasizeAnnouncements, newsWaits);
    // The second pass must start without the board that the first one opened.
    ui_notice_enemy_raid_t::g_layer->close();
    frames(1);
  }
}

// A page button with no page to turn to is grey: the first page's previous, the last page's next.
TEST_F(VipScreens, APageButtonWithNowhereToGoIsGrey) {
  // The caption is a child of its button, and the grey is on the button's face. A parent that is
  // no TextButton gives false, while a face that is no Sprite throws. The caption itself must be
  // showing, as its parent is asked for without a check.
  const auto greyPlate = [&](std::string_view caption) {
    const auto* button = dynamic_cast<const TextButton*>(find(text(caption))->parent());
    return button && dynamic_cast<const Sprite&>(*button->face()).grey();
  };
  player.VipLevel = 0;
  showScreen(to::Vip{});
  frames(1);
  EXPECT_TRUE(greyPlate("ui_vip_layer_last_page"));
  EXPECT_FALSE(greyPlate("ui_vip_layer_next_page"));
  tap(text("ui_vip_layer_next_page"));
  EXPECT_FALSE(greyPlate("ui_vip_layer_last_page"));
  // More taps than needed are fine: once the last page shows, further ones must leave it there.
  for (int page = 0; page < 20; ++page) tap(text("ui_vip_layer_next_page"));
  EXPECT_TRUE(greyPlate("ui_vip_layer_next_page"));
  keepShot("vip_last_page");
}

// Each screen asks for the sheets it draws from as it opens, and gives every one back as it goes.
TEST_F(VipScreens, EachScreenHoldsItsSheetsWhileItIsOpen) {
  struct Case {
    std::string_view screen;
    std::function<void()> open;
    std::vector<std::string_view> sheets;
    // What is tapped to close the screen, either a picture's path or a caption, since tap() takes
    // both.
    std::string closer;
  };
  const std::string close = "home_icon_2/close.png";
  const std::vector<Case> cases{
      {"vip",
       [] { showScreen(to::Vip{}); },
       {"ui/blessing/blessing.plist", "ui/vip/vip.plist", "effects/vip_button_effect.plist"},
       close},
      {"privileges", [] { showScreen(to::VipPrivileges{}); }, {"ui/vip/vip.plist"}, close},
      {"join gift",
       [] { showScreen(to::VipJoinGift{.level = 1, .giftId = 1}); },
       {"ui/vip/vip.plist", "effects/vip_button_effect.plist", "ui/shop/shop.plist"},
       close},
      {"practice",
       [] { showScreen(to::VipPractice{}); },
       {"ui/vip/vip.plist", "ui/vip_understand/vip_understand.plist"},
       close},
      {"became vip",
       [] { showScreen(to::BecameVip{}); },
       {"ui/arena/arena_points_exchange.plist", "ui/settleCount/settleCount.plist", "ui/vip/vip.plist"},
       text("ui_arena_point_sure")},
  };
  // Reads for each sheet how often it was asked for and how often it was given back. Both are
  // running totals, so they mean something only against an earlier reading.
  const auto counts = [](const std::vector<std::string_view>& sheets) {
    std::vector<std::pair<int, int>> held;
    for (const std::string_view sheet : sheets) {
      const std::string path = g_res_prefix + std::string(sheet);
      held.emplace_back(resmng::plistCount(path), resmng::plistReturns(path));
    }
    return held;
  };
  for (const Case& screen : cases) {
    SCOPED_TRACE(screen.screen);
    // Read before the screen opens, as earlier cases and the home may have used the same sheets. A
    // sheet at (5, 4) must stand at (6, 4) while the screen is open and at (6, 5) after it closes.
    // Asking twice fails even if both are given back.
    std::vector<std::pair<int, int>> expected = counts(screen.sheets);
    screen.open();
    frames(1);
    for (auto& [asked, returned] : expected) ++asked;
    EXPECT_EQ(counts(screen.sheets), expected);
    tap(screen.closer);
    frames(1);
    for (auto& [asked, returned] : expected) ++returned;
    EXPECT_EQ(counts(screen.sheets), expected);
  }
}

TEST_F(VipScreens, ABoughtLevelIsNoTrialWhateverItsCode) {
  // The level is held to the highest there is: 103 leaves the player at s_nVipLvMax(), and the
  // trial flag stays off.
  receive(BuyVipReply{.level = 103});
  EXPECT_EQ(player.VipLevel, vip::s_nVipLvMax());
  EXPECT_FALSE(player.IsExperienceVip);
}

TEST_F(VipScreens, AllTasksDoneFillTheBarAndOpenEveryClaim) {
  DailyTasksPush push{.isZeroUpdate = 1};
  // Each task is sent with the very count that its row demands, which makes it done.
  for (const DailyTaskRow& task : config::active_value_config()) push.tasks.push_back({task.id, task.num});
  receive(push);
  frames(90);  // The tip of the tasks just done floats off, and would fade across the shot.
  showScreen(to::DailyTasks{});
  frames(1);
  // The figures 18 and 27 are written out here and not read from the table, so a change to the
  // tasks or their values has to be followed here.
  EXPECT_TRUE(shows(text("ui_reward_complete", 18, 18)));
  EXPECT_TRUE(shows(text("ui_reward_value", 27)));
  EXPECT_TRUE(shows(text("ui_reward_warmming4")));
  keepShot("vip_tasks");
  tap(text("ui_reward_get_reward"));
  // Several claims are open, but one tap may send only one request.
  EXPECT_THAT(takeSent<DailyTaskRewardRequest>(), SizeIs(1));
}

TEST_F(VipScreens, BeforeTheServerHasToldTheDayBothListsAreEmpty) {
  showScreen(to::DailyTasks{});
  frames(1);
  // The task table is loaded all the same, so zeros show that the screen counts what the server
  // has sent: 0 of 0, and not 0 of 18.
  EXPECT_TRUE(shows(text("ui_reward_complete", 0, 0)));
  EXPECT_TRUE(shows(text("ui_reward_value", 0)));
  EXPECT_TRUE(shows(text("ui_reward_warmming1")));
  // The first row of each table stands for its list: if the list were filled from the table, this
  // row would be in it.
  EXPECT_FALSE(shows(config::active_value_config().front().taskContent));
  EXPECT_FALSE(shows(text("ui_reward_value_reach", config::active_award_config().front().need_num)));
}

TEST_F(VipScreens, RestoringAHeroThatIsNotThereTellsSoAndStaysOpen) {
  constexpr int kRestoreHero = 12;
  DailyTasksPush push{.isZeroUpdate = 1};
  for (const DailyTaskRow& task : config::active_value_config()) {
    // All other tasks are done, which leaves the hero's task as the one with a button to go to.
    // The tap on that caption below can then hit no other row.
    push.tasks.push_back({task.id, task.id == kRestoreHero ? 0 : task.num});
  }
  receive(push);
  global::homeData.tHeros.clear();
  showScreen(to::DailyTasks{});
  frames(1);
  drag({300, 220}, {300, 560});  // Up to the last rows.
  frames(30);
  tap(text("ui_reward_goto"));
  EXPECT_THAT(tips.shown, Contains(text("ui_reward_no_hero")));
  // The title still shows, so a trip that cannot be made does not close the screen.
  EXPECT_TRUE(shows(text("ui_reward_tittle")));
}

TEST_F(VipScreens, PracticeShowsTwoMoreCardsThanTheLevel) {
  for (const int level : {0, 1, 2}) {
    player.VipLevel = level;
    showScreen(to::VipPractice{});
    frames(1);
    keepShot(formatText("vip_practice_%d", level));
    for (int option = 1; option <= 4; ++option) {
      // Level 0 shows cards 1 and 2, level 1 shows 1 to 3, and level 2 shows all four. The cards
      // above the limit are checked to be absent.
      EXPECT_EQ(shows(formatText("vip_understand/muse_%d.png", option)), option <= level + 2) << level;
    }
    if (level == 0) {
      EXPECT_TRUE(shows(text("ui_daily_buy_need_vip", textAt("ui_vip_name", 1))));  // VIP 1 opens the second.
    }
    tap("home_icon_2/close.png");
    frames(1);
  }
}

}  // namespace
}  // namespace stockade

namespace stockade {
namespace {

class TopUpScreens : public VipScreensBase {};

TEST_F(TopUpScreens, TheFirstTopUpsGiftIsTakenOnceAndWantsRoom) {
  // The first list names the finished activities. Activity 1 is in it, so the screen offers the
  // claim; with an empty list it offers the top-up instead.
  receive(ActivitiesFinishedPush{{{1, 1}}, {}, 1});
  const GoodsList gift = config::reward_config().at(config::activities_config().at(1).reward).goods_list;
  player.setBagItems({});
  // Two places fewer than the gift has entries, in an empty bag: a gift of 5 entries meets 3
  // places, and the tip asks for 2 more.
  player.bag_max_ = static_cast<int>(gift.size()) - 2;
  showScreen(to::FirstTopUp{});
  frames(1);
  keepShot("vip_first_top_up");
  tap(text("ui_claim"));
  EXPECT_THAT(tips.shown, Contains(text("need_to_make_room_for_bag", 2)));
  // The lack of room is found before anything is sent, so the gift is still there for the second
  // try.
  EXPECT_THAT(takeSent<GetGiftRequest>(), IsEmpty());

  player.bag_max_ = 36;
  tap(text("ui_claim"));
  EXPECT_THAT(takeSent<GetGiftRequest>(), SizeIs(1));
  // No reply is received in between: the goods enter the bag with the claim itself.
  EXPECT_EQ(player.getBagItemsFromId(gift.front().GoodsId), gift.front().GoodsNum);
  EXPECT_FALSE(shows(text("ui_claim")));  // The screen has gone, and its gift with it.
  showScreen(to::FirstTopUp{});
  frames(1);
  // The claim belongs to a finished activity and the top-up to an unfinished one. With neither
  // showing, a gift already taken opens no screen.
  EXPECT_FALSE(shows(text("ui_claim")));
  EXPECT_FALSE(shows(text("ui_top_up")));
}

// The home's icon may stand for another activity, and stays: the claim gives back the animation's sheet all the same.
TEST_F(TopUpScreens, AClaimGivesBackTheIconsAnimationWhileItPlays) {
  const std::string sheet = g_res_prefix + "effects/activity_icon.plist";
  // Activity 2 is finished as well, so the icon still has something to stand for after the first
  // gift is claimed.
  receive(ActivitiesFinishedPush{{{1, 1}, {2, 1}}, {}, 2});
  // The sheet is held only for the animation, so without it the count below would prove nothing.
  ASSERT_TRUE(global::isActivityAnimation);
  const int returned = resmng::plistReturns(sheet);
  showScreen(to::FirstTopUp{});
  frames(1);
  tap(text("ui_claim"));
  EXPECT_TRUE(global::displayActivityInHome);
  // No frame runs after the tap, so the sheet has to be given back within the claim, and just
  // once.
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

TEST_F(TopUpScreens, BeforeTheServerHasToldNothingOpensAndUnfinishedOffersTheShop) {
  showScreen(to::FirstTopUp{});
  frames(1);
  EXPECT_FALSE(shows(text("ui_first_reward_title")));
  // An empty list is still an answer: the server has told that nothing is finished, and the screen
  // may open.
  receive(ActivitiesFinishedPush{{}, {}, 1});
  showScreen(to::FirstTopUp{});
  frames(1);
  EXPECT_TRUE(shows(text("ui_top_up")));
}

TEST_F(TopUpScreens, TheChargeRewardClaimsTheLevelsGiftOnlyWhenItWaits) {
  player.VipReward.clear();
  // The level, and the money still missing to it.
  showScreen(to::ChargeReward{3, 30});
  frames(1);
  keepShot("vip_charge");
  EXPECT_TRUE(shows(text("ui_top_up")));
  tap("home_icon_2/close.png");
  // The entry's key is the level whose gift waits, and the same number goes out as the request's
  // rewardId.
  player.VipReward = {{3, 1}};
  showScreen(to::ChargeReward{3, 30});
  frames(1);
  tap(text("ui_claim"));
  const std::vector<VipRewardRequest> sent = takeSent<VipRewardRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_EQ(sent[0].rewardId, 3);
}

TEST_F(TopUpScreens, TheTopUpPagesWriteWhatIsMissingAndWhatWasToppedUpInTheVipScreensGems) {
  player.VipLevel = 2;
  player.AccMoney = 12.34;  // Against level 3's 50: 37.66 to go, which buys 376 gems.
  showScreen(to::Vip{});
  frames(1);
  // The missing money is turned into gems and then cut: 37.66 gives 376.6, written as 376. Taking
  // the bar's 123 from its 500 would give 377, so the two cuts must not be mixed.
  EXPECT_TRUE(shows(text("ui_vip_layer_tip_content5", 376)));
  tap("home_icon_2/close.png");
  frames(1);
  for (const auto& [level, shown] : {std::pair{3, 376}, std::pair{1, 0}}) {  // Level 1 is reached, its gift waits.
    SCOPED_TRACE(level);
    // For a level already reached the difference is not above zero, and the page must write 0 and
    // no minus count.
    showScreen(to::ChargeReward{level, config::vip_fun_config().at(level).need_rmb - player.AccMoney});
    frames(1);
    EXPECT_TRUE(shows(text("ui_charge_reward_desc", shown)));
    tap("home_icon_2/close.png");
    frames(1);
  }
  showScreen(to::VipJoinGift{.level = 2, .giftId = 2});  // All that was topped up, in the same gems.
  frames(1);
  EXPECT_TRUE(shows(text("ui_vip_join_layer_content4", 123)));
}

TEST_F(TopUpScreens, TheChargeRewardsTitleWordShowsWholeOrNotAtAll) {
  for (const auto& [channel, titled] :
       {std::pair{1, true}, std::pair{7, false}, std::pair{8, false}, std::pair{9, true}}) {
    SCOPED_TRACE(channel);
    // Lives for one pass, so the screen is opened and closed under the same channel and the next
    // pass sets its own.
    ScopedPlatformFacts edition{{.channel = channel}};
    showScreen(to::ChargeReward{3, 30});
    frames(1);
    // The word's picture and the title's text are held to the same flag, so half a title fails on
    // every channel.
    EXPECT_EQ(shows("activity/firstcost_word2.png"), titled);
    EXPECT_EQ(shows(text("ui_charge_reward_title")), titled);
    tap("home_icon_2/close.png");
    frames(1);
  }
}

TEST_F(TopUpScreens, TheJoinGiftOfIdZeroIsTheFirstAndThePrivilegesLeadBack) {
  showScreen(to::VipJoinGift{.level = 1, .giftId = 0});
  frames(1);
  keepShot("vip_join");
  EXPECT_TRUE(shows("vip/vip_Copper_box.png"));
  tap(text("ui_vip_join_get"));
  if (shows(text("attentionTitle"))) tap(text("ui_okCancelLayer_ok"));  // Storages too full: claimed anyway.
  const std::vector<VipRewardRequest> sent = takeSent<VipRewardRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  // The request must carry the gift's real id: 0 was passed in, 1 goes out.
  EXPECT_EQ(sent[0].rewardId, 1);

  bool back = false;
  showScreen(to::VipPrivileges{.back = [&back] { back = true; }});
  frames(1);
  keepShot("vip_privileges");
  tap("home_icon_2/close.png");
  // Closing is not going back: the callback must stay uncalled. The screen is opened anew below,
  // because this tap has shut it.
  EXPECT_FALSE(back);
  showScreen(to::VipPrivileges{.back = [&back] { back = true; }});
  frames(1);
  tap("home_icon_2/comeback.png");
  EXPECT_TRUE(back);
}

// The selected tab's button shows as selected, and takes taps again once another page shows.
TEST_F(TopUpScreens, ThePrivilegesTabFollowsThePageShown) {
  showScreen(to::VipPrivileges{});
  frames(1);
  Node* caption = find(text("ui_vip_state_layer_tab1"));
  ASSERT_NE(caption, nullptr);
  auto* screen = dynamic_cast<ui_state_layer_t*>(enclosingScreen(*caption));
  const auto* tab = dynamic_cast<const Button*>(caption->parent());
  ASSERT_TRUE(screen && tab);
  // The selected tab is shown by disabling its button, so enabled() is false for the page that
  // shows.
  EXPECT_FALSE(tab->enabled());
  // The page is changed by a direct call and not by a tap, so the buttons must follow the page
  // itself. The same button is asked again after each change, and it must therefore outlive the
  // switch.
  screen->showTab(2);
  EXPECT_TRUE(tab->enabled());
  EXPECT_FALSE(shows(text("vip_state_table_title_1")));
  screen->showTab(1);
  EXPECT_FALSE(tab->enabled());
  EXPECT_TRUE(shows(text("vip_state_table_title_1")));
}

}  // namespace

}  // namespace stockade
