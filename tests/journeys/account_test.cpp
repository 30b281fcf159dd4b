// Looking after an own account: its details, a lost password and a new one.
#include <gmock/gmock.h>

#include "foundation/platform_facts.h"
#include "foundation/text/account_details.h"
#include "platform/storage/credentials.h"
#include "protocol/account/account_packets.h"
#include "tests/support/drive/journey.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

class Account : public testing::Test {
 protected:
  Account() {
    game.login();
    game.restartClient();
    game.tap(text("ui_firstlogin_ccLabelAccountStr"));
  }

  void follow(std::string_view link) { game.tap(text(link) + ">>"); }

  void confirm(std::string_view answer) {
    game.tap(text("ui_network_ccLabelConfirmStr"));
    game.waitFor(text(answer));
  }

  Journey game;
};

TEST_F(Account, ALostPasswordIsResetByTheQuestionAndThenChanged) {
  follow("ui_userlogin_ccLabelAccInfoStr");
  game.waitFor(text("ui_userlogin_ccLabelAccountTipStr"));
  game.tap(text("ui_network_ccLabelConfirmStr"));
  game.fill(3, "pet");
  game.fill(4, "rex");
  confirm("ui_accinfo_ccLabelPrompt_Success");

  follow("ui_userlogin_ccLabelAccInfoStr");
  game.waitFor("pet");
  game.fill(3, "tom");
  game.tap(text("ui_userlogin_ccLabelLostpwdEnterStr"));
  game.waitFor(text("ui_userlogin_ccLabel_askOranswerError"));
  EXPECT_EQ(game.server().takeRefusals().size(), 1);
  game.fill(3, "rex");
  game.tap(text("ui_userlogin_ccLabelLostpwdEnterStr"));

  game.waitFor(text("ui_modifypwd_ccLabelOldPassword"));
  game.fill(3, "fresh123");
  game.fill(4, "fresh123");
  confirm("ui_modifypwd_ccLabelPrompt_modifySuccess");
  EXPECT_EQ(credentials().password(), "fresh123");
  game.comeBack();
}

TEST_F(Account, ANewPasswordMustBeOneThatCanLogInAndTheOldOneIsCheckedByItself) {
  follow("ui_userlogin_ccLabelModifyPasswordStr");
  game.fill(3, "abc_123");
  EXPECT_FALSE(game.shows(text("ui_modifypwd_ccLabelPrompt_pwdError")));
  game.fill(4, "abc_123");
  confirm("pwd_only_contain_letters_numbers");

  // An old password too short to pass is not made good by a valid new pair after it: the remembered one that the box
  // showed before is not sent in its place.
  game.fill(2, "abc");
  game.fill(3, "fresh123");
  EXPECT_TRUE(game.shows(text("ui_modifypwd_ccLabelPrompt_pwdError")));
  game.fill(4, "fresh123");
  confirm("ui_modifypwd_ccLabelPrompt_modifyInfoIncomplete");
  EXPECT_THAT(game.server().takeRequests(), testing::Not(testing::Contains(C2S_MODIFY_PWD)));

  game.fill(2, "mistaken");
  confirm("ui_modifypwd_ccLabelPrompt_modifyFail");
  EXPECT_EQ(game.server().takeRefusals().size(), 1);
  EXPECT_EQ(credentials().password(), Journey::kPassword);

  // Going back gives the screen's sheets back.
  const auto returns = [] {
    std::vector<int> counts;
    for (const char* sheet : {"ui/login/account_manager.plist", "ui/loading/loading.plist"})
      counts.push_back(resmng::plistReturns(g_res_prefix + sheet));
    return counts;
  };
  std::vector<int> expected = returns();
  for (int& count : expected) ++count;
  game.tap(text("ui_userlogin_ccLabelLostpwdBackStr"));
  game.waitFor(text("ui_userlogin_ccLabelEnterStr"));
  EXPECT_EQ(returns(), expected);
}

TEST_F(Account, TheOptionalRowsAreMarkedAsTheyAreTyped) {
  follow("ui_accinfo_ccLabelTitleStr");
  // The e-mail box has no length of its own, but no address is longer than mail can carry.
  const std::string longest = std::string(kLongestEmail - 12, 'a') + "@example.org";
  const struct {
    int row;
    std::string typed;
    bool valid;
  } cases[]{{5, "ann.example.org", false}, {5, "a" + longest, false}, {5, longest, true},
            {5, "ann@example.org", true},  {6, "0123456789", false},  {6, "01234567890", true},
            {6, "01234-67890", false},     {6, "+1234567e10", true},  {6, "0x12345678F", true}};
  for (const auto& [row, typed, valid] : cases) {
    game.fill(row, typed);
    EXPECT_EQ(game.shows("account_manager/invalid.png"), !valid) << typed;
  }
}

// The remembered name fills its box, which then names itself no more, while the remembered password's box still says
// what it wants once it is emptied.
TEST_F(Account, ARememberedAccountFillsTheDetailsWithoutTheirHints) {
  follow("ui_accinfo_ccLabelTitleStr");
  EXPECT_TRUE(game.shows("tester"));
  game.fill(1, "");
  EXPECT_FALSE(game.shows(text("ui_userlogin_editPlaceHolderStr")));
  game.fill(2, "");
  EXPECT_TRUE(game.shows(text("ui_userreg_ccEditPlaceHolderPassword")));
}

// The server may turn the details down for a question already set or for any other reason; the screen stays as typed.
TEST_F(Account, RefusedDetailsStayForAnotherTry) {
  follow("ui_accinfo_ccLabelTitleStr");
  game.fill(3, "pet");
  game.fill(4, "rex");
  game.server().refuse(C2S_SET_ACCINFO);
  confirm("ui_accinfo_ccLabelPrompt_Fail");
  EXPECT_EQ(game.server().takeRefusals().size(), 1);
  for (const auto& [result, tip] :
       {std::pair{2, "ui_accinfo_ccLabelPrompt_Exist"}, {3, "ui_accinfo_ccLabelPrompt_Fail"}}) {
    game.play(4);  // Until the last tip has floated away.
    ASSERT_FALSE(game.shows(text(tip)));
    game.server().push(SetAccInfoReply{result});
    game.waitFor(text(tip));
    EXPECT_TRUE(game.shows(text("ui_accinfo_ccLabelTitleStr"))) << result;
    EXPECT_TRUE(game.shows("pet")) << result;
  }
}

}  // namespace
}  // namespace stockade
