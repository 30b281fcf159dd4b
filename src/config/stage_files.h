// The two files of a campaign stage that the stage editor lays out: the client's stage file, which the editor reads
// back, and the game server's stage module, from which the server takes the stage's buildings. Both share one stage
// path, a base path without extension.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/serializable.h"

namespace stockade::stage_files {

// The client's file carries the extension of the data files, though its text is the serializer's loadable form.
inline constexpr std::string_view kClientExtension = ".json";
inline constexpr std::string_view kServerExtension = ".erl";

// One building of a stage. `x` and `y` are the corner tile of its footprint.
struct StageEntry {
  int id = 0;
  int buildingId = 0;  // A row of the buildings table: its kind and level.
  int x = 0;
  int y = 0;
  // Whatever else an entry read from a file carried, written back as it came.
  serializable::Table more;

  bool operator==(const StageEntry&) const = default;
};

// The entries of a stage by their ids.
using StageRecord = std::map<int, StageEntry>;

// In ascending order of id, renumbered 1 to n: what both files are made from.
std::vector<StageEntry> orderTable(const StageRecord& record);

// The loadable form of the list: entry k under the key k.
std::string clientText(const std::vector<StageEntry>& list);
// None for an empty text or one that is not a table of that form. Entries that lack one of the four numbers are
// left out; of two with one id the later is.
std::optional<StageRecord> readClientText(std::string_view text);

// The module's name is its file's name, so only a plain lower-case identifier may stand there.
bool isModuleName(std::string_view name);
// The last part of a stage path, split at "/", or at "\" when there is none; none when the path has neither.
std::optional<std::string> moduleNameOf(std::string_view stagePath);

// The server's stage module for the list, which must be numbered 1 to n. `moduleName` must pass isModuleName.
std::string formatToServer(std::string_view moduleName, const std::vector<StageEntry>& list);
// The entries of a module that formatToServer wrote, in the order of its index list; none when it is not one.
std::optional<std::vector<StageEntry>> readServerModule(std::string_view text);

}  // namespace stockade::stage_files
