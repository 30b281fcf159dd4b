#include "config/tables/vip.h"
#include "foundation/time/time_tools.h"
#include "platform/storage/key_value_store.h"
#include "protocol/activities/offer_packets.h"
#include "screens/action_bar/action_bar.h"
#include "screens/hud/buttons/extra_buttons.h"
#include "screens/hud/buttons/feature_buttons.h"
#include "screens/hud/buttons/offer_buttons.h"
#include "screens/hud/counters/player_status.h"
#include "screens/notices/chat_ticker.h"
#include "screens/targets/target_window.h"
#include "session/account/profile.h"
#include "session/activities/activities.h"
#include "session/activities/notices.h"
#include "session/arena/arena.h"
#include "session/battle/campaign.h"
#include "session/friends/friends.h"
#include "session/listeners/hud.h"
#include "session/mail/inbox.h"
#include "session/village/visits.h"
#include "tests/screens/hud/test_hud.h"
#include "village/view_model/sign_room.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using enum SlotLine;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

bool standsAt(const Node& button, SlotLine line, int slot) {
  return (button.position() - SlotGrid::positionOf(line, slot)).length() < 0.01;
}

TEST(HudButtons, AppearAtTheirLevels) {
  TestHud game;
  const std::pair<const char*, int> openings[] = {{"MAIL", 4},  {"FRIEND", 6},     {"ARENA", 8}, {"REWARD", 11},
                                                  {"MARS", 12}, {"ASTROLOGY", 15}, {"WISH", 25}};
  for (const auto& [key, level] : openings) {
    game.enter(level - 1);
    EXPECT_FALSE(game.has(key)) << key;
    game.enter(level);
    EXPECT_TRUE(game.has(key)) << key;
  }
  for (const char* key : {"EXP", "CUP", "GOLD", "ELIXIR", "JEWEL", "BUILDER", "SHIELD", "SETTRING", "SHOP", "HIDE",
                          "ACHIEVEMENT", "RANK", "NOTICE", "ATTACK", "CHAT", "BAG"}) {
    EXPECT_TRUE(game.has(key)) << key;
  }
  EXPECT_TRUE(standsAt(game.buttonOf("ARENA"), kBottomRow, 5));
  EXPECT_TRUE(standsAt(game.buttonOf("REWARD"), kRightColumn, 5));
}

// The practice follows the level that the HUD shows, which lags the record's while a power is being shown.
TEST(HudButtons, ThePracticeOpensAtTheShownLevel) {
  TestHud game;
  game.enter(11);
  Node& hud = nowSceneObj().add<Node>(kBoard);
  HudFrame frame(hud);
  PlayerStatus status(frame);
  game.player.playerLv_ = 12;
  FeatureButtons buttons(frame, status);
  EXPECT_FALSE(buttons.find(Feature::kPractice));
  status.showLevel(12);
  buttons.create(Feature::kPractice);
  EXPECT_TRUE(buttons.find(Feature::kPractice));
}

TEST(HudButtons, AskTheTutorialAndOnlyTheShopOpensDuringAPlacement) {
  TestHud game;
  ClickRecorder tutorial;
  StandInScreen<to::Settings> settings;
  StandInScreen<to::Shop> shop;
  game.enter(25);

  tutorial.allows = false;
  for (const char* key : {"ACHIEVEMENT", "MARS", "ATTACK", "SHOP", "SETTRING", "FRIEND", "RANK", "NOTICE", "REWARD",
                          "MAIL", "BAG", "WISH", "ASTROLOGY", "ARENA"}) {
    game.press(key);
  }
  EXPECT_THAT(std::exchange(tutorial.clicks, {}),
              ElementsAre("ACHIEVEMENT", "Mars", "ATTACK", "SHOP", "SETTING", "FRIEND", "RANKINGLIST", "Notice",
                          "Notice", "BATTLELOG", "BACKPACK", "WISH", "ASTROLOGY", "ARENA"));
  EXPECT_FALSE(settings.open || shop.open);

  tutorial.allows = true;
  game.buy(GOLDMINE_TYPE, 1, {12, 12});
  for (const char* key : {"ACHIEVEMENT", "SETTRING", "SHOP"}) game.press(key);
  EXPECT_THAT(tutorial.clicks, ElementsAre("SETTING", "SHOP"));
  EXPECT_FALSE(settings.open);
  EXPECT_TRUE(shop.open);
}

