// The screens of the player's own: settings, customer service, profile and naming.
#include <gmock/gmock.h>

#include "engine/graphics/image.h"
#include "foundation/platform_facts.h"
#include "platform/device/bridge.h"
#include "platform/device/message_push.h"
#include "platform/device/window_services.h"
#include "session/account/photo_store.h"
#include "session/account/profile.h"
#include "session/battle/battle_logs.h"
#include "session/player/player.h"
#include "tests/support/drive/journey.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

using namespace std::string_literals;
using testing::HasSubstr;

constexpr const char* kClose = "home_icon_2/close.png";
constexpr const char* kSettings = "home_icon_2/settings.png";
constexpr const char* kAvatar = "home_icon_2/player_border.png";

// The upload button is tapped before the drop is announced, so that the profile screen is already
// waiting for a picture when the listeners hear of the file.
void dropPhoto(Journey& game) {
  const std::filesystem::path file = game.home() / "me.png";
  ASSERT_TRUE(writeImageFile(Image(120, 90, COLOR_BLUE), file));
  game.tap(text("ui_photo_upload"));
  Listeners<FileDropListener>::notify(&FileDropListener::onFileDropped, file.string());
}

// How often each sheet, under the edition's root, has been asked for and given back.
std::vector<std::pair<int, int>> sheetCounts(std::initializer_list<const char*> sheets) {
  std::vector<std::pair<int, int>> counts;
  for (const char* sheet : sheets)
    counts.emplace_back(resmng::plistCount(g_res_prefix + sheet), resmng::plistReturns(g_res_prefix + sheet));
  return counts;
}

// Works on its own copy, so the reading taken before stays as it was: {3, 2} gives {4, 3}. A
// screen that asked for its sheet twice, or kept it, would not match.
std::vector<std::pair<int, int>> eachOnceMore(std::vector<std::pair<int, int>> counts) {
  for (auto& [asked, returned] : counts) ++asked, ++returned;
  return counts;
}

// GoogleTest builds a new fixture for each test, so no test sees the village of another. The game
// is declared last, but as a member it is built before the constructor's body logs in.
class Own : public testing::Test {
 protected:
  Own() { game.login(); }

  void dropPhoto() { stockade::dropPhoto(game); }

  Journey game{{.preset = Preset::kLate}};
};

TEST_F(Own, TheSoundSwitchesAreKeptForEachPlayer) {
  game.tap(kSettings);
  game.tap("settings/on_music.png");
  game.tap("settings/on_sound_effect.png");
  game.comeBack("another");
  EXPECT_TRUE(audio::SwitchBackGround && audio::SwitchEffect);

  game.comeBack();
  // The first player's choice is checked on the audio engine itself, not on the flags, as a
  // restored flag alone would silence nothing.
  EXPECT_FALSE(engine().audio().musicPlaying());
  EXPECT_EQ(engine().audio().effectsVolume(), 0);
  game.tap(kSettings);
  game.tap("settings/on_music.png");
  game.tap("settings/on_sound_effect.png");
  EXPECT_TRUE(engine().audio().musicPlaying());
  EXPECT_EQ(engine().audio().effectsVolume(), 0.6);
}

TEST_F(Own, TheLanguageSwitchFlipsItsFlagAndNothingElse) {
  game.tap(kSettings);
  const bool before = audio::SwitchLanguage;
  // Both values are fixed before the first tap, so the second tap has to bring back the start: a
  // flag that was true goes to false, then to true.
  for (const bool expected : {!before, before}) {
    game.tap("settings/national_flag.png");
    EXPECT_EQ(audio::SwitchLanguage, expected);
    EXPECT_FALSE(ui_sureLayer_t::g_layer);
    EXPECT_TRUE(game.shows(text("soundSwitch")));
  }
}

TEST_F(Own, AFailedSwitchOfAccountsGoesBackAsTheRememberedOne) {
  const int playerId = global::g_mainPlayer.playerId_;
  MessagePush::getMessagePushInstance().push_message("Done", 999, fmt::format("{}_troops", playerId));
  // The second key is that of a player whose number merely begins with the same digits: for player
  // 12 the keys are 12_troops and 121_troops. A match on the bare number would cancel both, and
  // the count below would be 0.
  MessagePush::getMessagePushInstance().push_message("Done", 999, fmt::format("{}1_troops", playerId));
  game.tap(kSettings);
  game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  EXPECT_EQ(MessagePush::getMessagePushInstance().pending().size(), 1);
  game.waitFor("Homestead");
  game.fill(1, "nobody");
  game.tap(text("ui_userlogin_ccLabelEnterStr"));
  game.waitFor(text("ui_userlogin_ccLabelPrompt_userPwdError"));
  EXPECT_EQ(game.server().takeRefusals().size(), 1);
  game.tap(kClose);
  game.waitForVillage();
  EXPECT_EQ(global::g_mainPlayer.playerId_, playerId);
}

