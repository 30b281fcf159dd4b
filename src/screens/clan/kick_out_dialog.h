// The question with which a clan's leader confirms that a member is to be kicked out, with a reason.
#pragma once

#include <string>

#include "widgets/bases/modal.h"

namespace stockade {

class EditBox;

struct KickOutMember {
  std::string playerName;
  int playerId = 0;
  int index = 0;  // The member's row in the member list.
};

// Ends itself with either button, or with the clan screen. The reason goes as typed, or the default reason when
// nothing was typed.
class ui_kick_out_commit_t final : public ui_layer_base_t {
 public:
  static inline Weak<ui_kick_out_commit_t> g_layer;

  explicit ui_kick_out_commit_t(KickOutMember member);

  EditBox& reasonBox() const { return *reason_; }
  void onOk();

 private:
  KickOutMember member_;
  EditBox* reason_;
};

}  // namespace stockade
