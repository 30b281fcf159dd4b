// Start-up's check of the game's data.
#pragma once

namespace stockade::config {

// Every table loads itself at its first use. This loads them all, and the texts, so that bad data stops start-up with
// a DataError and not some screen later on. Calling it again costs nothing.
void loadAllTables();

// The client's start-up: loads all tables and the descriptors that army rows name, and hands the time tools their words
// and the word filter its dictionary. For the main thread only.
void prepareForGame();

}  // namespace stockade::config
