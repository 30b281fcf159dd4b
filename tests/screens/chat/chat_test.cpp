#include "engine/graphics/sprite.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "protocol/clan/donation_packets.h"
#include "screens/chat/chat_module.h"
#include "screens/chat/chat_screen.h"
#include "screens/chat/donation_popup.h"
#include "screens/chat/expression_picker.h"
#include "session/battle/battle_state.h"
#include "session/chat/voice.h"
#include "session/clan/clan.h"
#include "session/listeners/hud.h"
#include "tests/support/screens/test_home_scene.h"
#include "tools/sight/sight.h"
#include "widgets/bases/home_hud.h"
#include "widgets/bases/scenes.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using namespace ::testing;

constexpr int kBob = 31;
constexpr int kCyd = 32;

struct Badge : Listening<BadgeListener> {
  void updateNewAchieveCountLabel() override {}
  void updateNewPrivateChatLabel(int unread) override { count = unread; }
  void updateShopIconCountLabel(int) override {}
  int count = -1;
};

class Chat : public TestHomeScene {
 protected:
  Chat() {
    enterHome();
    store().cleanAllChatData();
    store().initChatData();
  }

  ChatStore& store() { return module.store(); }
  void open(to::Chat to = {}) {
    openScreen(to);
    frames(2);
  }
  ui_chat_t& chat() { return *ui_chat_t::instance; }

  void receive(chatData message) {
    store().recvChatMsg(std::move(message));
    frames(4);
  }
  chatData fromBob(std::string content, int time = 100) {
    return {.channel = GLOBAL_CHAT,
            .msgTime = time,
            .content = std::move(content),
            .playerId = kBob,
            .playerName = "Bob",
            .isOnline = 1};
  }
  void type(const std::string& content) { chat().setChatContent(content); }

  // The middle of what shows the frame, on the board.
  Point centreOf(std::string_view frame) const { return find(frame)->worldBounds().center(); }

  ChatModule module;
  Badge badge;
  Tips tips;
};

TEST_F(Chat, OwnBubblesSitRightOthersLeftAndOnlyTheServerSpeaksAsTheSystem) {
  open();
  receive(fromBob("hello"));
  EXPECT_LT(centreOf("chat/chat_a022.png").x, kBoard.width / 2);
  type("hi Bob");
  chat().send();
  frames(4);
  EXPECT_GT(centreOf("chat/chat_b022.png").x, kBoard.width / 2);

  chatData pretender = fromBob("obey", 101);
  pretender.playerName = text("ui_chat_node_t_system");
  receive(pretender);
  EXPECT_FALSE(shows("chat/Official_chat_01.png"));
  store().recvChatMsg({.msgType = SYS_MSG,
                       .msgSubClass = MSG_SUB_CLASS_1,
                       .msgTime = 102,
                       .content = "news",
                       .isSystem = true,
                       .playerName = text("ui_chat_node_t_system")});
  frames(4);
  EXPECT_TRUE(shows("chat/Official_chat_01.png"));
}

// A long notice wraps, and its bubble keeps 20 inside on either side of it, beside the official face and short of the
// list's edge.
TEST_F(Chat, ASystemNoticeHoldsItsWrappedTextWithinItsBubbleAndTheList) {
  open();
  receive({.msgType = SYS_MSG,
           .msgSubClass = MSG_SUB_CLASS_1,
           .msgTime = 102,
           .content = "The old mill stands again: every chief may trade grain at the market square until the week is "
                      "out, and the heralds say more news follows soon.",
           .isSystem = true,
           .playerName = text("ui_chat_node_t_system")});
  const Node& bubble = *find("chat/Official_chat_01.png");
  const Rect outer = bubble.worldBounds();
  double right = 0;
  for (const Ref<Node>& line : bubble.children()) {
    EXPECT_GE(line->worldBounds().x, outer.x + 20 - 0.5);
    right = std::max(right, line->worldBounds().right());
  }
  EXPECT_LE(right, outer.right() - 20 + 0.5);
  EXPECT_GT(right, outer.right() - 40);  // It did wrap at its widest.
  EXPECT_LE(outer.right(), chat().table()->worldBounds().right());
  EXPECT_GE(outer.x, find("chat/official_head.png")->worldBounds().right());
}

