// Gives an account its security question, and optionally an e-mail address and a mobile number.
#include "foundation/text/account_details.h"
#include "screens/account/account_form.h"
#include "session/net/resmng.h"
#include "session/player/player.h"

namespace stockade {
namespace {

// The one failure code with a tip of its own; other nonzero results share the general one.
constexpr int kAlreadySet = 2;

// Sends all six fields in one message and stays up until setAccInfoResult reports success. With
// its fixed height of 570 the rows stand at 441, 383, 325, 267, 209 and 151, above the buttons at
// 72.
class ui_user_accinfo_t final : public AccountForm {
 public:
  explicit ui_user_accinfo_t(BackType back)
      : AccountForm(back, {.title = "ui_accinfo_ccLabelTitleStr",
                           .submit = "ui_network_ccLabelConfirmStr",
                           .back = "ui_accinfo_ccLabelBackStr",
                           .rows = 6,
                           .board = Size{590, 570}}),
        name_(addRow("ui_userlogin_ccLabelUserNameStr",
                     credentialRule("ui_userlogin_editPlaceHolderStr", kNameCharactersTip, false))),
        password_(addRow("ui_userlogin_ccLabelPasswordStr",
                         credentialRule("ui_userlogin_editPlaceHolderStr", kPasswordCharactersTip, true))),
        question_(addRow("ui_accinfo_ccLabelAsk", questionRule(kLongestSecurityText, false))),
        answer_(addRow("ui_accinfo_ccLabelAnswer", questionRule(kLongestSecurityText, true))),
        email_(addRow("ui_userreg_ccLabelUserEmailStr",
                      {.placeholder = "ui_userreg_ccEditEmailPlaceHoldStr", .maxLength = 0, .accepts = isEmailField})),
        mobile_(
            addRow("ui_accinfo_ccLabelMobile",
                   {.placeholder = "ui_accinfo_ccLabelMobilePlaceHoldStr", .maxLength = 0, .accepts = isMobileField})) {
    name_.prefill(global::g_mainPlayer.userName_);
    password_.prefill(global::g_mainPlayer.userPwd_);
    // Read after the prefill, because the placeholder depends on whether the remembered text left
    // the field valid.
    if (name_.valid()) name_.box().setPlaceholder("");
    if (password_.valid()) password_.box().setPlaceholder(text("ui_userreg_ccEditPlaceHolderPassword"));
    // The e-mail address and the mobile number get no star, as they are optional.
    for (FormField* required : {&name_, &password_, &question_, &answer_})
      required->add(sprite("account_manager/red_star.png"), required->size().at(1, 0.5) + Point{13, 0});
  }

 private:
  void submit() override {
    if (!readyToSubmit({&name_, &password_, &question_, &answer_, &email_, &mobile_},
                       "ui_accinfo_ccLabelPrompt_InfoIncomplete")) {
      return;
    }
    // The message has an order of its own: e-mail and mobile go before question and answer, unlike
    // the rows.
    resmng::sendGsData(gamesvr::packSetAccInfo(
        {name_.value(), password_.value(), email_.value(), mobile_.value(), question_.value(), answer_.value()}));
  }

  void setAccInfoResult(int result) override {
    // A failure leaves the screen and its texts in place for another try.
    if (result != 0)
      return showColorTips(
          text(result == kAlreadySet ? "ui_accinfo_ccLabelPrompt_Exist" : "ui_accinfo_ccLabelPrompt_Fail"));
    onBack();
    showColorTips(text("ui_accinfo_ccLabelPrompt_Success"));
  }

  // These are initialised in the order of their declaration, and each initialiser adds a row.
  // Reordering them here therefore reorders the rows on the board.
  FormField& name_;
  FormField& password_;
  FormField& question_;
  FormField& answer_;
  FormField& email_;
  FormField& mobile_;
};

const Route<to::AccountDetails> kRoute([](const to::AccountDetails& to) { return make<ui_user_accinfo_t>(to.back); });

}  // namespace
}  // namespace stockade
