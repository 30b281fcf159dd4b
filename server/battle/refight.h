// Fighting a reported battle again from its log, so that it is settled by what the server's own simulation makes of
// it and not by what the client says.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "logic/battle/report_sink.h"
#include "protocol/battle/battle_result_packets.h"
#include "server/player/raid.h"

namespace stockade::server {

// A battle by its attacker and its start. It is fought again once at a time, whichever connection asks.
struct BattleKey {
  int attackerId = 0;
  int startTime = 0;

  auto operator<=>(const BattleKey&) const = default;
};

// A battle to fight again, and the log that came back with its report. The log's last end entry tells when the
// battle ended: a battle that has not ended by itself by then was given up or ran out of time there.
struct RefightWork {
  std::optional<int> channel;  // Whose tables the client fought by.
  HandedOutBattle battle;
  std::vector<replayAction> log;
  // The payload of a check as its frame carried it, id and all, where the log is still to be read from it: on the
  // fight workers, not on the connections' loop, and only for a battle that waits for its log.
  WireBytes carried;
  Compression compression = Compression::kListedIds;
  std::string sign;  // Of the battle, by which its fight is told from that of another.
  BattleKey key;
  // Where the log came as an interim report, the report less its log; where it is carried, the worker that reads it
  // fills this in.
  std::optional<BattleTempDataRequest> interim;
  // Called in the fight's pauses, every so many of its frames, such as to let lighter work go on its thread, with how
  // many of the starts that it tried so far did not log what the log does: none where it holds at its first, as the
  // fight of an honest log does.
  std::function<void(int)> pause;
};

// Where a player's battle stands for a log that has come, told before the log is read.
struct LogStanding {
  bool isInBattle = false;  // A log of no battle is refused unread.
  // Of a battle whose result waits for the log: all of it but the log.
  std::optional<RefightWork> fight;
};

// The server's own account of the battle, or why the log can have come from no such battle.
struct Refought {
  std::optional<std::string> fault;
  bool isUnreadable = false;  // The log that its work carried does not unpack, or holds no whole check.
  // Where the fight went through, what it logged: the server's own entries, as many as the log's and agreeing with
  // them, and the log's end; whatever more the log carried, ends or paths or damage that nothing compares, it leaves
  // out, so that a replay is never larger than such a battle's fight makes it. Shared, as the request that it settles
  // is tried more than once.
  std::shared_ptr<const std::vector<replayAction>> log;
  BattleSummary summary;  // As the client's recorder reports it at the end.
  BattleOutcome outcome;
  int firstDropFrame = 0;  // Of the fight that gave the log, counted from the battle's first frame.
  int framesFought = 0;    // Over all the starts tried, the scouting of the defending heroes included.
  // What the fight went through, as `workOf` weighs a log that has been read: its drops on the field up to its end and
  // the village beside them, whatever else the log carried. Nothing where the fight did not go through.
  std::uint64_t weighed = 0;
  std::string sign;  // Of the battle fought, as its work named it.
  // Of an interim report: the report less its log, and what the battle under way keeps of that log until it is
  // settled: the fight's own entries where the fight went through, and else the drops of what was handed out, so that
  // what a battle keeps is never larger than its fight makes it, whatever the report carried.
  std::optional<BattleTempDataRequest> interim;
  std::shared_ptr<const std::vector<replayAction>> kept;
};

// The client lets the battle run from the moment it opens, and its first drop may come at any frame of it. Where the
// defending heroes stroll, the frame is found where they stand as the log places them at the first drop; without
// them, only where the first drop falls between the logic ticks counts. The start taken is the first whose fight logs
// the same drops, blows and deaths at the same frames as the client's log.
Refought refight(RefightWork& work);
// The same in the tables in force, for a battle as the client lays it out. All the starts tried together run at most
// so many frames: by default a few fights of the log's length, each after the longest wait for a first drop.
Refought refight(const battleData& battle, const std::vector<replayAction>& log,
                 std::optional<int> mostFrames = std::nullopt, const std::function<void(int)>& pause = {});
// How many frames of a fight go between its pauses.
inline constexpr int kFramesBetweenPauses = 1024;

// Of a log that no fight went through: the drops of what the battle handed out, each unit at most as often as it was
// handed out, and the end, in the tables in force. A battle that counts only for what it cost keeps no more of it.
std::vector<replayAction> handedOutDropsOf(const HandedOutBattle& battle, const std::vector<replayAction>& log);

// What fighting a log may cost at its most, in frames of a unit on the field, told before it is fought: the village
// every frame that the fight may spend over all the starts it tries, the longest waits for a first drop with them,
// and each drop on the field from its frame to the log's end once for each start it may be fought from. So a log of
// many troops over a long battle weighs as much as its fight may take, and a short one what its fight may take where
// no start holds it, which is far more than one fight of its length. A log still packed, unread, weighs as many drops
// as its unpacked bytes could hold, each for the longest battle. Two logs weigh alike where their fights may, so that
// a claim can be set beside the claims that vouched for its account.
std::uint64_t workOf(const RefightWork& work);
// The same of a log as read, of a battle of this mode, whose clan castle, dropped at once, releases so many troops.
std::uint64_t workOf(int mode, const std::vector<replayAction>& log, std::uint64_t castleTroops = 1);
// The troops that the clan castle of a battle releases where it is dropped, one drop of the log.
std::uint64_t castleTroopsOf(const HandedOutBattle& battle);

// What of a claimed result differs from the one fought; nothing when they agree.
std::vector<std::string> differencesOf(const BattleSummary& claimed, const BattleSummary& fought);

}  // namespace stockade::server
