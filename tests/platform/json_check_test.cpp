#include <gmock/gmock.h>

#include "platform/json_check.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::Contains;
using testing::HasSubstr;

// The reader finds in what was written, and in what the table converter writes, what went in.
TEST(JsonCheck, ReadsBackWhatItWroteAndFindsMembersByTheirPath) {
  const CapturedLog log;
  tools::testcJSON();
  EXPECT_THAT(log.lines, Contains("testcJSON: read back the same: true"));
  EXPECT_THAT(log.lines, Contains(R"(testcJSON: /data/user_id = "1001")"));
  EXPECT_THAT(log.lines, Contains(R"(testcJSON: /data/friends/1 = "1003")"));
  EXPECT_THAT(log.lines, Contains("testcJSON: /data/vip = absent"));
  EXPECT_THAT(log.lines, Contains("testcJSON:  friends: array"));
  EXPECT_THAT(log.lines, Contains(HasSubstr(R"("guide":{"finished":false,"guide_id":3)")));
  EXPECT_THAT(log.lines, Contains(R"(testcJSON: /guide/say = "Build a \"mine\"")"));
}

}  // namespace
}  // namespace stockade
