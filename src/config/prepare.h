// Start-up's check of the game's data.
#pragma once

namespace stockade::config {

// Every table loads itself at its first use. This loads them all, and the texts, so that bad data stops start-up with
// a DataError and not some screen later on. Calling it again costs nothing.
void prepareForGame();

}  // namespace stockade::config
