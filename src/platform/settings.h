// Addresses, keys and developer switches, from settings.json and the command line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/platform_facts.h"

namespace stockade {

// Every field is a key of settings.json under the same name, as are the fields of `facts`.
struct Settings {
  PlatformFacts facts;
  std::string home;  // Where the user's files go; empty for the XDG folders.

  // What "{services}" stood for in the addresses below.
  std::string services;
  int dataVersion = 1;  // The version of the data that came with the program.

  int VERSION_CHECK_GAMEID = 0;
  std::string VERSION_CHECK_URL;
  std::string GET_SERVERS_URL;
  std::string GET_REWARDLIST_URL;
  std::string NEWS_URL;
  std::string CUSTOMER_SERVER_URL;
  std::string CUSTOMER_QQ;  // May be empty.

  // Each has a placeholder for the last chosen server; services/service_urls.h fills it.
  std::string UPLOAD_URL;
  std::string DOWNLOAD_URL;
  std::string VOICE_UPLOAD_URL;
  std::string VOICE_DOWN_URL;
  std::string LOG_URL;

  std::string GATE_SERV_IP;
  int GATE_SERV_PORT = 0;
  std::string ACC_SERV_IP;
  int ACC_SERV_PORT = 0;
  std::string AUDIT_SERV_IP;  // The review server of g_isAuditServ.
  int AUDIT_SERV_PORT = 8011;

  // Shared with the servers. Never log them.
  std::string VERSION_CHECK_KEY;
  std::string HTTPREQUEST_MD5;
  std::string BATTLE_RESULT_VERIFY_KEY;
  std::string BATTLE_RESULT_EXTRA_CHECK_KEY;
  std::string RESET_PASSWORD;

  bool g_hotfix = false;
  bool g_isForTest = false;  // On when it is given at all, even as false.
  bool g_uiEditor = false;
  bool g_isCheckEffect = false;
  bool g_isAuditServ = false;
  bool g_isCloseGuide = false;
  bool g_tTestEffect = false;  // The screen cases start the battle-effect case, which fights with these three:
  std::string g_tTestEffectVillage = "10001 20 20, 11401 15 15, 11501 26 15, 11801 15 26, 12701 26 26";
  std::string g_tTestEffectArmy = "1 1 20, 2 1 20, 3 1 10, 101 1 2";  // Type, level and count of each.
  std::string g_tTestEffectHero;                                      // Hero and halo rows of each.
  std::string g_testCase;  // The screen case that g_isForTest starts; empty for the default.
  bool g_noSnappy = false;
  // Doors to the VIP and task screens that nothing in play opens: the privileges, the join gift, the charge reward
  // and the go-to of the training task.
  bool g_vipDoors = false;
  // Opens the notice board's activities on this activity once the own village shows; -1 for the first one.
  int g_openActivity = 0;
  // The activity board hangs the goods of each page's reward beside the page.
  bool g_showAllGoodsDetailed = false;
};

// The settings of the running Platform.
const Settings& settings();

// The folder that holds settings.json, data/ and res/: the nearest one above the running program.
std::filesystem::path gameRoot();

// Reads a settings file, then `overrides` of the form "KEY=value". An unreadable file, an unknown key or a value of
// the wrong kind is a ScriptError that names it.
Settings loadSettings(const std::vector<std::string>& overrides = {},
                      const std::filesystem::path& file = gameRoot() / "settings.json");

// The settings that the client's command line asks for: --settings FILE, --home DIR, --services URL, --channel N and
// --set KEY=value. Exits after --help or a bad flag.
Settings settingsFromCommandLine(int argc, const char* const* argv);

}  // namespace stockade
