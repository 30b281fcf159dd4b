// What a server's home holds on the disk, for the benchmarks that weigh how a crowd grows it: the store with its log of
// changes, where its bytes lie, and its battle rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "server/store/database.h"
#include "server/store/store.h"

namespace stockade::bench {

inline constexpr double kMiB = 1024.0 * 1024.0;

inline std::uintmax_t sizeOf(const std::filesystem::path& file) {
  std::error_code missing;
  const std::uintmax_t size = std::filesystem::file_size(file, missing);
  return missing ? 0 : size;
}

// What the store holds, its log of changes with it.
inline std::uintmax_t storeSize(const std::filesystem::path& home) {
  return sizeOf(home / "server.db") + sizeOf(home / "server.db-wal");
}

// The MiB of pages that each table and index of the store holds, of those that hold more than a page, and of it the
// bytes that its rows fill, to tell rows that grow from pages left part empty; and the free pages, as "free". None
// where the store's library does not count its pages. Read from a store that no server has open.
struct TablePages {
  std::string name;
  double pagesMiB = 0;
  double rowsMiB = 0;
};

inline std::vector<TablePages> pagesOf(const std::filesystem::path& file) {
  std::vector<TablePages> pages;
  try {
    server::Database database(file, false);
    const int pageSize = server::firstInteger(database.query("PRAGMA page_size")).value_or(0);
    const int free = server::firstInteger(database.query("PRAGMA freelist_count")).value_or(0);
    pages.push_back({"free", static_cast<double>(free) * pageSize / kMiB, 0});
    server::Rows rows = database.query(
        "SELECT name, COUNT(*), SUM(payload) FROM dbstat GROUP BY name HAVING COUNT(*) > 1 ORDER BY name");
    while (rows.next()) {
      pages.push_back({rows.text(0), static_cast<double>(rows.integer(1)) * pageSize / kMiB,
                       static_cast<double>(rows.integer(2)) / kMiB});
    }
  } catch (const std::exception&) {
  }
  return pages;
}

// The pages that a row of so many bytes takes at most in a table of the store: a row past a page's share keeps all but
// the first part of itself on pages of its own, and that part takes a leaf's room, at most a whole leaf.
inline std::size_t pagesOfRow(std::size_t bytes, std::size_t pageSize) {
  const std::size_t mostOnALeaf = pageSize - 35;
  const std::size_t leastOnALeaf = (pageSize - 12) * 32 / 255 - 23;
  const std::size_t onAnOverflowPage = pageSize - 4;
  if (bytes <= mostOnALeaf) return 1;
  std::size_t onTheLeaf = leastOnALeaf + (bytes - leastOnALeaf) % onAnOverflowPage;
  if (onTheLeaf > mostOnALeaf) onTheLeaf = leastOnALeaf;
  return 1 + (bytes - onTheLeaf + onAnOverflowPage - 1) / onAnOverflowPage;
}

// What a server's store holds once the server has stopped: its pages by table, its free pages and its log of changes,
// and its battle rows by kind and its accounts.
struct KeptStore {
  struct Rows {
    int count = 0;
    int mostOfOnePlayer = 0;
    std::size_t largestBytes = 0;       // Of a row, its entry and its replay.
    std::size_t largestSinceBytes = 0;  // Of a row of a battle since the time asked.
  };
  std::size_t pageSize = 0;
  double freeMiB = 0;
  double logMiB = 0;  // The log of changes.
  std::vector<TablePages> tables;
  Rows attacks;
  Rows defences;
  int replaysHeld = 0;  // By the rows of the battles since the time asked, each battle's once.
  int accounts = 0;
  int namedPlayers = 0;
  std::size_t largestRecordBytes = 0;  // Of a player's record with its account.

  // The store's own bounds on its free pages and its log of changes.
  double mostFreeMiB() const { return static_cast<double>(server::Database::kMostFreePages * pageSize) / kMiB; }
  static double mostLogMiB() { return static_cast<double>(server::Database::kLogBytesKept) / kMiB; }