TEST(HudButtons, TheShopOpensOnWhatIsAskedFor) {
  TestHud game;
  StandInScreen<to::Shop> shop;
  game.enter();
  game.tapAt(game.pluses().at(0).center());
  EXPECT_EQ(shop.asked.category, GOODS_TYPE_RESOURCE);
  EXPECT_EQ(shop.asked.subType, HUTOFBUILDER_TYPE);

  const Weak<Node> first = shop.open;
  openShopBySubType(BARRACKS_TYPE);
  EXPECT_FALSE(first);
  EXPECT_EQ(shop.asked.category, GOODS_TYPE_ARMY);
  EXPECT_THROW(openShopBySubType(TOWNHALL_TYPE), ScriptError);
}

TEST(HudButtons, TheProfileIsTheTopLeftCornersEightyPoints) {
  TestHud game;
  StandInScreen<to::OwnProfile> profile;
  game.enter();
  game.tapAt({90, kBoard.height - 6});
  EXPECT_FALSE(profile.open);
  game.tapAt({6, kBoard.height - 76});
  EXPECT_TRUE(profile.open);
}

TEST(HudButtons, AttackAsksForTheCampaignOnlyWhenItIsOld) {
  TestHud game;
  StandInScreen<to::BattleEntry> entry;
  game.enter();
  game.takeSent();
  game.press("ATTACK");
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_REQUEST_PVE_PROGRESS));
  EXPECT_FALSE(entry.open);

  global::playerPveProgress.keepFor(10);
  game.press("ATTACK");
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
  EXPECT_TRUE(entry.open);
  EXPECT_EQ(global::townHallLevel_, 3);
}

TEST(HudButtons, TakeTurnsWithTheActionBar) {
  TestHud game;
  game.enter(25);
  ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(game.hall));
  game.press("HIDE");  // The cross still turns.
  game.play(1);
  EXPECT_FALSE(game.buttonOf("ARENA").visible() || game.buttonOf("SETTRING").visible());
  EXPECT_TRUE(game.buttonOf("MARS").visible());

  game.press("HIDE");
  game.play(1);
  EXPECT_TRUE(game.buttonOf("ARENA").visible());
  EXPECT_TRUE(standsAt(game.buttonOf("ARENA"), kBottomRow, 5));
}

// At home the chat ticker goes below the screen while a bar is up; a visit's HUD leaves it alone, as it shows nothing.
TEST(HudActionBar, TheChatTickerMakesRoomForTheBarOnlyAtHome) {
  for (const bool visit : {false, true}) {
    TestHud game;
    ChatTicker ticker;
    game.enter(25, visit);
    ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(game.hall));
    game.play(1);
    ASSERT_TRUE(ActionBarHost::g_layer->bar()) << visit;
    if (visit) {
      EXPECT_EQ(ui_msg_t::instance(), nullptr);
      continue;
    }
    ASSERT_TRUE(ui_msg_t::instance());
    EXPECT_LT(ui_msg_t::instance()->y(), 0);
    ActionBarHost::g_layer->removeObjAttrBtnLayer();
    EXPECT_GT(ui_msg_t::instance()->y(), 0);
  }
}

// The HUD's change detector polls the bar: at home a bar that no longer fits its building is made again; on a visit
// that may not help nothing polls it, and it stays as it was made.
TEST(HudActionBar, TheChangeDetectorKeepsTheBarCurrentWhereItRuns) {
  for (const bool visit : {false, true}) {
    TestHud game;
    game.enter(25, visit);
    obj_t& barracks = game.obj(game.barracks);
    ActionBarHost::g_layer->createObjAttrBtnLayer(barracks);
    game.play(1);
    const ui_obj_attr_layer_t* made = ActionBarHost::g_layer->bar();
    ASSERT_TRUE(made) << visit;
    barracks.data().is_building = STATE_UPGRADING;
    game.play(2);
    EXPECT_EQ(ActionBarHost::g_layer->bar() == made, visit) << visit;
  }
}

