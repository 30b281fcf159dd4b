// Changes an account's password.
#pragma once

#include "screens/account/account_form.h"

namespace stockade {

class ui_modify_pwd_t final : public AccountForm {
 public:
  // It starts with the account whose password has just been `reset`, or else with the remembered one.
  explicit ui_modify_pwd_t(BackType back, const std::optional<Credentials>& reset = {});

 private:
  void promptOnFailure(FormField& field, std::string_view key);
  void checkPair(bool confirming);
  void submit() override;
  void setModifyPwdResult(int result) override;

  FormField& name_;
  FormField& old_;
  FormField& new_;
  FormField& confirmation_;
  Label& prompt_;
  std::optional<Credentials> sent_;
};

}  // namespace stockade