// The reminders that go are those of the buildings on the map, of the research under way, of the troops and of the
// shield; another research's, or that of a building elsewhere, stays.
TEST_F(Own, TheAccountButtonCancelsTheRemindersOfWhatIsOnTheMap) {
  game.selectBuilding(LABORATORY_TYPE);
  game.tap(text("ui_objAttrLayer_researchButton"));
  game.tap("unit_icon/troop_2.png");
  game.tap("home_icon_2/green_button.png");
  game.waitFor(text("ui_laboratory_upgrade"));
  game.tap(kClose);
  game.tap(kClose);
  game.tap("home_icon_2/cross_ground.png");  // The buttons have made way for the bar.
  const int laboratory = land_t::current()->objects().getBuildingsByType(LABORATORY_TYPE).front()->id();
  const auto key = [](std::string_view rest) { return fmt::format("{}{}", global::g_mainPlayer.playerId_, rest); };
  MessagePush& reminders = MessagePush::getMessagePushInstance();
  // Without this the test could pass on a research that never set its reminder, since its absence
  // is what the end expects.
  ASSERT_TRUE(reminders.pending().contains(key(fmt::format("_lab_{}", ARMY_ARCHER))));
  for (const std::string& rest : {fmt::format("_{}", laboratory), "_lab_1"s, "_99999"s, "_troops"s, "shieldtime"s}) {
    reminders.push_message("Done", 999, key(rest));
  }
  game.tap(kSettings);
  game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  std::vector<std::string> left;
  for (const auto& [pending, reminder] : reminders.pending()) left.push_back(pending);
  EXPECT_THAT(left, testing::ElementsAre(key("_99999"), key("_lab_1")));
}

TEST_F(Own, AnotherAccountSeesNothingOfTheLast) {
  game.server().addAccount("second", "other123", Preset::kLate, "Second");
  // The portrait and the empty log entry are left behind by the first player; the checks after the
  // second sign-in fail if either outlives the switch.
  choosePortrait(1);
  global::battlelog.emplace_back();
  game.tap(kSettings);
  game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  game.fill(1, "second");
  game.fill(2, "other123");
  game.press(Key::Enter);
  game.waitForVillage();
  EXPECT_EQ(global::g_mainPlayer.playerName_, "Second");
  EXPECT_FALSE(global::nowPhotoTag);
  EXPECT_THAT(global::battlelog, testing::IsEmpty());
  game.comeBack("second");
}

TEST_F(Own, TheAccountButtonFollowsTheChannel) {
  const std::pair<int, Bridge::Call> cases[]{
      {7, {"open_user_center"}},   {4, {"open_login"}},
      {15, {"open_login", {"1"}}}, {13, {"open_login"}},
      {20, {"wanReLogin"}},        {23, {"doThirdPlatformOperate", {"1", "1__SEPARATOR__Homestead"}}}};
  bridge().script = nullptr;
  global::infoCache.clear();  // A prompt that waits would open as the screen closes.
  game.tap(kSettings);
  game.waitFor(text("musicSwitch"));
  // Measured while the account button shows. On channel 18, at the end, that button is missing,
  // and this one must not have moved.
  const auto helpArea = lookFor(text("customer_service"))->area;
  game.tap(kClose);
  for (const auto& [channel, call] : cases) {
    // The facts are set before the settings open and undone as the pass ends, so no channel leaks
    // into the next.
    const ScopedPlatformFacts facts({.channel = channel});
    game.tap(kSettings);
    game.tap(text("ui_firstlogin_ccLabelAccountStr"));
    game.play(0.6);
    // Compares the name and the arguments of the latest call: channels 4 and 15 both open the
    // login, but 15 also passes "1".
    EXPECT_EQ(bridge().calls().back(), call) << channel;
    // The channel's sign-in form, which stands over the rest.
    if (call.name == "open_login" || call.name == "open_user_center") game.tap(kClose);
    // Channel 13 gets a single close tap, for its form; the settings must be gone with it, as the
    // next pass taps their button in the village. Channels 4, 7 and 15 need two taps, 20 and 23
    // just this one.
    if (channel != 13) game.tap(kClose);
  }
  const ScopedPlatformFacts facts({.channel = 18});
  game.tap(kSettings);
  game.waitFor(text("musicSwitch"));
  EXPECT_FALSE(game.shows(text("ui_firstlogin_ccLabelAccountStr")));
  EXPECT_EQ(lookFor(text("customer_service"))->area, helpArea);
}

