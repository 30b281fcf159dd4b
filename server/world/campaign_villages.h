// The bandits' villages of the campaign.
#pragma once

#include <filesystem>
#include <vector>

#include "config/stage_files.h"
#include "protocol/battle/battle_start_packets.h"

namespace stockade::server {

// Always the same village for a stage, and better defended than the one before. All of the loot can be taken.
BattleVillage campaignVillage(int stageId, int gold, int elixir);
// The village of a stage module that the stage editor wrote, with the same loot spread over it.
BattleVillage campaignVillage(const std::vector<stage_files::StageEntry>& stage, int gold, int elixir);

// The entries of a stage module. A ScriptError that names the file when it cannot be read, is no stage module, or
// names a building that the tables lack or no town hall.
std::vector<stage_files::StageEntry> readStageModule(const std::filesystem::path& file);

}  // namespace stockade::server
