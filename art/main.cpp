// stockade-bake: turns the sources in art/ into the sheets and sounds of res/.
#include <fmt/core.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <thread>

#include "baker/code_digest.h"
#include "baker/contact_sheet.h"
#include "baker/files.h"
#include "baker/oven.h"
#include "baker/svg_source.h"

namespace stockade::art {
namespace {

namespace fs = std::filesystem;

// An unset or empty XDG_CACHE_HOME falls back to HOME. With neither set the path is empty, the
// same value that --no-cache leaves in the order.
fs::path userCache() {
  if (const char* folder = std::getenv("XDG_CACHE_HOME"); folder && *folder) return fs::path(folder) / "stockade/art";
  const char* home = std::getenv("HOME");
  return home ? fs::path(home) / ".cache/stockade/art" : fs::path();
}

// The catalog gets the digest of a recipe's own source file before that recipe adds to it, so the
// two calls must stay in this order. The first recipe that throws ends the run, and its file name
// goes in front of the message that main prints.
void addRecipes(Catalog& catalog, CodeDigests& code) {
  for (const Recipe* recipe : Recipe::all()) {
    catalog.setOrigin(code.of(recipe->file()));
    try {
      recipe->addTo(catalog);
    } catch (const std::exception& error) {
      throw std::runtime_error("art/" + recipe->file() + ": " + error.what());
    }
  }
}

void printFrames(const Catalog& catalog, const std::vector<std::string>& only) {
  for (const auto& [name, product] : catalog.products()) {
    if (!isChosen(name, only)) continue;
    if (product.fileBytes) fmt::print("{}\n", name);
    for (const auto& frame : product.frames) fmt::print("{}\t{}\n", name, frame.first);
  }
}

// An error in the report does not keep the summary from being printed, but it makes the result
// false. run then exits with 1 and writes no contact sheet.
bool bakeAndTell(const Catalog& catalog, const BakeOrder& order) {
  const auto start = std::chrono::steady_clock::now();
  const BakeReport report = bake(catalog, order);
  for (const std::string& error : report.errors) fmt::print(stderr, "error: {}\n", error);
  fmt::print("res: {} baked, {} from the cache, {} unchanged in {:.1f} s\n", report.baked, report.fromCache,
             report.unchanged, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return report.errors.empty();
}

int run(int argc, char** argv) {
  // The build writes the tree's path into this file before it compiles any changed source.
  const fs::path program = fs::read_symlink("/proc/self/exe");
  // The stamp lies beside the real executable, whatever the working directory: /b/stockade-bake
  // reads /b/stockade-bake.stamp.
  const fs::path stamp = program.string() + ".stamp";
  const fs::path tree = readBytes(stamp);

  // These are the defaults that the options below overwrite. hardware_concurrency may return 0
  // when it cannot tell, hence the floor of one thread.
  BakeOrder order{tree / "res", userCache(), {}, {}, std::max<int>(1, std::thread::hardware_concurrency())};
  ContactOptions contact;
  std::string contactFile;
  std::string background;
  bool list = false;
  CLI::App app("Bakes the pictures and sounds of art/ into res/.");
  app.add_option("names", order.only, "Only the sheets and sounds whose name starts with one of these");
  app.add_option("--out", order.output, "The folder to bake into");
  app.add_option("--jobs", order.threads, "How many threads paint")->check(CLI::PositiveNumber);
  app.add_flag_callback(
      "--no-cache", [&] { order.cache.clear(); }, "Neither read nor write the user's cache");
  app.add_flag("--list", list, "Print sheets and frames in place of baking");
  app.add_option("--contact", contactFile, "Also write a contact sheet to this PNG file");
  app.add_option("--match", contact.match, "Contact sheet: a regular expression for the frame names");
  app.add_option("--zoom", contact.zoom, "Contact sheet: pixels per point")->check(CLI::PositiveNumber);
  app.add_option("--width", contact.width, "Contact sheet: its width in pixels")->check(CLI::PositiveNumber);
  app.add_option("--background", background, "Contact sheet: its colour, as RRGGBB");
  // The macro returns from run on --help or a bad argument, so nothing below has happened by then.
  CLI11_PARSE(app, argc, argv);
  // "ff8000" becomes 16744448, which is 0xff8000. Text without a leading hex number makes stoi
  // throw, which main reports.
  if (!background.empty()) contact.background = std::stoi(background, nullptr, 16);

  std::set<std::string> recipeFiles;
  for (const Recipe* recipe : Recipe::all()) recipeFiles.insert(recipe->file());
  CodeDigests code(tree / "art", recipeFiles);
  Catalog catalog(tree);
  addRecipes(catalog, code);
  addSvgFrames(catalog, tree / "art/svg");
  catalog.settle();
  order.origin = code.of("baker/packer.h") + code.of("baker/svg_source.h");
  // Listing bakes nothing, so it comes before the check of the file times and works with an
  // outdated baker too.
  if (list) {
    printFrames(catalog, order.only);
    return 0;
  }

  // Old code must not file its pictures under the digest of new code.
  if (code.newest() > fs::last_write_time(stamp) || fs::last_write_time(stamp) > fs::last_write_time(program)) {
    // Two cases lead here. With a stamp of 10:00 and a program of 10:02, a source saved at 10:05
    // is newer than the stamp. If a build then writes the stamp at 10:06 but fails to link, the
    // program of 10:02 is older than its stamp.
    throw std::runtime_error("the code in art/ has changed since the baker was built; build it again");
  }
  if (!bakeAndTell(catalog, order)) return 1;

  if (!contactFile.empty()) {
    // The contact sheet is made from the output folder, so it has to follow the bake. Products
    // without frames have nothing to show on it.
    std::vector<std::string> sheets;
    for (const auto& [name, product] : catalog.products()) {
      if (!product.frames.empty() && isChosen(name, order.only)) sheets.push_back(name);
    }
    fmt::print("{}: {} frames\n", contactFile, writeContactSheet(order.output, sheets, contact, contactFile));
  }
  return 0;
}

}  // namespace
}  // namespace stockade::art

int main(int argc, char** argv) {
  try {
    return stockade::art::run(argc, argv);
  } catch (const std::exception& error) {
    fmt::print(stderr, "error: {}\n", error.what());
    return 1;
  }
}
