/*
 * Checks how settings are read from command-line arguments and how a faulty settings file is
 * reported. The first test parses a fixed argument list, and the second writes one broken file
 * after another and expects loading to throw.
 */
#include "platform/settings.h"

#include <gmock/gmock.h>

#include "platform/storage/files.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {
namespace {

TEST(Settings, TheCommandLineGoesOverTheFile) {
  // The array has no closing null pointer, so only the count passed along marks its end. The home
  // folder "a=b" shows that an equals sign in an option's value does not split it.
  const std::array argv{"stockade", "--services", "http://host:1/",    "--channel", "7",
                        "--set",    "g_noSnappy", "g_isForTest=false", "--home",    "a=b"};
  const Settings settings = settingsFromCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(settings.GET_SERVERS_URL, "http://host:1/servers");
  EXPECT_EQ(settings.facts.channel, 7);
  EXPECT_EQ(settings.home, "a=b");
  EXPECT_TRUE(settings.g_noSnappy);
  EXPECT_TRUE(settings.g_isForTest);
  EXPECT_FALSE(settings.g_uiEditor);
  EXPECT_EQ(settings.HTTPREQUEST_MD5.size(), 33U);
}

TEST(Settings, AMistakeIsNamed) {
  const TempFolder folder;
  // Maps each file content to the text its error must contain. The lone brace has no key to name,
  // so there only the file name is expected.
  const std::map<std::string, std::string> mistakes{{R"({"g_hotfixx": true})", "g_hotfixx"},
                                                    {R"({"GATE_SERV_PORT": 1.5})", "GATE_SERV_PORT"},
                                                    {R"({"g_hotfix": 1})", "g_hotfix"},
                                                    {R"({"NEWS_URL": []})", "NEWS_URL"},
                                                    {R"({"GATE_SERV_IP": 127})", "GATE_SERV_IP must be a text"},
                                                    {"{", "bad.json"}};
  for (const auto& [content, named] : mistakes) {
    writeWholeFile(folder / "bad.json", content);
    EXPECT_THAT(
        [&] { loadSettings({}, folder / "bad.json"); },
        testing::ThrowsMessage<ScriptError>(testing::AllOf(testing::HasSubstr(named), testing::HasSubstr("bad.json"))));
  }
}

}  // namespace
}  // namespace stockade
