#include <gmock/gmock.h>

#include <nlohmann/json.hpp>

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

// Texts, integers, objects and plain values are told apart; what is no object has no members to print.
TEST(JsonCheck, ADictionarysMembersAreLoggedByTheirKind) {
  const CapturedLog log;
  tools::printCCDictionaryInfo(nlohmann::json::parse(
      R"({"name":"Bram","level":12,"friends":["1002","1003"],"data":{"vip":1},"rate":1.5,"sound":true,"none":null})"));
  tools::printCCDictionaryInfo(nlohmann::json::array({1, 2}));
  EXPECT_THAT(log.lines, testing::ElementsAre(
                             "printCCDictionaryInfo: data = object of 1", "printCCDictionaryInfo: friends = array of 2",
                             "printCCDictionaryInfo: level = integer 12", "printCCDictionaryInfo: name = text Bram",
                             "printCCDictionaryInfo: none = null", "printCCDictionaryInfo: rate = 1.5",
                             "printCCDictionaryInfo: sound = true", "printCCDictionaryInfo: array is no dictionary"));
}

}  // namespace
}  // namespace stockade
