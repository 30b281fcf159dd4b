// Clients that misbehave harm nobody else.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string_view>
#include <thread>
#include <variant>

#include "config/edition.h"
#include "foundation/constants/units.h"
#include "foundation/random.h"
#include "foundation/text/canonical_forms.h"
#include "foundation/text/shown_names.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "logic/battle/report_sink.h"
#include "platform/device/digest.h"
#include "platform/net/http.h"
#include "platform/services/version2.h"
#include "platform/settings.h"
#include "platform/storage/files.h"
#include "protocol/account/account_packets.h"
#include "protocol/account/login_packets.h"
#include "protocol/account/profile_packets.h"
#include "protocol/battle/battle_log_packets.h"
#include "protocol/battle/battle_result_packets.h"
#include "protocol/battle/battle_start_packets.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/clan/clan_packets.h"
#include "server/features/features.h"
#include "server/game.h"
#include "server/http/services.h"
#include "server/http/uploads.h"
#include "server/net/loopback_peers.h"
#include "server/net/sockets.h"
#include "server/net/step_times.h"
#include "server/net/whole_looks.h"
#include "server/store/chat_store.h"
#include "server/store/database.h"
#include "server/store/store.h"
#include "server/world/presets.h"
#include "session/battle/battle_state.h"
#include "session/net/connection_events.h"
#include "session/village/home.h"
#include "tests/server/served_game.h"
#include "tests/support/foundation/hostile_texts.h"
#include "tests/support/foundation/named_characters.h"
#include "tests/support/foundation/temp_folder.h"
#include "tools/harness/raw_client.h"
#include "tools/harness/raw_http.h"

namespace stockade::server {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Hostile : public ServedGame {
 protected:
  RawClient stranger() {
    return RawClient(server->port(), [this] { server->poll(); });
  }

  std::string passwordHashOf(const std::string& name) {
    std::string hash;
    server->editWorld([&](Exchange& world) { hash = world.store().account(name).value().passwordHash; });
    return hash;
  }

  // So many strangers who enter as player0, player1 and so on, held in `players`; their ids, 0 where one failed.
  std::vector<int> enterStrangers(std::vector<RawClient>& players, int count) {
    std::vector<int> ids;
    for (int player = 0; player < count; ++player) {
      ids.push_back(players.emplace_back(stranger()).enter(fmt::format("player{}", player)));
    }
    return ids;
  }

  // The players that this process has entered in a game begun from the starter's preset, and uploads of their photos
  // that another process may send.
  struct Owner {
    std::vector<RawClient> players;
    std::vector<int> ids;
    std::string path;
    std::vector<std::string> forged;
  };
  Owner ownerOf(int players, int uploads);

  HttpResponse fetch(const std::string& path, std::optional<std::string> body = {}, const std::string& fileName = "") {
    HttpResponse answer;
    http().send({server->servicesUrl() + path, body, fileName},
                [&](const HttpResponse& response) { answer = response; });
    settle();
    return answer;
  }
};

// Of the requests, "C2S", or of the replies and pushes, "S2C".
std::vector<PacketId> packetIds(const std::string& direction) {
  const std::string header = readWholeFile(gameRoot() / "src/protocol/packet_ids.h").value();
  // The tags of a battle's log, 0x06.., are no requests.
  const std::regex line("\n  " + direction + R"(_\w+ = (0x(?!06)\w+))");
  std::vector<PacketId> ids;
  for (std::sregex_iterator match(header.begin(), header.end(), line), end; match != end; ++match) {
    ids.push_back(static_cast<PacketId>(std::stoi((*match)[1], nullptr, 16)));
  }
  return ids;
}

TEST_F(Hostile, BadFramesAndEarlyRequestsEndOnlyTheirOwnConnection) {
  begin(Preset::kStarter);
  const auto bytesOf = [](PacketId id, std::uint8_t rest) {
    return WireBytes{0, 0, 0, 3, std::uint8_t(id >> 8), std::uint8_t(id), rest};
  };
  for (const WireBytes& bytes :
       {WireBytes{0x7F, 0xFF, 0xFF, 0xFF, 1, 2}, WireBytes{0, 0, 0, 1, 9}, bytesOf(C2S_LOGIN, 0),
        bytesOf(C2S_BATTLE_RESULT, 0xFF), bytesOf(C2S_REQUEST_BAG, 0), bytesOf(C2S_GET_ROLE, 0)}) {
    RawClient client = stranger();
    client.write(bytes);
    EXPECT_TRUE(client.isClosed());
  }
  RawClient halfAFrame = stranger();
  halfAFrame.write(WireBytes{0, 0, 1, 0, 1});

  RawClient thief = stranger();
  thief.enter("thief1");
  thief.send(EnterRequest{ann().id});
  EXPECT_EQ(thief.await<EnterReply>()->result, FLAG_ENTER_SUCC);
  EXPECT_EQ(thief.await<EnterReply>()->result, FLAG_ENTER_FAIL);
  thief.send(LoginRequest{.account = "ann", .platform = 1, .session = "x"});  // A channel's Ann is another.
  thief.send(GetRoleRequest{});
  EXPECT_EQ(thief.await<GetRoleReply>()->result, FLAG_GET_ROLE_NONE);

  server->takeRefusals();
  comeHome();
  EXPECT_THAT(scenes.steps, ElementsAre("open"));
}

// A log is kept to be sent again with its village, and a battle keeps of an interim report's log only what its fight
// makes of it, or the drops of what it handed out: a report as long as a request may be, which would leave no room for
// the village, keeps none of itself, and the check that carries it is refused.
TEST_F(Hostile, ALogTooLongToBeReplayedIsTurnedDown) {
  begin(Preset::kStarter);
  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  RawClient raider = stranger();
  raider.enter("raider");
  raider.send(TestBattleRequest{"Bob"});
  const auto sign = raider.await<BattleSignPush>();
  ASSERT_TRUE(raider.await<TestBattleReply>());
  const BattleSigner signer{sign->sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                            util::MD5String};
  // As long as a request may be, so that only the village does not fit.
  constexpr std::size_t kStepBytes = 14, kPointBytes = 8;
  const replayAction step{.type = C2S_UPDATE_TARGET, .path = std::vector<Point>(1000)};
  std::vector<replayAction> longLog(523, step);
  const std::size_t room = kMaxPayloadSize - sizeof(PacketId) - encode(signer.interim({}, longLog)).body.size();
  longLog.push_back(step);
  longLog.back().path.resize((room - kStepBytes) / kPointBytes);

  raider.send(signer.interim({}, longLog));
  raider.send(signer.result({}));
  raider.send(BattleCheckRequest{longLog});
  EXPECT_EQ(raider.await<BattleResultReply>()->result, FLAG_CHECK_BATTLE_FAIL);
  raider.send(TestBattleRequest{"Bob"});  // Which ends the battle before, as one that was left.
  ASSERT_TRUE(raider.await<TestBattleReply>());
  raider.send(BattleRecordsRequest{});
  const auto log = raider.await<AttackLogPush>();
  ASSERT_THAT(log->records, testing::SizeIs(1));
  raider.send(BattleReportRequest{log->records[0].time});
  const auto replay = raider.await<BattleReportReply>();
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->result, FLAG_REQUEST_BATTLE_REPORT_SUCC);
  EXPECT_THAT(replay->battle.actions, testing::IsEmpty());
  EXPECT_THAT(server->takeRefusals(), testing::ElementsAre(testing::HasSubstr("the log does not give the result")));
  comeHome();
}

// A log entry lists the troops that the fight dropped, however many a report names, or the logs would outgrow their
// frames.
TEST_F(Hostile, ALogEntryListsOnlyTheTroopsThatTheFightDropped) {
  constexpr int kRaids = 14;
  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  RawClient raider = stranger();
  raider.enter("raider");
  BattleSummary report;
  report.attackerUnits.assign(std::numeric_limits<std::uint16_t>::max(), UnitTally{ARMY_BARBARIAN, 1, 0});
  report.attackerUnits.front().unit_count = 1;
  report.attackerUnits.back().unit_count = 2;
  for (int raid = 0; raid < kRaids; ++raid) {
    raider.send(TestBattleRequest{"Bob"});
    const auto sign = raider.await<BattleSignPush>();
    ASSERT_TRUE(raider.await<TestBattleReply>());
    const BattleSigner signer{sign->sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                              util::MD5String};
    raider.send(signer.result(report));
    raider.send(BattleCheckRequest{});
    ASSERT_EQ(raider.await<BattleResultReply>()->result, FLAG_CHECK_BATTLE_FAIL);
  }
  RawClient again = stranger();  // Whose entry ends the last battle, as one that was left.
  again.enter("raider");
  again.send(BattleRecordsRequest{});
  const auto log = again.await<AttackLogPush>();
  ASSERT_THAT(log->records, testing::SizeIs(kRaids));
  EXPECT_THAT(log->records[0].sendArmies, testing::IsEmpty());
  server->takeRefusals();
  EXPECT_EQ(logIn("bobray"), FLAG_ENTER_SUCC);
}

TEST_F(Hostile, ASecondLoginKicksTheFirstAndARaidedPlayerWaits) {
  begin(Preset::kStarter);
  RawClient again = stranger();
  again.enter("ann");
  EXPECT_EQ(again.await<EnterReply>()->result, FLAG_ENTER_SUCC);
  settle();
  EXPECT_EQ(global::g_kick_flag, FLAG_RELOGIN);

  server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  again.send(TestBattleRequest{"Bob"});
  const std::string sign = again.await<BattleSignPush>().value().sign;
  EXPECT_EQ(again.await<TestBattleReply>()->result, FLAG_REQUEST_BATTLE_SUCC);
  // Once a drop has been reported: a raid that has dropped nothing ends when its defender comes.
  const BattleSigner signer{sign, settings().BATTLE_RESULT_VERIFY_KEY, settings().BATTLE_RESULT_EXTRA_CHECK_KEY,
                            util::MD5String};
  again.send(
      signer.interim({}, {replayAction{.type = C2S_SEND_ARMY, .id = 1, .armyType = ARMY_BARBARIAN, .armyLevel = 1},
                          replayAction{.type = C2S_BATTLE_END}}));
  again.send(GetRoleRequest{});  // Answered once the report's fight is back and the report served.
  ASSERT_TRUE(again.await<GetRoleReply>());
  EXPECT_EQ(logIn("bobray"), FLAG_ENTER_IN_BATTLE);
  server->drop();
  settle();
  EXPECT_EQ(logIn("bobray"), FLAG_LOGIN_SUCC);
  server->takeRefusals();
}

TEST_F(Hostile, EveryRequestHasARouteAndSurvivesRandomBodiesWithAnswersThatTheClientCanRead) {
  begin(Preset::kLate);
  const std::vector<PacketId> ids = packetIds("C2S");
  ASSERT_GT(ids.size(), 150u);
  Random random(1);
  for (const PacketId id : ids) {
    const Route* route = allRoutes().find(id);
    ASSERT_TRUE(route) << std::hex << id;
    if (route->access != Access::kInGame) continue;
    for (int round = 0; round < 4; ++round) {
      WireBytes body(40);
      for (auto& byte : body) byte = round > 0 && random.between(0, 4 - round) == 0 ? random.between(0, 255) : 0;
      if (resmng::gsState() == resmng::ConnectionState::kIdle) logIn("ann");
      send(Packet{id, body});
    }
  }
  for (const std::string& line : log.lines) EXPECT_THAT(line, testing::Not(HasSubstr("dropped ")));
  server->takeRefusals();
  EXPECT_EQ(logIn("ann"), FLAG_LOGIN_SUCC);
}

TEST_F(Hostile, NoRequestThatHasAReplyGoesUnansweredEvenWhenItNamesNothing) {
  // What comes back under these ids is news for other players, or is pushed at login.
  const std::set<PacketId> notWaitedFor{C2S_HEART,         C2S_NEW_PLAYER_GUIDE,     C2S_CHAT,       C2S_FRIEND_CHAT,
                                        C2S_CLAN_KICK_OUT, C2S_CLAN_REQUEST_SUPPORT, C2S_CLAN_DONATE};
  constexpr int kReplyBit = 0x80;
  const int playerId = server->addAccount("ann", "secret", Preset::kStarter, "Ann");
  server.reset();
  {
    Game served(ServerOptions::quick(home.path()));
    const std::vector<PacketId> replies = packetIds("S2C");
    for (const PacketId id : packetIds("C2S")) {
      if (notWaitedFor.contains(id) || std::ranges::count(replies, id + kReplyBit) == 0) continue;
      Login login{"ann", playerId};
      EXPECT_FALSE(served.serve(login, {id, WireBytes(40)}).answers.empty()) << std::hex << id;
    }
  }
  restartServer();
}