// A bubble holds its lines and a row gap under each, and 20 more: 10 above the name, 10 below the last line. The play
// icon of a voice stands 20 above the foot, 50 in on another's bubble.
TEST_F(Chat, ABubbleIsAsTallAsItsLinesAndTheirGaps) {
  open();
  receive(fromBob("hello"));
  chatData spoken = fromBob("", 101);
  spoken.voice = VoiceContent{"vemkVoiceChat_1_0_31_20260101000000.amr", 4};
  receive(spoken);
  const std::optional<Sighting> text = lookFor("hello");
  ASSERT_TRUE(text);
  const Node& bubbleNode = *text->node->parent();
  const Rect line = text->node->worldBounds();
  const Rect bubble = bubbleNode.worldBounds();
  Rect name;
  for (const Ref<Node>& child : bubbleNode.children()) {
    if (const auto* label = dynamic_cast<const Label*>(child.get()); label && label->text() == "Bob:") {
      name = label->worldBounds();
    }
  }
  ASSERT_GT(name.height, 0);
  EXPECT_DOUBLE_EQ(bubble.height, name.height + ChatRow::kRowGap + line.height + ChatRow::kRowGap + 20);
  EXPECT_DOUBLE_EQ(bubble.y + bubble.height - (name.y + name.height), 10);

  const std::optional<Sighting> icon = lookFor("chat/play.png");
  ASSERT_TRUE(icon);
  const Rect voiceBubble = icon->node->parent()->parent()->worldBounds();
  const Rect play = icon->node->worldBounds();
  EXPECT_DOUBLE_EQ(play.y - voiceBubble.y, 20);
  EXPECT_DOUBLE_EQ(play.x - voiceBubble.x, 50);
}

TEST_F(Chat, ARowOfAKindWithoutABuilderIsAFault) {
  const auto rowOf = [](chatData message) {
    return [message] { ChatRow(std::make_shared<chatData>(message), 1, 600, false, nullptr); };
  };
  EXPECT_THAT(rowOf({.msgType = SYS_MSG, .msgSubClass = 7}),
              ThrowsMessage<ScriptError>(HasSubstr("消息的类型未匹配，msgSubClass-->[7]")));
  EXPECT_THAT(rowOf({.msgType = 999}), ThrowsMessage<ScriptError>(HasSubstr("消息的类型未匹配，msgType-->[999]")));
  EXPECT_THAT([] { ChatRow(nullptr, 3, 600, false, nullptr); },
              ThrowsMessage<ScriptError>(HasSubstr("invalid self.data_, _index:3")));
}

TEST_F(Chat, ExpressionCodesShowAsPicturesWhateverTheLettersAroundThem) {
  open();
  receive(fromBob("Xin chào 【03】 và 😀【12】"));
  EXPECT_TRUE(shows("expression/03.png"));
  EXPECT_TRUE(shows("expression/12.png"));
  EXPECT_FALSE(shows("【03】"));
}

TEST_F(Chat, ThePickerAppendsCodesUntilTheTextIsPastTheLimit) {
  open();
  tap("chat/express.png");
  ASSERT_TRUE(ui_expression_t::g_layer);
  EXPECT_EQ(ui_expression_t::g_layer->pageCount(), 2);  // 36 pictures, thirty a page.
  ui_expression_t::g_layer->choose(0);
  ui_expression_t::g_layer->choose(2);
  EXPECT_EQ(chat().chatContent(), "【01】【03】");
  EXPECT_EQ(chat().editBox().text(), "【01】【03】");

  type(std::string(100, 'a'));  // A full box takes one more picture...
  ui_expression_t::g_layer->choose(0);
  EXPECT_EQ(chat().chatContent(), std::string(100, 'a') + "【01】");
  EXPECT_FALSE(shows(text("chatMsgTooLong", 100)));
  EXPECT_EQ(chat().editBox().text(), chat().chatContent());
  ui_expression_t::g_layer->choose(0);  // ...and the text past the limit no other.
  EXPECT_EQ(chat().chatContent().size(), 108u);
  frames(2);
  EXPECT_TRUE(shows(text("chatMsgTooLong", 100)));
  EXPECT_THAT(tips.shown, IsEmpty());  // The tip goes to the tips layer, not the session's.
  tap("chat/express.png");
  EXPECT_FALSE(ui_expression_t::g_layer);
}

