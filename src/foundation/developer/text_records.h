// Turns tagged texts into numbered records, for a text renderer that looks styles up by number.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/color.h"

namespace stockade::tools {

struct TextRecord {
  int strId = 0;
  std::optional<double> size;
  std::optional<Color> color;
  std::string str;  // The content behind "[#strId=N#]".
};

using TextRecords = std::map<std::string, TextRecord>;

// Numbers the texts from 1 in key order. Keys that begin with "_" are logged and left out.
TextRecords convertLocalizable(const std::map<std::string, std::string>& texts);

// The records as a stored table, ready to be written to a file.
std::string serializeTextRecords(const TextRecords& records);

// The record with this number, or null.
const TextRecord* getStringConfigHandle(const TextRecords& records, int strId);

}  // namespace stockade::tools
