#include "foundation/text/shown_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace stockade {
namespace {

using Range = std::pair<char32_t, char32_t>;

// Characters that draw nothing, or that change how the text around them is laid out: the controls, the line and
// paragraph separators, and every code point that Unicode takes to be ignorable by default, those that it keeps for
// more such characters later too, such as the format controls that join hieroglyphs or shorthand signs into one.
constexpr std::array kHidden{
    Range{0x0000, 0x001F},   Range{0x007F, 0x009F},
    Range{0x00AD, 0x00AD},  // Controls, the soft hyphen.
    Range{0x034F, 0x034F},   Range{0x061C, 0x061C},
    Range{0x115F, 0x1160},  // Grapheme joiner, Arabic mark, fillers.
    Range{0x17B4, 0x17B5},   Range{0x180B, 0x180F},
    Range{0x200B, 0x200F},                           // Zero-width spaces and joiners, marks.
    Range{0x2028, 0x202E},   Range{0x2060, 0x206F},  // Embeddings, overrides, isolates.
    Range{0xFE00, 0xFE0F},   Range{0xFEFF, 0xFEFF},
    Range{0xFFA0, 0xFFA0},  // Variation selectors, the byte order mark.
    Range{0xFFF0, 0xFFF8},  // Kept for more of them.
    Range{0xFFF9, 0xFFFB},   Range{0x13430, 0x1343F},
    Range{0x1BCA0, 0x1BCA3},                           // Annotations, format controls.
    Range{0x3164, 0x3164},   Range{0x16FE4, 0x16FE4},  // Fillers, of Hangul and of Khitan.
    Range{0x1D173, 0x1D17A}, Range{0xE0000, 0xE0FFF},  // Musical formats, tags.
};

// What no text may hold besides: signs that stretch over the digits after them, and so over whatever follows the
// text on its line; code points that each font draws as it likes; and those that Unicode keeps unassigned for good,
// the noncharacters and the planes that no script is planned for. A text lets other unassigned code points through,
// as a character newer than the tables, an emoji above all, is drawn as the font's sign for what it lacks and takes
// its room; a name does not (`isAssigned`).
constexpr std::array kNotInTexts{
    Range{0x0600, 0x0605},   Range{0x06DD, 0x06DD},    Range{0x070F, 0x070F},    // Arabic and Syriac number signs,
    Range{0x0890, 0x0891},   Range{0x08E2, 0x08E2},    Range{0x110BD, 0x110BD},  // and the Kaithi ones, which span
    Range{0x110CD, 0x110CD},                                                     // what comes after them.
    Range{0xE000, 0xF8FF},   Range{0xF0000, 0x10FFFF},                           // Private use.
    Range{0xFDD0, 0xFDEF},   Range{0x40000, 0xDFFFF},  Range{0xE1000, 0xEFFFF},  // Noncharacters, empty planes.
};

// Each plane's last two code points are noncharacters too.
bool isPlanesLast(char32_t character) { return (character & 0xFFFE) == 0xFFFE; }

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kMostMarksOnALetter = 2;

constexpr char32_t kSpace = 0x20;
// Blanks that a name may not hold: they show as a space or as nothing, so "\u00A0Kestrel" would stand beside
// "Kestrel" as another name. The naming screen spaces a name's words with the plain space alone.
constexpr std::array kBlanks{Range{0x00A0, 0x00A0}, Range{0x1680, 0x1680}, Range{0x2000, 0x200A}, Range{0x202F, 0x202F},
                             Range{0x205F, 0x205F}, Range{0x2800, 0x2800}, Range{0x3000, 0x3000}};

bool isIn(const auto& ranges, char32_t character) {
  return std::ranges::any_of(
      ranges, [character](const Range& range) { return character >= range.first && character <= range.second; });
}

}  // namespace

std::optional<char32_t> takeCharacter(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || text.size() < static_cast<std::size_t>(length)) return std::nullopt;
  constexpr std::array<unsigned char, 5> kLeadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
  constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  char32_t character = lead & kLeadMask[length];
  for (int index = 1; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if ((byte & 0xC0) != 0x80) return std::nullopt;
    character = character << 6 | (byte & 0x3F);
  }
  if (character < kSmallest[length] || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    return std::nullopt;
  text.remove_prefix(length);
  return character;
}

