// The store's hold on SQLite, which makes each statement once and uses it again for the same text.
#include <gmock/gmock.h>

#include <utility>
#include <vector>

#include "server/store/database.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade::server {
namespace {

class Statements : public testing::Test {
 protected:
  Statements() { database.runScript("CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (1), (2), (3);"); }

  TempFolder home;
  Database database{home / "server.db", false};
};

// The same text asked again while its rows are still read gets rows of its own, from the first.
TEST_F(Statements, AQueryAskedAgainWhileItsRowsAreReadReadsFromTheStart) {
  std::vector<std::pair<int, int>> pairs;
  for (Rows outer = database.query("SELECT x FROM t ORDER BY x"); outer.next();) {
    for (Rows inner = database.query("SELECT x FROM t ORDER BY x"); inner.next();) {
      pairs.emplace_back(outer.integer(0), inner.integer(0));
    }
  }
  EXPECT_EQ(pairs.size(), 9u);
  EXPECT_EQ(pairs.front(), std::pair(1, 1));
  EXPECT_EQ(pairs.back(), std::pair(3, 3));
}

// A statement used again holds none of the values bound before, nothing of rows left half read, and no lock: the
// file can be written afresh once they are done with, and a table made again is read as it is now.
TEST_F(Statements, AStatementUsedAgainStartsAfresh) {
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM t WHERE x > ?", 1)), 2);
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM t WHERE x > ?", 2)), 1);
  {
    Rows half = database.query("SELECT x FROM t ORDER BY x");
    ASSERT_TRUE(half.next());
    ASSERT_TRUE(half.next());
  }
  EXPECT_EQ(firstInteger(database.query("SELECT x FROM t ORDER BY x")), 1);
  database.runScript("VACUUM");
  database.runScript("DROP TABLE t; CREATE TABLE t (x INTEGER); INSERT INTO t VALUES (7);");
  EXPECT_EQ(firstInteger(database.query("SELECT x FROM t ORDER BY x")), 7);
  EXPECT_EQ(firstInteger(database.query("SELECT count(*) FROM t WHERE x > ?", 1)), 1);
}

}  // namespace
}  // namespace stockade::server
