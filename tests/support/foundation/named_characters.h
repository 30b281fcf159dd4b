// Names and texts that each hold one character that draws as something else than a letter, or nothing, or as each font
// likes, or an emoji held together by such characters: whether a name and whether a clean text may hold it. The
// client's checks and the server's answers to a rogue go by the same table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace stockade {

struct NamedCharacter {
  std::string_view what;
  std::string text;  // Short enough for a chief's name, a clan's and a signature.
  bool inAName;
  bool inAText;
};

inline std::vector<NamedCharacter> namedCharacters() {
  return {
      {"an Arabic number sign, which spans the digits after it", "Kes\u0600trel", false, false},
      {"an Arabic end of a verse", "Kes\u06DDtrel", false, false},
      {"a Syriac abbreviation mark", "Kes\u070Ftrel", false, false},
      {"an Arabic pound mark above", "Kes\u0890trel", false, false},
      {"a Kaithi number sign", "Kes\U000110BDtrel", false, false},
      {"a private-use character", "Kes\uE000trel", false, false},
      {"the last private-use character of the first plane", "Kes\uF8FFtrel", false, false},
      {"a private-use character of plane 15", "Kes\U000F0000trel", false, false},
      {"a private-use character of plane 16", "Kes\U0010FFFDtrel", false, false},
      {"a noncharacter", "Kes\uFDD0trel", false, false},
      {"a plane's last code point", "Kes\U0001FFFFtrel", false, false},
      {"a code point of a plane that Unicode leaves empty", "Kes\U00050000trel", false, false},
      // A text is spaced as its script is, and may quote a mark alone.
      {"a space that does not break", "Kes\u00A0trel", false, true},
      {"an ideographic space", "\u5BE8\u3000\u5821", false, true},
      {"a spacing mark first", "\u093EKestrel", false, true},
      {"a spacing mark after a space", "Kes \u093Etrel", false, true},
      {"a spacing mark on its letter", "\u0915\u093E\u0930", true, true},
      {"a spacing mark after a nonspacing one", "\u0915\u0941\u0903", true, true},
      {"a shorthand format control", "Kes\U0001BCA0trel", false, false},
      // Code points that Unicode keeps for more characters that draw nothing, and a filler of its own.
      {"a code point kept for more format controls", "Kes\uFFF0trel", false, false},
      {"the last of them", "Kes\uFFF8trel", false, false},
      {"a Khitan filler", "Kes\U00016FE4trel", false, false},
      // One newer than the tables may be a mark, which a name could stack; a text draws each as the font's sign for
      // what it lacks, as it draws an emoji newer than its font.
      {"marks newer than the tables on a letter",
       "K\U00011F01\U00011F01\U00011F01\U00011F01\U00011F01\U00011F01\U00011F01", false, true},
      {"a code point that the tables know as unassigned", "Kes\u0378trel", false, true},
      {"a hieroglyph format control", "\U00013000\U00013430\U00013001", false, false},
      {"the last of the hieroglyph format controls", "\U00013000\U0001343F\U00013001", false, false},
      // A phone's keyboard sends these emoji with the hidden characters that hold them together, which a text keeps
      // there and nowhere else.
      {"a red heart with its emoji selector", "Kes\u2764\uFE0Ftrel", false, true},
      {"a family joined", "\U0001F468\u200D\U0001F469\u200D\U0001F467", false, true},
      {"a firefighter of a skin tone joined", "Kes\U0001F469\U0001F3FD\u200D\U0001F692", false, true},
      {"a region's flag in tags", "\U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007Ftrel", false,
       true},
      {"a keycap", "Kes1\uFE0F\u20E3", false, true},
      {"a joiner between letters", "Kes\u200Dtrel", false, false},
      // Words of some scripts hold a joiner or a non-joiner where their keyboards type one, and a text keeps it there
      // alone: between two Arabic-script letters that join, or after a virama before a letter of its script.
      {"a Persian word whose parts a non-joiner keeps apart", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", false,
       true},
      {"a Hindi word with a half form joined", "\u0915\u094D\u200D\u0937\u092E\u093E", false, true},
      {"a Hindi word with a conjunct kept apart", "\u0915\u094D\u200C\u0937\u092E\u093E", false, true},
      {"a Malayalam word with its old chillu joined", "\u0D0E\u0D28\u0D4D\u200D\u0D31\u0D46", false, true},
      {"a Sinhala word with its touching letter joined", "\u0DC1\u0DCA\u200D\u0DBB\u0DD3", false, true},
      {"a Persian non-joiner before an alef", "\u0645\u06CC\u200C\u0622\u06CC\u062F", false, true},
      {"a Syriac word whose parts a non-joiner keeps apart", "\u0712\u071D\u200C\u072C\u0710", false, true},
      {"an N'Ko word whose parts a non-joiner keeps apart", "\u07D3\u07CA\u200C\u07DE\u07CA", false, true},
      {"a Mongolian word whose parts a non-joiner keeps apart", "\u182E\u1823\u200C\u1829\u182D", false, true},
      {"a Marathi ra joined as an eyelash", "\u0930\u200D\u094D\u092F\u093E", false, true},
      {"a Bengali ra joined before its ya", "\u09B0\u200D\u09CD\u09AF\u09BE", false, true},
      {"a Malayalam word ending in its old chillu", "\u0D05\u0D35\u0D28\u0D4D\u200D", false, true},
      {"an old chillu before a space", "\u0D05\u0D35\u0D28\u0D4D\u200D \u0D35\u0D28\u0D4D\u200D.", false, true},
      {"a non-joiner after a letter that carries its vowel", "\u0645\u064E\u200C\u062E\u0648", false, true},
      {"a non-joiner after a letter that carries a hamza", "\u0628\u0654\u200C\u0627", false, true},
      {"a non-joiner after an alef that carries its vowel", "\u0627\u064E\u200C\u0645", false, false},
      {"a non-joiner after a Latin letter's accent", "Ke\u0301\u200Cs", false, false},
      {"a non-joiner after an alef, which joins nothing after it", "\u0627\u200C\u0645", false, false},
      {"a non-joiner after a dal", "\u062F\u200C\u0645", false, false},
      {"a non-joiner after a waw", "\u0648\u200C\u0645", false, false},
      {"a non-joiner after a Syriac alaph", "\u0710\u200C\u0712", false, false},
      {"a non-joiner between Arabic and Syriac letters", "\u0645\u200C\u0712", false, false},
      {"a non-joiner between N'Ko and Arabic letters", "\u07D3\u200C\u0645", false, false},
      {"a joiner before the virama of another letter than ra", "\u0915\u200D\u094D\u0937", false, false},
      {"a joiner after ra before a letter", "\u0930\u200D\u092F", false, false},
      {"a joiner after ra before another script's virama", "\u0930\u200D\u09CD\u09AF", false, false},
      {"a non-joiner before ra's virama", "\u0930\u200C\u094D\u092F", false, false},
      {"a non-joiner after Malayalam's virama at the end", "\u0D05\u0D35\u0D28\u0D4D\u200C", false, false},
      {"a chillu's joiner before a Latin letter", "\u0D28\u0D4D\u200Dtrel", false, false},
      {"a non-joiner inside a Latin word", "Kes\u200Ctrel", false, false},
      {"a joiner after a virama before a Latin letter", "\u0915\u094D\u200Dtrel", false, false},
      {"a joiner between two Indic scripts", "\u0915\u094D\u200D\u0995", false, false},
      {"a joiner after an Indic letter with no virama", "\u0915\u200D\u0937", false, false},
      // A virama put on a letter of another script carries no joiner: it takes no vowel of its own there.
      {"a joiner after a virama on a Latin letter, before a Hindi one", "Kes\u094D\u200D\u0915trel", false, false},
      {"a chillu's joiner after a virama on a Latin letter", "Kestrel\u0D4D\u200D", false, false},
      {"a chillu's joiner after a virama on a Latin letter before a space", "Kes\u0D4D\u200D trel", false, false},
      {"a non-joiner after a virama on another Indic script's letter", "\u0995\u094D\u200C\u0937", false, false},
      {"a joiner after a virama on a marked letter of its script", "\u0915\u093C\u094D\u200D\u0937", false, true},
      {"a non-joiner between an Arabic and a Latin letter", "\u0645\u06CC\u200Ctrel", false, false},
      {"a joiner, not a non-joiner, between Arabic letters", "\u0645\u06CC\u200D\u062E", false, false},
      {"a non-joiner after the hamza, which joins nothing", "\u0621\u200C\u062E", false, false},
      {"a doubled non-joiner", "\u0645\u06CC\u200C\u200C\u062E", false, false},
      {"a non-joiner and a joiner after a virama", "\u0915\u094D\u200C\u200D\u0937", false, false},
      {"a non-joiner first", "\u200C\u0645\u06CC", false, false},
      {"a non-joiner last", "\u0645\u06CC\u200C", false, false},
      {"a joiner after a virama last", "\u0915\u094D\u200D", false, false},
      {"a non-joiner before a space", "\u0645\u06CC\u200C \u062E", false, false},
      {"a joiner after a virama before a mark", "\u0915\u094D\u200D\u093E", false, false},
      {"a selector on a letter", "Kes\uFE0Ftrel", false, false},
      {"a flag's tags without their end", "\U0001F3F4\U000E0067\U000E0062trel", false, false},
  };
}

}  // namespace stockade
