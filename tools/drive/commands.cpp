/*
 * Drives the game from lines of text. The constructor fills a table of handlers, each stored under
 * its command's first word and its number of words. A line is cut into words, its handler is
 * looked up by the same pair, and the handler turns the remaining words into the numbers, points
 * or keys that it passes to the driver. Running a whole script adds the line's number and text to
 * an error.
 */
#include "tools/drive/commands.h"

#include <iomanip>
#include <sstream>

#include "foundation/text/text_tools.h"
#include "tools/drive/driver.h"
#include "tools/sight/sight.h"

namespace stockade {
namespace {

// Quotes keep a word with spaces whole, so tap "Start now" gives two words, and "" gives an empty
// one. Blanks are skipped before the test for the end; otherwise those after the last word would
// lead to a read that finds nothing and be reported as an open quote.
std::vector<std::string> wordsOf(std::string_view line) {
  std::istringstream stream{std::string(line)};
  std::vector<std::string> words;
  for (std::string word; !(stream >> std::ws).eof();) {
    require(stream >> std::quoted(word), "a quote is not closed");
    words.push_back(word);
  }
  return words;
}

Key keyNamed(const std::string& name) {
  static const std::map<std::string, Key> keys{
      {"back", Key::Back}, {"enter", Key::Enter},         {"backspace", Key::Backspace}, {"delete", Key::Delete},
      {"left", Key::Left}, {"right", Key::Right},         {"home", Key::Home},           {"end", Key::End},
      {"up", Key::Up},     {"down", Key::Down},           {"copy", Key::Copy},           {"paste", Key::Paste},
      {"cut", Key::Cut},   {"select-all", Key::SelectAll}};
  require(keys.contains(name), "there is no key {}", name);
  return keys.at(name);
}

}  // namespace

double Arguments::number(std::size_t index) const {
  const std::optional<double> number = toNumber(text(index));
  // Tests that a number was read, not its value, so 0 passes.
  require(number, "{} is not a number", text(index));
  return *number;
}

int Arguments::integer(std::size_t index) const {
  const std::optional<int> number = toInteger(text(index));
  require(number, "{} is not a whole number", text(index));
  return *number;
}

// The handlers keep references to the driver and the stream, so both must outlive this object.
Commands::Commands(Driver& driver, std::ostream& out) {
  define("tap X Y", [&](const Arguments& given) { driver.tap(given.point(0)); });
  define("tap TEXT", [&](const Arguments& given) { driver.tap(given.text(0)); });
  define("hold X Y SECONDS", [&](const Arguments& given) { driver.hold(given.point(0), given.number(2)); });
  define("drag X1 Y1 X2 Y2", [&](const Arguments& given) { driver.drag(given.point(0), given.point(2)); });
  define("wheel X Y STEPS", [&](const Arguments& given) { driver.wheel(given.point(0), given.number(2)); });
  define("wait TEXT", [&](const Arguments& given) { driver.waitFor(given.text(0)); });
  define("type TEXT", [&](const Arguments& given) { driver.type(given.text(0)); });
  define("fill BOX TEXT", [&](const Arguments& given) { driver.fill(given.integer(0), given.text(1)); });
  define("key NAME", [&](const Arguments& given) { driver.press(keyNamed(given.text(0))); });
  define("frames COUNT", [&](const Arguments& given) { driver.frames(given.integer(0)); });
  define("watch SECONDS", [&](const Arguments& given) { driver.watch(given.number(0)); });
  define("skip SECONDS", [&](const Arguments& given) { driver.skip(given.number(0)); });
  define("shot FILE", [&](const Arguments& given) { driver.shot(given.text(0)); });
  define("dump", [&](const Arguments&) { out << describeScene() << std::endl; });
  define("inspect", [&](const Arguments&) { driver.inspect(); });
  // So that whoever sends the commands learns when those before it are done.
  define("echo TEXT", [&](const Arguments& given) { out << given.text(0) << std::endl; });
  define("monkey SEED COUNT", [&](const Arguments& given) { driver.monkey(given.integer(0), given.integer(1)); });
  define("reached", [&](const Arguments&) {
    for (const std::string& screen : driver.reached()) out << screen << std::endl;
  });
  // Holds this object's address, so a copy's "help" would still list the original's commands.
  define("help", [this, &out](const Arguments&) {
    for (const auto& [form, command] : commands_) out << command.usage << std::endl;
  });
}

// "tap X Y" is kept under tap and 3, "tap TEXT" under tap and 2. A later form with the same word
// and count replaces the earlier.
void Commands::define(std::string_view usage, Handler handler) {
  const std::vector<std::string> words = wordsOf(usage);
  commands_[{words.at(0), words.size()}] = {std::string(usage), std::move(handler)};
}

void Commands::execute(std::string_view line) {
  line = trimmed(line);
  if (line.empty() || line.starts_with('#')) return;
  const std::vector<std::string> words = wordsOf(line);
  // A known name with the wrong number of words is not found either.
  const auto command = commands_.find({words.front(), words.size()});
  require(command != commands_.end(), "no such command; \"help\" lists them");
  command->second.handler(Arguments({words.begin() + 1, words.end()}));
}

// Each line runs before the next is read. Blank and # lines are counted too, so the number
// reported is the line's place in the script.
void Commands::executeAll(std::istream& script) {
  int number = 1;
  for (std::string line; std::getline(script, line); ++number) {
    try {
      execute(line);
    } catch (const std::exception& error) {
      fail("line {} ({}): {}", number, line, error.what());
    }
  }
}

}  // namespace stockade
