/*
 * Checks what the global error handler tells its host, and how the channel picks the edition. The
 * fixture is itself the host: it subscribes, answers with the identity in who, and stores entries,
 * reports and lost connections instead of acting on them.
 */
#include "foundation/diagnostics/error_reports.h"

#include <gmock/gmock.h>

#include "foundation/diagnostics/script_error.h"
#include "foundation/listener.h"
#include "foundation/platform_facts.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

class ErrorReports : public testing::Test, ErrorReportHost {
 protected:
  Identity identity() const override { return who; }
  void appendToErrorLog(const std::string& entry) override { entries.push_back(entry); }
  void uploadErrorReport(const std::string& text, const std::string& label) override {
    reports.emplace_back(text, label);
  }
  void loseConnection() override { ++losses; }

  Identity who;
  std::vector<std::string> entries;
  std::vector<std::pair<std::string, std::string>> reports;
  int losses = 0;
  CapturedLog log;
  // Declared last, so it is destroyed first and no call can reach members that are already gone.
  Subscription listening = Listeners<ErrorReportHost>::add(*this);
};

TEST_F(ErrorReports, EveryErrorIsLoggedButOnlyTheFirstIsReported) {
  const ErrorHandler previous = setErrorHandler(GlobalErrorHandler());
  for (const char* message : {"first", "second"}) guarded([&] { fail("{}", message); });
  // The handler is shared by the whole program, so the earlier one is put back for later tests.
  setErrorHandler(previous);

  EXPECT_THAT(entries, ElementsAre(testing::ContainsRegex(":first\n.*foundation_tests"), HasSubstr(":second\n")));
  // An identity that was not filled in is written as nil.
  EXPECT_THAT(reports, ElementsAre(Pair(HasSubstr("playerName:nil, playerId:nil\n"), testing::_)));
  EXPECT_EQ(losses, 2);
}

TEST_F(ErrorReports, NameTheChannelServerAndPlayerAndDropFolders) {
  const ScopedPlatformFacts facts({.channel = 23});
  who = {5, "Ada", 9};
  // "a/b/broken" loses its folders, as do the trace lines; the line without a folder is left out
  // altogether.
  GlobalErrorHandler().handle("a/b/broken", "src/one.cpp:1\nno folder\n/lib/two");

  const std::string lines = "platform:23, server:5\nplayerName:Ada, playerId:9\n";
  EXPECT_THAT(reports, ElementsAre(Pair(lines + "errorInfo:" + lines + "SCRIPT ERROR:broken\n\n", "one.cpp:1\ntwo")));
}

TEST(PlatformFacts, TheChannelPicksTheEditionAndItsFonts) {
  {
    // The facts hold until the closing brace; after it the edition and its fonts are the usual
    // ones again.
    const ScopedPlatformFacts regional({.channel = 8, .android = true});
    EXPECT_TRUE(g_version_vietnam);
    EXPECT_EQ(FONT_ENTSANI, "res_vietnam/font/hanyicuyuanjian.ttf");
  }
  EXPECT_FALSE(g_version_vietnam);
  EXPECT_EQ(IBMFONT_DAHEI_30_FILE, "res/font/FZDaHei-B02S-30.fnt");
}

}  // namespace
}  // namespace stockade
