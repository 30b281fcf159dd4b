// Logging in again while the game runs, in the way that each channel has for it.
#pragma once

#include "foundation/listener.h"

namespace stockade {

// The button of the connection dialogs.
void ReEnterGame();
// Answers the connection dialogs' button with ReEnterGame for as long as it is kept.
Subscription answerConnectionDialogs();
// The game has returned to the foreground.
void EnterForeground();
// The channel reports that its user has logged out.
void LogoutGame();
// The same from the channels whose own screens need a second to go.
void logout_game_platform();

}  // namespace stockade
