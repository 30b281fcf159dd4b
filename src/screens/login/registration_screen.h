// Creates an own account, typed or made up by the server, and leads back to the login screen with it.
#pragma once

#include "screens/login/entry_form.h"

namespace stockade {

class ui_user_reg_t final : public EntryForm {
 public:
  explicit ui_user_reg_t(BackType back);

 private:
  void submit() override;
  void setRegResult(int result) override;
  void setAutoRegResult() override;
  // A made-up password is kept only by the desktop's keyring, never written to a file in the clear. Where no keyring
  // keeps it, nothing on this machine will remember it: the player sees it, and goes on only having said so.
  void showUnkeptPassword();
  void welcome();
};

}  // namespace stockade
