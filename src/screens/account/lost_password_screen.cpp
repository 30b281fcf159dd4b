// Resets a forgotten password for one who can answer the account's security question.
#include "foundation/text/account_details.h"
#include "platform/settings.h"
#include "screens/account/change_password_screen.h"
#include "session/account/account.h"
#include "session/net/resmng.h"

namespace stockade {
namespace {

class ui_reset_pwd_t final : public AccountForm {
 public:
  explicit ui_reset_pwd_t(BackType back)
      : AccountForm(back, {.title = "ui_userlogin_ccLabelLostPasswordTitle",
                           .submit = "ui_userlogin_ccLabelLostpwdEnterStr",
                           .back = "ui_userlogin_ccLabelLostpwdBackStr",
                           .rows = 3}),
        name_(addRow("ui_userlogin_ccLabelUserNameStr",
                     credentialRule("ui_userlogin_editPlaceHolderStr", kNameCharactersTip, false))),
        question_(addRow("ui_accinfo_ccLabelAsk", questionRule(kLongestAskedQuestion, false))),
        answer_(addRow("ui_accinfo_ccLabelAnswer", questionRule(kLongestSecurityText, true))) {
    name_.prefill(resmng::g_acc);
    question_.box().setText(resmng::g_ask);
    question_.setValid(!resmng::g_ask.empty());
  }

 private:
  void submit() override {
    if (!readyToSubmit({&name_, &question_, &answer_}, "ui_modifypwd_ccLabelPrompt_modifyInfoIncomplete")) return;
    sentName_ = name_.value();
    resmng::sendGsData(gamesvr::packGetPwd(name_.value(), question_.value(), answer_.value()));
  }

  void setGetPwdResult(int result) override {
    if (result != 0) return showColorTips(text("ui_userlogin_ccLabel_askOranswerError"));
    // A reply to what an earlier screen sent names no account that this one knows: the name in its box may be
    // another, which the reset did not touch.
    if (!sentName_) return;
    const Credentials reset{*sentName_, settings().RESET_PASSWORD};
    notePassword(reset);
    replaceScene(make<ui_modify_pwd_t>(back_, reset));
    showColorTips(text("ui_userlogin_ccLabel_GetPwdSucc"));
  }

  FormField& name_;
  FormField& question_;
  FormField& answer_;
  std::optional<std::string> sentName_;
};

const Route<to::LostPassword> kRoute([](const to::LostPassword& to) { return make<ui_reset_pwd_t>(to.back); });

}  // namespace
}  // namespace stockade