// A picture shrinks while pressed and answers a touch beside it; where two touch areas overlap, a touch on a picture
// itself is that picture's.
TEST_F(Chat, ThePickersPicturesTakeTouchesAroundThemButEachKeepsItsOwnFace) {
  open();
  tap("chat/express.png");
  ui_expression_t& picker = *ui_expression_t::g_layer;
  const auto button = [&picker](int number) -> Button& {
    return *static_cast<Button*>(picker.exposed(formatText("expression/%02d.png", number)));
  };
  const auto touch = [this](Point at) {
    input().tap(at);
    frames(1);
  };
  EXPECT_EQ(button(1).pressScale(), 0.8);
  input().press(button(1).worldBounds().center());
  frames(1);
  EXPECT_TRUE(button(1).pressed());
  input().release(button(1).worldBounds().center());
  frames(1);
  EXPECT_EQ(chat().chatContent(), "【01】");

  const Rect sixth = button(6).worldBounds();  // The end of the first row: nothing lies to its right.
  touch({sixth.right() + sixth.width * 0.3, sixth.center().y});
  EXPECT_EQ(chat().chatContent(), "【01】【06】");
  const Rect second = button(2).worldBounds();  // The eighth lies below it, its area reaching up over its foot.
  touch({second.center().x, second.y + 3});
  EXPECT_EQ(chat().chatContent(), "【01】【06】【02】");
}

TEST_F(Chat, OpeningChoosesTheTabWithNewsAndClearsItsCount) {
  receive({.channel = PRIVATE_CHAT, .msgTime = 1, .content = "psst", .playerId = kBob, .playerName = "Bob"});
  EXPECT_EQ(badge.count, 1);
  open();
  EXPECT_EQ(chat().shownChannel(), PRIVATE_CHAT);
  EXPECT_EQ(badge.count, 0);
  EXPECT_TRUE(shows("Bob"));  // The partner is the newest sender.
  chat().close();
  frames(1);

  player.clanId_ = 5;
  receive({.channel = CLAN_CHAT,
           .msgType = S2C_CLAN_REQUEST_SUPPORT,
           .msgTime = 2,
           .playerId = kCyd,
           .playerName = "Cyd",
           .requestId = 1,
           .requestAmount = 10});
  open();
  EXPECT_EQ(chat().shownChannel(), CLAN_CHAT);
  EXPECT_EQ(store().otherNoticeCount(), 0);
}

// On the clan list the member states say who is online, over what the message said, for the player's own rows too;
// the player's own face alone never greys.
TEST_F(Chat, TheClanListGreysWhomTheMemberStatesListAsAway) {
  player.clanId_ = 5;
  global::AllClanMemberState = {{player.playerId_, 0}, {kBob, 0}, {kCyd, 1}};
  const auto talk = [](int playerId, int time, int online) {
    return chatData{.channel = CLAN_CHAT, .msgTime = time, .content = "x", .playerId = playerId, .isOnline = online};
  };
  receive(talk(kBob, 1, 1));
  receive(talk(kCyd, 2, 0));
  receive(talk(player.playerId_, 3, 1));
  open({.channel = CLAN_CHAT});
  std::vector<std::pair<double, bool>> faces;  // From the top, and whether grey.
  for (const Sighting& seen : lookAround()) {
    if (seen.name == "cow.png") faces.emplace_back(-seen.area.y, dynamic_cast<const Sprite&>(*seen.node).grey());
  }
  std::ranges::sort(faces);
  EXPECT_THAT(faces, ElementsAre(Pair(_, true), Pair(_, false), Pair(_, false)));
  const ChatList& shown = store().list(CLAN_CHAT);
  EXPECT_THAT(shown, ElementsAre(Pointee(Field(&chatData::isOnline, 0)), Pointee(Field(&chatData::isOnline, 1)),
                                 Pointee(Field(&chatData::isOnline, 0))));
}

