// The two editions of the game's data.
#pragma once

#include <string_view>

namespace stockade::config {

enum class Edition { Standard, Regional };

// The key under which the data files hold that edition's wording.
constexpr std::string_view languageOf(Edition edition) { return edition == Edition::Regional ? "vi" : "en"; }

// The edition of the running channel.
Edition edition();

}  // namespace stockade::config