  double pagesMiBOf(std::string_view table) const {
    for (const TablePages& pages : tables) {
      if (pages.name == table) return pages.pagesMiB;
    }
    return 0;
  }
  // What the battle rows held may fill at most, on whole pages, the index of their keys beside them.
  double battleRowsMiB() const {
    const auto of = [this](const Rows& rows) {
      return static_cast<double>(static_cast<std::size_t>(rows.count) * pagesOfRow(rows.largestBytes, pageSize) *
                                 pageSize) /
             kMiB;
    };
    return of(attacks) + of(defences) + pagesMiBOf("sqlite_autoindex_battle_logs_1");
  }
};

// Read from a store that no server has open; empty where it cannot be read. `since` is a battle's time, in seconds
// since the epoch, from which on the largest rows are told apart: those of the battles that a crowd fought.
inline KeptStore keptStoreOf(const std::filesystem::path& home, int since) {
  KeptStore kept;
  kept.logMiB = static_cast<double>(sizeOf(home / "server.db-wal")) / kMiB;
  kept.tables = pagesOf(home / "server.db");
  for (const TablePages& pages : kept.tables) {
    if (pages.name == "free") kept.freeMiB = pages.pagesMiB;
  }
  try {
    server::Database database(home / "server.db", false);
    kept.pageSize = static_cast<std::size_t>(server::firstInteger(database.query("PRAGMA page_size")).value_or(0));
    for (server::Rows rows = database.query(
             "SELECT kind, COUNT(*), MAX(bytes), MAX(held) FROM"
             " (SELECT kind, player, MAX(LENGTH(entry) + IFNULL(LENGTH(replay), 0) + 64) AS bytes, COUNT(*) AS held"
             "  FROM battle_logs GROUP BY kind, player) GROUP BY kind");
         rows.next();) {
      // COUNT(*) above counts players; the rows are counted apart.
      KeptStore::Rows& of =
          rows.integer(0) == static_cast<int>(server::LogKind::kAttack) ? kept.attacks : kept.defences;
      of.largestBytes = static_cast<std::size_t>(rows.integer(2));
      of.mostOfOnePlayer = rows.integer(3);
    }
    for (server::Rows rows = database.query(
             "SELECT kind, COUNT(*), MAX(CASE WHEN time >= ? THEN LENGTH(entry) + IFNULL(LENGTH(replay), 0) + 64 END)"
             " FROM battle_logs GROUP BY kind",
             since);
         rows.next();) {
      KeptStore::Rows& of =
          rows.integer(0) == static_cast<int>(server::LogKind::kAttack) ? kept.attacks : kept.defences;
      of.count = rows.integer(1);
      of.largestSinceBytes = static_cast<std::size_t>(rows.integer(2));
    }
    kept.replaysHeld =
        server::firstInteger(
            database.query("SELECT COUNT(*) FROM battle_logs WHERE time >= ? AND replay IS NOT NULL", since))
            .value_or(0);
    kept.accounts = server::firstInteger(database.query("SELECT COUNT(*) FROM accounts")).value_or(0);
    kept.namedPlayers =
        server::firstInteger(database.query("SELECT COUNT(*) FROM players WHERE name != ''")).value_or(0);
    kept.largestRecordBytes = static_cast<std::size_t>(
        server::firstInteger(database.query("SELECT MAX(LENGTH(state) + 256) FROM players")).value_or(0));
  } catch (const std::exception&) {
  }
  return kept;
}

// The most that a crowd's battles and new accounts may grow a store by, by their shape: each account that can be given
// a row of a kind keeps the newest kLogLength of it, each no larger than the largest that the crowd's battles kept
// (which its benchmark weighs against its army's fight), on whole pages; each new account holds a record; and beside
// them the store's log of changes and its free pages, each within the store's own bound on it.
struct StoreCeiling {
  int attackers = 0;  // The accounts that raid.
  int defenders = 0;  // The accounts whose villages a search may give them.
  int newAccounts = 0;

  double mib(const KeptStore& kept) const {
    const auto pages = [&](std::size_t count, std::size_t bytes) {
      return static_cast<double>(count * pagesOfRow(bytes, kept.pageSize) * kept.pageSize) / kMiB;
    };
    constexpr auto kRows = static_cast<std::size_t>(server::Store::kLogLength);
    // A battle's replay is kept on one of its two rows, which may be either.
    const std::size_t largest = std::max(kept.attacks.largestSinceBytes, kept.defences.largestSinceBytes);
    return pages(static_cast<std::size_t>(attackers + defenders) * kRows, largest) +
           pages(static_cast<std::size_t>(newAccounts), kept.largestRecordBytes) + kept.mostLogMiB() +
           kept.mostFreeMiB();
  }
};

// Where the store holds more than its bounds let it: a player's rows of a kind past the newest kLogLength, the battle
// rows on more pages than the rows held fill, free pages or a log of changes past the store's bound on them, or a
// growth past the crowd's ceiling. Empty where none.
inline std::string storeOverBounds(const KeptStore& kept, const StoreCeiling& ceiling, double grownMiB) {
  constexpr int kRows = server::Store::kLogLength;
  std::vector<std::string> over;
  if (kept.pageSize == 0) over.emplace_back("the store could not be read");
  for (const auto& [kind, rows] : {std::pair{"attack", kept.attacks}, std::pair{"defence", kept.defences}}) {
    if (rows.mostOfOnePlayer > kRows) {
      over.push_back(fmt::format("a player keeps {} {} rows, past the newest {}", rows.mostOfOnePlayer, kind, kRows));
    }
  }
  if (kept.pagesMiBOf("battle_logs") + kept.pagesMiBOf("sqlite_autoindex_battle_logs_1") > kept.battleRowsMiB()) {
    over.push_back(fmt::format("the battle rows take {:.1f} MiB of pages, past the {:.1f} MiB that their {} rows fill",
                               kept.pagesMiBOf("battle_logs") + kept.pagesMiBOf("sqlite_autoindex_battle_logs_1"),
                               kept.battleRowsMiB(), kept.attacks.count + kept.defences.count));
  }
  if (kept.freeMiB > kept.mostFreeMiB()) {
    over.push_back(
        fmt::format("the store keeps {:.1f} MiB of free pages, past {:.1f}", kept.freeMiB, kept.mostFreeMiB()));
  }
  if (kept.logMiB > KeptStore::mostLogMiB()) {
    over.push_back(
        fmt::format("the store's log of changes holds {:.1f} MiB, past {:.1f}", kept.logMiB, KeptStore::mostLogMiB()));
  }
  if (grownMiB > ceiling.mib(kept)) {
    over.push_back(
        fmt::format("the store grew by {:.1f} MiB, past the {:.1f} MiB that the rows of {} attackers and {} "
                    "defenders and {} new accounts may hold",
                    grownMiB, ceiling.mib(kept), ceiling.attackers, ceiling.defenders, ceiling.newAccounts));
  }
  std::string told;
  for (const std::string& one : over) told += fmt::format("{}{}", told.empty() ? "" : "; ", one);
  return told;
}

}  // namespace stockade::bench
