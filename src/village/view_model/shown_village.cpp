/*
 * Answers which village is on screen; it is the player's own only if the avatar's village and
 * `homeData` both agree.
 */
#include "village/view_model/shown_village.h"

#include "logic/avatar.h"
#include "logic/village.h"
#include "session/village/home.h"
#include "village/presentation/game_state_control.h"

namespace stockade {

bool showsOwnVillage() { return CClientAvatar::Instance().GetVillage().IsOnOwnHome() && !global::homeData.isOther; }

bool showsWar() { return CClientAvatar::Instance().GetVillage().IsOnWar(); }

}  // namespace stockade
