/*
 * Brings the output folder up to date with as little work as it can. A chosen product whose digest
 * is in the Ledger is left alone, one found in the ProductCache is installed from there, and the
 * rest become tasks: one for a file, one per frame for a sheet. Worker threads take tasks by a
 * shared counter, and finished products go through deliver into the cache and the ledger. One
 * mutex guards the ledger, the report and the filling of trays while workers run; painting,
 * packing and cache writes happen outside it.
 */
#include "baker/oven.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <sstream>
#include <thread>

#include "baker/files.h"
#include "baker/packer.h"

namespace stockade::art {
namespace {

namespace fs = std::filesystem;
using FileSet = std::map<std::string, std::string>;

constexpr auto kCacheLife = std::chrono::days(14);

// Replaces a file in one step, since the game or another baker may be reading it.
void replaceFile(const fs::path& file, std::string_view bytes) {
  // The process number keeps the drafts of two bakers apart. The draft lies beside its target
  // because a rename works only within one file system.
  const fs::path draft = file.string() + "." + std::to_string(getpid());
  writeBytes(draft, bytes);
  fs::rename(draft, file);
}

// Which version of each product the output folder holds, and in which files.
class Ledger {
 public:
  explicit Ledger(fs::path output) : output_(std::move(output)) {
    std::istringstream lines(fs::exists(path()) ? readBytes(path()) : "");
    // One line per file, so a product with several files has several lines that repeat its name
    // and digest. Quoting allows spaces in names.
    for (std::string name, digest, file; lines >> std::quoted(name) >> digest >> std::quoted(file);) {
      entries_[name].digest = digest;
      entries_[name].files.push_back(file);
    }
  }

  // A file that has gone missing makes its product stale even when the digest matches. Contents
  // are not compared.
  bool holds(const std::string& name, const std::string& digest) const {
    const auto entry = entries_.find(name);
    return entry != entries_.end() && entry->second.digest == digest &&
           std::ranges::all_of(entry->second.files, [&](const auto& file) { return fs::exists(output_ / file); });
  }

  void install(const std::string& name, const std::string& digest, const FileSet& files) {
    // Clears away files that the new version no longer has: when a sheet shrinks from three pages
    // to two, the page ending in "_2.png" goes.
    for (const std::string& file : entries_[name].files) {
      if (!files.contains(file)) fs::remove(output_ / file);
    }
    Entry entry{digest, {}};
    for (const auto& [file, bytes] : files) {
      replaceFile(output_ / file, bytes);
      entry.files.push_back(file);
    }
    entries_[name] = std::move(entry);
    // Saving after each product, and only once its files are in place, lets an interrupted bake
    // keep what it finished.
    save();
  }

  // Removes only files that the ledger lists; others in the output folder stay.
  void dropAllBut(const std::map<std::string, Product>& products) {
    const auto dropped = std::erase_if(entries_, [&](const auto& entry) {
      if (products.contains(entry.first)) return false;
      for (const std::string& file : entry.second.files) fs::remove(output_ / file);
      return true;
    });
    if (dropped > 0) save();
  }

 private:
  struct Entry {
    std::string digest;
    std::vector<std::string> files;
  };

  fs::path path() const { return output_ / ".ledger"; }

  void save() const {
    std::ostringstream lines;
    for (const auto& [name, entry] : entries_) {
      for (const std::string& file : entry.files) {
        lines << std::quoted(name) << ' ' << entry.digest << ' ' << std::quoted(file) << '\n';
      }
    }
    replaceFile(path(), lines.str());
  }

  fs::path output_;
  std::map<std::string, Entry> entries_;
};

// One folder per digest. It only saves time, so its failures are not the bake's.
class ProductCache {
 public:
  explicit ProductCache(fs::path folder) : folder_(std::move(folder)) {}

  // An empty set means that nothing was found. An error halfway also gives an empty set, never
  // part of a product, and the product is then baked as usual.
  FileSet fetch(const std::string& digest) const try {
    FileSet files;
    const fs::path entry = folder_ / digest;
    if (folder_.empty() || !fs::exists(entry)) return files;
    // Renews the entry's age, by which dropUnused judges it.
    fs::last_write_time(entry, fs::file_time_type::clock::now());
    for (const auto& file : fs::recursive_directory_iterator(entry)) {
      if (file.is_regular_file()) files[file.path().lexically_relative(entry)] = readBytes(file);
    }
    return files;
  } catch (const std::runtime_error&) {
    return {};
  }

  void store(const std::string& digest, const FileSet& files) const {
    if (folder_.empty()) return;
    const fs::path draft = folder_ / (digest + "." + std::to_string(getpid()));
    try {
      for (const auto& [file, bytes] : files) writeBytes(draft / file, bytes);
      // The rename makes the entry appear complete or not at all. When another baker has already
      // stored this digest, renaming onto its filled folder fails and the draft is removed.
      fs::rename(draft, folder_ / digest);
    } catch (const std::runtime_error&) {
      std::error_code ignored;
      fs::remove_all(draft, ignored);
    }
  }