// The row of a channel that keeps it out of sight still takes its room; one that does without it raises the buttons.
TEST_F(Own, TheShakeRowIsLeftOutOrHiddenByChannel) {
  const auto sheets = {"ui/settings/settings.plist"};
  const auto before = sheetCounts(sheets);
  const auto look = [&](int channel) {
    const ScopedPlatformFacts facts({.channel = channel});
    game.tap(kSettings);
    game.waitFor(text("musicSwitch"));
    const std::pair seen{game.shows(text("shakeShot")), lookFor(text("customer_service"))->area.y};
    game.tap(kClose);
    return seen;
  };
  const auto [shown, buttonsY] = look(1);
  EXPECT_TRUE(shown);
  // Compared before the next look, as each further opening would add one more to both counts.
  EXPECT_EQ(sheetCounts(sheets), eachOnceMore(before));
  EXPECT_EQ(look(15), std::pair(false, buttonsY));
  const auto [left, raisedY] = look(3);
  EXPECT_FALSE(left);
  // Heights grow upwards, so raised means more: buttons at 200 would stand at 230.
  EXPECT_EQ(raisedY, buttonsY + 30);
}

TEST_F(Own, AReportIsCheckedAndReachesTheService) {
  game.tap(kSettings);
  const auto sheets = {"ui/custom_service/custom_service.plist"};
  const auto before = sheetCounts(sheets);
  game.tap(text("customer_service"));
  // The hint of the contact goes with the first change, and does not come back.
  EXPECT_TRUE(game.shows(text("customer_service_player_qq_normal")));
  game.fill(2, "1");
  game.fill(2, "");
  EXPECT_FALSE(game.shows(text("customer_service_player_qq_normal")));
  // A character outside ASCII, quotes and a backslash, to try the escaping in the JSON. Its 12
  // characters also lie between the lengths refused below, 7 and 101.
  const std::string report = "木 said \"hi\\\"";
  // The rows fail on one check after another: too short, too long, a contact that is not a number;
  // the last is accepted. They share one open screen, so a refused report must leave it open for
  // the next.
  for (const auto& [typed, contact, tip] :
       {std::tuple<std::string, const char*, const char*>{"1234567", "", "customer_service_num_small"},
        {std::string(101, 'a'), "", "customer_service_num_big"},
        {report, "12a", "customer_service_qq_warmming"},
        {report, "123", "customer_service_end"}}) {
    game.fill(1, typed);
    game.fill(2, contact);
    game.tap(text("customer_service_commit"));
    game.waitFor(text(tip));
  }
  EXPECT_FALSE(game.shows(text("customer_service_commit")));
  EXPECT_EQ(sheetCounts(sheets), eachOnceMore(before));
  // Each quote comes out with a backslash before it, and the backslash itself doubled. The tile is
  // sent even when it is empty.
  EXPECT_THAT(game.log.text(), HasSubstr(R"("login":"tester","role_name":"tester","phone_number":"123","tile":"",)"
                                         R"("question":"木 said \"hi\\\""})"));
}

TEST_F(Own, TheProfileKeepsItsPortraitAndCutsItsTexts) {
  const auto sheets = {"ui/photo/photo.plist", "ui/chat/new_chat_2.plist"};
  const auto before = sheetCounts(sheets);
  game.tap(kAvatar);
  game.tap("river_horse.png");
  game.fill(1, "you idiot");
  // The close button is what hands in the texts: the banned word keeps the screen open with a tip,
  // so the same fields can be filled again.
  game.tap(kClose);
  game.waitFor(text("chat_msg_filte"));
  // Eleven characters, cut to the first ten. Characters are counted, not bytes: these take three
  // bytes each in UTF-8, and a cut at ten bytes would leave three of them and a broken fourth.
  game.fill(1, "一二三四五六七八九十百");
  game.fill(2, std::string(30, 'a'));
  game.tap(kClose);
  EXPECT_FALSE(game.shows(text("ui_photo_title")));
  EXPECT_EQ(sheetCounts(sheets), eachOnceMore(before));
  game.comeBack();
  EXPECT_EQ(global::nowPhotoTag, 4);
  EXPECT_EQ(game.serverPlayer().profile.photoName, "river_horse.png");
  EXPECT_EQ(global::playerZone, "一二三四五六七八九十");
  EXPECT_EQ(global::signature, std::string(30, 'a'));
}

