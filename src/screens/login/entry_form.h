// The board that the login and the registration screen share: their two tabs, a name and a password, and the way from
// a login's replies into the loading scene.
#pragma once

#include "session/account/login.h"
#include "session/account/own_account.h"
#include "widgets/bases/title_scene.h"
#include "widgets/controls/form_field.h"
#include "widgets/navigation/to_login.h"

namespace stockade {

class EntryForm : public TitleScene, protected AccountScreenListener, private LoginListener {
 protected:
  enum class Tab { Login, Register };
  static constexpr Size kSize{714, 395};
  static constexpr double kLeftEdge = 56;
  static constexpr double kRightEdge = kSize.width - kLeftEdge;

  EntryForm(BackType back, Tab tab, FieldRule name, FieldRule password);

  // The large button.
  virtual void submit() = 0;

  Credentials typed() const { return {name_->value(), password_->value()}; }
  void addShowPasswordSwitch(Point left);
  // Told to wait in the server's queue, the form holds a login of the same details until our client asks again, as
  // the loading screen does, and shows the place once more: the server counts a sooner ask on one connection as a try.
  bool holdsInQueue(const Credentials& details);

  const BackType back_;
  Window* form_;
  FormField* name_;
  FormField* password_;
  // The close button has sent the remembered account's login, so a success remembers nothing.
  bool goback_ = false;

 private:
  void onCleanup() override;
  void onBack();
  void setGsLoginResult(int result, int queuePlace) override;
  void setGetRoleResult(const std::optional<GetRoleReply>& role) override;
  void setCreateRoleResult(int result, int playerId) override;
  void enterAs(int playerId, std::string name, int level, int sex);

  std::optional<Credentials> queued_;  // Until the next ask is due.
  int queuePlace_ = 0;
  Timer queueAskDue_;
};

}  // namespace stockade
