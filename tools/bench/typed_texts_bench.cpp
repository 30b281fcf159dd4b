// How long an honest chief's naming takes on stockade-server while a crowd, in a process of its own, sends names,
// profile texts, parting messages, clan names and notices and chat lines that no client's form or box lets through,
// again and again, each naming answered before the next.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "foundation/text/canonical_forms.h"
#include "foundation/text/typed_texts.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "logic/battle/unpack_battle.h"
#include "platform/device/digest.h"
#include "platform/settings.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "server/game.h"
#include "server/game/exchange.h"
#include "server/local_server.h"
#include "server/player/player.h"
#include "server/store/chat_store.h"
#include "server/store/clan_store.h"
#include "server/store/store.h"
#include "tools/bench/honest_holdings.h"
#include "tools/drive/processes.h"
#include "tools/harness/raw_client.h"

namespace stockade {
namespace {

using server::RawClient;
using Clock = RawClient::Clock;

constexpr int kNamings = 20;
constexpr std::string_view kPassword = "secret";
constexpr auto kLongestWait = std::chrono::seconds(30);
constexpr auto kCrowdGathers = std::chrono::seconds(1);
const std::string kSignature = "Builds walls";
const std::string kZone = "North";
// A chief who took the name before the crowd came, which the rogues send in its other canonical forms.
const std::string kTakenName = "Nguy\u1EC5n";
// The rogues who raid the victim before they send their texts, one after another, and then send it their messages.
constexpr int kMostRaiders = 10;
constexpr int kRaidTroops = 3;
constexpr int kRaidFrames = 60;

// A name and a sex, a signature and a zone, a parting message, and a clan's name and notice, none of which the client
// would send: of the signature and the zone, one at least. A clan's name is sent with a notice that the form sends, and
// where it is empty a name of the rogue's own that the form sends goes with the notice; the rogues that lead a clan
// send the notice as its change.
struct RogueText {
  std::string name;
  int sex;
  std::string signature, zone;
  std::string message;
  std::string clanName, clanNotice;
};

// A character cut short: the first bytes of a wide one, as a text cut by its bytes rather than its characters ends.
std::string cutShort(std::string_view character, std::size_t bytes) { return std::string(character.substr(0, bytes)); }

std::vector<RogueText> rogueTexts() {
  std::string fullSignature, fullZone;
  for (int index = 0; index < 22; ++index) fullSignature += "\u00E9";  // Two bytes each.
  for (int index = 0; index < 9; ++index) fullZone += "\u5317";        // Three bytes each.
  const std::string longNotice(61, 'n');
  return {{"Rogue\u202E", SEX_MALE, "\u202Eevil", "z", "gg\u202E", "Den\u202E", "\u202Eevil"},
          {"Rogue\xFF\xFE", SEX_MALE, "bad\xC0\xAF", "z", "gg\xFF", "Den\xFF", "bad\xC0\xAF"},
          {"Rogue", 0, std::string(31, 's'), "z", "sixteenletters16", "Elevenchars", longNotice},
          {"Rogue", 7, "s", std::string(16, 'z'), std::string(300, 'm'), "", longNotice},
          {"Roguelong", SEX_FEMALE, "line\nend", "z", "line\nend", "Den\nend", "line\nend"},
          {std::string("Ro\0gue", 6), SEX_MALE, "s", "zone\u200F", std::string("g\0g", 3), std::string("D\0en", 4),
           std::string("n\0n", 3)},
          // Cut at the text's end, and at the bounds: the name's eighth character, the signature's 45 bytes and the
          // zone's 30.
          {"Rogue" + cutShort("\u20AC", 2), SEX_MALE, "s" + cutShort("\u20AC", 1), "z", "gg" + cutShort("\u20AC", 2),
           "Den" + cutShort("\u20AC", 2), "n" + cutShort("\u20AC", 1)},
          {"Rogueab" + cutShort("\u00E9", 1), SEX_FEMALE, fullSignature + cutShort("\u20AC", 1),
           fullZone + cutShort("\u5317", 2), "", "", std::string(57, 'n') + cutShort("\u20AC", 2)},
          // Spaced as no naming screen sends a name, or as the message box never sends a message.
          {"Rogue ", SEX_MALE, "s\u200D", "z", "Good game", "", "n\u200D"},
          {" Rogue", SEX_FEMALE, "s", "z\u2066", " gg", "Den\u2066", "n\u2066"},
          {"Ro gue", SEX_MALE, "bitch", "z", "gg\u200B", "", "a bitch"},
          // Forbidden words.
          {"idiot", SEX_MALE, "you idiot", "z", "idiot", "idiot", "you idiot"},
          {"Ridiotr", SEX_MALE, "s", "i.d.i.o.t", "you.idiot", "Big idiot", "i.d.i.o.t"},
          // A taken name in its other forms: its marks apart, and half of them.
          {"Nguye\u0302\u0303n", SEX_MALE, "s\u061C", "z", "bitch", "Nguye\u0302\u0303n", "b.i.tch"},
          {"Nguy\u00EA\u0303n", SEX_FEMALE, "s", "\u00ADz", "b.i.tch", "Nguy\u00EA\u0303n", "n\u00AD"},
          // The taken name and a clan's behind blanks that show as a space or as nothing, and names of blanks alone.
          {"\u00A0Nguy\u1EC5n", SEX_MALE, "s", "z\u200E", "gg\u2066", "\u3000Den", "n\u2066"},
          {"\u2800\u2800\u2800", SEX_FEMALE, "s\u2067", "z", "gg\u202E", "\u2800\u2800", "n\u202E"},
          {"\u0301Nguy\u1EC5n", SEX_MALE, "s", "z\u061C", "gg\u200B", "Den\u202F", "n\u200B"},
          // A sign that spans what follows it, private-use and never-assigned code points and a spacing mark on no
          // letter in the names; the format controls of hieroglyphs and of shorthand in the texts.
          {"Rogue\u0600", SEX_MALE, "s\U0001BCA0", "z", "gg\U00013430", "Den\u070F", "n\U0001BCA0"},
          {"Rogue\uE000", SEX_FEMALE, "s", "z\U0001343F", "gg\U0001BCA3", "Den\uE000", "n\U00013430"},
          {"\u093ERogue", SEX_MALE, "s\U00013436", "z", "gg\U0001BCA1", "\u093EDen", "n\U0001343F"},
          {"Rogue\uFDD0", SEX_FEMALE, "s", "\U0001BCA2z", "gg\U00013438", "Den\U00050000", "n\U0001BCA2"},
          // Joiners where no word needs them: inside a Latin word, after a virama before a Latin letter, doubled
          // between Persian letters, and any in a name.
          {"Ro\u200Cgue", SEX_MALE, "Kes\u200Ctrel", "\u0915\u094D\u200Dz", "g\u200Cg", "De\u200Dn",
           "\u0645\u06CC\u200C\u200C\u062E"}};
}

// Lines that the chat never sends, said in the world and to the victim in private: the longest past a full box and an
// expression by one byte, as the longest of the expressions' codes is eight.
std::vector<std::string> rogueChatLines() {
  return {"gg\u202E",
          "ring\a",
          "a\u200Bb",
          "a\r\nb",
          std::string("a\0b", 3),
          "a\xFF"
          "b",
          "\u06001234",
          "a\uE000b",
          "",
          std::string(kLongestChatLine + 9, 'c'),
          "gg\U0001BCA0",
          "gg\u2066",
          "Kes\u200Ctrel",
          "\u0915\u094D\u200Dtrel"};
}

// What the crowd heard: the namings refused, and those taken, which no rogue's should be; the raids settled, after
// which the raiders sent their messages.
struct Heard {
  int refused = 0;
  int taken = 0;
  int raids = 0;
  int messages = 0;
  int clanTextsRefused = 0;
  int clanTextsTaken = 0;
  int chatLines = 0;
};

// Of the rogues, every other one leads a clan of its own, founded before the crowd sends its texts.
bool leadsADen(int rogue) { return rogue % 2 == 0; }
std::string denOf(int rogue) { return fmt::format("Den{:02}", rogue); }
const std::string kDenNotice = "Our den";
const ClanSettings kDenSettings{1, kDenNotice, CLAN_JOIN_ANYONE, 0};

class KeptResult final : public BattleReportSink {
 public:
  void sendResult(const BattleSummary& summary) override { result = summary; }
  std::optional<BattleSummary> result;
};

// A short raid on the victim by name, fought as the client fights it and settled: after it the raider may send the
// victim its message. The battle's stamp, or none where it was not settled.
std::optional<int> raidTheVictim(RawClient& raider, const Settings& keys) {
  raider.send(TestBattleRequest{"Victim"});
  const auto sign = raider.awaitUntil<BattleSignPush>(Clock::now() + kLongestWait);
  const auto stamp = raider.awaitUntil<BattleIdReply>(Clock::now() + kLongestWait);
  const auto found = raider.awaitUntil<TestBattleReply>(Clock::now() + kLongestWait);
  if (!sign || !stamp || !found || found->result != FLAG_REQUEST_BATTLE_SUCC) return std::nullopt;
  std::vector<RaidDrop> drops;
  for (int drop = 0; drop < kRaidTroops; ++drop) drops.push_back({drop, ARMY_BARBARIAN, {0.5 + drop, 0.5}});
  KeptResult kept;
  HeadlessRaid raid(unpackOpponentBattle(found->battle, BATTLE_MODE_PVP), drops, &kept, kRaidFrames);
  raid.run();
  if (!kept.result) return std::nullopt;
  const BattleSigner signer{sign->sign, keys.BATTLE_RESULT_VERIFY_KEY, keys.BATTLE_RESULT_EXTRA_CHECK_KEY,
                            util::MD5String};
  raider.send(signer.result(*kept.result));
  raider.send(BattleCheckRequest{raid.avatar().GetBattleRecorder().log().report()});
  const auto settled = raider.awaitUntil<BattleResultReply>(Clock::now() + kLongestWait);
  if (!settled || settled->result != FLAG_CHECK_BATTLE_SUCC) return std::nullopt;
  return stamp->battleStamp;
}

// The rogues enter, the first of them raid the victim one after another, and they say so on `ready`; then they send
// their texts, each naming answered before the next, until `stop` has something to read or is closed, and write what
// they heard to `report`. Run in a child of a process without threads.
[[noreturn]] void rogueCrowd(int port, int crowd, int victimId, int ready, int stop, int report) {
  std::vector<RawClient> rogues;
  for (int index = 0; index < crowd; ++index) {
    RawClient& rogue = rogues.emplace_back(port);
    if (rogue.enterExisting(fmt::format("rogue{:02}", index), std::string(kPassword), Clock::now() + kLongestWait) == 0)
      _exit(1);
  }
  const Settings keys = loadSettings();
  Heard heard;
  std::vector<std::optional<int>> stamps(rogues.size());
  for (int index = 0; index < std::min(crowd, kMostRaiders); ++index) {
    stamps[index] = raidTheVictim(rogues[index], keys);
    heard.raids += stamps[index].has_value();
  }
  for (int index = 0; index < crowd; index += 2) {
    const auto founded =
        rogues[index].ask<CreateClanReply>(CreateClanRequest{denOf(index), kDenSettings}, Clock::now() + kLongestWait);
    if (!founded || founded->result != FLAG_CREATE_CLAN_SUCC) _exit(1);
  }
  const char said = 1;
  if (::write(ready, &said, 1) != 1) _exit(1);
  const std::vector<RogueText> texts = rogueTexts();
  const std::vector<std::string> lines = rogueChatLines();
  for (std::size_t turn = 0;; ++turn) {
    pollfd stopped{stop, POLLIN, 0};
    if (::poll(&stopped, 1, 0) != 0) break;
    for (std::size_t index = 0; index < rogues.size(); ++index) {
      const RogueText& text = texts[(turn + index) % texts.size()];
      rogues[index].send(SignatureInfoRequest{text.signature, text.zone});
      if (stamps[index]) {
        rogues[index].send(BattleMessageRequest{victimId, *stamps[index], text.message});
        ++heard.messages;
      }
      const std::string& line = lines[(turn + index) % lines.size()];
      rogues[index].send(ChatRequest{GLOBAL_CHAT, line});
      rogues[index].send(PrivateChatRequest{victimId, line});
      heard.chatLines += 2;
      rogues[index].send(GiveNameRequest{text.name, text.sex});
      const ClanSettings notice{1, text.clanNotice, CLAN_JOIN_ANYONE, 0};
      if (leadsADen(static_cast<int>(index))) {
        rogues[index].send(ModifyClanRequest{notice});
      } else if (text.clanName.empty()) {
        rogues[index].send(CreateClanRequest{fmt::format("Lair{:02}", index), notice});
      } else {
        rogues[index].send(CreateClanRequest{text.clanName, kDenSettings});
      }
    }
    for (std::size_t index = 0; index < rogues.size(); ++index) {
      RawClient& rogue = rogues[index];
      const std::optional<GiveNameReply> reply = rogue.awaitUntil<GiveNameReply>(Clock::now() + kLongestWait);
      if (!reply) _exit(1);
      ++(reply->result == FLAG_GIVE_NAME_SUCC ? heard.taken : heard.refused);
      bool taken = false;
      if (leadsADen(static_cast<int>(index))) {
        const auto changed = rogue.awaitUntil<ModifyClanReply>(Clock::now() + kLongestWait);
        if (!changed) _exit(1);
        taken = changed->result == FLAG_MODIFY_CLAN_SUCC;
      } else {
        const auto founded = rogue.awaitUntil<CreateClanReply>(Clock::now() + kLongestWait);
        if (!founded) _exit(1);
        taken = founded->result == FLAG_CREATE_CLAN_SUCC;
      }
      ++(taken ? heard.clanTextsTaken : heard.clanTextsRefused);
    }
  }
  _exit(::write(report, &heard, sizeof heard) == sizeof heard ? 0 : 1);
}

// Alone, and beside so many rogues.
void BM_NamingBesideRogueTexts(benchmark::State& state) {
  const int rogues = static_cast<int>(state.range(0));
  bench::ShieldedVeteran veteran;
  int victimId = 0;
  std::vector<int> rogueIds;
  ServerProcess server({"--raids-by-name"}, [&](const std::filesystem::path& home) {
    server::LocalServer made(server::ServerOptions::quick(home));
    for (int index = 0; index < rogues; ++index) {
      rogueIds.push_back(
          made.addAccount(fmt::format("rogue{:02}", index), std::string(kPassword), server::Preset::kLate, ""));
    }
    for (int index = 0; index < kNamings; ++index) {
      made.addAccount(fmt::format("honest{:02}", index), std::string(kPassword), server::Preset::kStarter, "");
    }
    const int takenId = made.addAccount("taken", std::string(kPassword), server::Preset::kStarter, kTakenName);
    // Its chief leads a clan of the same name, which the rogues send in its other forms too.
    made.editWorld([takenId](server::Exchange& world) {
      server::ClanStore clans(world.store().database());
      clans.join(takenId, clans.add({.name = kTakenName, .leaderId = takenId, .settings = kDenSettings}), 0);
    });
    victimId = made.addAccount("victim", std::string(kPassword), server::Preset::kStarter, "Victim");
    veteran = bench::addShieldedVeteran(made, home, "veteran", std::string(kPassword), "Veteran");
  });
  const int port = server.port();
  std::array<int, 2> ready{}, stop{}, report{};
  if (::pipe(ready.data()) != 0 || ::pipe(stop.data()) != 0 || ::pipe(report.data()) != 0)
    return state.SkipWithError("no pipes");
  const pid_t crowd = rogues > 0 ? ::fork() : -1;
  if (crowd == 0) {
    ::close(ready[0]);
    ::close(stop[1]);
    ::close(report[0]);
    rogueCrowd(port, rogues, victimId, ready[1], stop[0], report[1]);
  }
  ::close(ready[1]);
  ::close(stop[0]);
  ::close(report[1]);
  // The raiders have settled their raids, or the crowd has gone.
  char said = 0;
  if (crowd > 0 && ::read(ready[0], &said, 1) != 1) said = 0;
  ::close(ready[0]);
  std::this_thread::sleep_for(kCrowdGathers);

  int named = 0;
  double slowest = 0;
  for (auto _ : state) {
    const std::string account = fmt::format("honest{:02}", named);
    RawClient honest(port);
    if (honest.enterExisting(account, std::string(kPassword), Clock::now() + kLongestWait) == 0) {
      state.SkipWithError(fmt::format("{} did not get in", account).c_str());
      break;
    }
    const auto start = Clock::now();
    honest.send(SignatureInfoRequest{kSignature, kZone});
    honest.send(GiveNameRequest{fmt::format("Chief{:02}", named), SEX_FEMALE});
    const std::optional<GiveNameReply> reply = honest.awaitUntil<GiveNameReply>(start + kLongestWait);
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(took);
    slowest = std::max(slowest, took);
    named += reply && reply->result == FLAG_GIVE_NAME_SUCC;
  }
  ::close(stop[1]);
  Heard heard;
  const bool reported = crowd > 0 && ::read(report[0], &heard, sizeof heard) == sizeof heard;
  ::close(report[0]);
  if (crowd > 0) ::waitpid(crowd, nullptr, 0);
  state.counters["slowest_ms"] = slowest * 1000;
  state.counters["rogue_namings_refused"] = heard.refused;
  state.counters["rogue_messages"] = heard.messages;
  state.counters["rogue_clan_texts_refused"] = heard.clanTextsRefused;
  state.counters["rogue_chat_lines"] = heard.chatLines;

  // What the server kept: the honest chiefs' names and texts, and none of the rogues'.
  server.process().stop();
  server::LocalServer kept(server::ServerOptions::quick(server.home()));
  int honestKept = 0, roguesKept = 0;
  for (int index = 0; index < named; ++index) {
    const server::Profile profile = kept.player(fmt::format("honest{:02}", index)).profile;
    honestKept += profile.name == fmt::format("Chief{:02}", index) && profile.sex == SEX_FEMALE &&
                  profile.signature == kSignature && profile.zone == kZone;
  }
  for (int index = 0; index < rogues; ++index) {
    const server::Profile profile = kept.player(fmt::format("rogue{:02}", index)).profile;
    roguesKept += !profile.name.empty() || !profile.signature.empty() || !profile.zone.empty();
  }
  // The victim's log holds the raids, and none of the raiders' messages.
  int messagesKept = 0;
  std::size_t raidsLogged = 0;
  kept.editWorld([&](server::Exchange& world) {
    const std::vector<battleRecord> log = world.store().log(victimId, server::LogKind::kDefence);
    raidsLogged = log.size();
    for (const battleRecord& entry : log) messagesKept += entry.msginfo.has_value();
  });
  // Of the clans, the rogues lead only their dens, as they were founded, and the taken name is one clan's.
  int clanTextsKept = 0;
  kept.editWorld([&](server::Exchange& world) {
    for (const server::ClanRecord& clan : server::ClanStore(world.store().database()).clans()) {
      const auto rogue = std::ranges::find(rogueIds, clan.leaderId);
      if (canonicalForm(clan.name) == canonicalForm(kTakenName)) {
        clanTextsKept += clan.name != kTakenName;
      } else if (rogue != rogueIds.end()) {
        const int index = static_cast<int>(rogue - rogueIds.begin());
        clanTextsKept += !leadsADen(index) || clan.name != denOf(index) || clan.settings.description != kDenNotice;
      }
    }
  });
  // The world's chat and the victim's private one keep none of the rogues' lines for those who come later.
  int chatKept = 0;
  kept.editWorld([&](server::Exchange& world) {
    const auto isRogue = [&](int id) { return std::ranges::find(rogueIds, id) != rogueIds.end(); };
    for (const Packet& packet : server::chatHistory(world.store().database(), {GLOBAL_CHAT, 0})) {
      const std::optional<ChatPush> push = decode<ChatPush>(packet.body);
      chatKept += push && isRogue(push->playerId);
    }
    for (const Packet& packet : server::chatHistory(world.store().database(), {PRIVATE_CHAT, victimId})) {
      const std::optional<PrivateChatPush> push = decode<PrivateChatPush>(packet.body);
      chatKept += push && std::ranges::any_of(push->messages, [&](const PrivateMessage& message) {
                    return isRogue(message.sender.playerId);
                  });
    }
  });
  // What the honest veteran held, offline beside the rogues, is as it was.
  const std::string veteransChanges = veteran.changesIn(bench::holdingsOf(kept, server.home(), veteran.account));
  if (named < state.iterations() || honestKept < named) {
    state.SkipWithError(fmt::format("{} honest namings taken and {} kept", named, honestKept).c_str());
  } else if (rogues > 0 && (!reported || said != 1 || heard.refused == 0 || heard.raids == 0 || heard.messages == 0 ||
                            heard.clanTextsRefused == 0 || heard.chatLines == 0 ||
                            raidsLogged != static_cast<std::size_t>(heard.raids))) {
    state.SkipWithError(fmt::format("the crowd did not reach the server: {} raids settled, {} logged, {} messages sent",
                                    heard.raids, raidsLogged, heard.messages)
                            .c_str());
  } else if (heard.taken > 0 || roguesKept > 0 || messagesKept > 0 || heard.clanTextsTaken > 0 || clanTextsKept > 0 ||
             chatKept > 0) {
    state.SkipWithError(fmt::format("{} rogue namings taken, {} rogues' texts kept, {} messages kept, {} clan texts "
                                    "taken and {} kept, {} chat lines kept",
                                    heard.taken, roguesKept, messagesKept, heard.clanTextsTaken, clanTextsKept,
                                    chatKept)
                            .c_str());
  } else if (!veteransChanges.empty()) {
    state.SkipWithError(veteransChanges.c_str());
  }
}

BENCHMARK(BM_NamingBesideRogueTexts)
    ->ArgName("rogues")
    ->Arg(0)
    ->Arg(50)
    ->UseManualTime()
    ->Iterations(kNamings)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
