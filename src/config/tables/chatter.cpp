#include "config/tables/chatter.h"

#include <tuple>
#include <utility>

#include "config/reading/table_file.h"
#include "foundation/random.h"
#include "foundation/text/keyword_filter.h"
#include "foundation/text/text_tools.h"

namespace stockade {

static void readFields(Fields& in, TipRow& row) { in.need("id", row.id).need("tip", row.tip); }

static void readFields(Fields& in, RepairLineRow& row) {
  in.need("strID", row.strID).need("strType", row.strType).need("str", row.str);
}

static void readFields(Fields& in, TalkLines& row) {
  in.need("army_home", row.army_home).need("army_atk", row.army_atk).need("hero_home", row.hero_home);
  in.need("hero_atk", row.hero_atk).need("duck_sprite_path", row.duck_sprite_path);
}

static void readFields(Fields& in, NameParts& row) {
  in.need("lastname", row.lastname).need("firstNameForMan", row.firstNameForMan);
  in.need("firstNameForWoman", row.firstNameForWoman);
}

namespace config {

const Table<TipRow>& tips() {
  return cached([] { return readTable<TipRow>("tips_config", "id", Keys::FromOne); });
}

const Table<TipRow>& randomChatContent() {
  return cached([] { return readTable<TipRow>("randomChatContent", "id", Keys::FromOne); });
}

const Table<RepairLineRow>& repair_talk() {
  return cached([] { return readTable<RepairLineRow>("building_repair_talk_config", "strID", Keys::FromOne); });
}

const TalkLines& talk() {
  return cached([] { return readDocument<TalkLines>("talk"); });
}

const NameParts& name_config() {
  return cached([] { return readDocument<NameParts>("name_config"); });
}

// A name of its parts, a middle one left out where it is empty, and how many characters they take besides spaces.
static std::pair<std::string, std::size_t> joinedName(const std::string& last, const std::string& first,
                                                      const std::string& middle, bool spaced) {
  const std::string_view between = spaced ? " " : "";
  std::string name = last;
  for (const std::string* part : {&first, &middle}) {
    if (!part->empty()) name += std::string(between) + *part;
  }
  return {std::move(name), tools::utf8Characters(last + first + middle).size()};
}

std::string randomChiefName(bool isMale, std::size_t longest, bool spaced, Random& random) {
  const NameParts& parts = name_config();
  const auto anyOf = [&random](const std::vector<std::string>& names) -> const std::string& {
    return names[random.between(1, static_cast<int>(names.size())) - 1];
  };
  const auto firstName = [&](bool male) -> const std::string& {
    return anyOf(male ? parts.firstNameForMan : parts.firstNameForWoman);
  };
  const bool hasThreeParts = random.between(2, 3) == 3;
  // A name is drawn again while it is longer than the naming box holds, as well as while the filter masks it: three
  // parts of our lists run past eight characters ("Ironmundette"), and such a name would stand in the box past what a
  // player may type there, to be refused by the server, which takes no name longer than the box does (docs/server.md),
  // when the player confirms it. Lists with nothing short enough still give a name in the end.
  int triesToFit = 200;
  std::string name;
  std::size_t characters = 0;
  do {
    const std::string& last = anyOf(parts.lastname);
    const std::string& first = firstName(isMale);
    const std::string& middle = hasThreeParts ? firstName(random.between(0, 1) == 0) : std::string();
    std::tie(name, characters) = joinedName(last, first, middle, spaced);
  } while (tools::compareAndfilte(name).masked || (characters > longest && --triesToFit > 0));
  return name;
}

std::vector<std::string> everyChiefName(bool isMale, std::size_t longest, bool spaced) {
  const NameParts& parts = name_config();
  std::vector<const std::string*> middles{nullptr};
  for (const auto* list : {&parts.firstNameForMan, &parts.firstNameForWoman}) {
    for (const std::string& middle : *list) middles.push_back(&middle);
  }
  const std::string none;
  std::vector<std::string> names;
  for (const std::string& last : parts.lastname) {
    for (const std::string& first : isMale ? parts.firstNameForMan : parts.firstNameForWoman) {
      for (const std::string* middle : middles) {
        auto [name, characters] = joinedName(last, first, middle ? *middle : none, spaced);
        if (characters <= longest && !tools::compareAndfilte(name).masked) names.push_back(std::move(name));
      }
    }
  }
  return names;
}

std::string numberedChiefName(std::string_view name, int number, std::size_t longest, bool spaced) {
  const std::string digits = std::to_string(number);
  const std::size_t room = longest > digits.size() ? longest - digits.size() : 0;
  std::vector<std::string> words = spaced ? tools::split(name, " ") : std::vector{std::string(name)};
  std::erase(words, std::string());
  const auto lettersOf = [&words] {
    std::size_t letters = 0;
    for (const std::string& word : words) letters += tools::utf8Characters(word).size();
    return letters;
  };
  while (words.size() > 1 && lettersOf() > room) words.pop_back();
  std::string numbered;
  for (const std::string& word : words) numbered += (numbered.empty() ? "" : " ") + word;
  if (lettersOf() > room) {
    const std::string whole = std::exchange(numbered, {});
    const std::vector<std::string_view> characters = tools::utf8Characters(whole);
    for (std::size_t at = 0; at < room; ++at) numbered += characters[at];
  }
  return numbered + (spaced && !numbered.empty() ? " " : "") + digits;
}

std::vector<std::string> KeywordTable() {
  auto words = readDocument<std::vector<std::string>>("forbidWords");
  for (std::string& word : words) word = KeywordConvert::Convert(word);
  return words;
}

}  // namespace config
}  // namespace stockade
