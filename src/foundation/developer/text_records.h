// Turns tagged texts into numbered records, for a text renderer that looks styles up by number.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/color.h"
#include "foundation/text/text_tools.h"

namespace stockade::tools {

struct TextRecord {
  int strId = 0;
  std::optional<double> size;
  std::optional<Color> color;
  std::string str;  // The content behind "[#strId=N#]".
};

using TextRecords = std::map<std::string, TextRecord>;

// Numbers the texts from 1 in key order. Keys that begin with "_" are logged and left out. A colour is kept as its
// three numbers, which the stored table writes as the list that the text of parseFontString2 would give.
TextRecords convertLocalizable(const std::map<std::string, std::string>& texts);

// The records as a stored table, ready to be written to a file.
std::string serializeTextRecords(const TextRecords& records);
// Puts them in place of the file's old records. A file that cannot be written is a ScriptError.
void saveTextRecords(const TextRecords& records, const std::filesystem::path& file);

// A shell script that, run at the top of a working copy, puts the records in place of the texts in its sources: one
// command a record, which replaces each use of the key, `text("key")`, by the use of the record's `str` in the stored
// table, `localizable_c["key"]["str"]`. It is written for a developer to read and run, never run here.
std::string replaceScriptOf(const TextRecords& records);
// Puts it in place of the file's old script. A file that cannot be written is a ScriptError.
void saveReplaceScript(const TextRecords& records, const std::filesystem::path& file);

// The record with this number, or null. Logs the style that it finds, 0 for each part that is missing.
const TextRecord* getStringConfigHandle(const TextRecords& records, int strId);

// Reads the texts of such records: takes the number off a text, and finds the style that goes with it.
class ParseString {
 public:
  using Lookup = std::function<const TextRecord*(int strId)>;

  void addStrCfgToSet(const TextRecord& record) { styles_[record.strId] = record; }
  // Asked for the numbers that were not added.
  void setLookup(Lookup lookup) { lookup_ = std::move(lookup); }

  // A text without a number, or with one that nobody knows, has no style.
  StyledText parse(std::string_view text) const;

 private:
  std::map<int, TextRecord> styles_;
  Lookup lookup_;
};

// The two ways to acquaint a parser with the records: it copies their styles, or it asks them, which must outlive it.
void mapLocalizableConfig(const TextRecords& records, ParseString& parser);
void setParseStringHandler(const TextRecords& records, ParseString& parser);

}  // namespace stockade::tools
