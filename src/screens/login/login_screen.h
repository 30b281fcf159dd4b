// Where a player types an account and its password, and the hub of the other account screens.
#pragma once

#include "screens/login/entry_form.h"

namespace stockade {

class ui_user_login_t final : public EntryForm {
 public:
  explicit ui_user_login_t(BackType back = BackType::FirstLogin);

 private:
  void submit() override;
  void askForLostPassword();
  void onSecurityQuestion() override;
  void onLostPassword();

  bool awaitsQuestion_ = false;
};

}  // namespace stockade
