// Lists of lines and words: tips, speech bubbles, the repair banner, name parts and forbidden words.
#pragma once

#include <cstddef>

#include <map>
#include <string>
#include <vector>

#include "config/table.h"

namespace stockade {

class Random;

struct TipRow {
  int id = 0;
  std::string tip;
};

struct RepairLineRow {
  int strID = 0;
  std::string strType;  // the speaker's portrait
  std::string str;
};

// By unit type, at home and in a battle.
struct TalkLines {
  std::map<int, std::vector<std::string>> army_home;
  std::map<int, std::vector<std::string>> army_atk;
  std::map<int, std::vector<std::string>> hero_home;
  std::map<int, std::vector<std::string>> hero_atk;
  std::vector<std::string> duck_sprite_path;  // the faces that a wall breaker pulls
};

// A random name is a last name followed by a first name.
struct NameParts {
  std::vector<std::string> lastname;
  std::vector<std::string> firstNameForMan;
  std::vector<std::string> firstNameForWoman;
};

namespace config {

const Table<TipRow>& tips();               // for the loading screen and the villagers
const Table<TipRow>& randomChatContent();  // for the daily task screen
const Table<RepairLineRow>& repair_talk();
const TalkLines& talk();
const NameParts& name_config();

// A made-up name of two or three parts, drawn until it fits `longest` characters and the word filter lets it pass.
// `spaced` puts a space between the parts, as the regional edition writes names; spaces do not count toward `longest`.
std::string randomChiefName(bool isMale, std::size_t longest, bool spaced, Random& random);
// Every name of two or three parts that randomChiefName can give, in the lists' order.
std::vector<std::string> everyChiefName(bool isMale, std::size_t longest, bool spaced);
// Such a name with a number, still within `longest` characters besides its spaces. A spaced name gives up whole words
// from its end for the number, which stands apart: cut within a word, "Đỗ An Minh" would read "Đỗ An M2", a word
// that is not one with a mark on it.
std::string numberedChiefName(std::string_view name, int number, std::size_t longest, bool spaced);

// The patterns of the word filter; the file lists the plain words. Read afresh and kept in no cache, so that once the
// filter holds its dictionary the table's own copy is freed.
std::vector<std::string> KeywordTable();

}  // namespace config
}  // namespace stockade