TEST_F(Chat, SendingKeepsTheProtocolOfPingsAndTestBattlesAndAPrivateSendFillsBothLists) {
  open();
  type("@@ping");
  chat().send();
  const std::vector<ChatRequest> sent = takeSent<ChatRequest>();
  ASSERT_THAT(sent, SizeIs(1));
  EXPECT_THAT(sent[0].content, StartsWith("@@ping="));
  EXPECT_EQ(store().list(GLOBAL_CHAT).back()->content, "@@ping");

  type("#bit");  // Too short to name anyone: an ordinary message.
  chat().send();
  EXPECT_THAT(takeSent<ChatRequest>(), SizeIs(1));
  chat().enterPrivateChat({kBob, "Bob"});
  frames(2);
  type("@@ping");
  chat().send();
  EXPECT_THAT(takeSent<PrivateChatRequest>(), ElementsAre(Field(&PrivateChatRequest::content, "@@ping")));
  EXPECT_EQ(store().list(PRIVATE_CHAT).back()->playerName, text("youSaidTo", "Bob"));
  EXPECT_EQ(store().list(GLOBAL_CHAT).back()->privateObjName, "Bob");

  type("#bit Bob");  // On any tab.
  chat().send();
  play(3);
  EXPECT_THAT(takeSent<TestBattleRequest>(), ElementsAre(Field(&TestBattleRequest::playerName, "Bob")));
  EXPECT_THAT(takeSent<PrivateChatRequest>(), IsEmpty());
}

TEST_F(Chat, TheClanTabWithoutAClanTellsSoAndRefusesToSendOrSwitch) {
  open({.channel = CLAN_CHAT});
  EXPECT_TRUE(shows(text("noClanIdNoClanChat")));
  type("anyone?");
  chat().send();
  EXPECT_THAT(tips.shown, ElementsAre(text("noClanIdNoClanChat_tips")));
  EXPECT_THAT(takeSent<ChatRequest>(), IsEmpty());

  // The switch is greyed and leads nowhere from here.
  tap("home_icon_2/switch_icon.png");
  frames(2);
  EXPECT_THAT(tips.shown, ElementsAre(text("noClanIdNoClanChat_tips")));
  EXPECT_TRUE(ui_chat_t::instance);
}

// A preset goes as it stands; the first keystroke over it empties the box and leaves nothing to send.
TEST_F(Chat, APresetIsSentUntouchedOrTheFirstEditClearsIt) {
  open({.presetText = "Ready for a raid?"});
  chat().send();
  EXPECT_THAT(takeSent<ChatRequest>(), ElementsAre(Field(&ChatRequest::content, "Ready for a raid?")));

  chat().close();
  frames(2);
  open({.presetText = "Ready for a raid?"});
  EditBox& box = chat().editBox();
  box.beginEditing();
  engine().input().type("!");
  EXPECT_EQ(box.text(), "");
  EXPECT_EQ(chat().chatContent(), "");
  engine().input().type("Hi");
  box.endEditing();
  chat().send();
  EXPECT_THAT(takeSent<ChatRequest>(), ElementsAre(Field(&ChatRequest::content, "Hi")));
}

// A text past the limit is not sent, but the box keeps what was typed, for the player to shorten.
TEST_F(Chat, AnEditPastTheLimitKeepsTheLastAcceptedTextToSend) {
  open();
  EditBox& box = chat().editBox();
  box.beginEditing();
  engine().input().type(std::string(100, 'a'));
  EXPECT_EQ(chat().chatContent(), std::string(100, 'a'));
  engine().input().type("b");
  box.endEditing();
  frames(2);
  EXPECT_TRUE(shows(text("chatMsgTooLong", 100)));
  EXPECT_EQ(chat().chatContent(), std::string(100, 'a'));
  EXPECT_EQ(box.text(), std::string(100, 'a') + "b");
}

// A line that the server would pass on to nobody, one that turns the text around it, is not sent: the player is told,
// and keeps it to mend.
TEST_F(Chat, ALineThatHidesOrTurnsItsTextIsNotSent) {
  open();
  EditBox& box = chat().editBox();
  box.beginEditing();
  engine().input().type("gg\u202E");
  box.endEditing();
  chat().send();
  frames(2);
  EXPECT_THAT(takeSent<ChatRequest>(), IsEmpty());
  EXPECT_TRUE(shows(text("chatMsgUnclean")));
  EXPECT_EQ(chat().chatContent(), "gg\u202E");

  // An emoji that a phone sends with its selector and joiner is sent as typed, and so are words that their scripts
  // write with a non-joiner or a joiner: Persian between two letters, Hindi after a virama.
  for (const std::string typed :
       {"gg \u2764\uFE0F \U0001F469\u200D\U0001F692",
        "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645 \u0915\u094D\u200D\u0937\u092E\u093E"}) {
    chat().setChatContent("");
    box.beginEditing();
    engine().input().type(typed);
    box.endEditing();
    chat().send();
    EXPECT_THAT(takeSent<ChatRequest>(), ElementsAre(Field(&ChatRequest::content, typed)));
  }
}

