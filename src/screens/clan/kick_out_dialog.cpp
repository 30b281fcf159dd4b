/*
 * Builds a window half the board's size with the member's name, a reason box and two buttons, and
 * turns OK into a kick-out request. The constructor takes the place of an earlier question through
 * g_layer and keeps a pointer to the edit box, which onOk reads later. Cancel only closes, so
 * nothing is sent or noted.
 */
#include "screens/clan/kick_out_dialog.h"

#include "engine/controls/edit_box.h"
#include "session/clan/clan.h"
#include "session/net/resmng.h"
#include "widgets/clan/member_list.h"
#include "widgets/kit.h"

namespace stockade {
namespace {

constexpr Size kSize{kBoard.width / 2, kBoard.height / 2};
constexpr Size kReasonBox{400, 130};
constexpr Size kButton{170, 60};

}  // namespace

ui_kick_out_commit_t::ui_kick_out_commit_t(KickOutMember member) : member_(std::move(member)) {
  g_layer.remove();
  g_layer = this;
  // The name is an argument, never a part of the pattern.
  Window& window = addWindow(kSize, formatText("%s : %s ?", text("ui_kick_out_commit_t_kickOut"), member_.playerName),
                             {.closeButton = false});
  const Rect body = window.body();
  // The centre lies 85 below the body's top: a margin of 20 and half of the height 130. The well
  // and the edit box share this point and size, so one must not be moved without the other.
  const Point boxAt{body.center().x, body.top() - 20 - kReasonBox.height / 2};
  window.add(well(kReasonBox), boxAt);
  reason_ =
      &window.add(make<EditBox>(kReasonBox, EditOptions{.fontSize = 21,
                                                        .color = theme::kInk,
                                                        .placeholder = text("ui_kick_out_commit_t_kickOut_reason"),
                                                        .placeholderColor = theme::kFaintInk,
                                                        .maxLength = kKickReasonCharacters,
                                                        .multiLine = true,
                                                        .padding = 12}),
                  boxAt);
  Menu& menu = window.add(createRepeatPressMenu());
  menu.add(button(text("ui_okCancelLayer_cancel"), [this] { close(); }, {kButton, face::kOrange}),
           {body.center().x - 110, body.y + 50});
  menu.add(button(text("ui_okCancelLayer_ok"), [this] { onOk(); }, {kButton}), {body.center().x + 110, body.y + 50});
}

void ui_kick_out_commit_t::onOk() {
  const std::string& typed = reason_->text();
  // The same text as the placeholder, so an empty box sends the reason it shows.
  const std::string reason = typed.empty() ? text("ui_kick_out_commit_t_kickOut_reason") : typed;
  resmng::sendGsData(gamesvr::packClanKickOut(member_.playerId, reason));
  // Noted as the request goes, without waiting for an answer; a later entry for the same id
  // overwrites this one.
  ui_top_clans_players_t::kickOutList[member_.playerId] = member_.index;
  close();
}

}  // namespace stockade