TEST_F(Own, AnUploadedPhotoIsFetchedAgainOnAFreshDevice) {
  game.tap(kAvatar);
  dropPhoto();
  EXPECT_TRUE(game.shows(text("ui_photo_pick_hint")));
  EXPECT_FALSE(engine().input().enabled());
  game.waitFor(text("uploadFileSuccTips"));
  EXPECT_TRUE(engine().input().enabled());
  EXPECT_EQ(game.serverPlayer().profile.photoName, initPhotoName().small);
  EXPECT_THAT(global::g_mainPlayer.tMyPhotoInfo_.filePath, testing::EndsWith("_small.png"));

  // Removes the pictures kept on disk, as on a new device; with them still there the photo could
  // be shown without a fetch.
  std::filesystem::remove_all(game.home() / "client/headImage");
  game.comeBack();
  game.tap(kAvatar);
  game.waitFor(text("ui_photo_title"));
  EXPECT_FALSE(game.shows(text("ui_photo_create")));
}

TEST_F(Own, AFailedUploadFallsBackToABuiltInPortrait) {
  const std::string before = game.serverPlayer().profile.photoName;
  game.server().answerHttp("/1/photo/upload", 500);
  game.tap(kAvatar);
  dropPhoto();
  game.waitFor(text("ui_photo_upload_failed"));
  EXPECT_EQ(global::nowPhotoTag, 3);
  EXPECT_TRUE(game.shows(text("ui_photo_create")));
  game.tap(kClose);
  // Closing after the failure must not store the fallback: the server keeps the name that was
  // copied at the start.
  EXPECT_EQ(game.serverPlayer().profile.photoName, before);
}

// The other phone's own cropper picks and crops: the hint, which is for a picture dropped on the desktop's window, is
// not floated there.
TEST(OwnOnTheOtherPhone, AnUploadGoesStraightToTheCropper) {
  Journey game({.preset = Preset::kLate, .settings = {"android=true"}});
  game.login();
  game.tap(kAvatar);
  dropPhoto(game);
  EXPECT_FALSE(game.shows(text("ui_photo_pick_hint")));
  game.waitFor(text("uploadFileSuccTips"));
  EXPECT_THAT(global::g_mainPlayer.tMyPhotoInfo_.filePath, testing::EndsWith("_small.jpg"));
}

TEST(Naming, ANameIsCheckedHereAndByTheServerAndEndsTheScreen) {
  Journey game({.settings = {"g_isCloseGuide=true"}});
  game.server().addAccount("second", "other123", Preset::kLate, "Taken");
  game.login();
  const auto sheets = {"ui/login/account_manager.plist", "ui/give_name/give_name.plist"};
  // Counted while the naming screen already stands open after the login, so that its closing
  // should add returns and nothing else.
  const auto open = sheetCounts(sheets);
  game.tap(text("ui_givename_woman"));
  // One reason per row: a single letter once the blanks are trimmed, four zero-width spaces, a
  // banned word, a mark that reverses the reading direction, a full-width letter, and a name in
  // use, which depends on what the server holds.
  for (const auto& [name, tip] : {std::pair{" a ", "ui_givename_editPlaceHolderStr"},
                                  {"\u200B\u200B\u200B\u200B", "ui_givename_editInvalidName"},
                                  {"idiot😀", "ui_givename_editFilteName"},
                                  {"\u202EnnA", "ui_givename_editInvalidName"},
                                  {"Ａnn", "ui_givename_specil_char"},
                                  {"Taken", "ui_givename_editExistName"}}) {
    game.fill(1, name);
    game.tap(text("ui_network_ccLabelConfirmStr"));
    game.waitFor(text(tip));
  }
  game.server().takeRefusals();
  // A letter past the most that a name holds is not taken, and says so at once.
  game.frames(90);
  // The tip for the short name is the same as the one awaited next. If it were still floating,
  // that wait would end on the old one.
  ASSERT_FALSE(game.shows(text("ui_givename_editPlaceHolderStr")));
  game.fill(1, "Alexandrina");
  game.waitFor(text("ui_givename_editPlaceHolderStr"));

  // Blanks are dropped inside the name too, so this becomes Anna.
  game.fill(1, " An na");
  // The answer is held back so that the random button is tapped while the name is on its way; the
  // name that was sent must win. One frame after the server resumes has to be enough to close the
  // screen.
  game.server().stall();
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.tap("give_name/random.png");
  game.server().resume();
  game.frames(1);
  EXPECT_FALSE(game.shows(text("ui_givename_woman")));
  EXPECT_TRUE(game.shows("Anna"));
  EXPECT_EQ(game.serverPlayer().profile.name, "Anna");
  EXPECT_EQ(global::nowPhotoTag, 2);
  // Given back as the screen closed, and asked for by nothing since.
  auto closed = open;
  // Just the second number goes up: {5, 4} becomes {5, 5}.
  for (auto& [asked, returned] : closed) ++returned;
  EXPECT_EQ(sheetCounts(sheets), closed);
}

}  // namespace
}  // namespace stockade
