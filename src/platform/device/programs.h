// Whether a program of the desktop is there to be started.
#pragma once

#include <string_view>

namespace stockade {

// Whether `program` is an executable file in one of the folders that `searchPath` lists, as PATH does.
bool isInstalled(std::string_view program, std::string_view searchPath);
// On this process's PATH.
bool isInstalled(std::string_view program);

}  // namespace stockade
