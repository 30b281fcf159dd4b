/*
 * Fills one Settings from a JSON file and then from KEY=value texts, so an override wins over the
 * file. Both go through one table that maps a key to a pointer into that Settings, and the
 * pointer's type decides which values are accepted. Addresses are completed last, because an
 * override may change the base they start with. The first bad key or value raises an error, so no
 * half-filled Settings reaches the caller.
 */
#include "platform/settings.h"

#include <map>
#include <variant>

#include <nlohmann/json.hpp>

#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_tools.h"
#include "platform/storage/files.h"

namespace stockade {
namespace {

using Json = nlohmann::json;
using Field = std::variant<bool*, int*, std::string*>;
using Fields = std::map<std::string, Field, std::less<>>;

// The table points into `settings`, so it must not outlive that object, and writing through it
// changes no copy. A setting without a row here is refused as unknown.
Fields fieldsOf(Settings& settings) {
#define FIELD(name) \
  { #name, &settings.name }
  return {
      {"channel", &settings.facts.channel},
      {"android", &settings.facts.android},
      {"windows", &settings.facts.windows},
      {"tablet", &settings.facts.tablet},
      FIELD(home),
      FIELD(services),
      FIELD(dataVersion),
      FIELD(VERSION_CHECK_GAMEID),
      FIELD(VERSION_CHECK_URL),
      FIELD(GET_SERVERS_URL),
      FIELD(GET_REWARDLIST_URL),
      FIELD(NEWS_URL),
      FIELD(CUSTOMER_SERVER_URL),
      FIELD(CUSTOMER_QQ),
      FIELD(UPLOAD_URL),
      FIELD(DOWNLOAD_URL),
      FIELD(VOICE_UPLOAD_URL),
      FIELD(VOICE_DOWN_URL),
      FIELD(LOG_URL),
      FIELD(GATE_SERV_IP),
      FIELD(GATE_SERV_PORT),
      FIELD(ACC_SERV_IP),
      FIELD(ACC_SERV_PORT),
      FIELD(AUDIT_SERV_IP),
      FIELD(AUDIT_SERV_PORT),
      FIELD(VERSION_CHECK_KEY),
      FIELD(HTTPREQUEST_MD5),
      FIELD(BATTLE_RESULT_VERIFY_KEY),
      FIELD(BATTLE_RESULT_EXTRA_CHECK_KEY),
      FIELD(RESET_PASSWORD),
      FIELD(g_hotfix),
      FIELD(g_isForTest),
      FIELD(g_uiEditor),
      FIELD(g_isCheckEffect),
      FIELD(g_isAuditServ),
      FIELD(g_isCloseGuide),
      FIELD(g_tTestEffect),
      FIELD(g_tTestEffectVillage),
      FIELD(g_tTestEffectArmy),
      FIELD(g_tTestEffectHero),
      FIELD(g_testCase),
      FIELD(g_openActivity),
      FIELD(g_showAllGoodsDetailed),
      FIELD(g_noSnappy),
      FIELD(g_vipDoors),
  };
#undef FIELD
}

// Errors name the key but never the value, which may be a secret.
void assign(const Fields& fields, const std::string& key, const std::string& value) {
  const auto found = fields.find(key);
  require(found != fields.end(), "there is no setting {}", key);
  const Field& field = found->second;
  if (const auto* text = std::get_if<std::string*>(&field)) {
    **text = value;
  } else if (const auto* number = std::get_if<int*>(&field)) {
    require(toInteger(value), "the setting {} must be a whole number", key);
    **number = *toInteger(value);
  } else {
    require(value == "true" || value == "false", "the setting {} must be true or false", key);
    *std::get<bool*>(field) = value == "true" || key == "g_isForTest";
  }
}

// A value of the file must have its setting's own JSON type; a whole number or a flag may also come as a text, as
// on the command line.
void assignFromFile(const Fields& fields, const std::string& key, const Json& value) {
  // The lookup comes before the conversion to text, because the JSON type can only be judged
  // against the type of the field.
  const auto found = fields.find(key);
  require(found != fields.end(), "there is no setting {}", key);
  const Field& field = found->second;
  if (std::holds_alternative<std::string*>(field)) {
    require(value.is_string(), "the setting {} must be a text in quotes", key);
  } else if (std::holds_alternative<int*>(field)) {
    require(value.is_string() || value.is_number_integer(), "the setting {} must be a whole number", key);
  } else {
    require(value.is_string() || value.is_boolean(), "the setting {} must be true or false", key);
  }
  // A dumped 8011 becomes "8011" and a dumped true becomes "true", the forms that `assign` reads.
  assign(fields, key, value.is_string() ? value.get<std::string>() : value.dump());
}

// `services` is taken by value because the loop also visits the field it came from, and because
// the slash is cut from the copy only. With "base/", the address "{services}/news" becomes
// "base/news"; a placeholder further inside a text stays as it is.
void resolveAddresses(const Fields& fields, std::string services) {
  constexpr std::string_view kServices = "{services}";
  if (services.ends_with('/')) services.pop_back();
  for (const auto& [key, field] : fields) {
    const auto* text = std::get_if<std::string*>(&field);
    if (text && (*text)->starts_with(kServices)) (*text)->replace(0, kServices.size(), services);
  }
}

}  // namespace

std::filesystem::path gameRoot() {
  std::error_code error;
  // When the link cannot be read the path is empty, the loop is skipped and the current folder is
  // the answer.
  auto folder = std::filesystem::read_symlink("/proc/self/exe", error);
  // The root folder has no relative part, so the climb ends after the root itself was tried.
  while (folder.has_relative_path()) {
    folder = folder.parent_path();
    if (std::filesystem::exists(folder / "settings.json", error)) return folder;
  }
  return std::filesystem::current_path();
}

Settings loadSettings(const std::vector<std::string>& overrides, const std::filesystem::path& file) {
  const auto text = readWholeFile(file);
  require(text, "cannot read {}", file.string());
  // With exceptions turned off, malformed text yields a discarded value, which is no object and so
  // meets the same error as a list or a bare number.
  const Json json = Json::parse(*text, nullptr, false);
  require(json.is_object(), "{} is not a JSON object", file.string());

  Settings settings;
  const Fields fields = fieldsOf(settings);
  for (const auto& [key, value] : json.items()) {
    // JSON has no comments, so keys that begin with two slashes serve as notes.
    if (key.starts_with("//")) continue;
    try {
      assignFromFile(fields, key, value);
    } catch (const ScriptError& error) {
      fail("{}: {}", file.string(), error.what());
    }
  }
  for (const std::string& setting : overrides) {
    // Only the first equals sign splits, so "LOG_URL=a?b=c" gives the value "a?b=c". Without one,
    // the whole text is the key and the value is "true", which switches a flag on.
    const std::size_t equals = setting.find('=');
    assign(fields, setting.substr(0, equals), equals == std::string::npos ? "true" : setting.substr(equals + 1));
  }
  resolveAddresses(fields, settings.services);
  return settings;
}

}  // namespace stockade
