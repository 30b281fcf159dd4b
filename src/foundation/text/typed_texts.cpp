/*
 * Decides whether names, credentials, profile texts and chat lines keep the rules of the boxes
 * they are typed in, and cuts a profile text as its box does. The functions share no state. Those
 * that return a fault stop at the first rule broken, so the order of their tests decides which
 * fault is told. Lengths are counted in characters for names and battle messages, in bytes for
 * credentials and chat lines, and in both for profile boxes.
 */
#include "foundation/text/typed_texts.h"

#include <algorithm>

#include "foundation/text/shown_names.h"
#include "foundation/text/text_tools.h"

namespace stockade {
namespace {

constexpr std::size_t kBytesOfAWideCharacter = 3;
// Emoji, the full-width letters and the private-use area, from U+E000 on, begin with such a byte.
constexpr unsigned char kFirstSpecialLead = 0xEE;

bool isSpacedAs(std::string_view name, NameSpacing spacing) {
  if (spacing == NameSpacing::kNone) return name.find(' ') == std::string_view::npos;
  return !name.starts_with(' ') && !name.ends_with(' ') && name.find("  ") == std::string_view::npos;
}

}  // namespace

bool isPlayerSex(int sex) { return sex == SEX_MALE || sex == SEX_FEMALE; }

NameFault playerNameFault(std::string_view name, NameSpacing spacing) {
  const std::optional<tools::Utf8Length> length = tools::utfstrlen(name);
  // A name whose last character is cut short has no length, and this test must come first, as the
  // later ones read it.
  if (!length || length->characters < kShortestPlayerName) return NameFault::kTooShort;
  // Bytes can be looked at singly, since continuation bytes end at 0xBF and never reach the limit.
  if (std::ranges::any_of(name, [](unsigned char byte) { return byte >= kFirstSpecialLead; }))
    return NameFault::kSpecialCharacter;
  if (!isShowableName(name)) return NameFault::kUnshowable;
  const auto spaces = std::ranges::count(name, ' ');
  // Three parts have two spaces between them, so a third space is one too many. "abcd efgh" has
  // nine characters but counts as eight.
  if (length->characters - spaces > kLongestPlayerName || spaces >= kMostPlayerNameParts) return NameFault::kTooLong;
  if (!isSpacedAs(name, spacing)) return NameFault::kSpacedOtherwise;
  return NameFault::kNone;
}

const char* describe(NameFault fault) {
  switch (fault) {
    case NameFault::kNone:
      return "a name";
    case NameFault::kTooShort:
      return "a name too short, or cut short";
    case NameFault::kSpecialCharacter:
      return "a name with a character that the naming screen refuses";
    case NameFault::kUnshowable:
      return "a name that shows nothing, or hides or turns characters";
    case NameFault::kTooLong:
      return "a name longer than the naming screen takes";
    case NameFault::kSpacedOtherwise:
      return "a name spaced as the naming screen never sends it";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

bool hasNewCredentialLength(std::string_view typed) {
  return typed.size() >= kShortestNewCredential && typed.size() <= kLongestNewCredential;
}

// The length goes first, which also keeps the empty text from checkAccPwdValid, which accepts it.
CredentialFault newCredentialFault(std::string_view typed) {
  if (!hasNewCredentialLength(typed)) return CredentialFault::kLength;
  if (!tools::checkAccPwdValid(typed)) return CredentialFault::kCharacters;
  return CredentialFault::kNone;
}

bool hasChangedPasswordLength(std::string_view typed) {
  return typed.size() >= kShortestNewCredential && typed.size() <= kLongestChangedPassword;
}

// Differs from newCredentialFault in the upper limit alone: 18 letters pass here and fail there.
CredentialFault changedPasswordFault(std::string_view typed) {
  if (!hasChangedPasswordLength(typed)) return CredentialFault::kLength;
  if (!tools::checkAccPwdValid(typed)) return CredentialFault::kCharacters;
  return CredentialFault::kNone;
}

std::string sentFrom(const TextBox& box, std::string_view typed) {
  // Characters decide whether to cut, but bytes decide where. In the signature box, 20 ASCII
  // letters are past 15 characters yet fit the 45 bytes and stay whole, while 20 three-byte
  // characters come down to 15.
  const bool cut = tools::utf8Characters(typed).size() > box.cutPast;
  return std::string(cut ? withoutUnfinishedEmoji(tools::utf8cut(typed, kBytesOfAWideCharacter * box.cutPast)) : typed);
}

bool couldBeSent(const TextBox& box, std::string_view text) {
  if (!isCleanText(text)) return false;
  const std::size_t characters = tools::utf8Characters(text).size();
  // The byte limit holds only past cutPast: in the zone box, 10 four-byte characters may take 40
  // bytes, but 11 characters must fit in 30.
  return characters <= box.characters &&
         (characters <= box.cutPast || text.size() <= kBytesOfAWideCharacter * box.cutPast);
}

bool couldBeSentAsBattleMessage(std::string_view message) {
  return !message.empty() && message.find(' ') == std::string_view::npos && isCleanText(message) &&
         tools::utf8Characters(message).size() <= kMostBattleMessageCharacters;
}

bool couldBeSentAsChatLine(std::string_view line, std::size_t longestExpression) {
  return !line.empty() && line.size() <= kLongestChatLine + longestExpression && isCleanText(line);
}

}  // namespace stockade