void appendCharacter(std::string& text, char32_t character) {
  if (character < 0x80) {
    text += static_cast<char>(character);
  } else if (character < 0x800) {
    text += static_cast<char>(0xC0 | character >> 6);
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    text += static_cast<char>(0xE0 | character >> 12);
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | character >> 18);
    text += static_cast<char>(0x80 | (character >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (character >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (character & 0x3F));
  }
}

bool isHiddenCharacter(char32_t character) { return isIn(kHidden, character); }

namespace {

// What no text may hold. A replacement character stands for bytes that were no text on their way here.
bool isUnclean(char32_t character) {
  return isHiddenCharacter(character) || character == kReplacement || isIn(kNotInTexts, character) ||
         isPlanesLast(character);
}

// What an emoji is drawn from, where a keyboard sends one as several characters: the pictographs, those that a
// presentation selector may follow and a joiner may join. The symbols that keyboards offer as emoji are among them,
// arrows, shapes and signs too; no letter of any script is.
constexpr std::array kPictographs{
    Range{0x00A9, 0x00A9}, Range{0x00AE, 0x00AE},   Range{0x203C, 0x203C}, Range{0x2049, 0x2049}, Range{0x2122, 0x2122},
    Range{0x2139, 0x2139}, Range{0x2194, 0x2199},   Range{0x21A9, 0x21AA}, Range{0x2300, 0x23FF}, Range{0x24C2, 0x24C2},
    Range{0x25AA, 0x25AB}, Range{0x25B6, 0x25B6},   Range{0x25C0, 0x25C0}, Range{0x25FB, 0x25FE}, Range{0x2600, 0x27BF},
    Range{0x2934, 0x2935}, Range{0x2B00, 0x2BFF},   Range{0x3030, 0x3030}, Range{0x303D, 0x303D}, Range{0x3297, 0x3297},
    Range{0x3299, 0x3299}, Range{0x1F000, 0x1FAFF},  // The skin tones too, U+1F3FB-1F3FF.
};

constexpr char32_t kTextStyle = 0xFE0E;
constexpr char32_t kEmojiStyle = 0xFE0F;
constexpr char32_t kNonJoiner = 0x200C;
constexpr char32_t kJoiner = 0x200D;
constexpr char32_t kKeycap = 0x20E3;
constexpr char32_t kBlackFlag = 0x1F3F4;
constexpr char32_t kEndOfTags = 0xE007F;
// A region's flag spells its region's code after the black flag in tags, lowercase letters and digits: two letters
// or three digits for the country and up to four more for the region in it.
constexpr int kMostTagsOfAFlag = 7;

bool isKeycapBase(char32_t character) {
  return character == '#' || character == '*' || (character >= '0' && character <= '9');
}
bool isFlagsTag(char32_t character) {
  return (character >= 0xE0030 && character <= 0xE0039) || (character >= 0xE0061 && character <= 0xE007A);
}
bool isSequencesPart(char32_t character) {
  return character == kTextStyle || character == kEmojiStyle || character == kJoiner || character == kNonJoiner ||
         (character >= 0xE0020 && character <= kEndOfTags);
}

// Reads a text's emoji as a keyboard sends them, for the hidden characters that hold one together: a presentation
// selector directly after a pictograph, or after a keycap's digit, '#' or '*' right before the keycap; a joiner
// between two pictographs, each with its selector or skin tone, so that it never joins a letter and cannot split a
// word unseen; and a flag's tags after the black flag, up to their end. Anywhere else each is what it is alone,
// hidden, and no text holds it.
class Emoji {
 public:
  enum class Fit { kApart, kInside, kBroken };

  Fit take(char32_t character) {
    const After after = std::exchange(after_, After::kOther);
    if (after == After::kJoiner && !isIn(kPictographs, character)) return Fit::kBroken;
    if (after == After::kKeycapsSelector) return character == kKeycap ? Fit::kApart : Fit::kBroken;
    if (after == After::kFlag || after == After::kTag) {
      if (isFlagsTag(character)) {
        after_ = After::kTag;
        return ++tags_ <= kMostTagsOfAFlag ? Fit::kInside : Fit::kBroken;
      }
      if (character == kEndOfTags) return after == After::kTag ? Fit::kInside : Fit::kBroken;
      if (after == After::kTag) return Fit::kBroken;
    }
    const bool onAPictograph = after == After::kPictograph || after == After::kFlag;
    if (character == kTextStyle || character == kEmojiStyle) {
      if (onAPictograph) after_ = After::kStyledPictograph;
      if (after == After::kKeycapBase) after_ = After::kKeycapsSelector;
      return after_ == After::kOther ? Fit::kBroken : Fit::kInside;
    }
    if (character == kJoiner) {
      if (!onAPictograph && after != After::kStyledPictograph) return Fit::kBroken;
      after_ = After::kJoiner;
      return Fit::kInside;
    }
    tags_ = 0;
    if (character == kBlackFlag) {
      after_ = After::kFlag;
    } else if (isIn(kPictographs, character)) {
      after_ = After::kPictograph;
    } else if (isKeycapBase(character)) {
      after_ = After::kKeycapBase;
    }
    return Fit::kApart;
  }

  // Whether the text may end here: no joiner, keycap's selector or flag's tags wait for what ends them.
  bool isWhole() const {
    return after_ != After::kJoiner && after_ != After::kKeycapsSelector && after_ != After::kTag;
  }

 private:
  enum class After { kOther, kPictograph, kStyledPictograph, kKeycapBase, kKeycapsSelector, kJoiner, kFlag, kTag };
  After after_ = After::kOther;
  int tags_ = 0;
};

// The letters of the scripts written joined, Arabic, Syriac, N'Ko and Mongolian: those that join the letters on both
// sides of them, and those that join only the one before them, as alef, dal and waw join nothing after them. Between
// a letter that joins the next and one that joins the letter before, a non-joiner keeps the two apart, as Persian
// keeps a word's parts apart: "\u0645\u06CC\u200C\u062E...". Anywhere else it changes nothing that shows. Neither the
// hamza on the line nor the stretching line is one.
enum class Joined { kArabic, kSyriac, kNko, kMongolian };
struct JoiningLetters {
  Range letters;
  Joined script;
  bool joinsTheNext;  // Else only the one before.
};
constexpr std::array kJoiningLetters{
    JoiningLetters{{0x0620, 0x0620}, Joined::kArabic, true},
    JoiningLetters{{0x0622, 0x0625}, Joined::kArabic, false},
    JoiningLetters{{0x0626, 0x0626}, Joined::kArabic, true},
    JoiningLetters{{0x0627, 0x0627}, Joined::kArabic, false},
    JoiningLetters{{0x0628, 0x0628}, Joined::kArabic, true},
    JoiningLetters{{0x0629, 0x0629}, Joined::kArabic, false},
    JoiningLetters{{0x062A, 0x062E}, Joined::kArabic, true},
    JoiningLetters{{0x062F, 0x0632}, Joined::kArabic, false},
    JoiningLetters{{0x0633, 0x063F}, Joined::kArabic, true},
    JoiningLetters{{0x0641, 0x0647}, Joined::kArabic, true},
    JoiningLetters{{0x0648, 0x0648}, Joined::kArabic, false},
    JoiningLetters{{0x0649, 0x064A}, Joined::kArabic, true},
    JoiningLetters{{0x066E, 0x066F}, Joined::kArabic, true},
    JoiningLetters{{0x0671, 0x0673}, Joined::kArabic, false},
    JoiningLetters{{0x0675, 0x0677}, Joined::kArabic, false},
    JoiningLetters{{0x0678, 0x0687}, Joined::kArabic, true},
    JoiningLetters{{0x0688, 0x0699}, Joined::kArabic, false},
    JoiningLetters{{0x069A, 0x06BF}, Joined::kArabic, true},
    JoiningLetters{{0x06C0, 0x06C0}, Joined::kArabic, false},
    JoiningLetters{{0x06C1, 0x06C2}, Joined::kArabic, true},
    JoiningLetters{{0x06C3, 0x06CB}, Joined::kArabic, false},
    JoiningLetters{{0x06CC, 0x06CC}, Joined::kArabic, true},
    JoiningLetters{{0x06CD, 0x06CD}, Joined::kArabic, false},
    JoiningLetters{{0x06CE, 0x06CE}, Joined::kArabic, true},
    JoiningLetters{{0x06CF, 0x06CF}, Joined::kArabic, false},
    JoiningLetters{{0x06D0, 0x06D1}, Joined::kArabic, true},
    JoiningLetters{{0x06D2, 0x06D3}, Joined::kArabic, false},
    JoiningLetters{{0x06D5, 0x06D5}, Joined::kArabic, false},
    JoiningLetters{{0x06EE, 0x06EF}, Joined::kArabic, false},
    JoiningLetters{{0x06FA, 0x06FC}, Joined::kArabic, true},
    JoiningLetters{{0x06FF, 0x06FF}, Joined::kArabic, true},
    JoiningLetters{{0x0710, 0x0710}, Joined::kSyriac, false},
    JoiningLetters{{0x0712, 0x0714}, Joined::kSyriac, true},
    JoiningLetters{{0x0715, 0x0719}, Joined::kSyriac, false},
    JoiningLetters{{0x071A, 0x071D}, Joined::kSyriac, true},
    JoiningLetters{{0x071E, 0x071E}, Joined::kSyriac, false},
    JoiningLetters{{0x071F, 0x0727}, Joined::kSyriac, true},
    JoiningLetters{{0x0728, 0x0728}, Joined::kSyriac, false},
    JoiningLetters{{0x0729, 0x0729}, Joined::kSyriac, true},
    JoiningLetters{{0x072A, 0x072A}, Joined::kSyriac, false},
    JoiningLetters{{0x072B, 0x072B}, Joined::kSyriac, true},
    JoiningLetters{{0x072C, 0x072C}, Joined::kSyriac, false},
    JoiningLetters{{0x072D, 0x072E}, Joined::kSyriac, true},
    JoiningLetters{{0x072F, 0x072F}, Joined::kSyriac, false},
    JoiningLetters{{0x074D, 0x074D}, Joined::kSyriac, false},
    JoiningLetters{{0x074E, 0x074F}, Joined::kSyriac, true},
    JoiningLetters{{0x0750, 0x0758}, Joined::kArabic, true},
    JoiningLetters{{0x0759, 0x075B}, Joined::kArabic, false},
    JoiningLetters{{0x075C, 0x076A}, Joined::kArabic, true},
    JoiningLetters{{0x076B, 0x076C}, Joined::kArabic, false},
    JoiningLetters{{0x076D, 0x0770}, Joined::kArabic, true},
    JoiningLetters{{0x0771, 0x0771}, Joined::kArabic, false},
    JoiningLetters{{0x0772, 0x0772}, Joined::kArabic, true},
    JoiningLetters{{0x0773, 0x0774}, Joined::kArabic, false},
    JoiningLetters{{0x0775, 0x0777}, Joined::kArabic, true},
    JoiningLetters{{0x0778, 0x0779}, Joined::kArabic, false},
    JoiningLetters{{0x077A, 0x077F}, Joined::kArabic, true},
    JoiningLetters{{0x07CA, 0x07EA}, Joined::kNko, true},
    JoiningLetters{{0x0860, 0x0860}, Joined::kSyriac, true},
    JoiningLetters{{0x0862, 0x0865}, Joined::kSyriac, true},
    JoiningLetters{{0x0867, 0x0867}, Joined::kSyriac, false},
    JoiningLetters{{0x0868, 0x0868}, Joined::kSyriac, true},
    JoiningLetters{{0x0869, 0x086A}, Joined::kSyriac, false},
    JoiningLetters{{0x08A0, 0x08A9}, Joined::kArabic, true},
    JoiningLetters{{0x08AA, 0x08AC}, Joined::kArabic, false},
    JoiningLetters{{0x08AE, 0x08AE}, Joined::kArabic, false},
    JoiningLetters{{0x08AF, 0x08B0}, Joined::kArabic, true},
    JoiningLetters{{0x08B1, 0x08B2}, Joined::kArabic, false},
    JoiningLetters{{0x08B3, 0x08B8}, Joined::kArabic, true},
    JoiningLetters{{0x08B9, 0x08B9}, Joined::kArabic, false},
    JoiningLetters{{0x08BA, 0x08C8}, Joined::kArabic, true},
    JoiningLetters{{0x1820, 0x1878}, Joined::kMongolian, true},
    JoiningLetters{{0x1887, 0x18A8}, Joined::kMongolian, true},
    JoiningLetters{{0x18AA, 0x18AA}, Joined::kMongolian, true},
};

const JoiningLetters* joiningOf(char32_t character) {
  const auto* found = std::ranges::find_if(kJoiningLetters, [character](const JoiningLetters& joining) {
    return character >= joining.letters.first && character <= joining.letters.second;
  });
  return found == kJoiningLetters.end() ? nullptr : found;
}

// The scripts of India and Sri Lanka, from Devanagari to Sinhala, each hold a block of 128 code points of their own.
// After a virama, the sign that takes a consonant's vowel away, a joiner asks for the consonant's half form and a
// non-joiner keeps two consonants from making one conjunct, as keyboards of these scripts type them.
constexpr char32_t kFirstIndic = 0x0900;
constexpr char32_t kLastIndic = 0x0DFF;
constexpr std::array kViramas{
    Range{0x094D, 0x094D}, Range{0x09CD, 0x09CD}, Range{0x0A4D, 0x0A4D}, Range{0x0ACD, 0x0ACD},
    Range{0x0B4D, 0x0B4D}, Range{0x0BCD, 0x0BCD}, Range{0x0C4D, 0x0C4D}, Range{0x0CCD, 0x0CCD},
    Range{0x0D3B, 0x0D3C}, Range{0x0D4D, 0x0D4D}, Range{0x0DCA, 0x0DCA},
};
// Their letters, the vowels written alone and the consonants.
constexpr std::array kIndicLetters{
    Range{0x0904, 0x0939}, Range{0x0958, 0x0961}, Range{0x0972, 0x097F},                         // Devanagari.
    Range{0x0985, 0x09B9}, Range{0x09DC, 0x09E1}, Range{0x09F0, 0x09F1},                         // Bengali.
    Range{0x0A05, 0x0A39}, Range{0x0A59, 0x0A5E},                                                // Gurmukhi.
    Range{0x0A85, 0x0AB9}, Range{0x0AE0, 0x0AE1}, Range{0x0AF9, 0x0AF9},                         // Gujarati.
    Range{0x0B05, 0x0B39}, Range{0x0B5C, 0x0B61}, Range{0x0B71, 0x0B71},                         // Oriya.
    Range{0x0B85, 0x0BB9},                                                                       // Tamil.
    Range{0x0C05, 0x0C39}, Range{0x0C58, 0x0C61},                                                // Telugu.
    Range{0x0C85, 0x0CB9}, Range{0x0CDD, 0x0CE1},                                                // Kannada.
    Range{0x0D04, 0x0D3A}, Range{0x0D54, 0x0D56}, Range{0x0D5F, 0x0D61}, Range{0x0D7A, 0x0D7F},  // Malayalam.
    Range{0x0D85, 0x0DC6},                                                                       // Sinhala.
};
constexpr int kIndicBlockShift = 7;
// Devanagari's ra and Bengali's take a joiner before their virama, as their keyboards type the ra drawn as an eyelash
// over the next consonant and the ya drawn as a stroke after it: "\u0930\u200D\u094D\u092F".
constexpr std::array kRasJoinedToTheirVirama{std::pair<char32_t, char32_t>{0x0930, 0x094D},
                                             std::pair<char32_t, char32_t>{0x09B0, 0x09CD}};
// After Malayalam's virama, a joiner at a word's end asks for the consonant's old chillu form:
// "\u0D05\u0D35\u0D28\u0D4D\u200D".
constexpr char32_t kMalayalamVirama = 0x0D4D;

bool isIndicLetterOf(char32_t character, char32_t virama) {
  return isIn(kIndicLetters, character) &&
         (character - kFirstIndic) >> kIndicBlockShift == (virama - kFirstIndic) >> kIndicBlockShift;
}
bool isVirama(char32_t character) {
  return character >= kFirstIndic && character <= kLastIndic && isIn(kViramas, character);
}
std::optional<char32_t> viramaJoinedTo(char32_t ra) {
  for (const auto& [letter, virama] : kRasJoinedToTheirVirama) {
    if (letter == ra) return virama;
  }
  return std::nullopt;
}
// A word's end, where a chillu's joiner may stand: the space, or a sign of punctuation after it.
bool endsAWord(char32_t character) {
  return character == kSpace || (character < 0x80 && character > kSpace &&
                                 !std::isalnum(static_cast<unsigned char>(character)) && character != 0x7F);
}

// Whether a joiner or a non-joiner after that character, which sits on `letter` where it is a mark, may be one that its
// word needs: a virama's only where it takes the vowel from a letter of its own script, so that no virama put on a
// Latin letter carries one. What comes after it decides.
bool mayJoinWords(char32_t before, char32_t letter, char32_t joiner) {
  if (isVirama(before)) return (joiner == kJoiner || joiner == kNonJoiner) && isIndicLetterOf(letter, before);
  if (viramaJoinedTo(before)) return joiner == kJoiner;
  const JoiningLetters* joining = joiningOf(before);
  return joiner == kNonJoiner && joining != nullptr && joining->joinsTheNext;
}

// Whether what comes after such a joiner is what the character before it may be joined to or kept apart from: a
// letter of the same script, so that no joiner stands between two scripts, before a space or a mark, or at an end;
// the virama of a ra joined to it; or, for a chillu, a word's end.
bool joinsWords(char32_t before, char32_t joiner, std::optional<char32_t> after) {
  if (isVirama(before)) {
    if (!after) return before == kMalayalamVirama && joiner == kJoiner;
    return isIndicLetterOf(*after, before) || (before == kMalayalamVirama && joiner == kJoiner && endsAWord(*after));
  }
  if (const std::optional<char32_t> virama = viramaJoinedTo(before)) return after == virama;
  const JoiningLetters* letterAfter = after ? joiningOf(*after) : nullptr;
  return letterAfter != nullptr && letterAfter->script == joiningOf(before)->script;
}

}  // namespace

bool isCleanText(std::string_view text) {
  Emoji emoji;
  char32_t before = 0;
  char32_t letter = 0;  // The last character that is no mark on the one before it.
  char32_t joiner = 0;  // A word's joiner or non-joiner stands after `joinedTo`, waiting for what it joins.
  char32_t joinedTo = 0;
  while (!text.empty()) {
    const std::optional<char32_t> character = takeCharacter(text);
    if (!character) return false;
    // The marks that a letter of a script written joined carries, its vowels or a hamza above it, neither join nor
    // part: the letter under them decides.
    const char32_t deciding = isCombiningMark(before) && joiningOf(letter) != nullptr ? letter : before;
    if (joiner != 0) {
      if (!joinsWords(joinedTo, std::exchange(joiner, 0), *character)) return false;
    } else if (mayJoinWords(deciding, letter, *character)) {
      joiner = *character;
      joinedTo = deciding;
      continue;
    }
    const Emoji::Fit fit = emoji.take(*character);
    if (fit == Emoji::Fit::kBroken || (fit == Emoji::Fit::kApart && isUnclean(*character))) return false;
    before = *character;
    if (!isCombiningMark(before)) letter = before;
  }
  return (joiner == 0 || joinsWords(joinedTo, joiner, std::nullopt)) && emoji.isWhole();
}

std::string_view withoutUnfinishedEmoji(std::string_view text) {
  while (!text.empty() && !isCleanText(text)) {
    std::size_t last = text.size() - 1;
    while (last > 0 && (static_cast<unsigned char>(text[last]) & 0xC0) == 0x80) --last;
    std::string_view tail = text.substr(last);
    const std::optional<char32_t> character = takeCharacter(tail);
    if (!character || !tail.empty() || !isSequencesPart(*character)) break;
    text.remove_suffix(text.size() - last);
  }
  return text;
}

bool isShowableName(std::string_view name) {
  bool showsSomething = false;
  int marks = 0;           // On the letter before.
  bool onALetter = false;  // A mark sits on a letter: not first, and not after a space.
  while (!name.empty()) {
    const std::optional<char32_t> character = takeCharacter(name);
    if (!character || isUnclean(*character) || !isAssigned(*character) || isIn(kBlanks, *character)) return false;
    if (isCombiningMark(*character)) {
      if (!onALetter || ++marks > kMostMarksOnALetter) return false;
      continue;
    }
    // A spacing mark joins a letter too, though it takes room of its own and so stacks nothing.
    if (isSpacingMark(*character) && !onALetter) return false;
    marks = 0;
    onALetter = *character != kSpace;
    showsSomething |= onALetter;
  }
  return showsSomething;
}

}  // namespace stockade