// A boost that starts in the same poll as the mine fills past the collect threshold darkens the boost face and
// lights the collect face alike, and neither waits for the boost to end.
TEST(HudActionBar, OnePollShowsEveryFaceThatChanged) {
  TestHud game;
  const int mine = game.put(GOLDMINE_TYPE, 3, {30, 30}).id;
  game.enter(25);
  objData& record = game.obj(mine).data();
  ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(mine));
  game.play(1);
  const ui_obj_attr_layer_t* bar = ActionBarHost::g_layer->bar();
  ASSERT_TRUE(bar);
  const auto opacityOf = [&](ActionTag tag) { return bar->button(tag)->face()->opacity(); };
  ASSERT_LT(opacityOf(TAG_COLLECT), 255);
  ASSERT_EQ(opacityOf(TAG_BOOST), 255);

  record.isBoost_ = true;
  record.boostTime_ = 3600;
  record.producted_resource = GAIN_GOLD_OIL_SELECT_MIN;
  game.play(0.4);
  ASSERT_EQ(ActionBarHost::g_layer->bar(), bar);
  EXPECT_EQ(opacityOf(TAG_COLLECT), 255);
  EXPECT_LT(opacityOf(TAG_BOOST), 255);
  EXPECT_EQ(bar->button(TAG_BOOST)->timeText(), tools::convertSecToStr(record.boostTime_));
}

// Each face has its icon, at its own scale and height, over the name; the boost's time lies across the lower middle.
TEST(HudActionBar, FacesPlaceTheirIconsAndTheBoostTime) {
  TestHud game;
  const int spells = game.put(SPELLFACTORY_TYPE, 1, {30, 30}).id;
  const int trap = game.put(MINE_TYPE, 1, {34, 30}).id;
  game.enter(25);
  const double side = ActionButton::kSide;
  const auto iconOf = [](ActionTag tag) {
    const ActionButton& button = *ui_obj_attr_layer_t::g_layer->button(tag);
    const Rect icon = button.face()->children().front()->worldBounds();
    return std::pair{std::max(icon.width, icon.height), icon.center().y - button.worldBounds().y};
  };
  struct Case {
    int building;
    ActionTag tag;
    double iconSide;
    double iconY;
  };
  for (const Case& each :
       {Case{game.barracks, TAG_INFO, 60, 0.6 * side}, Case{spells, TAG_SPELLS, 0.7 * 60, 0.6 * side},
        Case{trap, TAG_RECOVER, 0.8 * 60, 0.6 * side - 10}}) {
    ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(each.building));
    game.play(1);
    ASSERT_NE(ui_obj_attr_layer_t::g_layer->button(each.tag), nullptr) << each.tag;
    const auto [iconSide, iconY] = iconOf(each.tag);
    EXPECT_NEAR(iconSide, each.iconSide, 1e-6) << each.tag;
    EXPECT_NEAR(iconY, each.iconY, 1e-6) << each.tag;
    const ActionButton& button = *ui_obj_attr_layer_t::g_layer->button(each.tag);
    const Rect name = button.face()->children().at(1)->worldBounds();
    EXPECT_GE(iconY - iconSide / 2, name.top() - button.worldBounds().y) << each.tag << ": clear of the name";
  }

  ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(game.barracks));
  game.play(1);
  const ActionButton& boost = *ui_obj_attr_layer_t::g_layer->button(TAG_BOOST);
  const Node* time = game.find(tools::convertTimeSecondsToStr(game.obj(game.barracks).configData->boost_time));
  ASSERT_NE(time, nullptr);
  const Rect face = boost.worldBounds();
  EXPECT_NEAR(time->worldBounds().center().x, face.center().x, 1e-6);
  EXPECT_NEAR(time->worldBounds().center().y - face.y, 0.4 * side, 1e-6);
}

