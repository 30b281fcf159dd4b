/*
 * Runs fixed samples through nlohmann::json and logs what comes out, so that building, dumping,
 * parsing and searching can be judged by eye. Samples written as text or converted from a table
 * are parsed with exceptions off, and their members are then looked up by JSON pointer. A separate
 * routine lists the members of any object it is given, by kind.
 */
#include "platform/json_check.h"

#include <string>

#include <nlohmann/json.hpp>

#include "foundation/developer/table_dump.h"
#include "foundation/diagnostics/log.h"
#include "foundation/serializable.h"

namespace stockade::tools {
namespace {

using Json = nlohmann::json;

// The shape of a channel's answer to a sign-in: a status, and the user inside what it carries.
constexpr const char* kChannelAnswer =
    R"({"status":"ok","data":{"user_id":"1001","nick_name":"Bram","level":12,"friends":["1002","1003"]}})";

// `where` is a JSON pointer: "/data/friends/1" takes the second friend, "1003". `contains` is
// asked first because `at` throws on a path that is absent.
void logSearch(const Json& object, const std::string& where) {
  const Json::json_pointer path(where);
  cclog("testcJSON: {} = {}", where, object.contains(path) ? object.at(path).dump() : "absent");
}

}  // namespace

void testcJSON() {
  // A braced list becomes an object only if each element is a pair that opens with a text, so
  // {1024, 768} becomes an array.
  Json built = {{"name", "Stockade"}, {"build", 3}, {"sound", true}, {"sizes", {1024, 768}}};
  built["nested"] = {{"empty", Json::object()}, {"none", nullptr}};
  cclog("testcJSON: built {}", built.dump());

  const Json reread = Json::parse(built.dump());
  cclog("testcJSON: read back the same: {}", reread == built);

  // With `false` for exceptions, bad text gives a discarded value instead of a throw.
  const Json answer = Json::parse(kChannelAnswer, nullptr, false);
  if (answer.is_discarded()) return cclog("testcJSON: the channel's answer cannot be read");
  cclog("testcJSON: a channel's answer {}", answer.dump());
  logSearch(answer, "/data/user_id");
  logSearch(answer, "/data/friends/1");
  logSearch(answer, "/data/vip");
  for (const auto& item : answer.at("data").items()) cclog("testcJSON:  {}: {}", item.key(), item.value().type_name());

  const serializable::Table step{{"guide_id", 3}, {"step", 2}, {"finished", false}, {"say", "Build a \"mine\""}};
  const std::string converted = convertTableToJSON(step, "guide");
  cclog("testcJSON: a tutorial step {}", converted);
  // Should the converted text not parse, the discarded value contains no path, and the search logs
  // "absent".
  const Json stepJson = Json::parse(converted, nullptr, false);
  logSearch(stepJson, "/guide/say");
}

void printCCDictionaryInfo(const Json& dictionary) {
  if (!dictionary.is_object()) return cclog("printCCDictionaryInfo: {} is no dictionary", dictionary.type_name());
  for (const auto& [key, value] : dictionary.items()) {
    // Texts are logged through `get_ref`, without the quotes and escapes that `dump` would add. An
    // integer may be signed or unsigned; 2.5 falls through to the last branch.
    if (value.is_string()) {
      cclog("printCCDictionaryInfo: {} = text {}", key, value.get_ref<const std::string&>());
    } else if (value.is_number_integer()) {
      cclog("printCCDictionaryInfo: {} = integer {}", key, value.dump());
    } else if (value.is_structured()) {
      cclog("printCCDictionaryInfo: {} = {} of {}", key, value.type_name(), value.size());
    } else {
      cclog("printCCDictionaryInfo: {} = {}", key, value.dump());
    }
  }
}

}  // namespace stockade::tools
