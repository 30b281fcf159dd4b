#include "foundation/developer/text_records.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/serializable.h"
#include "foundation/text_tools.h"

namespace stockade::tools {

TextRecords convertLocalizable(const std::map<std::string, std::string>& texts) {
  TextRecords records;
  int strId = 0;
  for (const auto& [key, text] : texts) {
    ++strId;
    if (key.starts_with('_')) {
      cclog("Leading underscore does not deal--->\t{}", key);
      continue;
    }
    const StyledText styled = parseFontString(text);
    records[key] = {strId, styled.size, styled.color, fmt::format("[#strId={}#]{}", strId, styled.content)};
  }
  return records;
}

std::string serializeTextRecords(const TextRecords& records) {
  serializable::Table table;
  for (const auto& [key, record] : records) {
    serializable::Table fields{{"strId", record.strId}, {"size", record.size}, {"str", record.str}};
    if (const auto& color = record.color) {
      fields.set("color", serializable::Table{{1, color->r}, {2, color->g}, {3, color->b}});
    }
    table.set(key, std::move(fields));
  }
  return serializable::serialize(std::move(table));
}

const TextRecord* getStringConfigHandle(const TextRecords& records, int strId) {
  const auto found = std::ranges::find(records, strId, [](const auto& entry) { return entry.second.strId; });
  return found == records.end() ? nullptr : &found->second;
}

}  // namespace stockade::tools