// A screen that closes leaves the HUD as it was when it opened: a bar that the screen put away comes back over the
// folded buttons, and buttons that the player had spread stay spread, with the bar still giving way to them.
TEST(HudButtons, AScreenThatClosesLeavesThemAsTheyWere) {
  TestHud game;
  game.enter(25);
  const auto barIsUp = [] {
    const ui_obj_attr_layer_t* bar = ActionBarHost::g_layer->bar();
    return bar && bar->y() == 0;
  };
  const auto spread = [&] { return game.buttonOf("SETTRING").visible() && game.buttonOf("ARENA").visible(); };
  obj_t& hall = game.obj(game.hall);
  hall.land().selection().touchAtObj(&hall);
  ActionBarHost::g_layer->createObjAttrBtnLayer(hall);
  game.play(1);
  ASSERT_TRUE(barIsUp() && !spread());

  game.press("HIDE");
  game.play(1);
  ASSERT_TRUE(!barIsUp() && spread());
  for (const char* opener : {"SETTRING", "SHOP"}) {
    game.press(opener);
    game.play(1);
    game.tap("home_icon_2/close.png");
    game.play(1);
    EXPECT_TRUE(!barIsUp() && spread()) << opener;
    EXPECT_TRUE(standsAt(game.buttonOf("ARENA"), kBottomRow, 5)) << opener;
  }
  // Nor does a bar rebuilt for a change of its building rise over them.
  ActionBarHost::g_layer->updateObj();
  game.play(1);
  EXPECT_TRUE(ActionBarHost::g_layer->bar() && !barIsUp() && spread());

  game.press("HIDE");
  game.play(1);
  ASSERT_TRUE(barIsUp() && !spread());
  game.press("SHOP");
  game.play(1);
  EXPECT_FALSE(barIsUp());
  game.tap("home_icon_2/close.png");
  game.play(1);
  EXPECT_TRUE(barIsUp() && !spread());
}

// A bar that rises while the cross still turns to spread the buttons folds them once it stops, so that the two do not
// stand over each other.
TEST(HudButtons, ABarThatRisesWhileTheCrossTurnsFoldsThemOnceItStops) {
  TestHud game;
  game.enter(25);
  game.press("HIDE");
  game.play(1);
  ASSERT_FALSE(game.buttonOf("ARENA").visible());
  game.press("HIDE");
  ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(game.hall));
  game.play(1);
  EXPECT_FALSE(game.buttonOf("ARENA").visible());
  EXPECT_EQ(ActionBarHost::g_layer->bar()->y(), 0);
}

// Name tags and speech on the map go where a button of the HUD lies over them, and only there.
TEST(HudButtons, TellWhatTheyCover) {
  TestHud game;
  game.enter(25);
  const Rect arena = game.buttonOf("ARENA").worldBounds();
  EXPECT_TRUE(isUnderHud({arena.center().x - 20, arena.center().y - 10, 40, 20}));
  EXPECT_TRUE(isUnderHud(game.buttonOf("SHOP").worldBounds()));
  EXPECT_FALSE(isUnderHud({kBoard.width / 2 - 20, kBoard.height / 2 - 10, 40, 20}));
  // A line in the open middle whose right end runs under the purse on the right, which reaches further down.
  EXPECT_TRUE(isUnderHud({640, kBoard.height - 170, 160, 20}));
  EXPECT_FALSE(isUnderHud({500, kBoard.height - 170, 160, 20}));

  game.press("HIDE");
  game.play(1);
  EXPECT_FALSE(homeHud()->covers(arena));

  // The action bar's buttons, which stand in a menu of no size of its own.
  ActionBarHost::g_layer->createObjAttrBtnLayer(game.obj(game.hall));
  game.play(1);
  ASSERT_TRUE(ui_obj_attr_layer_t::g_layer);
  const Rect info = ui_obj_attr_layer_t::g_layer->button(ui_obj_attr_layer_t::g_layer->tags().front())->worldBounds();
  EXPECT_TRUE(isUnderHud({info.center().x - 20, info.center().y - 10, 40, 20}));
  ActionBarHost::g_layer->removeObjAttrBtnLayer();
  game.play(1);

  // The target's window at the side stands over the map as the buttons do.
  ASSERT_TRUE(ui_target_window_t::g_layer);
  ui_target_window_t::g_layer->show();
  game.play(1);
  const Rect panel = ui_target_window_t::g_layer->panel()->worldBounds();
  EXPECT_TRUE(isUnderHud({panel.center().x - 20, panel.center().y - 10, 40, 20}));
}