TEST_F(Chat, MessagesOfOneSenderAndSecondEachGetTheirOwnHeight) {
  open();
  store().recvChatMsg(fromBob("short"));
  store().recvChatMsg(fromBob(std::string(300, 'w') + " long enough to wrap over several lines of the bubble"));
  frames(4);
  TableView& table = *chat().table();
  ASSERT_EQ(table.count(), 2);
  EXPECT_LT(table.cellRect(0).height, table.cellRect(1).height);
}

TEST_F(Chat, AnOldMessageTellsItsAgeAndOneWithoutATimeTellsNone) {
  open();
  constexpr int kDay = 24 * 3600;
  receive(fromBob("long ago", static_cast<int>(gameClock().now()) - (400 * kDay + 3 * 3600)));
  EXPECT_TRUE(shows("400d3h ago"));
  receive(fromBob("no time", 0));
  ASSERT_TRUE(shows("no time"));
  EXPECT_FALSE(shows(tools::getTimeAgo(0, 2)));
}

TEST_F(Chat, FiftyArrivalsAtOnceReloadTheTableOnceAndItEndsOnTheNewest) {
  open();
  for (int i = 0; i < 50; ++i) store().recvChatMsg(fromBob(std::to_string(i), 100 + i));
  EXPECT_EQ(chat().table()->count(), 0);
  frames(4);
  EXPECT_EQ(chat().table()->count(), 50);
  EXPECT_TRUE(shows("49"));
}

// The table shows the store's own list: what arrives is in it at once, and the reload waits for the next detect.
// A message that pushes the oldest out lets its cell go before the record leaves, and every cell after it then
// measures as the record it shows.
TEST_F(Chat, TheTableShowsTheStoresOwnListAndADroppedRowLeavesNoHeightBehind) {
  open();
  const std::string tall = std::string(300, 'w') + " long enough to wrap over several lines of the bubble";
  store().recvChatMsg(fromBob(tall, 100));
  for (int i = 1; i < ChatStore::maxMsgCount; ++i) store().recvChatMsg(fromBob("short " + std::to_string(i), 100 + i));
  frames(4);
  TableView& table = *chat().table();
  ASSERT_EQ(table.count(), ChatStore::maxMsgCount);
  const double tallHeight = table.cellRect(0).height;
  const double shortHeight = table.cellRect(1).height;
  ASSERT_GT(tallHeight, shortHeight);

  store().recvChatMsg(fromBob("newest", 200));
  EXPECT_EQ(&chat().shownRows(), &store().list(GLOBAL_CHAT));
  EXPECT_EQ(chat().shownRows().back()->content, "newest") << "before the table reloads";
  EXPECT_EQ(table.count(), ChatStore::maxMsgCount - 1);
  for (int index = 0; index < table.count(); ++index) EXPECT_EQ(table.cellRect(index).height, shortHeight) << index;
  frames(4);
  EXPECT_EQ(table.count(), ChatStore::maxMsgCount);
  EXPECT_TRUE(shows("newest"));
}

TEST_F(Chat, ASendersPopUpHoldsTheTableStillAndLeadsToThatSendersClan) {
  open();
  for (int i = 0; i < 20; ++i) store().recvChatMsg(fromBob(std::to_string(i), 100 + i));
  chatData fromAClan = fromBob("from the Oaks", 130);
  fromAClan.clanId = 77;
  receive(fromAClan);
  TableView& table = *chat().table();
  tap("chat/tips_icon.png");
  ASSERT_TRUE(shows(text("ui_battleLogLayer_ccLabelVisitClan")));
  table.scrollToStart();
  receive(fromBob("while the pop-up is open", 140));
  EXPECT_EQ(table.count(), 22);
  EXPECT_EQ(table.page(), 0);

  tap(text("ui_battleLogLayer_ccLabelVisitClan"));
  frames(2);
  EXPECT_THAT(takeSent<ViewClanRequest>(), ElementsAre(Field(&ViewClanRequest::clanId, 77)));
}

