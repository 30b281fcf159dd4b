/*
 * Loads the player's texts and looks them up by key. `readTexts` walks the data files,
 * `readWording` compares the two editions of an entry and keeps the running one's, and
 * `localizable` holds the resulting map through `cached`. `text`, `textList` and `textAt` reach it
 * by way of `linesOf`, which reports a key that it can't serve; `hasText`, `countedKey` and
 * `textKeys` ask the map directly and report nothing.
 */
#include "config/text.h"

#include <algorithm>
#include <map>

#include "config/edition.h"
#include "config/reading/data_files.h"
#include "config/reading/fields.h"
#include "foundation/diagnostics/log.h"

namespace stockade {
namespace {

// A single text is held as one line with `isList` false, which keeps it apart from a list of one
// entry.
struct Wording {
  std::vector<std::string> lines;
  bool isList = false;
};

// Whatever is not a list must decode as a string, so a single text has exactly one line.
void decode(const Json& json, Wording& wording) {
  wording.isList = json.kind == Json::Kind::List;
  wording.lines = wording.isList ? decoded<std::vector<std::string>>(json) : std::vector{decoded<std::string>(json)};
}

// Both editions are read, so that a slip in one is found by whoever runs the other.
Wording readWording(const Json& entry) {
  using config::Edition;
  Wording standard, regional;
  Fields in(entry);
  in.need(languageOf(Edition::Standard), standard).need(languageOf(Edition::Regional), regional).rejectUnread();
  // The words may differ, but the kind, the number of lines and the placeholders line by line may
  // not, since callers pass the same arguments in either edition.
  if (standard.isList != regional.isList ||
      !std::ranges::equal(standard.lines, regional.lines, {}, placeholdersOf, placeholdersOf)) {
    throw DataError("the editions differ in their entries or placeholders");
  }
  return config::edition() == Edition::Regional ? regional : standard;
}

// The file is kept to name the first definition when a key turns up twice.
struct TextEntry {
  Wording wording;
  std::string file;
};

using TextTable = std::map<std::string, TextEntry, std::less<>>;

TextTable readTexts() {
  TextTable texts;
  for (const std::string& file : config::listDataFiles("texts")) {
    const Json document = config::readDataFile(file);
    within(file, [&] {
      for (const Json& entry : document.members()) {
        within(entry.key, [&] {
          // `try_emplace` leaves an existing entry alone, so `known` still names the earlier file.
          // The wording is read before that, even for a duplicate.
          const auto [known, isNew] = texts.try_emplace(entry.key, TextEntry{readWording(entry), file});
          if (!isNew) throw DataError("already defined in " + known->second.file);
        });
      }
    });
  }
  return texts;
}

const TextTable& localizable() {
  return config::cached([] { return readTexts(); });
}

// A key of the other kind counts as missing: a list asked for as a text is reported and gives
// null. The pointer leads into the cached table, not to a copy.
const std::vector<std::string>* linesOf(std::string_view key, bool isList) {
  const auto found = localizable().find(key);
  if (found != localizable().end() && found->second.wording.isList == isList) return &found->second.wording.lines;
  reportMissing("text", key);
  return nullptr;
}

}  // namespace

std::string text(std::string_view key) {
  const auto* lines = linesOf(key, false);
  return lines ? lines->front() : std::string(key);
}

// With a "coin_one" in the table, "coin" becomes "coin_one" for 1 and stays "coin" for 0 or 2.
std::string countedKey(std::string_view key, int count) {
  constexpr std::string_view kSingular = "_one";
  std::string singular = std::string(key) + std::string(kSingular);
  return count == 1 && localizable().contains(singular) ? singular : std::string(key);
}

const std::vector<std::string>& textList(std::string_view key) {
  static const std::vector<std::string> kNone;
  const auto* lines = linesOf(key, true);
  return lines ? *lines : kNone;
}

// In a list of 3, position 3 reads `lines[2]`, while 0 and 4 are reported and shown as "key[0]"
// and "key[4]". An unknown key is reported twice, first by `textList` and then here with its
// position.
std::string textAt(std::string_view key, int position) {
  const std::vector<std::string>& lines = textList(key);
  if (position >= 1 && position <= std::ssize(lines)) return lines[position - 1];
  std::string name = fmt::format("{}[{}]", key, position);
  reportMissing("text", name);
  return name;
}

bool hasText(std::string_view key) { return localizable().contains(key); }

std::vector<std::string> config::textKeys() {
  std::vector<std::string> keys;
  for (const auto& entry : localizable()) keys.push_back(entry.first);
  return keys;
}

}  // namespace stockade