  void dropUnused() const {
    std::error_code error;
    // With the error code given, a missing or unnamed folder yields no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
      const auto used = entry.last_write_time(error);
      // This also clears away old drafts that an interrupted bake left behind.
      if (!error && used + kCacheLife < fs::file_time_type::clock::now()) fs::remove_all(entry, error);
    }
  }

 private:
  fs::path folder_;
};

std::string productDigest(const std::string& name, const Product& product, const std::string& commonOrigin) {
  // Names and scale count as well as origins, since they go into the files: renaming a frame bakes
  // its sheet anew.
  std::string all = commonOrigin + name + std::to_string(product.scale) + product.fileOrigin;
  for (const auto& [frame, recipe] : product.frames) all += frame + recipe.origin;
  return digestOf(all);
}

// Paints the frames of all stale products side by side; whoever paints a sheet's last frame packs it.
class Oven {
 public:
  explicit Oven(const BakeOrder& order) : order_(order), ledger_(order.output), cache_(order.cache) {}

  BakeReport run(const Catalog& catalog) {
    if (order_.only.empty()) ledger_.dropAllBut(catalog.products());
    // This loop ends before the first worker starts, so consider needs no lock and the list of
    // tasks no longer changes while it is worked through.
    for (const auto& [name, product] : catalog.products()) {
      if (isChosen(name, order_.only)) consider(name, product);
    }
    std::atomic<size_t> next = 0;
    std::vector<std::jthread> workers;
    for (int i = 0; i < order_.threads; ++i) {
      workers.emplace_back([&] {
        // The atomic counter gives out each number once, so no task runs twice.
        for (size_t task = next++; task < tasks_.size(); task = next++) tasks_[task]();
      });
    }
    // Destroying a jthread waits for it to end. Only after this can the report be read without the
    // lock.
    workers.clear();
    if (report_.baked > 0) cache_.dropUnused();
    return report_;
  }

 private:
  struct Tray {
    std::string digest;
    std::map<std::string, Cutout> frames;
  };

  void consider(const std::string& name, const Product& product) {
    const std::string digest = productDigest(name, product, order_.origin);
    if (ledger_.holds(name, digest)) {
      ++report_.unchanged;
    } else if (const FileSet files = cache_.fetch(digest); !files.empty()) {
      ledger_.install(name, digest, files);
      ++report_.fromCache;
    } else if (product.fileBytes) {
      // The name and the product are captured by reference because they live in the catalog, which
      // outlasts run; the digest is local and is copied.
      addTask(name, [this, &name, &product, digest] { deliver(name, digest, {{name, product.fileBytes()}}); });
    } else {
      // A list does not move its elements when it grows, so the tasks can keep references to their
      // tray.
      Tray& tray = trays_.emplace_back(Tray{digest, {}});
      for (const auto& frame : product.frames) {
        addTask(name + ", " + frame.first,
                [this, &name, &product, &tray, &frame] { paint(name, product, tray, frame.first); });
      }
    }
  }

  void addTask(const std::string& label, const std::function<void()>& work) {
    tasks_.emplace_back([this, label, work] {
      try {
        // An exception that left a thread would end the whole program, so it is turned into a line
        // of the report here.
        work();
      } catch (const std::exception& error) {
        const std::scoped_lock lock(mutex_);
        report_.errors.push_back(label + ": " + error.what());
      }
    });
  }

  void paint(const std::string& name, const Product& product, Tray& tray, const std::string& frame) {
    const FrameRecipe& recipe = product.frames.at(frame);
    Cutout cutout = cutOut(recipe.paint(), recipe.trimmed);
    cutout.group = recipe.group;
    {
      const std::scoped_lock lock(mutex_);
      tray.frames[frame] = std::move(cutout);
      // Counting under the lock lets exactly one thread see the full tray: with three frames, the
      // first two return and the third packs. If a frame fails, the tray never fills, so the
      // sheet's old files and ledger entry stay and the next bake tries again.
      if (tray.frames.size() < product.frames.size()) return;
    }
    deliver(name, tray.digest, packSheet(name, product.scale, tray.frames));
    // The tray itself lives as long as the Oven, so its bitmaps are freed here to save memory.
    tray.frames.clear();
  }

  void deliver(const std::string& name, const std::string& digest, const FileSet& files) {
    cache_.store(digest, files);
    const std::scoped_lock lock(mutex_);
    ledger_.install(name, digest, files);
    ++report_.baked;
  }

  const BakeOrder& order_;
  Ledger ledger_;
  ProductCache cache_;
  std::list<Tray> trays_;
  std::vector<std::function<void()>> tasks_;
  std::mutex mutex_;
  BakeReport report_;
};

}  // namespace

BakeReport bake(const Catalog& catalog, const BakeOrder& order) { return Oven(order).run(catalog); }

bool isChosen(const std::string& name, const std::vector<std::string>& prefixes) {
  return prefixes.empty() ||
         std::ranges::any_of(prefixes, [&](const auto& prefix) { return name.starts_with(prefix); });
}

}  // namespace stockade::art