// On the large phones' screens a count's upper right corner lies on its button's; elsewhere a point inside the count.
TEST(HudBadges, StandOnTheirButtonsCorner) {
  for (const bool android : {false, true}) {
    TestHud game({android ? "android=true" : "android=false"});
    game.player.newAchieveCount = 7;
    game.enter();
    const Rect button = game.buttonOf("ACHIEVEMENT").worldBounds();
    const Rect badge = game.find("7")->parent()->worldBounds();
    const double share = android ? 0.7 : 1;
    EXPECT_NEAR(badge.x + share * badge.width, button.right(), 0.01) << android;
    EXPECT_NEAR(badge.y + share * badge.height, button.top(), 0.01) << android;
  }
}

TEST(HudSlots, MakeRoomCloseUpAndRememberPlacesWhileFolded) {
  TestStage stage;
  SlotGrid slots;
  const auto place = [&](int wanted) -> Node& {
    Node& button = nowSceneObj().add<Node>();
    slots.setAnctionButonPosition(kBottomRow, wanted, button);
    return button;
  };
  Node& a = place(SlotGrid::kQueue);
  Node& b = place(5);
  Node& c = place(1);
  stage.frames(35);
  EXPECT_TRUE(standsAt(c, kBottomRow, 1) && standsAt(a, kBottomRow, 2) && standsAt(b, kBottomRow, 3));
  EXPECT_EQ(slots.setAnctionButonPosition(kBottomRow, SlotGrid::kQueue, a), 2);

  slots.fold();
  slots.removeActionButton(c, kBottomRow);
  Node& d = place(2);
  stage.frames(35);
  EXPECT_FALSE(a.visible() || d.visible());
  slots.spread(true);
  stage.frames(35);
  EXPECT_TRUE(standsAt(a, kBottomRow, 1) && standsAt(d, kBottomRow, 2) && standsAt(b, kBottomRow, 3));

  d.remove();
  EXPECT_TRUE(standsAt(place(SlotGrid::kQueue), kBottomRow, 2));
  EXPECT_THAT([&] { slots.removeActionButton(a, kTopRow); },
              testing::ThrowsMessage<ScriptError>(testing::HasSubstr("not found")));
}

// A gap is only left by a removal that the next queue placement fills; a bounce that meets one finds the grid broken.
TEST(HudSlots, MakingRoomBehindAGapIsAnError) {
  TestStage stage;
  SlotGrid slots;
  std::array<Node*, 3> buttons;
  for (Node*& button : buttons) {
    button = &nowSceneObj().add<Node>();
    slots.setAnctionButonPosition(kTopRow, SlotGrid::kQueue, *button);
  }
  buttons[1]->remove();
  Node& late = nowSceneObj().add<Node>();
  EXPECT_THAT([&] { slots.setAnctionButonPosition(kTopRow, 3, late); },
              testing::ThrowsMessage<ScriptError>(testing::HasSubstr("no btnItem")));
}

