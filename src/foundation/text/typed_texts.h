// The rules of the texts that a player types for the server to keep and for others to see, as the client's boxes and
// checks hold them. The server holds every request to the same rules, since any program can send it anything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace stockade {

enum PlayerSex : int { SEX_MALE = 1, SEX_FEMALE = 2 };
bool isPlayerSex(int sex);

inline constexpr int kShortestPlayerName = 2;  // In characters.
inline constexpr int kLongestPlayerName = 8;   // In characters, not counting the spaces between parts.
// The regional edition spaces a name's parts, as its made-up names are spaced.
inline constexpr int kMostPlayerNameParts = 3;

// How the naming screen spaces what was typed before it sends it: the standard edition takes every space out, the
// regional one keeps one space between words and none before or after them.
enum class NameSpacing { kNone, kBetweenWords };

// What is wrong with a player's name, in the order in which the naming screen tells it. The screen spaces a name
// before it looks, so it never finds one spaced otherwise; any other program may send one.
enum class NameFault { kNone, kTooShort, kSpecialCharacter, kUnshowable, kTooLong, kSpacedOtherwise };
NameFault playerNameFault(std::string_view name, NameSpacing spacing);
// The words of the server's log for each.
const char* describe(NameFault fault);

// What the registration form takes of a new account's name and of its password alike: so many bytes, ASCII letters
// and digits only. Accounts made before it held the shortest may be shorter, and still log in: it is a rule of new
// accounts alone.
inline constexpr std::size_t kShortestNewCredential = 6;
inline constexpr std::size_t kLongestNewCredential = 16;
// What is wrong with one of them, in the order in which the form tells it: first a box whose length it does not take,
// then one of characters that it refuses.
enum class CredentialFault { kNone, kLength, kCharacters };
CredentialFault newCredentialFault(std::string_view typed);
bool hasNewCredentialLength(std::string_view typed);

// What the change of password's form takes of the new password: letters and digits as the registration's, but up to
// so many bytes. A reset ends in the same form, so its new password keeps the same rule; the old password is not held
// to it, as an account kept from before may have a shorter one.
inline constexpr std::size_t kLongestChangedPassword = 20;
CredentialFault changedPasswordFault(std::string_view typed);
bool hasChangedPasswordLength(std::string_view typed);

// A box of the profile: it takes so many characters, and a text of more than `cutPast` characters is sent cut to the
// bytes that so many wide ones take.
struct TextBox {
  std::size_t characters;
  std::size_t cutPast;
};
inline constexpr TextBox kZoneBox{15, 10};
inline constexpr TextBox kSignatureBox{30, 15};

// What the box sends of what was typed in it.
std::string sentFrom(const TextBox& box, std::string_view typed);
// Whether the text is one that the box could have sent: clean (`isCleanText`), within its characters, and cut as it
// cuts.
bool couldBeSent(const TextBox& box, std::string_view text);

// The raider's message to the defender, as its box keeps it: every space taken out, at most so many characters of
// clean text, and nothing where nothing was typed.
inline constexpr std::size_t kMostBattleMessageCharacters = 15;
bool couldBeSentAsBattleMessage(std::string_view message);

// The chat box takes so many bytes of what is typed; the expression picker adds one expression's code to a full box,
// and refuses the next. A voice message and a ping are sent as lines of their own, each shorter than a full box.
inline constexpr std::size_t kLongestChatLine = 100;
// Whether a line is one that the chat could have sent, given the longest code of its expressions: clean text
// (`isCleanText`), not empty, and no longer than a full box with one expression more.
bool couldBeSentAsChatLine(std::string_view line, std::size_t longestExpression);

}  // namespace stockade
