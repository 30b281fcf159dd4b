// The command language of stockade-drive: one command a line, with texts in double quotes.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/geometry.h"

namespace stockade {

class Driver;

// The words after a command's name. Asking for what is not there throws a ScriptError.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {}

  const std::string& text(std::size_t index) const { return words_.at(index); }
  double number(std::size_t index) const;
  int integer(std::size_t index) const;
  Point point(std::size_t index) const { return {number(index), number(index + 1)}; }

 private:
  std::vector<std::string> words_;
};

class Commands {
 public:
  using Handler = std::function<void(const Arguments&)>;

  // Starts with the commands that need no game. What they print goes to `out`.
  Commands(Driver& driver, std::ostream& out);

  // `usage` is the name and a word for each argument: "tap-tile X Y". One name may have forms of different lengths.
  void define(std::string_view usage, Handler handler);

  // Blank lines, and those that start with "#", do nothing.
  void execute(std::string_view line);
  // Stops at the first line that fails, with an error that names it.
  void executeAll(std::istream& script);

 private:
  struct Command {
    std::string usage;
    Handler handler;
  };

  std::map<std::pair<std::string, std::size_t>, Command> commands_;
};

}  // namespace stockade