// The button that opens the chat hides the building's action bar, and the chat's going brings it back, also when
// another screen takes its place: the friend screen from the private tab, or the clan of a sender.
TEST_F(Chat, TheActionBarComesBackWhenAnotherScreenTakesTheChatsPlace) {
  struct Bar : Listening<HomeHud> {
    void setObjAttrBtnHide(bool hide) override { hidden = hide; }
    bool hidden = false;
  } bar;
  open({.partner = to::Chat::Partner{kBob, "Bob"}});
  bar.hidden = true;
  tap("home_icon_2/switch_icon.png");
  frames(2);
  EXPECT_FALSE(ui_chat_t::instance);
  EXPECT_FALSE(bar.hidden) << "under the friend screen";

  open({.channel = GLOBAL_CHAT});
  chatData fromAClan = fromBob("from the Oaks", 130);
  fromAClan.clanId = 77;
  receive(fromAClan);
  bar.hidden = true;
  tap("chat/tips_icon.png");
  tap(text("ui_battleLogLayer_ccLabelVisitClan"));
  frames(2);
  EXPECT_FALSE(ui_chat_t::instance);
  EXPECT_FALSE(bar.hidden) << "under the sender's clan";
}

// An achievement reached while the chat is open shows its stars once the chat closes, and not when a screen above it
// closes first.
TEST_F(Chat, AnAchievementsStarsWaitForTheChatToClose) {
  struct Notices : Listening<AchievementNoticeListener> {
    void showHeldNotice(int id) override { shown.push_back(id); }
    std::vector<int> shown;
  } notices;
  open();
  EXPECT_TRUE(global::cache_achieve);
  global::g_mainPlayer.tNewAchieveNoticeCache_ = 12;

  auto& above = show<ui_layer_base_t>();
  above.setHoldsNotices(true);
  above.close();
  frames(1);
  EXPECT_THAT(notices.shown, IsEmpty());

  chat().close();
  frames(2);
  EXPECT_FALSE(global::cache_achieve);
  EXPECT_THAT(notices.shown, ElementsAre(12));
}

// Handing over to the friend screen or the clan window is a removal like any other: the notices are no longer held,
// and the one that waited shows.
TEST_F(Chat, AnAchievementsStarsShowWhenTheChatHandsOverToAnotherScreen) {
  struct Notices : Listening<AchievementNoticeListener> {
    void showHeldNotice(int id) override { shown.push_back(id); }
    std::vector<int> shown;
  } notices;
  open({.partner = to::Chat::Partner{kBob, "Bob"}});
  global::g_mainPlayer.tNewAchieveNoticeCache_ = 12;
  tap("home_icon_2/switch_icon.png");
  frames(2);
  EXPECT_FALSE(ui_chat_t::instance);
  EXPECT_FALSE(global::cache_achieve);
  EXPECT_THAT(notices.shown, ElementsAre(12));
}

// The counts of requests and returns of each sheet, under the edition's root.
std::vector<std::pair<int, int>> sheetCounts(const std::vector<std::string_view>& sheets) {
  std::vector<std::pair<int, int>> counts;
  for (const std::string_view sheet : sheets) {
    const std::string path = g_res_prefix + std::string(sheet);
    counts.emplace_back(resmng::plistCount(path), resmng::plistReturns(path));
  }
  return counts;
}

TEST_F(Chat, TheChatAndItsPickerAskForTheirSheetsAsTheyOpenAndGiveThemBackAsTheyGo) {
  const std::vector<std::string_view> chatSheets{"ui/chat/new_chat.plist", "ui/chat/new_chat_2.plist",
                                                 "ui/chat/chat.plist", "ui/kit/kit.plist"};
  const std::vector<std::string_view> popupSheet{"ui/homeLayer/popup_menu.plist"};
  resmng::resetPlistCounts();
  open();
  EXPECT_THAT(sheetCounts(chatSheets), Each(Pair(1, 0)));
  tap("chat/express.png");
  ASSERT_TRUE(ui_expression_t::g_layer);
  EXPECT_THAT(sheetCounts(popupSheet), ElementsAre(Pair(1, 0)));
  tap("chat/express.png");
  frames(1);
  EXPECT_THAT(sheetCounts(popupSheet), ElementsAre(Pair(1, 1)));
  chat().close();
  frames(4);
  EXPECT_THAT(sheetCounts(chatSheets), Each(Pair(1, 1)));
}