TEST(HudOffers, ComeAndGoInTheTopRow) {
  TestHud game;
  global::displayActivityInHome = global::isActivityAnimation = true;
  const std::string animationSheet = g_res_prefix + "effects/activity_icon.plist";
  const int sheetAskedFor = resmng::plistCount(animationSheet);
  game.enter();
  game.play(1.1);
  Node& vip = game.buttonOf("EXP");
  EXPECT_TRUE(standsAt(game.buttonOf("ACTIVITY"), kTopRow, 1) && standsAt(vip, kTopRow, 2));
  EXPECT_EQ(resmng::plistCount(animationSheet), sheetAskedFor + 1) << "the animated button asks for its sheet";

  // The daily pack waits for its state, and then takes the gap.
  global::displayActivityInHome = false;
  Listeners<HudListener>::notify(&HudListener::updateActivityIcon);
  EXPECT_FALSE(game.has("ACTIVITY") || game.has("DAILYBUY"));
  game.receive(DailyDiscountPush{.curTime = 1000});
  EXPECT_TRUE(standsAt(game.buttonOf("DAILYBUY"), kTopRow, 1));
  EXPECT_EQ(dynamic_cast<Button&>(game.buttonOf("DAILYBUY")).pressScale(), 1) << "a picture alone does not shrink";

  game.player.VipLevel = 3;
  Listeners<DiscountListener>::notify(&DiscountListener::onDailyPackBought);
  seals::g_tOpenSealTime[SEAL_REVENGE] = 3;
  game.play(2);
  EXPECT_TRUE(game.shows("vip/vip_badge_3.png"));
  ASSERT_TRUE(game.shows("home_icon_2/Altar_1.png"));
  EXPECT_TRUE(standsAt(*game.find("home_icon_2/Altar_1.png")->parent(), kTopRow, 1));
  game.play(2);
  EXPECT_TRUE(game.shows("home_icon_2/Altar_2.png"));
}

TEST(HudOffers, TheNextVipLevelIsOfferedWithWhatIsMissing) {
  TestHud game;
  StandInScreen<to::ChargeReward> reward;
  game.enter();
  game.player.VipLevel = 2;
  game.player.AccMoney = 7;
  HudFrame frame(nowSceneObj().add<Node>());
  OfferButtons offers(frame);
  offers.createNextPayIcon();
  game.tap("home_icon_2/Upgrade_vip.png");
  EXPECT_EQ(reward.asked.vipLevel, 3);
  EXPECT_EQ(reward.asked.missingAmount, config::vip_fun_config().at(3).need_rmb - 7);
  frame.layer.remove();
}

TEST(HudOffers, AGiftThatOverflowsIsAskedAboutAndOneReminderServesAllChallenges) {
  TestHud game;
  StandInScreen<to::Arena> arena;
  game.player.VipReward = {{5, 1}, {13, 1}};
  game.player.bag_max_ = 0;
  game.enter();
  game.takeSent();
  game.tap("vip/vip_extreme_box.png");
  EXPECT_THAT(game.takeSentIds(), IsEmpty());
  game.tap(text("ui_okCancelLayer_ok"));
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_GET_VIP_REWARD));

  game.player.isOffLineAttacked = true;
  for (int push = 0; push < 2; ++push) Listeners<ArenaListener>::notify(&ArenaListener::createOffLineAttactedIcon);
  game.press("OFFLINEATTACTED");
  EXPECT_TRUE(arena.open);
  EXPECT_FALSE(game.shows("home_icon_2/Remind.png") || game.player.isOffLineAttacked);
}

// The gift's box comes from the VIP sheet: the button asks for it, and gives it back when it goes, unless the join-gift
// screen, which draws from the same sheet, is open.
TEST(HudOffers, TheGiftHoldsTheVipSheetAndLeavesItToAnOpenJoinScreen) {
  TestHud game;
  const std::string sheet = g_res_prefix + "ui/vip/vip.plist";
  const int asked = resmng::plistCount(sheet);
  const int returned = resmng::plistReturns(sheet);
  const auto giftsChange = [&game](std::map<int, int> gifts) {
    game.player.VipReward = std::move(gifts);
    Listeners<VipListener>::notify(&VipListener::onVipGiftsChanged);
  };
  game.player.VipReward = {{2, 1}};
  game.enter();
  EXPECT_EQ(resmng::plistCount(sheet), asked + 1);
  giftsChange({});
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);

  giftsChange({{2, 1}});
  openScreen(to::VipJoinGift{.level = 2, .giftId = 2});
  game.frames(1);
  giftsChange({});
  EXPECT_EQ(resmng::plistReturns(sheet), returned + 1);
}

