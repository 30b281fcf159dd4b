// Names that players give themselves, and that other players see: checked once, here, by the naming screen and the
// server alike.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stockade {

// Whether the name is well-formed UTF-8 with at least one visible character, and holds nothing that hides itself or
// turns the text around it: no control characters, no zero-width characters, no bidirectional controls such as a
// right-to-left override, no fillers, and no replacement character, which stands for bytes that were no text. The
// plain space is allowed between visible characters, and no other blank (a space that does not break, an ideographic
// space, a blank Braille cell), which would make a name that looks like another, or like none. A combining mark sits
// on a letter, never first nor after a space, and a letter carries at most two, as a Vietnamese vowel written apart
// carries its hat and its tone; more would stack up over the names and lines around it. A spacing mark, too, follows
// a letter. Nor may a name hold a sign that spans the characters after it, a private-use code point, which each
// font draws as it likes, or a code point that Unicode does not assign, by the tables this code keeps: one newer than
// them may be a mark, which the checks could not tell from a letter.
bool isShowableName(std::string_view name);

// Whether a text is well-formed UTF-8 with no character that hides itself or turns the text around, and no replacement
// character: what any text typed in a box may hold. Nor may it hold what a name may not for what it draws: a sign that
// spans the characters after it, a private-use code point or one that Unicode never assigns. What a name may not hold
// only as a name, the blanks other than the space and marks where no letter carries them, a text may: an ideographic
// space is how a Chinese line is spaced, and a mark quoted alone is text; the layout draws no more marks on a letter
// than it allows. The empty text is one. A phone's keyboard sends many emoji as several characters held together by
// hidden ones, and a text keeps them where they hold an emoji together and nowhere else: a presentation selector
// (U+FE0E, U+FE0F) directly after a pictograph, or after a keycap's digit right before the keycap; a zero-width joiner
// between two pictographs, never beside a letter, first, last or doubled; and a region's flag's tags after the black
// flag, up to their end (U+E007F). Words of some scripts, too, need a joiner where their keyboards type one, and a
// text keeps it there and nowhere else: a zero-width non-joiner between two letters of a script written joined, Arabic,
// Syriac, N'Ko or Mongolian, where the first would join the second, whatever marks it carries, as Persian keeps a
// word's parts apart; a joiner or a non-joiner after the virama of a script of India or of Sinhala, on a letter of its
// own script and before a letter of the same script, to choose a half form or keep a conjunct apart; a joiner between
// Devanagari's or Bengali's ra and its virama, for the ra drawn as an eyelash or the ya as a stroke; and a joiner after
// Malayalam's virama at a word's end, for its old chillu. Never first, doubled or between two scripts, nor last or
// before a space but for a chillu's, so no joiner splits a Latin word unseen. A name holds none of these.
bool isCleanText(std::string_view text);
// A clean text cut short, less what the cut left unfinished of an emoji or a word at its end: a joiner or non-joiner
// with nothing to join, a keycap's selector without its keycap, a flag's tags without their end. Anything else that
// keeps it from being clean stays.
std::string_view withoutUnfinishedEmoji(std::string_view text);

// Whether a character is one of those that such a name may not hold: a control (the line end too), a zero-width or
// bidirectional control, a filler. Text from elsewhere is laid out without them.
bool isHiddenCharacter(char32_t character);

// Whether the tables that this code keeps, of Unicode 14.0.0, know the code point as assigned to a character.
bool isAssigned(char32_t character);

// Takes the next character off the front of a text, strictly: no overlong forms, no surrogates, nothing past U+10FFFF,
// nothing cut short. Absent, and the text left as it was, where its first bytes are no such character.
std::optional<char32_t> takeCharacter(std::string_view& text);
// Writes a character at the end of a text in UTF-8: the inverse of taking it.
void appendCharacter(std::string& text, char32_t character);

// Whether it is a mark that sits on the character before it, in any script, such as an accent that is not part of its
// letter or a vowel sign or a tone mark written over or under it.
bool isCombiningMark(char32_t character);
// Whether it is a mark that joins the character before it but takes room of its own beside it, such as a vowel sign
// written after its consonant.
bool isSpacingMark(char32_t character);

}  // namespace stockade