// What a peer writes reaches others as valid text no longer than a real client sends, or not at all; a name must show
// itself and leave the texts around it as they are.
TEST_F(Hostile, APeersTextsAreRefusedOrPassedOnAsValidTextOfTheirLength) {
  constexpr std::size_t kLongestDescription = 60;
  // No hostile text is short enough for a name or a zone.
  RawClient listener = stranger();
  const int listenerId = listener.enter("listener");
  for (std::size_t line = 0; line < kFirstWorldChatLines; ++line) listener.await<ChatPush>();
  const std::string kOver = "over";
  // What the listener hears, in the world chat and in private, of a text that the peer says before it says it is done.
  const auto heard = [&](RawClient& peer, const std::string& text) {
    std::vector<std::string> texts;
    for (const std::string& said : {text, kOver}) peer.send(ChatRequest{GLOBAL_CHAT, said});
    for (auto push = listener.await<ChatPush>(); push && push->content != kOver; push = listener.await<ChatPush>())
      texts.push_back(push->content);
    for (const std::string& said : {text, kOver}) peer.send(PrivateChatRequest{listenerId, said});
    for (auto push = listener.await<PrivateChatPush>(); push && push->messages.at(0).content != kOver;
         push = listener.await<PrivateChatPush>())
      texts.push_back(push->messages.at(0).content);
    return texts;
  };

  int index = 0;
  for (const auto& [what, text] : hostileTexts()) {
    SCOPED_TRACE(what);
    const std::string account = fmt::format("peer{:02}", index++);
    RawClient peer = stranger();
    peer.enter(account);
    peer.send(GiveNameRequest{text, SEX_MALE});
    EXPECT_EQ(peer.await<GiveNameReply>()->result, FLAG_GIVE_NAME_INVALID_NAME);

    // A chat line is clean text of no more than a full box: so a path or a format is passed on as the words it is.
    const std::vector<std::string> texts = heard(peer, text);
    if (text.size() <= kLongestChatLine && isCleanText(text)) {
      EXPECT_THAT(texts, ElementsAre(text, text));
    } else {
      EXPECT_THAT(texts, testing::IsEmpty());
    }

    peer.send(SignatureInfoRequest{text, text});
    peer.send(CreateClanRequest{"Peers", {.clanIcon = 1, .description = text}});
    const int clanResult = peer.await<CreateClanReply>()->result;
    // A description is held to the clan form's box: clean text within its bytes.
    EXPECT_EQ(clanResult == FLAG_CREATE_CLAN_FAIL_DESCRIBE_INVALID,
              text.size() > kLongestDescription || !isCleanText(text));
    EXPECT_THAT(server->player(account).profile.signature, testing::IsEmpty());
  }

  // A clan's name keeps to the rules of a player's.
  for (const std::string& name : {std::string("\u202EnalC"),
                                  std::string("Cl\xFF"
                                              "an"),
                                  std::string("Clan\0", 5), std::string("Cl\u200Ban"), std::string("%s{}")}) {
    RawClient peer = stranger();
    peer.enter(fmt::format("peer{:02}", index++));
    peer.send(CreateClanRequest{name, {.clanIcon = 1}});
    EXPECT_EQ(peer.await<CreateClanReply>()->result == FLAG_CREATE_CLAN_FAIL_NAME_INVALID, name != "%s{}") << name;
  }

  // Marks stacked on a letter spill over the names and lines around it; a Vietnamese name typed with its marks apart
  // puts two on a vowel, and is a name.
  for (const auto& [name, isName] : {std::pair{"An\u0301\u0300\u0301\u0300\u0301\u0300\u0301\u0300", false},
                                     std::pair{"Nguye\u0302\u0303n", true}}) {
    RawClient peer = stranger();
    peer.enter(fmt::format("peer{:02}", index++));
    peer.send(GiveNameRequest{name, SEX_MALE});
    EXPECT_EQ(peer.await<GiveNameReply>()->result, isName ? FLAG_GIVE_NAME_SUCC : FLAG_GIVE_NAME_INVALID_NAME);
    peer.send(CreateClanRequest{name, {.clanIcon = 1}});
    EXPECT_EQ(peer.await<CreateClanReply>()->result == FLAG_CREATE_CLAN_FAIL_NAME_INVALID, !isName) << name;
  }
  server->takeRefusals();
}