class Donations : public Chat {
 protected:
  Donations() {
    player.clanId_ = 5;
    camp_ = &put(ARMYCAMP_TYPE, 1, {10, 10});
    camp_->extra_unit = {{ARMY_BARBARIAN, 6}, {ARMY_GIANT, 1}};
    camp_->space_used = 6 + 5;
    showHome();
    store().cleanAllChatData();
    store().initChatData();
  }

  void callForTroops(int asked, int present = 0) {
    receive({.channel = CLAN_CHAT,
             .msgType = S2C_CLAN_REQUEST_SUPPORT,
             .msgTime = 5,
             .playerId = kCyd,
             .playerName = "Cyd",
             .requestId = 8,
             .presentAmount = present,
             .requestAmount = asked});
  }
  void donateOne(int type) {
    ui_donate_layer_t::g_layer->onCallDonate(type);
    frames(1);
  }

  objData* camp_;
};

// What the popup showed came from the same camps, so only a fault can ask for more than they hold.
TEST_F(Donations, TakingMoreThanTheCampsHoldIsAFault) {
  EXPECT_THAT([] { useArmyAtCamps(ARMY_GIANT, 7, 5); },
              ThrowsMessage<ScriptError>(HasSubstr("useArmyAtCamps data miscalculation ！")));
}

TEST_F(Donations, EachPressTakesOneUnitAndTheFifthClosesThePopUp) {
  callForTroops(20);
  open({.channel = CLAN_CHAT});
  tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  EXPECT_TRUE(shows("0/5"));
  for (int i = 1; i <= 4; ++i) {
    donateOne(ARMY_BARBARIAN);
    EXPECT_EQ(camp_->extra_unit[0].unit_count, 6 - i);
  }
  EXPECT_TRUE(shows("4 / 5"));
  const chatData& call = *store().list(CLAN_CHAT)[0];
  EXPECT_EQ(call.presentAmount, 4);
  EXPECT_EQ(call.myDonateCount, 4);
  donateOne(ARMY_BARBARIAN);
  EXPECT_FALSE(ui_donate_layer_t::g_layer);
  EXPECT_THAT(tips.shown, Contains(text("help_succ")));
  EXPECT_THAT(takeSent<ClanDonateRequest>(), SizeIs(5));
}

TEST_F(Donations, ThePopUpAsksForItsThreeSheetsAndGivesThemBack) {
  const std::vector<std::string_view> sheets{"ui/homeLayer/popup_menu.plist", "ui/kit/kit.plist",
                                             "ui/army/soldier_ui.plist"};
  callForTroops(20);
  open({.channel = CLAN_CHAT});
  resmng::resetPlistCounts();
  tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  EXPECT_THAT(sheetCounts(sheets), Each(Pair(1, 0)));
  ui_donate_layer_t::g_layer->close();
  frames(1);
  EXPECT_THAT(sheetCounts(sheets), Each(Pair(1, 1)));
}

TEST_F(Donations, TheUnitThatFillsTheCallClosesThePopUpAndTheFullRowLeavesInThreeSeconds) {
  callForTroops(3);
  open({.channel = CLAN_CHAT});
  tap(text("chat_msg_node_t_donateButton"));
  ASSERT_TRUE(ui_donate_layer_t::g_layer);
  EXPECT_EQ(ui_donate_layer_t::g_layer->need(), 3);
  donateOne(ARMY_BARBARIAN);
  donateOne(ARMY_BARBARIAN);
  donateOne(ARMY_BARBARIAN);
  EXPECT_FALSE(ui_donate_layer_t::g_layer);
  frames(4);
  EXPECT_TRUE(shows(text("help_succ")));
  EXPECT_THAT(store().list(CLAN_CHAT), SizeIs(1));
  play(2);
  EXPECT_THAT(store().list(CLAN_CHAT), SizeIs(1));
  play(1.5);
  EXPECT_THAT(store().list(CLAN_CHAT), IsEmpty());
}

}  // namespace
}  // namespace stockade
