/*
 * Splits styled texts into numbered contents and styles kept under those numbers, and joins the
 * two again when a text is read. convertLocalizable makes the records, which can then be saved as
 * a table, turned into a script that rewrites sources, or given to a ParseString. The parser
 * strips the mark that the conversion put in front, so both must use the same two mark constants.
 */
#include "foundation/developer/text_records.h"

#include <algorithm>
#include <fstream>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/serializable.h"

namespace stockade::tools {
namespace {

constexpr std::string_view kMarkBegin = "[#strId=";
constexpr std::string_view kMarkEnd = "#]";

// With every character that the given ones would take for more than itself behind a backslash.
std::string escaped(std::string_view text, std::string_view special) {
  std::string out;
  for (const char c : text) {
    // No source line holds a line feed, so a key with one matches nothing, but sed must still read the command.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (special.find(c) != special.npos) out += '\\';
    out += c;
  }
  return out;
}

// A sed expression in single quotes, which the shell hands over whole whatever the key holds.
std::string quotedForShell(std::string_view text) {
  std::string out = "'";
  // Nothing can be escaped inside single quotes, so a quote closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

void replaceFile(const std::filesystem::path& file, const std::string& content) {
  std::error_code ignored;
  // A file that is not there yet is no error, and a path that cannot be written shows up in the
  // check below.
  std::filesystem::remove(file, ignored);
  std::ofstream out(file);
  // The flush brings a failed write to light before the check; the destructor would drop it
  // silently.
  out << content << std::flush;
  require(out, "cannot write {}", file.string());
}

}  // namespace

TextRecords convertLocalizable(const std::map<std::string, std::string>& texts) {
  TextRecords records;
  int strId = 0;
  for (const auto& [key, text] : texts) {
    // Skipped keys use up a number too: of the keys A, _b and c, A gets 1 and c gets 3. Adding or
    // removing a key shifts the numbers of those after it.
    ++strId;
    if (key.starts_with('_')) {
      cclog("Leading underscore does not deal--->\t{}", key);
      continue;
    }
    const StyledText styled = parseFontString(text);
    records[key] = {strId, styled.size, styled.color,
                    fmt::format("{}{}{}{}", kMarkBegin, strId, kMarkEnd, styled.content)};
  }
  return records;
}

std::string serializeTextRecords(const TextRecords& records) {
  serializable::Table table;
  for (const auto& [key, record] : records) {
    serializable::Table fields{{"strId", record.strId}, {"size", record.size}, {"str", record.str}};
    if (const auto& color = record.color) {
      fields.set("color", serializable::Table{{1, color->r}, {2, color->g}, {3, color->b}});
    }
    table.set(key, std::move(fields));
  }
  return serializable::serialize(std::move(table));
}

void saveTextRecords(const TextRecords& records, const std::filesystem::path& file) {
  replaceFile(file, serializeTextRecords(records));
}

std::string replaceScriptOf(const TextRecords& records) {
  // Of a regular expression, and of what sed puts in place of a match.
  constexpr std::string_view kPatternSpecials = "\\/.*[]^$";
  constexpr std::string_view kReplacementSpecials = "\\/&";
  std::string script = "#!/bin/sh\n";
  for (const auto& [key, record] : records) {
    // The \< asks for the start of a word, so context("a") is left alone. The key a.b gives
    // s/\<text("a\.b")/localizable_c["a.b"]["str"]/g; without its backslash the dot would match
    // axb as well.
    const std::string expression = fmt::format(R"(s/\<text("{}")/localizable_c["{}"]["str"]/g)",
                                               escaped(key, kPatternSpecials), escaped(key, kReplacementSpecials));
    script += fmt::format("find . -type f \\( -name '*.cpp' -o -name '*.h' \\) -exec sed -i {} {{}} +\n",
                          quotedForShell(expression));
  }
  return script;
}

void saveReplaceScript(const TextRecords& records, const std::filesystem::path& file) {
  replaceFile(file, replaceScriptOf(records));
}

const TextRecord* getStringConfigHandle(const TextRecords& records, int strId) {
  const auto found = std::ranges::find(records, strId, [](const auto& entry) { return entry.second.strId; });
  const TextRecord* record = found == records.end() ? nullptr : &found->second;
  // A record keeps no font and no stroke colour, so those are always 0, as every missing style is.
  const std::optional<Color> color = record ? record->color : std::nullopt;
  const std::string shownColor = color ? fmt::format("{{{}, {}, {}}}", color->r, color->g, color->b) : "0";
  cclog("font\t0\tsize\t{}\tcolor\t{}\tstrokeColor\t0", record ? record->size.value_or(0) : 0.0, shownColor);
  return record;
}

StyledText ParseString::parse(std::string_view text) const {
  const std::size_t end = text.find(kMarkEnd);
  // In [#strId=3#]Hi the number starts at 8, the end mark at 9 and the content at 11. The opening
  // mark holds no end mark, so the end is never below 8 once both tests pass.
  if (!text.starts_with(kMarkBegin) || end == text.npos) return {std::string(text)};
  const std::optional<int> strId = toInteger(text.substr(kMarkBegin.size(), end - kMarkBegin.size()));
  // If no number can be read, the mark stays as ordinary content, whereas a readable number
  // without a known style still loses its mark.
  if (!strId) return {std::string(text)};

  std::string content(text.substr(end + kMarkEnd.size()));
  const auto added = styles_.find(*strId);
  // Added styles win over the lookup. An empty std::function throws when called, hence the test.
  const TextRecord* record = added != styles_.end() ? &added->second : lookup_ ? lookup_(*strId) : nullptr;
  return record ? StyledText{std::move(content), record->color, record->size} : StyledText{std::move(content)};
}

void mapLocalizableConfig(const TextRecords& records, ParseString& parser) {
  for (const auto& [key, record] : records) parser.addStrCfgToSet(record);
}

void setParseStringHandler(const TextRecords& records, ParseString& parser) {
  parser.setLookup([&records](int strId) { return getStringConfigHandle(records, strId); });
}

}  // namespace stockade::tools