TEST(HudBadges, ShowAndKeepTheirCounts) {
  TestHud game;
  global::emphasizeAnnouncements = true;
  game.player.newSysMailCount_ = 17;
  game.enter(3);
  EXPECT_TRUE(game.shows("!"));
  EXPECT_FALSE(LocalStorage::localStorageGetItem("updateNewSysMailCountLabel"));

  // A count of three digits is written whole, drawn narrower to keep inside the dot.
  Listeners<BadgeListener>::notify(&BadgeListener::updateNewPrivateChatLabel, 123);
  game.enter(4);
  inbox::countNewEntry();
  EXPECT_TRUE(game.shows("18") && game.shows("123"));
  EXPECT_EQ(LocalStorage::localStorageGetNumber("updateNewSysMailCountLabel"), 18);
}

TEST(HudButtons, AnUnseenOneSkipsTheTutorial) {
  TestHud game;
  ClickRecorder tutorial;
  tutorial.canSkip = true;
  game.enter();
  // The area is as large as the skip's plate, which is never seen.
  EXPECT_EQ(game.buttonOf("SKIP").size(), Picture("skip_guide_word.png").size());
  EXPECT_FALSE(game.shows("skip_guide_word.png"));
  game.press("SKIP");
  ASSERT_TRUE(game.find(text("fresh_guide_skip_content")));
  EXPECT_FALSE(game.shows("skip_guide_word.png")) << "a press shows no plate either";
  EXPECT_EQ(game.find(text("fresh_guide_skip_content"))->color(), COLOR_WHITE);
  game.tap(text("fresh_guide_skip_ok"));
  EXPECT_FALSE(tutorial.canSkip);
}

TEST(HudVisit, LeadsRoundTheFriendsAndHome) {
  TestHud game;
  game.player.playerLv_ = 6;
  visits::cachePlayerSelfData();
  global::playerFriendsData.update({{.playerId = 30}, {.playerId = 31}});
  global::g_canHelpFriendID = 31;
  friends::g_is_visit_friend = true;
  game.enter(2, true);
  EXPECT_FALSE(game.has("SHOP") || game.has("BUILDER") || game.has("HIDE"));

  game.takeSent();
  ASSERT_TRUE(game.find(text("theNext")));
  EXPECT_EQ(dynamic_cast<Button*>(game.find(text("theNext"))->parent())->pressScale(), 0.8);
  game.tap(text("theNext"));
  game.tap(text("theNext"));  // The friend after the one on his way is the one being helped.
  EXPECT_THAT(game.takeSentIds(), ElementsAre(C2S_BUILDINGS_VISIT));
  EXPECT_EQ(global::otherPlayerId, 30);
  EXPECT_THAT(game.takeTips(), Contains(text("friend_visit_repeat")));
  global::playerFriendsData.update({{.playerId = 31}, {.playerId = 30}, {.playerId = 32}});
  game.tap(text("theNext"));
  EXPECT_THAT(game.takeTips(), Contains(text("has_been_requested_please_wait")));
  EXPECT_EQ(global::otherPlayerId, 30);

  game.press("HOME");
  EXPECT_TRUE(global::toOwnHome);
  game.enter(2);
  EXPECT_FALSE(game.has("FRIEND"));
}

// The own home asks for the host's check button as it is furnished and gets none; a visit's frame gets one.
TEST(HudVisit, TheCheckButtonIsMadeOnlyOnAVisit) {
  TestHud game;
  StandInScreen<to::PlayerProfile> profile;
  game.enter(2);
  EXPECT_FALSE(game.has("MOREINFO") || game.shows(text("ui_visit_check")));

  global::g_canHelpFriendID = 31;
  game.enter(2, true);
  HudFrame frame(nowSceneObj().add<Node>());
  ASSERT_TRUE(frame.isVisit);
  createMoreInfoIcon(frame);
  ASSERT_THAT(frame.buttonsOf("MOREINFO"), SizeIs(1));
  createMoreInfoIcon(frame);
  EXPECT_THAT(frame.buttonsOf("MOREINFO"), SizeIs(1));
  game.tapAt(frame.buttonsOf("MOREINFO").front()->worldBounds().center());
  ASSERT_TRUE(profile.open);
  EXPECT_EQ(profile.asked.playerId, 31);
  EXPECT_FALSE(profile.asked.actionBar);
  frame.layer.remove();
}

}  // namespace
}  // namespace stockade
