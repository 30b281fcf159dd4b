// The board of the screens that look after an account: labelled rows with their marks, and two buttons.
#pragma once

#include <optional>

#include "session/account/own_account.h"
#include "widgets/bases/title_scene.h"
#include "widgets/controls/form_field.h"
#include "widgets/navigation/to_login.h"

namespace stockade {

class AccountForm : public TitleScene, private AccountScreenListener {
 protected:
  // The keys of its texts, and the room it needs.
  struct Layout {
    std::string_view title;
    std::string_view submit;
    std::string_view back;
    int rows = 0;
    double footnote = 0;  // Between the rows and the buttons.
    // A board of its own size, rather than one that the rows and the footnote fill.
    std::optional<Size> board;
  };

  static constexpr double kWidth = 700;
  static constexpr double kFootnoteY = 132;

  AccountForm(BackType back, const Layout& layout);

  // The next row from the top. It shows its mark after each change.
  FormField& addRow(std::string_view caption, FieldRule rule);
  // An account name or a password.
  static FieldRule credentialRule(std::string_view placeholder, std::string_view charactersTip, bool masked);
  // A new password, and its confirmation.
  static FieldRule newPasswordRule(std::string_view placeholder, std::string_view charactersTip);
  // The security question or its answer.
  static FieldRule questionRule(int maxLength, bool isAnswer);

  virtual void submit() = 0;
  // To the login screen.
  void onBack();

  const BackType back_;
  Window* form_;

 private:
  FormField* lastRow_ = nullptr;
};

}  // namespace stockade
