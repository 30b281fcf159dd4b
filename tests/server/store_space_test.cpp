// What the store's file holds of rows that have gone: their pages go back to the system, all but a few.
#include <gmock/gmock.h>

#include <filesystem>

#include "server/store/database.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

constexpr int kRows = 16;
constexpr std::size_t kRowBytes = 1024 * 1024;
constexpr std::uintmax_t kMostLeft = 3 * 1024 * 1024;  // The pages kept for the next rows, and the tables.

int pagesOf(Database& database) { return firstInteger(database.query("PRAGMA page_count")).value_or(0); }

void fillAndEmpty(Database& database) {
  database.runScript("CREATE TABLE IF NOT EXISTS held (content BLOB)");
  for (int row = 0; row < kRows; ++row) database.run("INSERT INTO held VALUES (?)", WireBytes(kRowBytes, 7));
  database.run("DELETE FROM held");
}

// Rows of 16 MiB written and deleted leave the file no larger than a few MiB, in a store made now and in one made
// before its file kept a map of its free pages, which takes that map once, at its opening.
TEST(StoreSpace, PagesThatDeletedRowsLeftGoBackToTheSystem) {
  TempFolder home;
  const std::filesystem::path file = home / "server.db";
  {
    Database database(file, false);
    fillAndEmpty(database);
    const int emptied = pagesOf(database);
    database.giveBackFreePages();
    EXPECT_LT(pagesOf(database), emptied / 4);
    // As a file made before it kept the map.
    database.runScript("PRAGMA auto_vacuum = NONE; VACUUM");
    fillAndEmpty(database);
  }
  EXPECT_GT(std::filesystem::file_size(file), kRows * kRowBytes);
  {
    Database database(file, false);
    EXPECT_EQ(firstInteger(database.query("PRAGMA auto_vacuum")), 2);
    fillAndEmpty(database);
    database.giveBackFreePages();
  }
  EXPECT_LT(std::filesystem::file_size(file), kMostLeft);
}

}  // namespace
}  // namespace stockade::server
