// Where the game's data is read from.
#pragma once

#include <string>
#include <vector>

namespace stockade::config {

// The folders in force. A file is taken from the first one that has it, so a downloaded update goes in front of the
// shipped data. At first there is only the shipped folder.
std::vector<std::string> dataFolders();

// Tables and texts asked for from now on come from these folders.
void setDataFolders(std::vector<std::string> folders);

}  // namespace stockade::config
