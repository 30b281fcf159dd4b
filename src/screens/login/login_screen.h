// Where a player types an account and its password, and the hub of the other account screens.
#pragma once

#include "screens/login/entry_form.h"

namespace stockade {

class ui_user_login_t final : public EntryForm {
 public:
  explicit ui_user_login_t(BackType back = BackType::FirstLogin);

  // Says, beside the boxes that it filled, that the account just registered is ready for its first login: the tip
  // that says so floats away in a moment, and the form looks as it did before.
  void tellAccountReady();
  const Label* accountReadyNote() const { return accountReady_.get(); }

 private:
  void submit() override;
  void askForLostPassword();
  void onSecurityQuestion() override;
  void onLostPassword();

  bool awaitsQuestion_ = false;
  Weak<Label> accountReady_;
};

}  // namespace stockade