// An account's name, a chief's name and sex, and the profile's two texts keep to what the client's forms and boxes
// let through, each on a connection of its own, whatever a program of its own sends instead.
TEST_F(Hostile, NamesAndTextsKeepToTheClientsRules) {
  begin(Preset::kStarter);
  struct Account {
    std::string name;
    bool made;
  };
  for (const auto& [name, made] :
       {Account{"rider0042", true}, Account{"sixteenletters16", true}, Account{"seventeenletters7", false},
        Account{"rider\u202E", false}, Account{"rider\xFF\xFE", false}, Account{"rider one", false},
        Account{std::string("rider\0x", 7), false}}) {
    RawClient client = stranger();
    client.send(RegisterRequest{name, "secret"});
    EXPECT_EQ(client.await<RegisterReply>()->result, made ? FLAG_ACC_CREATE_SUCC : FLAG_ACC_CREATE_FAIL) << name;
    bool exists = false;
    server->editWorld([&](Exchange& world) { exists = world.store().account(name).has_value(); });
    EXPECT_EQ(exists, made) << name;
  }

  // The standard edition's naming screen takes every space out of a name, the regional one's keeps one between words;
  // neither sends a forbidden word.
  constexpr int kStandard = 0, kRegional = 7;
  struct Naming {
    std::string name;
    int sex;
    int result;
    int channel = kStandard;
  };
  int index = 0;
  for (const auto& [name, sex, result, channel] :
       {Naming{"Kestrel", SEX_MALE, FLAG_GIVE_NAME_SUCC},
        Naming{"Wren", SEX_FEMALE, FLAG_GIVE_NAME_SUCC},
        Naming{"Osprey", 0, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Merlin", 3, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"L\u00FD H\u1EA3i Nam", SEX_MALE, FLAG_GIVE_NAME_SUCC, kRegional},
        Naming{"L\u00FD H\u1EA3i Nam", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"A B C D", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME, kRegional},
        Naming{"Harrier9", SEX_MALE, FLAG_GIVE_NAME_SUCC},
        Naming{"Harrier99", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"\u5C71\u6CB3\u65E5\u6708\u661F\u8FB0\u4E91\u96E8", SEX_MALE, FLAG_GIVE_NAME_SUCC},
        Naming{"Kite\u202E", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Kite\xC0\xAF", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Kite\U0001F600", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"K", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Kestrel ", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{" Kestrel", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME, kRegional},
        Naming{"Kes trel", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Kes trel", SEX_MALE, FLAG_GIVE_NAME_SUCC, kRegional},
        Naming{"Hawk  Eye", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME, kRegional},
        Naming{"Hawk Eye ", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME, kRegional},
        Naming{"idiot", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"Kidiotk", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"b.i.tch", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME},
        Naming{"\u0111\u1ED3 ngu", SEX_MALE, FLAG_GIVE_NAME_INVALID_NAME, kRegional}}) {
    RawClient peer = stranger();
    const std::string account = fmt::format("namer{}", index++);
    peer.enter(account, channel);
    peer.send(GiveNameRequest{name, sex});
    EXPECT_EQ(peer.await<GiveNameReply>()->result, result) << name << " " << sex;
    const Profile profile = server->player(account).profile;
    EXPECT_EQ(profile.name, result == FLAG_GIVE_NAME_SUCC ? name : "") << name;
    if (result == FLAG_GIVE_NAME_SUCC) {
      EXPECT_EQ(profile.sex, sex);
    }
  }

  // What the client's own checks refuse of a name and of a text, the server refuses alike (`ShownNames`).
  for (const auto& [what, text, inAName, inAText] : namedCharacters()) {
    SCOPED_TRACE(what);
    RawClient peer = stranger();
    const std::string account = fmt::format("namer{}", index++);
    peer.enter(account);
    peer.send(GiveNameRequest{text, SEX_MALE});
    EXPECT_EQ(peer.await<GiveNameReply>()->result, inAName ? FLAG_GIVE_NAME_SUCC : FLAG_GIVE_NAME_INVALID_NAME);
    peer.send(CreateClanRequest{text, {.clanIcon = 1}});
    EXPECT_EQ(peer.await<CreateClanReply>()->result == FLAG_CREATE_CLAN_FAIL_NAME_INVALID, !inAName);
    peer.send(SignatureInfoRequest{text, "z"});
    peer.send(SendAskRequest{account});
    peer.await<SendAskReply>();
    EXPECT_EQ(server->player(account).profile.signature, inAText ? text : "");
  }

  // The zone takes 15 characters, and past 10 it is sent cut to 30 bytes; the signature 30, and past 15 cut to 45.
  const std::string wide = "\u5C71";  // Three bytes.
  const auto times = [](const std::string& part, int count) {
    std::string text;
    for (int time = 0; time < count; ++time) text += part;
    return text;
  };
  struct Texts {
    std::string signature, zone;
    bool kept;
  };
  for (const auto& [signature, zone, kept] :
       {Texts{"", "", true}, Texts{times("s", 30), times("z", 15), true}, Texts{times("s", 31), "", false},
        Texts{"", times("z", 16), false}, Texts{times(wide, 15), times(wide, 10), true},
        Texts{times(wide, 16), "", false}, Texts{"", times(wide, 11), false},
        Texts{"", times(wide, 5) + times("z", 10), true}, Texts{"Hello\u200F", "", false},
        Texts{"", "Home\nland", false}, Texts{"Hi\xED\xA0\x80", "", false}}) {
    RawClient peer = stranger();
    const std::string account = fmt::format("writer{}", index++);
    peer.enter(account);
    peer.send(SignatureInfoRequest{"before", "before"});
    peer.send(SignatureInfoRequest{signature, zone});
    peer.send(SendAskRequest{account});
    peer.await<SendAskReply>();
    const Profile profile = server->player(account).profile;
    EXPECT_EQ(profile.signature, kept ? signature : "before") << signature;
    EXPECT_EQ(profile.zone, kept ? zone : "before") << zone;
  }
  server->takeRefusals();
}

// Each rule that turns down an account's name, a chief's name or sex, or a profile's text tells its own reason in the
// server's log, beside the answer that the client shows for it.
// One name typed with its accents apart or as parts of its letters is one chief's, whichever way the first took it.
// Names that a store from before kept in two such forms stay each their own player's.
TEST_F(Hostile, OneNameInTwoCanonicalFormsIsOneChiefs) {
  begin(Preset::kStarter);
  const std::string composed = "Nguy\u1EC5n";          // With its two marks in one character.
  const std::string apart = "Nguye\u0302\u0303n";      // With both apart.
  const std::string halfway = "Nguy\u00EA\u0303n";     // With the hat in the letter and the tone apart.
  const std::string otherwise = "Nguye\u0303\u0302n";  // The tone first: another letter, as Unicode orders marks.
  const auto name = [&](const std::string& account, const std::string& chief) {
    RawClient peer = stranger();
    peer.enter(account);
    peer.send(GiveNameRequest{chief, SEX_MALE});
    return peer.await<GiveNameReply>()->result;
  };
  EXPECT_EQ(name("first1", composed), FLAG_GIVE_NAME_SUCC);
  EXPECT_EQ(name("second", apart), FLAG_GIVE_NAME_REPEAT_NAME);
  EXPECT_EQ(name("third1", halfway), FLAG_GIVE_NAME_REPEAT_NAME);
  EXPECT_EQ(name("fourth", otherwise), FLAG_GIVE_NAME_SUCC);
  EXPECT_EQ(name("fifth1", "Tr\u1EA7n"), FLAG_GIVE_NAME_SUCC);
  EXPECT_EQ(server->player("second").profile.name, "");

  // As a store from before the forms were kept: the second player took the same name apart.
  const int secondId = server->player("second").id;
  EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr("the name is taken"), HasSubstr("the name is taken")));
  server.reset();
  {
    Database database(home.path() / "server.db", false);
    database.runScript("DROP INDEX players_by_name_key; ALTER TABLE players DROP COLUMN name_key");
    database.run("UPDATE players SET name = ?, state = json_set(state, '$.profile.name', ?) WHERE id = ?", apart, apart,
                 secondId);
  }
  restartServer();
  EXPECT_EQ(server->player("first1").profile.name, composed);
  EXPECT_EQ(server->player("second").profile.name, apart);
  EXPECT_EQ(name("sixth1", halfway), FLAG_GIVE_NAME_REPEAT_NAME);
  EXPECT_EQ(name("seventh", "Tra\u0302\u0300n"), FLAG_GIVE_NAME_REPEAT_NAME);
  // A robot's name with marks, as the regional edition's go, in its other form, where that is short enough to send.
  const auto isSent = [](const std::string& robotsName) {
    return canonicalForm(robotsName) != robotsName &&
           playerNameFault(canonicalForm(robotsName), NameSpacing::kBetweenWords) == NameFault::kNone;
  };
  std::string robotsName;
  {
    const config::ScopedDataChannel regional(7);
    for (int id = robotId(1, 0); isRobot(id) && !isSent(robotsName); ++id) robotsName = robotNameplate(id).value().name;
  }
  ASSERT_TRUE(isSent(robotsName));
  RawClient regional = stranger();
  regional.enter("eighth", 7);
  regional.send(GiveNameRequest{canonicalForm(robotsName), SEX_MALE});
  EXPECT_EQ(regional.await<GiveNameReply>()->result, FLAG_GIVE_NAME_REPEAT_NAME) << robotsName;

  const int firstId = server->player("first1").id;
  server->editWorld(
      [&](Exchange& world) { EXPECT_EQ(world.store().playerNamed(apart), firstId) << "The first of two"; });
  server->takeRefusals();
}

// The raider's parting message reaches the defender only as the raider's box lets it through: no spaces, which it takes
// out, at most fifteen characters of clean text, and no forbidden word.
TEST_F(Hostile, ABattleMessageIsKeptOnlyAsTheRaidersBoxSendsIt) {
  const int bobId = server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  begin(Preset::kLate, [](Player& player) { player.troops = {{ARMY_GIANT, 6}}; });
  send(TestBattleRequest{"Bob"});
  fightHandedOut();
  ASSERT_TRUE(global::battleStamp);
  const auto messageOnBobsLog = [&] {
    std::optional<std::string> said;
    server->editWorld([&](Exchange& world) {
      const std::vector<battleRecord> log = world.store().log(bobId, LogKind::kDefence);
      if (!log.empty()) said = log.front().msginfo;
    });
    return said;
  };

  std::string wide;
  for (int character = 0; character < 15; ++character) wide += "\u5C71";
  struct Message {
    std::string text;
    bool kept;
  };
  std::optional<std::string> kept;
  for (const auto& [text, isKept] : {
           Message{"Thanks!", true},
           Message{"sixteenletters16", false},
           Message{wide, true},
           Message{wide + "s", false},
           Message{"\u0110\u1EB9p", true},
           Message{"", false},
           Message{"Good game", false},
           Message{"gg ", false},
           Message{"gg\u202E", false},
           Message{"gg\u200B", false},
           Message{"gg\nwp", false},
           Message{"gg\xFF", false},
           Message{"gg\xE5\xB1", false},
           Message{std::string("g\0g", 3), false},
           Message{"idiot", false},
           Message{"you.idiot", false},
           Message{std::string(300, 'x'), false},
       }) {
    send(BattleMessageRequest{bobId, *global::battleStamp, text});
    if (isKept) kept = text;
    EXPECT_EQ(messageOnBobsLog(), kept) << text;
  }
  const std::vector<std::string> refusals = server->takeRefusals();
  EXPECT_THAT(refusals, testing::Contains(HasSubstr("a message that its box could not have sent")));
  EXPECT_THAT(refusals, testing::Contains(HasSubstr("a message with a forbidden word")));
}

TEST_F(Hostile, EachRefusedNameOrTextIsLoggedWithItsReason) {
  begin(Preset::kStarter);
  struct Rule {
    std::string what;
    std::variant<RegisterRequest, GiveNameRequest, SignatureInfoRequest, ModifyPwdRequest> request;
    std::optional<int> result;  // None where the request has no answer.
    std::string reason;
  };
  const std::string nameLength = "an account's name shorter or longer than the registration form takes";
  const std::string nameCharacters = "an account's name that may hold only letters and digits";
  const std::string passwordLength = "a password shorter or longer than the registration form takes";
  const std::string passwordCharacters = "a password that may hold only letters and digits";
  const std::string changedLength = "a new password shorter or longer than the change of password's form takes";
  const std::string changedCharacters = "a new password that may hold only letters and digits";
  // A change names the account that the connection entered, and its password, in place of the name given here.
  const auto changeTo = [](std::string password) { return ModifyPwdRequest{"", "secret", std::move(password)}; };
  constexpr int kChangeFailed = 1;
  const std::vector<Rule> rules{
      {"an account's name too long", RegisterRequest{"seventeenletters7", "secret"}, FLAG_ACC_CREATE_FAIL, nameLength},
      {"an account's name too short", RegisterRequest{"abcde", "secret"}, FLAG_ACC_CREATE_FAIL, nameLength},
      {"an account's name of one letter", RegisterRequest{"r", "secret"}, FLAG_ACC_CREATE_FAIL, nameLength},
      {"an account's name turned around", RegisterRequest{"rider\u202E", "secret"}, FLAG_ACC_CREATE_FAIL,
       nameCharacters},
      {"an account's name of broken UTF-8", RegisterRequest{"rider\xFF\xFE", "secret"}, FLAG_ACC_CREATE_FAIL,
       nameCharacters},
      {"an account's name with a space", RegisterRequest{"new rider", "secret"}, FLAG_ACC_CREATE_FAIL, nameCharacters},
      {"a password too short", RegisterRequest{"newrider", "ab"}, FLAG_ACC_CREATE_FAIL, passwordLength},
      {"a password too long", RegisterRequest{"newrider", "seventeenletters7"}, FLAG_ACC_CREATE_FAIL, passwordLength},
      {"a password with a space", RegisterRequest{"newrider", "open sesame"}, FLAG_ACC_CREATE_FAIL, passwordCharacters},
      {"a password with a letter past ASCII", RegisterRequest{"newrider", "s\u00E9same1"}, FLAG_ACC_CREATE_FAIL,
       passwordCharacters},
      {"a chief's name too short", GiveNameRequest{"K", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kTooShort)},
      {"a chief's name with an emoji", GiveNameRequest{"Kite\U0001F600", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kSpecialCharacter)},
      {"a chief's name turned around", GiveNameRequest{"Kite\u202E", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kUnshowable)},
      {"a chief's name too long", GiveNameRequest{"Harrier99", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kTooLong)},
      // Ten characters, as the naming box counts them and would never send: its marks are typed apart.
      {"a chief's name too long by its marks", GiveNameRequest{"Nguye\u0302\u0303nAn", SEX_MALE},
       FLAG_GIVE_NAME_INVALID_NAME, describe(NameFault::kTooLong)},
      {"a chief's name with a space that does not break", GiveNameRequest{"\u00A0Kestrel", SEX_MALE},
       FLAG_GIVE_NAME_INVALID_NAME, describe(NameFault::kUnshowable)},
      {"a chief's name of blank Braille cells", GiveNameRequest{"\u2800\u2800\u2800", SEX_MALE},
       FLAG_GIVE_NAME_INVALID_NAME, describe(NameFault::kUnshowable)},
      {"a chief's name with a private-use character", GiveNameRequest{"Kes\uE000trel", SEX_MALE},
       FLAG_GIVE_NAME_INVALID_NAME, describe(NameFault::kSpecialCharacter)},
      {"a chief's name with a number sign", GiveNameRequest{"Kes\u0600trel", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kUnshowable)},
      {"a chief's name that opens with a spacing mark", GiveNameRequest{"\u093EKestrel", SEX_MALE},
       FLAG_GIVE_NAME_INVALID_NAME, describe(NameFault::kUnshowable)},
      {"a sex of neither", GiveNameRequest{"Merlin", 3}, FLAG_GIVE_NAME_INVALID_NAME, "neither a man nor a woman"},
      {"a chief's name with a space after it", GiveNameRequest{"Kestrel ", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       describe(NameFault::kSpacedOtherwise)},
      {"a chief's name with a forbidden word", GiveNameRequest{"idiot", SEX_MALE}, FLAG_GIVE_NAME_INVALID_NAME,
       "a name with a forbidden word"},
      {"a signature with a forbidden word", SignatureInfoRequest{"you idiot", "z"}, std::nullopt,
       "a signature or zone with a forbidden word"},
      {"a signature too long", SignatureInfoRequest{std::string(31, 's'), "z"}, std::nullopt,
       "a signature that its box could not have sent"},
      {"a signature with a direction mark", SignatureInfoRequest{"Hello\u200F", "z"}, std::nullopt,
       "a signature that its box could not have sent"},
      {"a signature with a shorthand format control", SignatureInfoRequest{"Hello\U0001BCA0", "z"}, std::nullopt,
       "a signature that its box could not have sent"},
      {"a zone too long", SignatureInfoRequest{"s", std::string(16, 'z')}, std::nullopt,
       "a zone that its box could not have sent"},
      {"a zone across lines", SignatureInfoRequest{"s", "Home\nland"}, std::nullopt,
       "a zone that its box could not have sent"},
      {"a new password of one letter", changeTo("a"), kChangeFailed, changedLength},
      {"a new password past the form's box", changeTo(std::string(kLongestChangedPassword + 1, 'p')), kChangeFailed,
       changedLength},
      {"a new password of 128 bytes", changeTo(std::string(128, 'p')), kChangeFailed, changedLength},
      {"a new password with a space", changeTo("open sesame"), kChangeFailed, changedCharacters},
      {"a new password with a letter past ASCII", changeTo("s\u00E9same1"), kChangeFailed, changedCharacters},
      {"a new password with a direction mark", changeTo("sesame1\u200F"), kChangeFailed, changedCharacters},
  };
  int index = 0;
  for (const Rule& rule : rules) {
    SCOPED_TRACE(rule.what);
    RawClient peer = stranger();
    const std::string account = fmt::format("ruled{}", index++);
    const std::size_t logged = log.lines.size();
    std::optional<int> result;
    if (const auto* registration = std::get_if<RegisterRequest>(&rule.request)) {
      peer.send(*registration);
      result = peer.await<RegisterReply>()->result;
    } else if (const auto* naming = std::get_if<GiveNameRequest>(&rule.request)) {
      peer.enter(account);
      peer.send(*naming);
      result = peer.await<GiveNameReply>()->result;
    } else if (const auto* change = std::get_if<ModifyPwdRequest>(&rule.request)) {
      peer.enter(account);
      const std::string before = passwordHashOf(account);
      peer.send(ModifyPwdRequest{account, change->oldPassword, change->newPassword});
      result = peer.await<ModifyPwdReply>()->result;
      EXPECT_EQ(passwordHashOf(account), before);
    } else {
      peer.enter(account);
      peer.send(std::get<SignatureInfoRequest>(rule.request));
      peer.send(SendAskRequest{account});  // Answered once the texts before it have been served.
      peer.await<SendAskReply>();
    }
    EXPECT_EQ(result, rule.result);
    const std::vector<std::string> said(log.lines.begin() + static_cast<std::ptrdiff_t>(logged), log.lines.end());
    EXPECT_THAT(said, testing::Contains(HasSubstr("is refused: " + rule.reason)));
    EXPECT_THAT(server->takeRefusals(), ElementsAre(HasSubstr(rule.reason)));
  }
}

// The registration form's lengths hold for new accounts alone: one kept from before them, of a shorter name and
// password, still logs in, and a name or password at either end of the lengths makes an account.
TEST_F(Hostile, AShortAccountKeptFromBeforeLogsInWhereNoneIsMadeSo) {
  begin(Preset::kStarter);
  server->addAccount("al", "pw", Preset::kStarter, "Al");
  RawClient kept = stranger();
  kept.send(RegisterRequest{"al", "pw"});
  EXPECT_EQ(kept.await<RegisterReply>()->result, FLAG_ACC_CREATE_FAIL);
  EXPECT_GT(kept.enterExisting("al", "pw", RawClient::Clock::now() + std::chrono::seconds(10)), 0);
  for (const auto& [name, password] : {std::pair{"sixsix", "secret"}, {"sixteenletters16", "sixteenletters16"}}) {
    RawClient made = stranger();
    made.send(RegisterRequest{name, password});
    EXPECT_EQ(made.await<RegisterReply>()->result, FLAG_ACC_CREATE_SUCC) << name;
    made.send(LoginRequest{name, password});
    EXPECT_EQ(made.await<LoginReply>()->result, FLAG_LOGIN_SUCC) << name;
  }
  EXPECT_THAT(server->takeRefusals(),
              ElementsAre(HasSubstr("an account's name shorter or longer than the registration form takes")));
}

// The change of password's form takes a new password of its own lengths, after a reset too, and an account kept from
// before with a password shorter than any form takes now may change it. Each new one then logs in.
TEST_F(Hostile, ANewPasswordOfTheChangeFormsLengthsLogsInAfterAResetAndFromAKeptOne) {
  begin(Preset::kStarter);
  server->addAccount("al", "pw", Preset::kStarter, "Al");
  const auto change = [this](const std::string& name, const std::string& old, const std::string& fresh) {
    RawClient client = stranger();
    client.send(ModifyPwdRequest{name, old, fresh});
    return client.await<ModifyPwdReply>()->result;
  };
  const auto logsIn = [this](const std::string& name, const std::string& password) {
    RawClient client = stranger();
    client.send(LoginRequest{name, password});
    return client.await<LoginReply>()->result == FLAG_LOGIN_SUCC;
  };
  const std::string longest(kLongestChangedPassword, 'p');
  ASSERT_EQ(change("al", "pw", longest), 0);
  EXPECT_TRUE(logsIn("al", longest));
  ASSERT_EQ(change("al", longest, "sixsix"), 0);
  EXPECT_TRUE(logsIn("al", "sixsix"));

  // A refused new password leaves the reset to be finished: the form shows its fault and the player types another.
  const std::string reset = settings().RESET_PASSWORD;
  {
    RawClient owner = stranger();
    owner.send(SetAccInfoRequest{.account = "al", .password = "sixsix", .question = "Pet", .answer = "Rex"});
    ASSERT_EQ(owner.await<SetAccInfoReply>()->result, 0);
    owner.send(GetPwdRequest{"al", "Pet", "Rex"});
    ASSERT_EQ(owner.await<GetPwdReply>()->result, 0);
    owner.send(ModifyPwdRequest{"al", reset, "a"});
    EXPECT_NE(owner.await<ModifyPwdReply>()->result, 0);
    owner.send(ModifyPwdRequest{"al", reset, "fresh1"});
    EXPECT_EQ(owner.await<ModifyPwdReply>()->result, 0);
  }
  EXPECT_TRUE(logsIn("al", "fresh1"));
  EXPECT_FALSE(logsIn("al", "a"));
  EXPECT_THAT(
      server->takeRefusals(),
      testing::Contains(HasSubstr("a new password shorter or longer than the change of password's form takes")));
}

TEST_F(Hostile, HttpFilesNeedTheKeyAndStayInTheirFolder) {
  begin(Preset::kStarter);
  const auto key = [](const std::string& text) { return util::MD5String(settings().HTTPREQUEST_MD5 + text); };
  const std::string now = std::to_string(gameClock().now());
  const std::string photo = fmt::format("IOSPlayerPhotoImage_1_{}_small.png", ann().id);
  const std::string upload = "/1/photo/upload?time=" + now + "&key=" + key(now);
  const auto download = [&](const std::string& name) {
    return fetch("/1/photo/download?imgname=" + name + "&key=" + key(name));
  };
  EXPECT_TRUE(fetch(upload, "picture", photo).ok());
  EXPECT_EQ(download(photo).body, "picture");
  EXPECT_EQ(download("IOSPlayerPhotoImage_1_9_small.png").status, 404);
  EXPECT_EQ(fetch("/1/photo/upload?time=" + now + "&key=0", "other1", photo).status, 403);
  EXPECT_EQ(fetch("/1/photo/download?imgname=" + photo + "&key=0").status, 403);

  ASSERT_TRUE(writeWholeFile(home / "updates/2.zip", "package"));
  for (const std::string& name : {std::string("../server.db"), (home / "server.db").string()}) {
    EXPECT_FALSE(fetch(upload, "evil", name).ok());
    EXPECT_FALSE(download(name).ok());
  }
  EXPECT_FALSE(fetch("/updates/..%2Fserver.db").ok());

  // Voice files go by `fname`, signed with the time either way, and are held to half a minute of speech.
  const std::string voice = fmt::format("vemkVoiceChat_1_1_{}_20260601120000", ann().id);
  const std::string voiceKey = "time=" + now + "&key=" + key(now);
  EXPECT_TRUE(fetch("/1/voice/upload?fname=" + voice + "&" + voiceKey, "#!AMR\n", "ignored").ok());
  EXPECT_EQ(fetch("/1/voice/download?fname=" + voice + "&" + voiceKey).body, "#!AMR\n");
  EXPECT_EQ(fetch("/1/voice/download?fname=" + voice + "&time=6&key=" + key("5")).status, 403);
  EXPECT_EQ(fetch("/1/voice/upload?fname=" + voice + "&time=" + now + "&key=0", "x").status, 403);
  EXPECT_EQ(fetch("/1/voice/upload?fname=" + voice + ".amr&" + voiceKey, std::string(70'000, 'x')).status, 413);
  EXPECT_EQ(fetch("/1/voice/download?fname=" + voice + ".amr&" + voiceKey).status, 404);
  for (const std::string name : {"..%2Fserver.db", "%2Fetc%2Fpasswd", ""}) {
    EXPECT_EQ(fetch("/1/voice/upload?fname=" + name + "&" + voiceKey, "evil").status, 400) << name;
    EXPECT_FALSE(fetch("/1/voice/download?fname=" + name + "&" + voiceKey).ok()) << name;
  }

  const std::string signedQuery = "?time=5&sig=" + versionServiceSignature(1, 5, settings().VERSION_CHECK_KEY);
  EXPECT_EQ(fetch("/version" + signedQuery).body,
            fmt::format("2\n{}/updates/2.zip\n7\n{}", server->servicesUrl(), sha256Hex("package")));
  EXPECT_EQ(fetch("/updates/2.zip").body, "package");
  EXPECT_EQ(fetch("/servers" + signedQuery).body, fmt::format("1,Homestead,127.0.0.1:{},0,2", server->port()));
  EXPECT_EQ(fetch("/servers?time=5&sig=0").status, 403);
}

// A download asked for by ranges is answered as the rules of HTTP say, on a raw connection: one range with that range
// and its place in the whole, one past the end with 416 and the whole length, several (which the answer would have to
// give in parts) with the whole file.
TEST_F(Hostile, DownloadsAnswerTheRangesAskedForAsTheirLengthsSay) {
  begin(Preset::kStarter);
  std::string package(100'000, '\0');
  for (std::size_t at = 0; at < package.size(); ++at) package[at] = static_cast<char>('a' + at % 26);
  ASSERT_TRUE(writeWholeFile(home / "updates/2.zip", package));
  ASSERT_TRUE(writeWholeFile(home / "updates/empty.zip", ""));
  const int port = portOf(server->servicesUrl());
  const struct {
    const char* range;
    const char* file = "2.zip";
    int status;
    std::string contentRange;
    std::size_t first = 0, length = 100'000;
  } kAsked[] = {
      {.range = "bytes=0-9", .status = 206, .contentRange = "bytes 0-9/100000", .length = 10},
      {.range = "bytes=99990-",
       .status = 206,
       .contentRange = "bytes 99990-99999/100000",
       .first = 99'990,
       .length = 10},
      {.range = "bytes=70000-200000",
       .status = 206,
       .contentRange = "bytes 70000-99999/100000",
       .first = 70'000,
       .length = 30'000},
      {.range = "bytes=-7", .status = 206, .contentRange = "bytes 99993-99999/100000", .first = 99'993, .length = 7},
      {.range = "bytes=-200000", .status = 206, .contentRange = "bytes 0-99999/100000"},
      {.range = "bytes=100000-", .status = 416, .contentRange = "bytes */100000", .length = 0},
      {.range = "bytes=500000-600000", .status = 416, .contentRange = "bytes */100000", .length = 0},
      {.range = "bytes=-0", .status = 416, .contentRange = "bytes */100000", .length = 0},
      {.range = "bytes=0-9, 20-29", .status = 200},
      {.range = "bytes=0-9,50000-", .status = 200},
      {.range = "bytes=0-0", .file = "empty.zip", .status = 416, .contentRange = "bytes */0", .length = 0},
  };
  for (const auto& asked : kAsked) {
    RawHttp client(port);
    ASSERT_TRUE(client.write(
        fmt::format("GET /updates/{} HTTP/1.1\r\nHost: here\r\nRange: {}\r\n\r\n", asked.file, asked.range)));
    const std::string answer = client.answer(std::chrono::seconds(5));
    const std::size_t headingEnds = answer.find("\r\n\r\n");
    ASSERT_NE(headingEnds, std::string::npos) << asked.range;
    const std::string heading = answer.substr(0, headingEnds + 2);
    const std::string body = answer.substr(headingEnds + 4);
    EXPECT_THAT(heading, testing::StartsWith(fmt::format("HTTP/1.1 {} ", asked.status))) << asked.range;
    EXPECT_THAT(heading, HasSubstr(fmt::format("Content-Length: {}\r\n", asked.length))) << asked.range;
    if (asked.contentRange.empty()) {
      EXPECT_THAT(heading, testing::Not(HasSubstr("Content-Range"))) << asked.range;
    } else {
      EXPECT_THAT(heading, HasSubstr("Content-Range: " + asked.contentRange + "\r\n")) << asked.range;
    }
    EXPECT_TRUE(body == package.substr(asked.first, asked.length)) << asked.range << ": " << body.size() << " bytes";
  }
}

// The newest update's digest is worked out once for each change of its file, which may be long: a file changed in place
// to another of the same length is described anew.
TEST_F(Hostile, TheNewestUpdateIsDescribedAsItIsNow) {
  begin(Preset::kStarter);
  const std::string signedQuery = "?time=5&sig=" + versionServiceSignature(1, 5, settings().VERSION_CHECK_KEY);
  const auto described = [&](const std::string& bytes) {
    return fmt::format("3\n{}/updates/3.zip\n{}\n{}", server->servicesUrl(), bytes.size(), sha256Hex(bytes));
  };
  const std::string first(3 << 20, 'p');
  ASSERT_TRUE(writeWholeFile(home / "updates/3.zip", first));
  EXPECT_EQ(fetch("/version" + signedQuery).body, described(first));
  EXPECT_EQ(fetch("/version" + signedQuery).body, described(first));
  std::string second = first;
  second[12345] = 'q';
  ASSERT_TRUE(writeWholeFile(home / "updates/3.zip", second));
  EXPECT_EQ(fetch("/version" + signedQuery).body, described(second));
  std::filesystem::remove(home / "updates/3.zip");
  EXPECT_EQ(fetch("/version" + signedQuery).body, "1");
}

// Makes a pipe and a child process that holds nothing of this one's descriptors but the pipe's writing end: the child's
// id, 0 in the child, and -1 where either could not be made.
pid_t forkWritingTo(std::array<int, 2>& pipe) {
  if (::pipe(pipe.data()) != 0) return -1;
  const pid_t child = fork();
  if (child < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
  } else if (child == 0) {
    ::close_range(3, pipe[1] - 1, 0);
    ::close_range(pipe[1] + 1, ~0U, 0);
  }
  return child;
}

// The whole answer to a request from a process of its own, which holds none of the connections of this one, until the
// server closes, and does `beforehand` first.
std::string answerFromAnotherProcess(int port, const std::string& request,
                                     const std::function<bool()>& beforehand = {}) {
  constexpr std::size_t kLongestAnswer = 4096;
  std::array<int, 2> pipe{};
  const pid_t child = forkWritingTo(pipe);
  if (child < 0) return {};
  if (child == 0) {  // Only calls that are safe in a child of a process with threads.
    if (beforehand && !beforehand()) _exit(1);
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) _exit(1);
    for (std::size_t sent = 0; sent < request.size();) {
      const ssize_t count = ::send(socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (count <= 0) break;  // The server may refuse before it has read the whole.
      sent += static_cast<std::size_t>(count);
    }
    char answer[kLongestAnswer];
    std::size_t got = 0;
    while (got < sizeof answer) {
      const ssize_t count = ::recv(socket, answer + got, sizeof answer - got, 0);
      if (count <= 0) break;
      got += static_cast<std::size_t>(count);
    }
    _exit(::write(pipe[1], answer, got) == static_cast<ssize_t>(got) ? 0 : 1);
  }
  ::close(pipe[1]);
  std::string answer;
  char bytes[kLongestAnswer];
  for (ssize_t count; (count = ::read(pipe[0], bytes, sizeof bytes)) > 0;) answer.append(bytes, count);
  ::close(pipe[0]);
  int exit = 0;
  waitpid(child, &exit, 0);
  return answer;
}

// The status of a request sent on a connection of its own, 0 where none came; only calls that are safe in a child of a
// process with threads.
int statusOnAConnectionOfItsOwn(int port, const std::string& request) {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address{.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
  int status = 0;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char answer[12] = {};  // "HTTP/1.1 403"
    std::size_t got = 0;
    for (ssize_t count = 1; got < sizeof answer && count > 0; got += count > 0 ? count : 0) {
      count = ::recv(socket, answer + got, sizeof answer - got, 0);
    }
    for (std::size_t at = 9; got == sizeof answer && at < sizeof answer; ++at) status = status * 10 + answer[at] - '0';
  }
  ::close(socket);
  return status;
}

// The statuses of requests that one process of its own sends one after the other, each on a connection of its own.
std::vector<int> statusesFromAnotherProcess(int port, const std::vector<std::string>& requests) {
  std::array<int, 2> pipe{};
  const pid_t child = forkWritingTo(pipe);
  if (child < 0) return {};
  if (child == 0) {  // Only calls that are safe in a child of a process with threads.
    for (const std::string& request : requests) {
      const int status = statusOnAConnectionOfItsOwn(port, request);
      if (::write(pipe[1], &status, sizeof status) != sizeof status) _exit(1);
    }
    _exit(0);
  }
  ::close(pipe[1]);
  std::vector<int> statuses;
  for (int status = 0; ::read(pipe[0], &status, sizeof status) == sizeof status;) statuses.push_back(status);
  ::close(pipe[0]);
  int exit = 0;
  waitpid(child, &exit, 0);
  return statuses;
}

// The status of an upload from a process of its own, as above.
int statusFromAnotherProcess(int port, const std::string& request, const std::function<bool()>& beforehand = {}) {
  constexpr std::string_view kStatusLine = "HTTP/1.1 ";
  const std::string answer = answerFromAnotherProcess(port, request, beforehand);
  if (!answer.starts_with(kStatusLine)) return 0;
  return toInteger(std::string_view(answer).substr(kStatusLine.size(), 3)).value_or(0);
}

// The query of an upload signed with that time.
std::string signedAt(std::int64_t time) {
  const std::string text = std::to_string(time);
  return "time=" + text + "&key=" + util::MD5String(settings().HTTPREQUEST_MD5 + text);
}

std::string photoOf(int playerId) { return fmt::format("AndroidPlayerImage_1_{}_big.jpg", playerId); }

// So many uploads of a few bytes to the path, each naming the photo of the next of these players in turn.
std::vector<std::string> forgedUploads(const std::string& path, const std::vector<int>& ids, int count) {
  std::vector<std::string> forged;
  for (int upload = 0; upload < count; ++upload) {
    forged.push_back(fmt::format("POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 4\r\n\r\nevil",
                                 path, photoOf(ids[static_cast<std::size_t>(upload) % ids.size()])));
  }
  return forged;
}

Hostile::Owner Hostile::ownerOf(int players, int uploads) {
  begin(Preset::kStarter);
  Owner owner;
  owner.ids = enterStrangers(owner.players, players);
  settle();
  owner.path = "/1/photo/upload?" + signedAt(gameClock().now());
  owner.forged = forgedUploads(owner.path, owner.ids, uploads);
  return owner;
}

// A thread that opens and lets go of a descriptor as fast as it can for as long as it lives, counting how often.
struct Churn {
  std::atomic<std::uint64_t> churned = 0;
  std::jthread thread{[this](const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      if (file >= 0) ::close(file);
      churned.fetch_add(1, std::memory_order_relaxed);
    }
  }};
};

// The most looks of a process of so many descriptors whole that uploads pay for over so long: a look's worth of reads
// (what a client holds at most) in hand at the start and again a tenth of a second after each look that refused, and 4
// reads brought by each.
std::uint64_t wholeLooksPaidFor(double seconds, std::size_t uploads, std::size_t held) {
  const auto reads = kMostHeldByAClient * static_cast<std::uint64_t>(2 + seconds / 0.1) + 4 * uploads;
  return reads / std::max<std::size_t>(held - 2, 1);
}

// An upload writes its uploader's own files alone, which the name tells and the process that logged in proves, with a
// key that is signed near now, and only so much in a while.
TEST_F(Hostile, AnUploadWritesOnlyTheUploadersOwnFilesWithAFreshKeyAndWithinItsQuota) {
  begin(Preset::kStarter);
  const int annId = ann().id;
  const int bobId = server->addAccount("bobray", "secret", Preset::kStarter, "Bob");
  const auto voiceOf = [](int id) { return fmt::format("vemkVoiceChat_1_1_{}_20260601120000.amr", id); };
  const std::int64_t now = gameClock().now();
  // The server counts what its check of owners refused apart from what the key and the name turned down, as a
  // measure of that check's cost would count the rest as checked: his, as he is not online, is the check's.
  const struct {
    const char* what;
    std::string path;
    std::string name;
    int status;
    bool isOwnersCheck = false;
  } kUploads[] = {
      {"her photo", "/1/photo/upload?" + signedAt(now), photoOf(annId), 200},
      {"her voice", "/1/voice/upload?fname=" + voiceOf(annId) + "&" + signedAt(now + 60), "", 200},
      {"a stale key", "/1/photo/upload?" + signedAt(now - 301), photoOf(annId), 403},
      {"a key ahead", "/1/voice/upload?fname=" + voiceOf(annId) + "&" + signedAt(now + 301), "", 403},
      {"his photo", "/1/photo/upload?" + signedAt(now), photoOf(bobId), 403, true},
      {"his voice", "/1/voice/upload?fname=" + voiceOf(bobId) + "&" + signedAt(now), "", 403, true},
      {"nobody's photo", "/1/photo/upload?" + signedAt(now), "picture.png", 403},
      {"nobody's voice", "/1/voice/upload?fname=v_1&" + signedAt(now), "", 403},
  };
  const StepTally& notOwners = stepTimes().of(Step::kUploadNotOwners);
  for (const auto& upload : kUploads) {
    const std::uint64_t refusedBefore = notOwners.count;
    EXPECT_EQ(fetch(upload.path, "x", upload.name).status, upload.status) << upload.what;
    EXPECT_EQ(notOwners.count - refusedBefore, upload.isOwnersCheck ? 1 : 0) << upload.what;
  }

  const std::string path = "/1/photo/upload?" + signedAt(now);
  const std::string forged = fmt::format(
      "POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 4\r\n\r\nevil", path, photoOf(annId));
  const std::uint64_t refusedBefore = notOwners.count;
  const std::uint64_t looksBefore = stepTimes().of(Step::kUploadLookWhole).count;
  const std::uint64_t readWholeBefore = processesReadWhole();
  EXPECT_EQ(statusFromAnotherProcess(portOf(server->servicesUrl()), forged), 403);
  EXPECT_EQ(notOwners.count - refusedBefore, 1);
  EXPECT_EQ(stepTimes().of(Step::kUploadLookWhole).count - looksBefore, processesReadWhole() - readWholeBefore);
  const std::string photoKey = util::MD5String(settings().HTTPREQUEST_MD5 + photoOf(annId));
  EXPECT_EQ(fetch("/1/photo/download?imgname=" + photoOf(annId) + "&key=" + photoKey).body, "x");

  // Anyone can sign an upload: what it brings is weighed before its sender is looked for, and only the owner's own
  // spends the owner's quota.
  const int services = portOf(server->servicesUrl());
  const std::string longVoice =
      fmt::format("POST /1/voice/upload?fname={}&{} HTTP/1.1\r\nHost: here\r\nContent-Length: 70000\r\n\r\n{}",
                  voiceOf(annId), signedAt(now), std::string(70'000, 'v'));
  EXPECT_EQ(statusFromAnotherProcess(services, longVoice), 413);
  const std::string picture(500'000, 'p');
  const std::string forgedPicture =
      fmt::format("POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: {}\r\n\r\n{}", path,
                  photoOf(annId), picture.size(), picture);
  for (std::size_t forging = 0; forging <= UploadQuota::kBytesPerPlayer; forging += picture.size()) {
    ASSERT_EQ(statusFromAnotherProcess(services, forgedPicture), 403);
  }

  // A new connection of this process, which the server's threads share, need not lie at a place of it, and for a second
  // after a look of it whole refused an upload it is looked for at those alone: her own come after that second.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  std::size_t taken = 0;
  while (taken < UploadQuota::kBytesPerPlayer && fetch(path, picture, photoOf(annId)).ok()) taken += picture.size();
  EXPECT_EQ(taken / picture.size(), (UploadQuota::kBytesPerPlayer - 2) / picture.size());
  EXPECT_EQ(fetch(path, picture, photoOf(annId)).status, 429);
  EXPECT_EQ(statusFromAnotherProcess(services, forgedPicture), 429);
}

// The process behind a game connection is looked for at its entry, among those found before first, so that players
// who enter from one process cost one walk of every process in all; an upload looks into its owner's process alone,
// and a foreign process that names every online player makes no walk either.
TEST_F(Hostile, EntriesFindTheirProcessesAndNoUploadWalksEveryProcess) {
  constexpr int kPlayers = 3;
  const std::uint64_t walksBefore = processWalks();
  begin(Preset::kStarter);
  std::vector<RawClient> players;
  std::vector<int> ids{ann().id};
  for (int player = 0; player < kPlayers; ++player) {
    ids.push_back(players.emplace_back(stranger()).enter(fmt::format("player{}", player)));
    ASSERT_NE(ids.back(), 0);
  }
  settle();
  const std::string path = "/1/photo/upload?" + signedAt(gameClock().now());
  const int services = portOf(server->servicesUrl());
  for (const int id : ids) {
    const std::string forged = fmt::format(
        "POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 4\r\n\r\nevil", path, photoOf(id));
    EXPECT_EQ(statusFromAnotherProcess(services, forged), 403) << id;
  }
  EXPECT_EQ(processWalks() - walksBefore, 1);
  // For a second after a look of the owner's process whole refused an upload, an upload of the owner's own is looked
  // for only at its places (docs/server.md), and in this process, where the server's threads open and let go of
  // descriptors beside the test's, a new connection need not lie at one: the owner's own uploads come after that rest.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  for (const int id : ids) EXPECT_EQ(fetch(path, "own", photoOf(id)).status, 200) << id;
  EXPECT_EQ(processWalks() - walksBefore, 1);
}

// Foreign uploads that name the players of one process read it whole where the first finds nothing at its places, and
// then no more often than they pay for: however many players they name, each costs a few reads of its places besides.
// The owner's own upload is taken after them.
TEST_F(Hostile, ForeignUploadsReadTheOwnersProcessWholeOnceAndThenAsTheyPay) {
  constexpr int kPlayers = 8;  // So that this process, which serves them too, holds no more than a client does.
  begin(Preset::kStarter);
  std::vector<RawClient> players;
  const std::vector<int> ids = enterStrangers(players, kPlayers);
  ASSERT_THAT(ids, ::testing::Each(::testing::Ne(0)));
  settle();
  const std::string path = "/1/photo/upload?" + signedAt(gameClock().now());
  const int services = portOf(server->servicesUrl());
  const auto forged = [&](int id) {
    return fmt::format("POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 4\r\n\r\nevil", path,
                       photoOf(id));
  };
  // The server lets go of an upload's connection a little after its client has closed it, and here that connection is
  // among this process's descriptors: each upload after the first comes once their count has stopped changing.
  const auto letGo = [] {
    for (std::optional<std::size_t> held; held != descriptorsHeld(::getpid());) {
      held = descriptorsHeld(::getpid());
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
  };
  // The first looks at the places and reads the process whole.
  std::uint64_t before = descriptorsChecked();
  std::uint64_t wholeBefore = processesReadWhole();
  EXPECT_EQ(statusFromAnotherProcess(services, forged(ids[0])), 403);
  const std::uint64_t whole = descriptorsChecked() - before;
  // The places, the numbers just past them where this process has opened more since its last look whole, and the end
  // by which it was found.
  constexpr std::uint64_t kAtPlaces =
      1 + 2 * DescriptorPlaces::kMostFree + DescriptorPlaces::kMostSockets + DescriptorPlaces::kMostLatest;
  EXPECT_EQ(processesReadWhole() - wholeBefore, 1);
  EXPECT_GT(whole, kAtPlaces);
  before = descriptorsChecked();
  wholeBefore = processesReadWhole();
  std::uint64_t readWhole = 0;  // Of the descriptors read since, those of the looks whole.
  const std::size_t held = descriptorsHeld(::getpid()).value_or(0);
  ASSERT_LE(held, kMostHeldByAClient);
  const auto from = std::chrono::steady_clock::now();
  for (const int id : std::span(ids).subspan(1)) {
    letGo();
    const std::uint64_t looksBefore = processesReadWhole();
    const std::uint64_t readBefore = descriptorsChecked();
    EXPECT_EQ(statusFromAnotherProcess(services, forged(id)), 403) << id;
    if (processesReadWhole() != looksBefore) readWhole += descriptorsChecked() - readBefore;
  }
  // Each waits for a look whole that its reads and the time pay for, which settles it; besides, it reads the places,
  // and again on a worker where it was handed over for that look.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  EXPECT_LE(processesReadWhole() - wholeBefore, wholeLooksPaidFor(seconds, kPlayers - 1, held));
  EXPECT_LE(descriptorsChecked() - before - readWhole, 2 * (kPlayers - 1) * kAtPlaces);
  // A new connection of this process, which the server's threads share, need not lie at a place: it waits for a look.
  EXPECT_EQ(fetch(path, "own", photoOf(ids.back())).status, 200);
}

// A process that keeps opening and letting go of a descriptor never holds as many twice: foreign uploads that name its
// players still read it whole no more often than they pay for (a look's worth a tenth of a second, and 4 reads each),
// and its own upload, made while it churns, is taken.
TEST_F(Hostile, ForeignUploadsNamingAChurningOwnerPayForItsLooksWhole) {
  constexpr int kPlayers = 8;
  constexpr int kForeignUploads = 120;
  const Owner owner = ownerOf(kPlayers, kForeignUploads);
  const auto& [players, ids, path, forged] = owner;
  ASSERT_THAT(ids, ::testing::Each(::testing::Ne(0)));
  const Churn churn;
  const std::size_t held = descriptorsHeld(::getpid()).value_or(0);
  ASSERT_GT(held, 0U);
  ASSERT_LE(held, kMostHeldByAClient);  // So that the process may be read whole at all.
  const std::uint64_t wholeBefore = processesReadWhole();
  const auto from = std::chrono::steady_clock::now();
  const std::vector<int> statuses = statusesFromAnotherProcess(portOf(server->servicesUrl()), forged);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  EXPECT_EQ(std::ranges::count(statuses, 403), kForeignUploads);
  EXPECT_GT(churn.churned.load(), static_cast<std::uint64_t>(kForeignUploads));
  EXPECT_LE(processesReadWhole() - wholeBefore, wholeLooksPaidFor(seconds, kForeignUploads, held))
      << "over " << seconds << " s, " << held << " descriptors";
  // Its own, right after the foreign ones, while it churns.
  EXPECT_EQ(fetch(path, "own", photoOf(ids.back())).status, 200);
}

// Foreign uploads that name an owner's players, sent without end while its process churns its descriptors, spend what
// the looks whole may cost; its own uploads, each made as a client makes one (the photo opened, read and let go of,
// and a new connection), still wait for the look that finds them rather than being refused for want of one.
TEST_F(Hostile, AnOwnersOwnUploadsAreTakenBesideAFloodOfForeignOnes) {
  // So that this process, which serves them and starts the flooding processes too, holds no more than a client does.
  constexpr int kPlayers = 4;
  constexpr int kOwnUploads = 4;  // Of each player, within its quota of files.
  constexpr int kForeignUploads = 100;
  const Owner owner = ownerOf(kPlayers, kForeignUploads);
  const auto& [players, ids, path, forged] = owner;
  ASSERT_THAT(ids, ::testing::Each(::testing::Ne(0)));
  const Churn churn;
  // Processes of their own, each sending one upload after another, forked before the owner's own uploads begin: a
  // process forked meanwhile would hold a copy of an own upload's connection until it let go of what it was born with,
  // and its connection would then be as much that process's as its owner's.
  constexpr int kFlooders = 3;
  constexpr int kMostRounds = 8;
  const int port = portOf(server->servicesUrl());
  struct Flooder {
    pid_t process = -1;
    int statuses = -1;  // The pipe's end that its statuses come by.
  };
  std::vector<Flooder> flooders;
  for (int flooder = 0; flooder < kFlooders; ++flooder) {
    std::array<int, 2> pipe{};
    const pid_t child = forkWritingTo(pipe);
    ASSERT_GE(child, 0);
    if (child == 0) {  // Only calls that are safe in a child of a process with threads.
      for (int round = 0; round < kMostRounds; ++round) {
        for (const std::string& request : forged) {
          const int status = statusOnAConnectionOfItsOwn(port, request);
          if (::write(pipe[1], &status, sizeof status) != sizeof status) _exit(1);
        }
      }
      _exit(0);
    }
    ::close(pipe[1]);
    flooders.push_back({child, pipe[0]});
  }
  std::map<int, int> ownStatuses;  // How many of the owner's uploads had each status.
  const std::filesystem::path photo =
      std::filesystem::path(::testing::TempDir()) / fmt::format("own-photo-{}.jpg", ::getpid());
  ASSERT_TRUE(writeWholeFile(photo, "own"));
  for (int upload = 0; upload < kOwnUploads * kPlayers; ++upload) {
    const std::optional<std::string> body = readWholeFile(photo, 1 << 10);
    ASSERT_TRUE(body);
    ownStatuses[fetch(path, *body, photoOf(ids[static_cast<std::size_t>(upload % kPlayers)])).status] += 1;
  }
  EXPECT_EQ(ownStatuses, (std::map<int, int>{{200, kOwnUploads * kPlayers}}));
  // Each sent a round at least; what they send past that, once the owner's are done, is not waited for.
  for (const Flooder& flooder : flooders) {
    std::vector<int> statuses;
    for (int status = 0; statuses.size() < std::size_t{kForeignUploads} &&
                         ::read(flooder.statuses, &status, sizeof status) == sizeof status;) {
      statuses.push_back(status);
    }
    ::kill(flooder.process, SIGKILL);
    ::waitpid(flooder.process, nullptr, 0);
    for (int status = 0; ::read(flooder.statuses, &status, sizeof status) == sizeof status;) statuses.push_back(status);
    ::close(flooder.statuses);
    EXPECT_GE(statuses.size(), std::size_t{kForeignUploads});
    EXPECT_EQ(std::ranges::count(statuses, 403), static_cast<std::ptrdiff_t>(statuses.size()));
  }
}

// Foreign uploads that name the players of many processes, one player each, read those processes whole no more often
// than all of them together pay for, besides a look of each of its own a tenth of a second at most, however many come
// at once. Without those bounds every upload here reads its owner's process whole at once.
TEST_F(Hostile, ForeignUploadsNamingManyProcessesPayTogetherForTheirLooksWhole) {
  constexpr int kOwners = 24;
  constexpr int kUploadsEach = 1;
  constexpr int kSenders = 12;  // Processes of their own, each sending all the uploads one after another, all at once.
  constexpr std::size_t kOwnersDescriptors = 20;  // As our client holds.
  const TempFolder home;
  const Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in any{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ASSERT_EQ(::bind(listening.number(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(::listen(listening.number(), kOwners), 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&bound), &length);
  HttpServices services(ServerOptions::quick(home.path()), ntohs(bound.sin_port));
  // Each owner is a process of its own that holds its files and its game connection alone, and ends with this one.
  std::vector<pid_t> owners;
  for (int owner = 0; owner < kOwners; ++owner) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // Only calls that are safe in a child of a process with threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      ::syscall(SYS_close_range, 3U, ~0U, 0U);
      for (std::size_t file = 4; file < kOwnersDescriptors; ++file) ::open("/dev/null", O_RDONLY);
      const int game = ::socket(AF_INET, SOCK_STREAM, 0);
      if (::connect(game, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) _exit(1);
      for (;;) ::pause();
    }
    owners.push_back(child);
  }
  const std::uint64_t walksBefore = processWalks();
  std::vector<Descriptor> games;
  std::vector<int> ids;
  for (int owner = 0; owner < kOwners; ++owner) {
    games.emplace_back(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(games.back());
    ids.push_back(1000 + owner);
    services.notePresence(ids.back(), endsOf(games.back().number()), true);
  }
  // Each entry's process is found by a walk of every process, as none is among those found before.
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       processWalks() - walksBefore < kOwners && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string path = "/1/photo/upload?" + signedAt(gameClock().now());
  const std::vector<std::string> forged = forgedUploads(path, ids, kOwners * kUploadsEach);
  const std::uint64_t wholeBefore = processesReadWhole();
  const auto from = std::chrono::steady_clock::now();
  std::array<std::vector<int>, kSenders> statuses;
  {
    std::vector<std::jthread> senders;
    for (std::vector<int>& sent : statuses) {
      senders.emplace_back([&] { sent = statusesFromAnotherProcess(portOf(services.url()), forged); });
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  for (const pid_t owner : owners) {
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
  }
  for (const std::vector<int>& sent : statuses) EXPECT_EQ(std::ranges::count(sent, 403), kOwners * kUploadsEach);
  const auto ownLooks = static_cast<std::uint64_t>(kOwners * (1 + seconds / 0.1));
  const std::uint64_t looks = processesReadWhole() - wholeBefore;
  EXPECT_LE(looks, wholeLooksPaidFor(seconds, forged.size() * kSenders, kOwnersDescriptors) + ownLooks)
      << "over " << seconds << " s";
}

// How an owner's client makes room for its upload's connection so that it lies at none of the places that its process's
// last look noted: by opening more files than the free places hold first, or by letting go of an older file, whose
// number the connection takes, and opening one again after, so that the process never grows.
enum class MakesRoom { kOpensPastItsPlaces, kClosesAnOlderFile };

// The statuses of an owner's own uploads, each made as `way` says, from a process of its own, as a client is, among
// many whose players a flood of foreign uploads names; every foreign upload must be refused.
void uploadOwnBesideAFloodNamingManyProcesses(MakesRoom way, std::map<int, int>& ownStatuses) {
  constexpr int kOwners = 32;
  constexpr int kOwnUploads = 4;
  constexpr std::size_t kOwnersDescriptors = 20;  // As our client holds.
  constexpr int kOpenedBeforeEach = 8;            // Past the free places.
  constexpr int kFlooders = 4;
  static_assert(kOwnersDescriptors + kOwnUploads * kOpenedBeforeEach + 2 < kMostHeldByAClient);
  const TempFolder home;
  const Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in any{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  ASSERT_EQ(::bind(listening.number(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
  ASSERT_EQ(::listen(listening.number(), kOwners), 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&bound), &length);
  HttpServices services(ServerOptions::quick(home.path()), ntohs(bound.sin_port));
  const int port = portOf(services.url());
  std::vector<int> ids;
  for (int owner = 0; owner < kOwners; ++owner) ids.push_back(1000 + owner);
  const std::string path = "/1/photo/upload?" + signedAt(gameClock().now());
  const std::string own = fmt::format(
      "POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 3\r\n\r\nown", path, photoOf(ids[0]));
  // The first owner uploads once told to, on descriptor 3, and tells each status on 4.
  std::array<int, 2> go{}, told{};
  ASSERT_EQ(::pipe(go.data()), 0);
  ASSERT_EQ(::pipe(told.data()), 0);
  const std::uint64_t walksBefore = processWalks();
  std::vector<pid_t> owners;
  std::vector<Descriptor> games;
  for (int owner = 0; owner < kOwners; ++owner) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // Only calls that are safe in a child of a process with threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (owner == 0 && (::dup2(go[0], 3) != 3 || ::dup2(told[1], 4) != 4)) _exit(1);
      ::syscall(SYS_close_range, owner == 0 ? 5U : 3U, ~0U, 0U);
      while (descriptorsHeld(::getpid()).value_or(kOwnersDescriptors) + 1 < kOwnersDescriptors) {
        ::open("/dev/null", O_RDONLY);
      }
      const int game = ::socket(AF_INET, SOCK_STREAM, 0);
      if (::connect(game, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) _exit(1);
      // Its files lie from 5 on, below the game connection; the older ones are neither free nor among its latest.
      char order = 0;
      for (int older = 5; owner == 0 && ::read(3, &order, 1) == 1; ++older) {
        if (way == MakesRoom::kClosesAnOlderFile) {
          ::close(older);
        } else {
          for (int file = 0; file < kOpenedBeforeEach; ++file) ::open("/dev/null", O_RDONLY);
        }
        const int status = statusOnAConnectionOfItsOwn(port, own);
        if (way == MakesRoom::kClosesAnOlderFile && ::open("/dev/null", O_RDONLY) != older) _exit(1);
        if (::write(4, &status, sizeof status) != sizeof status) _exit(1);
      }
      for (;;) ::pause();
    }
    owners.push_back(child);
    // Each owner's game connection is accepted before the next owner begins, so that it is that owner's.
    games.emplace_back(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
    ASSERT_TRUE(games.back());
  }
  ::close(go[0]);
  ::close(told[1]);
  for (int owner = 0; owner < kOwners; ++owner) {
    services.notePresence(ids[static_cast<std::size_t>(owner)], endsOf(games[static_cast<std::size_t>(owner)].number()),
                          true);
  }
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       processWalks() - walksBefore < kOwners && std::chrono::steady_clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::vector<std::string> forged = forgedUploads(path, ids, kOwners * 4);
  std::atomic<bool> isFlooding = true;
  std::array<std::vector<int>, kFlooders> foreign;
  std::vector<std::jthread> flood;
  for (std::vector<int>& statuses : foreign) {
    flood.emplace_back([&] {
      while (isFlooding) std::ranges::copy(statusesFromAnotherProcess(port, forged), std::back_inserter(statuses));
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // Until the flood's looks take what is in hand.
  for (int upload = 0; upload < kOwnUploads; ++upload) {
    const char order = 1;
    int status = 0;
    ASSERT_EQ(::write(go[1], &order, 1), 1);
    ASSERT_EQ(::read(told[0], &status, sizeof status), static_cast<ssize_t>(sizeof status));
    ownStatuses[status] += 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  isFlooding = false;
  flood.clear();
  ::close(go[1]);
  ::close(told[0]);
  for (const pid_t owner : owners) {
    ::kill(owner, SIGKILL);
    ::waitpid(owner, nullptr, 0);
  }
  for (const std::vector<int>& statuses : foreign) {
    EXPECT_FALSE(statuses.empty());
    EXPECT_EQ(std::ranges::count(statuses, 403), static_cast<std::ptrdiff_t>(statuses.size()));
  }
}

// Each of the owner's uploads is taken however many other processes the flood names, as its process's own look comes
// for it wherever its connection lies. Without that look, such an upload was judged at its places alone beside the
// flood, and refused: past them where its process had grown, and where it took an older file's number however it grew.
TEST_F(Hostile, AnOwnersUploadPastItsPlacesIsTakenBesideAFloodNamingManyProcesses) {
  for (const MakesRoom way : {MakesRoom::kOpensPastItsPlaces, MakesRoom::kClosesAnOlderFile}) {
    SCOPED_TRACE(way == MakesRoom::kOpensPastItsPlaces ? "opening files past its places" : "closing an older file");
    std::map<int, int> ownStatuses;  // How many of the owner's uploads had each status.
    uploadOwnBesideAFloodNamingManyProcesses(way, ownStatuses);
    EXPECT_EQ(ownStatuses, (std::map<int, int>{{200, 4}}));
  }
}

// A rogue's processes, each of more descriptors than a client holds, whose game connections enter in turn.
struct RogueEntries {
  const char* shape;
  int rogues;
  int entriesEach;
  rlim_t mostDescriptors;  // What each holds at most: it fills up to that once its connections are made,
  int openedBeforeEach;    // or opens so many files before each connection, so that it lies past its places.
  int idle;                // Idle processes of a client's size beside them, which every walk reads whole.
};

// An honest owner's upload, made at once after its entry, which comes behind every entry of the rogue, is taken.
void expectOwnersUploadTakenBehindRogueEntries(const RogueEntries& rogue) {
  constexpr std::size_t kOwnersDescriptors = 20;  // As our client holds.
  constexpr std::size_t kIdlesDescriptors = 59;
  const TempFolder home;
  const Descriptor listening(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const sockaddr_in any{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}};
  EXPECT_EQ(::bind(listening.number(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
  EXPECT_EQ(::listen(listening.number(), rogue.rogues * rogue.entriesEach + 1), 0);
  sockaddr_in bound{};
  socklen_t length = sizeof bound;
  ::getsockname(listening.number(), reinterpret_cast<sockaddr*>(&bound), &length);
  HttpServices services(ServerOptions::quick(home.path()), ntohs(bound.sin_port));
  const int port = portOf(services.url());
  const std::string path = "/1/photo/upload?" + signedAt(gameClock().now());
  constexpr int kOwnerId = 1000;
  const std::string own = fmt::format(
      "POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 3\r\n\r\nown", path, photoOf(kOwnerId));
  // Each child is ended with the look, however it ends.
  struct Children {
    std::vector<pid_t> each;
    ~Children() {
      for (const pid_t child : each) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
      }
    }
  } children;
  std::vector<Descriptor> games;
  // Each child tells when it holds what it holds.
  std::array<int, 2> ready{};
  EXPECT_EQ(::pipe(ready.data()), 0);
  const auto tellReady = [&] {
    const char done = 1;
    if (::write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) ::pause();
  };
  for (int idle = 0; idle < rogue.idle; ++idle) {
    const pid_t child = ::fork();
    if (child == 0) {  // Only calls that are safe in a child of a process with threads.
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::dup2(ready[1], 3) != 3) _exit(1);
      ready[1] = 3;
      ::syscall(SYS_close_range, 4U, ~0U, 0U);
      while (descriptorsHeld(::getpid()).value_or(kIdlesDescriptors) < kIdlesDescriptors) ::open("/dev/null", O_RDONLY);
      tellReady();
    }
    children.each.push_back(child);
  }
  for (int each = 0; each < rogue.rogues; ++each) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (::dup2(ready[1], 3) != 3) _exit(1);
      ready[1] = 3;
      ::syscall(SYS_close_range, 4U, ~0U, 0U);
      rlimit limit{};
      ::getrlimit(RLIMIT_NOFILE, &limit);
      limit.rlim_cur = std::min(limit.rlim_max, rogue.mostDescriptors);
      ::setrlimit(RLIMIT_NOFILE, &limit);
      for (int entry = 0; entry < rogue.entriesEach; ++entry) {
        for (int file = 0; file < rogue.openedBeforeEach; ++file) ::open("/dev/null", O_RDONLY);
        const int game = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(game, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) _exit(1);
      }
      while (::open("/dev/null", O_RDONLY) >= 0) {
      }
      tellReady();
    }
    children.each.push_back(child);
    for (int entry = 0; entry < rogue.entriesEach; ++entry) {
      pollfd waiting{.fd = listening.number(), .events = POLLIN};
      ASSERT_EQ(::poll(&waiting, 1, 10'000), 1) << "a rogue's connection did not come";
      games.emplace_back(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
    }
  }
  ::close(ready[1]);
  for (std::size_t child = 0; child < children.each.size(); ++child) {
    char done = 0;
    EXPECT_EQ(::read(ready[0], &done, 1), 1);
  }
  ::close(ready[0]);
  // The owner uploads once told to, on descriptor 3, and tells the status on 4.
  std::array<int, 2> go{}, told{};
  EXPECT_EQ(::pipe(go.data()), 0);
  EXPECT_EQ(::pipe(told.data()), 0);
  const pid_t owner = ::fork();
  if (owner == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::dup2(go[0], 3) != 3 || ::dup2(told[1], 4) != 4) _exit(1);
    ::syscall(SYS_close_range, 5U, ~0U, 0U);
    while (descriptorsHeld(::getpid()).value_or(kOwnersDescriptors) + 1 < kOwnersDescriptors) {
      ::open("/dev/null", O_RDONLY);
    }
    const int game = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(game, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) != 0) _exit(1);
    char order = 0;
    if (::read(3, &order, 1) != 1) _exit(1);
    const int status = statusOnAConnectionOfItsOwn(port, own);
    if (::write(4, &status, sizeof status) != sizeof status) _exit(1);
    for (;;) ::pause();
  }
  children.each.push_back(owner);
  ::close(go[0]);
  ::close(told[1]);
  const Descriptor ownersGame(::accept4(listening.number(), nullptr, nullptr, SOCK_CLOEXEC));
  EXPECT_TRUE(ownersGame);
  // The rogue's entries in turn, each from the process that entered longest ago, and the owner's behind them all.
  for (int entry = 0; entry < rogue.entriesEach; ++entry) {
    for (int each = 0; each < rogue.rogues; ++each) {
      const auto game = static_cast<std::size_t>(each * rogue.entriesEach + entry);
      services.notePresence(2000 + static_cast<int>(game), endsOf(games[game].number()), true);
    }
  }
  const auto from = std::chrono::steady_clock::now();
  services.notePresence(kOwnerId, endsOf(ownersGame.number()), true);
  const char order = 1;
  int status = 0;
  EXPECT_EQ(::write(go[1], &order, 1), 1);
  EXPECT_EQ(::read(told[0], &status, sizeof status), static_cast<ssize_t>(sizeof status));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  ::close(go[1]);
  ::close(told[0]);
  EXPECT_EQ(status, 200) << "answered after " << seconds << " s";
}

// A rogue's entries do not keep an honest owner's entry waiting for its look, however many processes of how many
// descriptors they come from and however many of them wait: the owner's upload, made at once after its entry, is
// taken within the while that an upload waits for its entry's look. The entries that wait are looked for together,
// so that one walk of every process, and one read of each larger process, serves all of them. Before, each entry
// had a look of its own, one after another: the rogue's processes of thousands read whole for each of its entries,
// and, where its connections lie past their places, a walk of every process for each, the owner's seconds later.
TEST_F(Hostile, AnOwnersEntryIsLookedForBesideARoguesProcessesOfManyDescriptors) {
  const RogueEntries shapes[] = {
      {"12 processes of 6,000, 2 entries each", 12, 2, 6000, 0, 0},
      {"8 processes of 600, 60 entries each past their places, beside 150 idle ones", 8, 60, 600, 8, 150},
  };
  for (const RogueEntries& shape : shapes) {
    SCOPED_TRACE(shape.shape);
    expectOwnersUploadTakenBehindRogueEntries(shape);
  }
}

// Opens /dev/null until the process holds so many descriptors.
std::vector<Descriptor> holdUpTo(std::size_t held) {
  std::vector<Descriptor> opened;
  while (descriptorsHeld(::getpid()).value_or(held) < held) {
    opened.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  return opened;
}

// An owner's process is read whole up to what a client holds with room, so that its own upload on a connection that
// lies at none of its places is taken; one that holds more is no client's, and is judged at its places alone: its
// upload at one of them is taken and one beyond them refused, with no look whole.
TEST_F(Hostile, AnOwnersProcessIsReadWholeAsAClientsAndPastThatAtItsPlacesAlone) {
  const Owner owner = ownerOf(2, 0);
  const auto& [players, ids, path, forged] = owner;
  ASSERT_THAT(ids, ::testing::Each(::testing::Ne(0)));
  const auto upload = [&](int id) { return fetch(path, "own", photoOf(id)).status; };
  // Held below the most, past the places noted at the entry (its upload's connection and the server's end of it
  // count too): taken wherever its connection lies.
  const std::size_t before = descriptorsHeld(::getpid()).value_or(0);
  ASSERT_LT(before + DescriptorPlaces::kMost, kMostHeldByAClient - 4) << "the test's process holds too much already";
  std::vector<Descriptor> held = holdUpTo(kMostHeldByAClient - 4);
  // This process holds the services' end of each upload's connection too, which they let go of once they see its
  // client close (within the time that an answer lingers for): let go of after a look, or after the files below were
  // opened, it would leave a number free below them, where the next upload's connection would lie at a place.
  const auto uploadAndAwaitItsEnd = [&](int id) {
    const std::optional<std::size_t> holding = descriptorsHeld(::getpid());
    const int status = upload(id);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         descriptorsHeld(::getpid()) > holding && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return status;
  };
  EXPECT_EQ(uploadAndAwaitItsEnd(ids[0]), 200);
  // Past the most, entered again so that its places lie beyond what it holds.
  std::ranges::move(holdUpTo(kMostHeldByAClient + 16), std::back_inserter(held));
  RawClient latecomer = stranger();
  const int id = latecomer.enter("latecomer");
  ASSERT_NE(id, 0);
  settle();
  const std::uint64_t wholeBefore = processesReadWhole();
  EXPECT_EQ(uploadAndAwaitItsEnd(id), 200);
  for (std::size_t file = 0; file < DescriptorPlaces::kMost; ++file) {
    held.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  EXPECT_EQ(upload(id), 403);
  EXPECT_EQ(processesReadWhole(), wholeBefore);
}

// A process that holds more than a client does lets go of a player's game connection once it ends: its next
// connection lies at that number, below every place that its entries left, and its own upload there is taken.
TEST_F(Hostile, AnOwnersUploadAtTheNumberOfAnEndedGameConnectionIsTaken) {
  const Owner owner = ownerOf(1, 0);
  ASSERT_NE(owner.ids.front(), 0);
  std::vector<Descriptor> held = holdUpTo(kMostHeldByAClient + 16);
  std::optional<RawClient> leaving = stranger();
  const int left = leaving->enter("leaving");
  RawClient staying = stranger();
  const int id = staying.enter("staying");
  ASSERT_NE(left, 0);
  ASSERT_NE(id, 0);
  settle();
  // An upload first, so that the services' threads, which serve the game in this process too, hold what they keep
  // open for their looks into it; its answer does not matter here.
  fetch(owner.path, "own", photoOf(id));
  const int number = leaving->descriptor();
  leaving.reset();
  for (int turn = 0; turn < 20; ++turn) {
    settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Every other number below it that this process, the game's server too, let go of meanwhile is taken, so that the
  // upload's connection lies where the player's did.
  for (;;) {
    Descriptor file(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(file);
    if (file.number() >= number) break;
    held.push_back(std::move(file));
  }
  const std::uint64_t wholeBefore = processesReadWhole();
  const std::string own = fmt::format(
      "POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 3\r\n\r\nown", owner.path, photoOf(id));
  EXPECT_EQ(statusOnAConnectionOfItsOwn(portOf(server->servicesUrl()), own), 200);
  EXPECT_EQ(processesReadWhole(), wholeBefore);
}

// An owner's own upload that waits in the services' room for the look that will find it is not pushed out of the room
// by a flood of newcomers that have each begun a request: those make way for each other first.
TEST_F(Hostile, AnOwnersUploadWaitingForALookIsNotPushedOutOfTheRoomByAFlood) {
  constexpr int kPlayers = 4;
  constexpr int kNewcomers = 600;  // Well past the room's 256.
  const Owner owner = ownerOf(kPlayers, 24);
  const auto& [players, ids, path, forged] = owner;
  ASSERT_THAT(ids, ::testing::Each(::testing::Ne(0)));
  const int services = portOf(server->servicesUrl());
  // Foreign uploads one after another spend what is in hand for looks of this process whole, so that the owner's
  // upload below, which lies at none of its places, waits for the next.
  EXPECT_THAT(statusesFromAnotherProcess(services, forged), ::testing::Each(403));
  std::vector<Descriptor> beyondThePlaces;
  for (std::size_t file = 0; file < DescriptorPlaces::kMost; ++file) {
    beyondThePlaces.emplace_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  }
  RawHttp own(services);
  ASSERT_TRUE(own.write(fmt::format("POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 3\r\n\r\nown",
                                    path, photoOf(ids[0]))));
  std::array<int, 2> pipe{};
  const pid_t child = forkWritingTo(pipe);
  ASSERT_GE(child, 0);
  if (child == 0) {  // Only calls that are safe in a child of a process with threads.
    constexpr std::string_view kBegun = "POST /1/photo/upload HTTP/1.1\r\nHost: here\r\n";
    for (int newcomer = 0; newcomer < kNewcomers; ++newcomer) {
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in address{
          .sin_family = AF_INET, .sin_port = htons(services), .sin_addr = {htonl(INADDR_LOOPBACK)}};
      if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) break;
      ::send(socket, kBegun.data(), kBegun.size(), MSG_NOSIGNAL);
    }
    // The newcomers stay until the owner's upload has been answered, well within the second.
    const char done = 1;
    const bool isTold = ::write(pipe[1], &done, 1) == 1;
    const timespec second{.tv_sec = 1, .tv_nsec = 0};
    ::nanosleep(&second, nullptr);
    _exit(isTold ? 0 : 1);
  }
  ::close(pipe[1]);
  char done = 0;
  EXPECT_EQ(::read(pipe[0], &done, 1), 1);
  ::close(pipe[0]);
  EXPECT_EQ(own.status(), 200);
  int exit = 0;
  waitpid(child, &exit, 0);
}

// Every address of 127.0.0.0/8 is this machine's, so another process can hold connections to the game from the very
// port of a player's own, on other addresses: it is not taken for that player's.
TEST_F(Hostile, AnUploadIsNotTakenForTheOwnersByThePortOfItsGameConnection) {
  constexpr int kLookalikes = 250;
  begin(Preset::kStarter);
  RawClient bob = stranger();
  const int bobId = bob.enter("bobray");
  ASSERT_NE(bobId, 0);
  sockaddr_in bobs{};
  socklen_t length = sizeof bobs;
  ASSERT_EQ(::getsockname(bob.descriptor(), reinterpret_cast<sockaddr*>(&bobs), &length), 0);
  const std::string now = std::to_string(gameClock().now());
  const std::string path = "/1/photo/upload?time=" + now + "&key=" + util::MD5String(settings().HTTPREQUEST_MD5 + now);
  const std::string photo = fmt::format("AndroidPlayerImage_1_{}_big.jpg", bobId);
  EXPECT_EQ(fetch(path, "his", photo).status, 200);  // This process holds his game connection.

  const int gamePort = server->port();
  const auto lookalikes = [&] {
    int made = 0;
    // Another run of this test beside it may hold the port on some of these addresses, to a server of its own: those
    // are passed over.
    for (int host = 2; made < kLookalikes && host < 2 + 4 * kLookalikes; ++host) {
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      const sockaddr_in own{.sin_family = AF_INET, .sin_port = bobs.sin_port, .sin_addr = {htonl(0x7F000000 | host)}};
      const sockaddr_in game{.sin_family = AF_INET, .sin_port = htons(gamePort), .sin_addr = {htonl(INADDR_LOOPBACK)}};
      made += ::bind(socket, reinterpret_cast<const sockaddr*>(&own), sizeof own) == 0 &&
              ::connect(socket, reinterpret_cast<const sockaddr*>(&game), sizeof game) == 0;
    }
    return made == kLookalikes;
  };
  const std::string forged =
      fmt::format("POST {} HTTP/1.1\r\nHost: here\r\nX-File-Name: {}\r\nContent-Length: 4\r\n\r\nevil", path, photo);
  EXPECT_EQ(statusFromAnotherProcess(portOf(server->servicesUrl()), forged, lookalikes), 403);
  const std::string key = util::MD5String(settings().HTTPREQUEST_MD5 + photo);
  EXPECT_EQ(fetch("/1/photo/download?imgname=" + photo + "&key=" + key).body, "his");
}

// A refused upload is answered in the same bytes, to the end of its connection, whether its heading was read by the
// services' own plain reader or by the library; a heading that the plain reader does not take whole, such as one past
// the library's bounds, is answered by the library as it always was.
TEST_F(Hostile, RefusedUploadsAreAnsweredInTheSameBytesHoweverTheirHeadingsAreRead) {
  begin(Preset::kStarter);
  const int services = portOf(server->servicesUrl());
  const std::int64_t now = gameClock().now();
  const std::string photo = photoOf(ann().id);
  const std::string voice = fmt::format("vemkVoiceChat_1_1_{}_20260601120000.amr", ann().id);
  const auto upload = [](const std::string& target, const std::string& fields, const std::string& body) {
    return fmt::format("POST {} HTTP/1.1\r\nHost: here\r\n{}Content-Length: {}\r\n\r\n{}", target, fields, body.size(),
                       body);
  };
  const auto named = [](const std::string& name) { return "X-File-Name: " + name + "\r\n"; };
  const std::string keyed = "/1/photo/upload?" + signedAt(now);
  constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  constexpr std::string_view kForbidden = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  constexpr std::string_view kTooLarge =
      "HTTP/1.1 413 Payload Too Large\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  constexpr std::string_view kUriTooLong =
      "HTTP/1.1 414 URI Too Long\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";
  const struct {
    const char* what;
    std::string request;
    std::string_view answer;
  } kUploads[] = {
      {"turned down by its key", upload("/1/photo/upload?time=0&key=0", named(photo), "evil"), kForbidden},
      {"another process's", upload(keyed, named(photo), "evil"), kForbidden},
      {"another process's voice", upload("/1/voice/upload?fname=" + voice + "&" + signedAt(now), "", "evil"),
       kForbidden},
      {"nobody's", upload(keyed, named("picture.png"), "evil"), kForbidden},
      {"a name that is no plain file's", upload(keyed, named("../server.db"), "evil"), kBadRequest},
      {"a voice too long", upload("/1/voice/upload?fname=" + voice + "&" + signedAt(now), "", std::string(70'000, 'v')),
       kTooLarge},
      {"a key escaped", upload("/1/photo/upload?time=0&key=%30", named(photo), "evil"), kForbidden},
      {"a key given twice", upload(keyed + "&key=0", named(photo), "evil"), kForbidden},
      {"a name given twice", upload(keyed, named(photo) + named("picture.png"), "evil"), kForbidden},
      {"a field with no colon", upload(keyed, named(photo) + "Nothing\r\n", "evil"), kForbidden},
      {"a key in a form",
       upload("/1/photo/upload?time=0", named(photo) + "Content-Type: application/x-www-form-urlencoded\r\n", "key=0"),
       kForbidden},
      {"a field past the library's bound",
       upload(keyed, named(photo) + "X-Pad: " + std::string(9000, 'p') + "\r\n", "evil"), kBadRequest},
      {"a target past the library's bound", upload(keyed + "&pad=" + std::string(9000, 'p'), named(photo), "evil"),
       kUriTooLong},
      {"an old version", "POST " + keyed + " HTTP/1.0\r\n" + named(photo) + "Content-Length: 4\r\n\r\nevil",
       kForbidden},
  };
  for (const auto& upload : kUploads) {
    EXPECT_EQ(answerFromAnotherProcess(services, upload.request), upload.answer) << upload.what;
  }
}

// A file is a player's own only under the names that clients give it, read to their last byte.
TEST(UploadNames, NameTheirOwnerOnlyInTheClientsForms) {
  const struct {
    std::string_view name;
    std::optional<int> photo, voice;
  } kNames[] = {
      {"AndroidPlayerImage_1_2045_big.jpg", 2045, {}},
      {"IOSPlayerPhotoImage_123456789_000000042_small.png", 42, {}},
      {"AndroidPlayerImage_1_999999999_small.jpg", 999999999, {}},
      {"AndroidPlayerImage_1_1234567890_big.jpg", {}, {}},
      {"AndroidPlayerImage__2045_big.jpg", {}, {}},
      {"AndroidPlayerImage_1_2045_big.jpg.png", {}, {}},
      {"AndroidPlayerImage_1_2045_big.gif", {}, {}},
      {"AndroidPlayerImage_1_2045_large.jpg", {}, {}},
      {"AndroidPlayerImage_1_-5_big.jpg", {}, {}},
      {"AndroidPlayerImage_1_2045_big.jp", {}, {}},
      {"xAndroidPlayerImage_1_2045_big.jpg", {}, {}},
      {"vemkVoiceChat_1_1_2045_20260601120000", {}, 2045},
      {"vemkVoiceChat_1_1_2045_20260601120000.amr", {}, 2045},
      {"vemkVoiceChat_1_1_2045_20260601120000.Ab34Cd56", {}, 2045},
      {"vemkVoiceChat_1_1_2045_20260601120000.Ab34Cd567", {}, {}},
      {"vemkVoiceChat_1_1_2045_20260601120000.", {}, {}},
      {"vemkVoiceChat_1_1_2045_20260601120000.a-b", {}, {}},
      {"vemkVoiceChat_1_1_2045_2026060112000", {}, {}},
      {"vemkVoiceChat_1_1_2045_202606011200000", {}, {}},
      {"vemkVoiceChat_1_2045_20260601120000", {}, {}},
      {"vemkVoiceChat_1_1_2045_20260601120000.amr/", {}, {}},
      {"", {}, {}},
  };
  for (const auto& name : kNames) {
    EXPECT_EQ(ownerOfPhoto(name.name), name.photo) << name.name;
    EXPECT_EQ(ownerOfVoice(name.name), name.voice) << name.name;
  }
  for (const std::string_view path : {"/1/photo/upload", "/-12/voice/upload", "/1234567890123/photo/upload"}) {
    EXPECT_TRUE(isUploadPath(path)) << path;
  }
  for (const std::string_view path : {"/photo/upload", "/-/photo/upload", "/1/photo/download", "/1/photo/upload/",
                                      "1/photo/upload", "/1/image/upload", "/1/voice/uploads", "/+1/voice/upload"}) {
    EXPECT_FALSE(isUploadPath(path)) << path;
  }
}

// What all players together upload is bounded too, in files and in bytes.
TEST(UploadQuota, BoundsEachPlayerAndAllTogether) {
  UploadQuota files;
  for (int player = 0; player < UploadQuota::kFilesOfAll / UploadQuota::kFilesPerPlayer; ++player) {
    for (int file = 0; file < UploadQuota::kFilesPerPlayer; ++file) ASSERT_TRUE(files.take(player, 1, 0));
    EXPECT_FALSE(files.take(player, 1, 0));
  }
  EXPECT_FALSE(files.take(-1, 1, 0));
  EXPECT_TRUE(files.take(-1, 1, UploadQuota::kWindow));

  UploadQuota bytes;
  for (int player = 0; player < int{UploadQuota::kBytesOfAll / UploadQuota::kBytesPerPlayer}; ++player) {
    EXPECT_TRUE(bytes.take(player, UploadQuota::kBytesPerPlayer, 0));
  }
  EXPECT_FALSE(bytes.take(-1, 1, 1));
}

}  // namespace
}  // namespace stockade::server
