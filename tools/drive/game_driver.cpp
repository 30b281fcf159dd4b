#include "tools/drive/game_driver.h"

#include <fmt/ranges.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <thread>

#include "app/client.h"
#include "config/text.h"
#include "engine/actions/timer.h"
#include "foundation/diagnostics/log.h"
#include "foundation/text/text_tools.h"
#include "foundation/text/typed_texts.h"
#include "platform/device/bridge.h"
#include "platform/device/window_services.h"
#include "platform/storage/credentials.h"
#include "platform/storage/files.h"
#include "screens/home/home_scene.h"
#include "screens/login/loading_scene.h"
#include "screens/login/login_screen.h"
#include "screens/login/startup_scene.h"
#include "screens/notices/news_pages.h"
#include "screens/tutorial/story_scene.h"
#include "server/game/attempts.h"
#include "server/world/campaign_villages.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/arena/arena.h"
#include "session/battle/battle_logs.h"
#include "session/chat/chat_store.h"
#include "session/friends/friends.h"
#include "session/listeners/tutorial.h"
#include "session/mine/mine.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/visits.h"
#include "tools/drive/commands.h"
#include "tools/drive/holdings.h"
#include "tools/harness/raw_client.h"
#include "tools/sight/sight.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/view_model/vm_building.h"
#include "widgets/bases/modal.h"
#include "widgets/layout/panels.h"

namespace stockade {

// The browser of a desktop that names one, in place of the desktop's: it keeps the addresses and opens nothing. The
// desktop's services still serve all the rest.
class BrowserStandIn final : public WindowServices {
 public:
  explicit BrowserStandIn(WindowServices* desktop) : desktop_(desktop) {}

  void copyToClipboard(const std::string& /*text*/) override {}  // The desktop hears it as well.
  void showMessageBox(const std::string& /*text*/, const std::string& /*title*/) override {}
  bool saveSquarePicture(const std::string& source, const std::string& target, int side) override {
    return desktop_ && desktop_->saveSquarePicture(source, target, side);
  }
  bool isPicture(const std::string& file) override { return desktop_ && desktop_->isPicture(file); }
  bool openUrl(const std::string& url) override {
    browsed.push_back(url);
    return true;
  }
  bool canOpenUrl(const std::string& /*url*/) override { return true; }

  std::vector<std::string> browsed;

 private:
  WindowServices* desktop_;
  Subscription subscription_ = Listeners<WindowServices>::add(*this);
};

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kRegionalChannel = 7;
// Of a hundred moves each, after the monkey, to find the way home.
constexpr int kRoundsHome = 20;
constexpr int kMostWindows = 4;  // Open on top of each other.
// The last second of the year 9999: a time file beyond it was not written by the driver.
constexpr double kLatestStart = 253'402'300'799;

// The modal screen in sight that is drawn last, which swallows every touch.
const Node* frontScreen(const Node& node) {
  if (!node.visible()) return nullptr;
  const Node* front = dynamic_cast<const ui_layer_base_t*>(&node);
  for (const Ref<Node>& child : node.children()) {
    if (const Node* inner = frontScreen(*child)) front = inner;
  }
  return front;
}

// Another's village or a battle shows nothing of what the player's own holds.
land_t& ownVillage(std::string_view counted) {
  land_t* land = land_t::homeLand();
  require(land, "{} at home; in sight: {}", counted, describeScene());
  return *land;
}

Holdings holdings(land_t& land) {
  player_t& player = global::g_mainPlayer;
  Holdings held{.gems = player.gem_, .trophies = player.playerCups_, .castleArmy = player.tCastleArmy_};
  held.clanId = player.clanId_;
  constexpr std::array kStored{COST_GOLD, COST_ELIXIR, COST_DARKELIXIR};
  for (std::size_t index = 0; index < kStored.size(); ++index)
    held.resources.at(index) = player.GetResource(kStored[index]).stored;
  // A building still being placed is not bought: closing the game then leaves it in the shop.
  const obj_t* placing = land.selection().isBuying() ? land.selection().selectedObj() : nullptr;
  for (const auto& [id, object] : land.objects().buildings()) {
    if (&*object == placing) continue;
    const objData& data = object->data();
    held.buildings.emplace_back(id, data.buildingId, data.x, data.y);
    // A producer holds back what it has made and not handed on, a brewed spell or a troop that the camps have no room
    // for, as the stored count of the unit's entry.
    for (const std::vector<UnitEntry>* units : {&data.unit, &data.extra_unit}) {
      for (const UnitEntry& entry : *units) held.army[entry.unit_type] += entry.unit_count + entry.unit_storedcount;
    }
  }
  std::erase_if(held.army, [](const auto& entry) { return entry.second == 0; });
  std::ranges::sort(held.buildings);
  for (const tGoods& goods : player.bag_) held.bag[goods.GoodsId] += goods.GoodsNum;
  held.mineHeaps = mine::mineHeap;
  if (const auto bread = mine::foods.find(FOOD_BREAD); bread != mine::foods.end()) held.mineBread = bread->second.num;
  for (const BreadGift& gift : mine::sendFoodInfo) held.breadGifts.emplace_back(gift.senderId, gift.sendedTime);
  held.arenaPoints = arena::score;
  for (const arenaLogData& line : arena::battleLog_1) held.arenaLog.push_back(line.challengeIndex);
  for (const battleRecord& record : global::battlelog)
    held.defences.emplace_back(record.time, record.playerId, record.gold, record.elixir);
  for (const friendData& each : global::playerFriendsData.data) held.friends.push_back(each.playerId);
  std::ranges::sort(held.friends);
  if (const ChatStore* chat = ChatStore::running()) {
    for (const int channel : {GLOBAL_CHAT, CLAN_CHAT, PRIVATE_CHAT}) {
      for (const ChatRecord& record : chat->list(channel)) {
        if (record->msgType == S2C_CHAT && !record->isSystem)
          held.chat[channel].emplace_back(channel, record->playerId, record->msgTime, record->content);
      }
    }
  }
  return held;
}

// Counts the answers that the records of a holding come with.
struct RecordsArrival final : ArenaListener, BattleLogListener {
  void dataComing() override { ++arena; }
  void startAssess() override { ++arena; }
  void logReplaced() override { ++defences; }

  int arena = 0;
  int defences = 0;
};

}  // namespace

// The troops given to each player since it began to listen, by receiver, type and level, as the clan chat hears of
// them.
struct CastleGifts final : ChatListener {
  void recvChatMsg(const chatData& message) override {
    if (message.msgType == S2C_CLAN_DONATE) ++given[message.playerId][message.unit][message.unitLevel];
  }

  std::map<int, std::map<int, std::map<int, int>>> given;
  Subscription heard = Listeners<ChatListener>::add(*this);
};

namespace {

// The buildings of one that the other lacks, as id:row@x,y.
std::string buildingsOnlyIn(const Holdings& one, const Holdings& other) {
  std::vector<std::tuple<int, int, int, int>> only;
  std::ranges::set_difference(one.buildings, other.buildings, std::back_inserter(only));
  std::string text;
  for (const auto& [id, row, x, y] : only) text += fmt::format(" {}:{}@{},{}", id, row, x, y);
  return text.empty() ? " none" : text;
}

GameOptions withHome(GameOptions options) {
  if (!options.home.empty()) return options;
  std::string folder = fs::temp_directory_path() / "stockade-drive-XXXXXX";
  require(mkdtemp(folder.data()), "cannot make a temporary folder");
  options.home = folder;
  return options;
}

// How far the client may be ahead of its server, which counts in whole seconds and books a request before the server
// has it: the server serves a refused request again as if it came so much later.
constexpr double kClientLead = 2;

double realWallSeconds() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A home goes on from the time at which it was left, and a server in another process goes by the real one.
std::int64_t startTime(const GameOptions& options) {
  if (!options.services.empty()) return static_cast<std::int64_t>(realWallSeconds());
  const std::string file = readWholeFile(options.home / "time").value_or("");
  const std::optional<double> left = toNumber(file);
  if (left && *left >= 0 && *left <= kLatestStart) return static_cast<std::int64_t>(*left);
  if (!file.empty())
    cclog("the time file of {} holds no time of this era; the clock starts afresh", options.home.string());
  return VirtualClock::kDefaultStart;
}

// Against a server in another process the time zone is the system's too, as that server's is: both sides then turn
// the day, and close the arena for its settlement, at the same moment.
int startUtcOffset(const GameOptions& options) {
  if (options.services.empty()) return 0;
  const auto moment = static_cast<std::time_t>(realWallSeconds());
  std::tm local{};
  return localtime_r(&moment, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

template <typename Kind>
Kind* sceneAs() {
  return dynamic_cast<Kind*>(&engine().scene());
}

}  // namespace

detail::GameGround::GameGround(GameOptions given)
    : options(withHome(given)),
      isHomeTemporary(given.home.empty()),
      clock(startTime(options), startUtcOffset(options)) {}

detail::GameGround::~GameGround() {
  std::error_code ignored;
  if (isHomeTemporary) {
    fs::remove_all(options.home, ignored);
  } else {
    writeWholeFile(options.home / "time", std::to_string(clock.now() + 1));
  }
}

GameDriver::GameDriver(GameOptions given)
    : GameGround(std::move(given)),
      Driver(clock),
      serverOptions_(server::ServerOptions::quick(options.home / "server", options.preset)),
      servicesUrl_(options.services),
      keyring_(std::make_shared<CredentialStore>()),
      channelKeyring_(std::make_shared<CredentialStore>()) {
  require(!options.keepsRealTime || !options.services.empty(),
          "only a server in another process goes by the real clock");
  serverOptions_.shared = loadSettings(options.settings);
  // The driver's own server hears from the client by the time that its frames have played, as the client's heartbeat
  // goes: a run whose frames are slow, as under the sanitizers on a busy machine, is no silent client.
  serverOptions_.netClock = [this] {
    const std::chrono::duration<double> played(clock.steadySeconds() - skipped());
    return std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(played));
  };
  for (const auto& [stageId, file] : options.stageModules) {
    serverOptions_.stageVillages[stageId] = server::readStageModule(file);
  }
  if (servicesUrl_.empty()) startServer();
  restartClient();
  setFlawRules({.isTextKey = [](std::string_view shown) { return hasText(shown); },
                .paneFrames = {std::string(kCardFrame), std::string(kWellFrame)},
                .roams =
                    [](const Node& text) {
                      const land_t* map = land_t::current();
                      return map && text.isInside(*map);
                    }});
  touchesOnlyIn([] { return frontScreen(engine().scene()); });
  // The buildings are the buttons of a map; those of a kind count as one.
  touchesAlso([] {
    std::vector<Place> places;
    land_t* land = land_t::current();
    if (!land) return places;
    for (const auto& [id, object] : land->objects().buildings()) {
      const Point at = flipped(land->toWorld(object->buildingView().position()));
      if (Rect{0, 0, kBoard.width, kBoard.height}.contains(at)) {
        const int kind = object->isBuilding() ? object->configData->sub_type : -object->data().buildingId;
        places.push_back({fmt::format("building {}", kind), at});
      }
    }
    return places;
  });
  beforeEachFrame([this] {
    deliver();
    // The start-up and loading scenes pass before any touch, and the news goes at once: they count as reached all
    // the same.
    if (sceneAs<ui_pre_main_t>() || sceneAs<ui_load_res_t>()) noteScreens();
    if (options.keepsNews) return;
    ui_layer_base_t* news = ui_news_t::g_layer.get();
    if (!news) news = ui_android_news_t::g_layer.get();
    if (news) {
      noteScreens();
      news->close();
    }
  });
}

GameDriver::~GameDriver() = default;

const std::vector<std::string>& GameDriver::browsed() const {
  static const std::vector<std::string> kNone;
  return browser_ ? browser_->browsed : kNone;
}

void GameDriver::restartClient() {
  std::vector<std::string> changes{"services=" + servicesUrl_};
  if (options.regional) changes.push_back(fmt::format("channel={}", kRegionalChannel));
  changes.insert(changes.end(), options.settings.begin(), options.settings.end());
  Settings settings = loadSettings(changes);
  settings.home = options.home / "client";

  browser_.reset();
  client_.reset();
  // A keyring in memory stands for one that survives the program; the desktop's is asked afresh, as by a new run.
  if (options.keyring) keyring_ = makeKeyringStore(UserFolders::make(settings.home).documents);
  client_ = std::make_unique<Client>(std::move(settings),
                                     Devices{.credentials = keyring_, .channelCredentials = channelKeyring_},
                                     options.inWindow ? Client::Display::Window : Client::Display::OffScreen);
  if (options.namesBrowser) browser_ = std::make_unique<BrowserStandIn>(Listeners<WindowServices>::current());
}

void GameDriver::startServer() {
  require(!server_ && options.services.empty(), "the server runs already");
  server_ = std::make_unique<server::LocalServer>(serverOptions_);
  heldPorts_.clear();
  servicesUrl_ = server_->servicesUrl();
  serverOptions_.port = server_->port();
  serverOptions_.httpPort = toInteger(servicesUrl_.substr(servicesUrl_.rfind(':') + 1)).value();
}

void GameDriver::stopServer() {
  require(server_, "the driver's own server does not run");
  server_.reset();
  for (const int port : {serverOptions_.port, serverOptions_.httpPort}) {
    heldPorts_.push_back(server::ListeningSocket::holding(port));
  }
}

void GameDriver::restartServer() {
  stopServer();
  frames(1);
  startServer();
}

server::LocalServer& GameDriver::server() const {
  require(server_, "the driver's own server does not run");
  return *server_;
}

std::string GameDriver::account() const {
  return isOwnAccountChannel() ? resmng::g_acc : fmt::format("{}\n{}", CUR_GAME_PLATFORM, resmng::g_acc);
}

void GameDriver::deliver() {
  client_->beforeFrame();
  if (server_) return server_->settleWith(client_->platform(), clientSock::getGsInstance());
  waitForOtherProcess();
}

// Nothing tells when such a server has done, so after a request this waits for answers, and then for a silence.
void GameDriver::waitForOtherProcess() {
  constexpr auto kFirstAnswer = 500ms;
  constexpr auto kSilence = 30ms;
  const auto now = std::chrono::steady_clock::now;
  for (auto until = now();; std::this_thread::sleep_for(1ms)) {
    client_->platform().poll();
    const ClientSocket::Traffic traffic = clientSock::getGsInstance().traffic();
    if (traffic.received > awaited_.received) until = now() + kSilence;
    if (traffic.sent > awaited_.sent) until = now() + kFirstAnswer;
    awaited_ = traffic;
    if (!client_->platform().busy() && now() >= until) break;
  }
  if (options.keepsRealTime) return keepToRealTime();
  followRealTimeWhileAnswerAwaited();
}

// Such a server answers in real time, so while the game waits for it, a frame takes as long as it stands for, and
// the game's limit on the wait is one of real time.
void GameDriver::followRealTimeWhileAnswerAwaited() {
  const auto now = std::chrono::steady_clock::now;
  const auto previous = std::exchange(lastFrameAt_, now());
  // The loading scene waits for the village and its companions, whose requests the answer limit does not count.
  const auto awaits = [] {
    const bool hasData = global::isDataReady && global::isVipReady && global::isAchieveReady;
    return resmng::awaitsAnswer() || (sceneAs<ui_load_res_t>() && !hasData);
  };
  if (!awaits()) return;
  const std::chrono::duration<double> frame(kFrameSeconds);
  const auto due = previous + std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
  while (now() < due && awaits()) {
    std::this_thread::sleep_for(1ms);
    client_->platform().poll();
  }
  // The frame to come moves the clock by one frame; what the wait took beyond that moves it now.
  const double beyond = std::chrono::duration<double>(now() - previous).count() - kFrameSeconds;
  if (beyond > 0) clock.advance(beyond);
  lastFrameAt_ = now();
}

// As a player's game does: a frame that took less than it stands for waits out the rest, and one that took longer moves
// the clock on by what it took beyond. Only `skip` puts the game ahead.
void GameDriver::keepToRealTime() {
  const double behind = realWallSeconds() + skipped() - clock.wallSeconds();
  if (behind > 0) return clock.advance(behind);
  std::this_thread::sleep_for(std::chrono::duration<double>(-behind));
}

void GameDriver::login(const std::string& name) {
  require(newCredentialFault(name) == CredentialFault::kNone, "an account name needs 6 to 16 letters or digits");
  waitFor(text("enter_game"));
  const player_t& player = global::g_mainPlayer;
  if (!isOwnAccountChannel()) {
    tap(text("enter_game"));
    signInToChannel(name);
  } else if (player.userName_ == name && !player.userPwd_.empty()) {
    tap(text("enter_game"));
  } else {
    loginWithOwnAccount(name);
  }
  waitForVillage();
  if (!options.playsTutorial && !guide::IsGuideOver()) skipTutorial();
}

void GameDriver::guessAt(const std::string& name) {
  constexpr std::uint32_t kGuessersNetwork = 0x7F010001;  // 127.1.0.1
  server::LocalServer& local = server();
  for (int guess = 0; guess <= server::PasswordGuard::kFreeWrongAnswers; ++guess) {
    server::RawClient guesser(
        local.port(), [&local] { local.poll(); }, kGuessersNetwork);
    guesser.send(LoginRequest{.account = name, .password = "not-the-password", .deviceId = "a guesser's"});
    require(guesser.await<LoginReply>().has_value(), "a guess has no answer");
  }
  local.takeRefusals();
}

void GameDriver::skipTutorial() {
  // The top left corner of the story, in points from the top.
  constexpr Point kHiddenSkip{90, 47};
  waitUntil("the story", [] { return StoryScene::g_layer && StoryScene::g_layer->showsLines(); });
  tap(kHiddenSkip);
  tap(text("fresh_guide_skip_ok"));
  waitUntil("the end of the tutorial", [] { return guide::IsGuideOver(); });
  frames(1);
  waitForVillage();
}

void GameDriver::signInToChannel(const std::string& name) {
  waitFor(text("channel_sign_in_button"));
  fill(1, name);
  fill(2, kPassword);
  tap(text("channel_sign_in_button"));
}

void GameDriver::loginWithOwnAccount(const std::string& name) {
  const auto submit = [&] {
    fill(1, name);
    fill(2, kPassword);
    press(Key::Enter);
  };
  tap(text("ui_firstlogin_ccLabelAccountStr"));
  tap(text("ui_userlogin_ccLabelRegisterStr"));
  submit();
  waitUntil("the answer to the registration",
            [&] { return sceneAs<ui_user_login_t>() || shows(text("ui_userreg_ccLabelPrompt_accountExist")); });
  if (!sceneAs<ui_user_login_t>()) tap(text("ui_userlogin_ccLabelEnterStr"));
  submit();
}

bool GameDriver::isAtHome() const {
  land_t* land = land_t::homeLand();
  return sceneAs<ui_home_t>() && land && !land->selection().isBuying() && !land->selection().isConfirmBuy &&
         engine().input().enabled();
}

std::optional<std::string> GameDriver::untoldRefusals() {
  if (!hasServer()) return std::nullopt;
  const std::vector<std::string> faults = server().takeRefusals(server::RefusalKind::kFault);
  if (faults.empty()) return std::nullopt;
  return fmt::format("the server refused what the client should not have asked: {}", fmt::join(faults, "; "));
}

void GameDriver::soak(std::uint32_t seed, int count) {
  // A refusal whose answer tells the player why is the game at work; any other is a fault of one side.
  checkEachMove([this] { return untoldRefusals(); });
  struct Unchecked {
    GameDriver& driver;
    ~Unchecked() { driver.checkEachMove({}); }
  } unchecked{*this};
  monkey(seed, count);
  // A window that hides the whole village stops its clock too, so the village must show.
  const auto isHomeInSight = [this] { return isAtHome() && !land_t::homeLand()->isCovered(); };
  for (int round = 1; !isHomeInSight(); ++round) {
    require(round <= kRoundsHome, "seed {}: the village does not come back after the monkey; in sight: {}", seed,
            describeScene());
    press(Key::Back);
    frames(60);
    cancelPlacing();
    // A dialog over a screen may take no back key; random moves would only open the next one from that screen.
    for (int window = 0; window < kMostWindows && !isHomeInSight() && closeTopWindow(); ++window) {
    }
    if (!isHomeInSight()) monkey(seed + round, 100);
  }
  rememberHoldings();
  restartClient();
  tap(text("enter_game"));
  // The channel's form offers the account that signed in last.
  if (!isOwnAccountChannel()) tap(text("channel_sign_in_button"));
  waitForVillage();
  expectHoldings(fmt::format("seed {}", seed));
  if (const std::optional<std::string> fault = untoldRefusals()) fail("seed {}: after the monkey, {}", seed, *fault);
}

bool GameDriver::closeTopWindow() {
  const std::array closers{std::string("home_icon_2/close.png"), text("ui_okCancelLayer_cancel"), text("iThinkAgain")};
  std::optional<Sighting> top;
  for (Sighting& each : lookAround()) {
    if (each.tappable && std::ranges::find(closers, each.name) != closers.end()) top = std::move(each);
  }
  if (!top) return false;
  tap(flipped(top->area.center()));
  frames(30);
  return true;
}

// A building that is being placed waits for the tick or the cross beside it, which the back key does not give.
void GameDriver::cancelPlacing() {
  // The cross stands on the other side of what is placed from the tick, the farther the larger it is.
  constexpr double kBeside = 200;
  const std::optional<Sighting> tick = lookFor("dagou.png");
  if (!tick) return;
  std::optional<Point> cross;
  double nearest = kBeside;
  for (const Sighting& each : lookAround()) {
    const Point way = each.area.center() - tick->area.center();
    if (each.tappable && each.name == "home_icon_2/close.png" && std::hypot(way.x, way.y) < nearest) {
      nearest = std::hypot(way.x, way.y);
      cross = each.area.center();
    }
  }
  if (!cross) return;
  tap(flipped(*cross));
  frames(30);
}

void GameDriver::rememberHoldings() {
  play(1);
  // A new run takes some seconds of game time to log in, and a building's work that ended meanwhile would have ended on
  // the server alone: an obstacle cleared, a level reached. Such work is let end first.
  // Under a window that hides the village they do not run.
  constexpr double kLoginSpan = 15;
  land_t* home = land_t::homeLand();
  if (home && !home->isCovered()) {
    waitUntil("the works that would end while a new run logs in", [home] {
      const obj_t* soonest = home->objects().getBuildingOfMinBuildTime();
      return !soonest || soonest->building().upgradeLeftTime() > kLoginSpan;
    });
  }
  refreshRecords();
  remembered_ = holdings(ownVillage("what the village holds is remembered"));
  giftsSinceRemembered_ = std::make_unique<CastleGifts>();
  tutorialWasOver_ = guide::IsGuideOver();
  // The monkey may have logged in as another account, such as a guest; the new run offers the one it remembers.
  rememberedAccount_ = account();
  // A new login must show the timers that the client has seen end, so it waits until the server has seen them end too.
  if (options.keepsRealTime) {
    const double due = clock.wallSeconds() - skipped() + kClientLead;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(due - realWallSeconds(), 0.0)));
  }
}

void GameDriver::expectHoldings(std::string_view who) {
  require(remembered_.has_value(), "nothing has been remembered");
  const Holdings& held = *remembered_;
  require(account() == rememberedAccount_, "{}: a new run logs in as {} where the client held {}", who, account(),
          rememberedAccount_);
  // A new login may open on something else first, such as a battle of the tutorial.
  waitUntil("the own village", [] { return land_t::homeLand() && engine().input().enabled(); });
  play(1);
  waitUntil("the chat", [] { return ChatStore::running() && ChatStore::running()->loaded(); });
  refreshRecords();
  const Holdings shown = holdings(ownVillage(fmt::format("{}: what a new login shows is counted", who)));
  if (const std::vector<std::string> missing = takeMissing(); !missing.empty()) {
    fail("{}: a new login misses {}", who, missing.front());
  }
  // The tutorial spends gems of its own on the client alone, and a new login starts its step again from the server's.
  const bool gemsCount = guide::IsGuideOver() && tutorialWasOver_;
  require((!gemsCount || shown.gems == held.gems) && shown.buildings == held.buildings,
          "{}: a new login shows {} gems where the client held {}; buildings only after it:{}; only before it:{}", who,
          shown.gems, held.gems, buildingsOnlyIn(shown, held), buildingsOnlyIn(held, shown));
  require(shown.clanId == held.clanId, "{}: a new login shows clan {} where the client held {}", who, shown.clanId,
          held.clanId);
  require(shown.friends == held.friends, "{}: a new login shows the friends {} where the client held {}", who,
          shown.friends, held.friends);
  if (const auto fault = chatFault(held, shown, ChatStore::maxMsgCount)) fail("{}: a new login shows {}", who, *fault);
  // The castle holds the troops given since beside those that the client held, and the new run was told of them.
  Holdings due = held;
  const std::map<int, std::map<int, int>>& given = giftsSinceRemembered_->given[global::g_mainPlayer.playerId_];
  for (const auto& [type, levels] : given) {
    for (const auto& [level, count] : levels) due.castleArmy[type][level] += count;
  }
  if (const std::vector<std::string> faults = holdingFaults(due, shown); !faults.empty()) {
    fail("{}: a new login shows {}{}", who, fmt::format("{}", fmt::join(faults, "; ")),
         given.empty() ? std::string() : fmt::format(" (its castle with the troops given since, {})", given));
  }
}

// The records that the home does not show by itself, asked for as their screens ask for them: the friends, the own
// mine, the arena and the defence log.
void GameDriver::refreshRecords() {
  refreshFriends();
  RecordsArrival arrival;
  const Subscription arena = Listeners<ArenaListener>::add(arrival);
  const Subscription log = Listeners<BattleLogListener>::add(arrival);
  mine::curMinePlayerId = 0;
  mine::getMineDataFromSvr(global::g_mainPlayer.playerId_);
  resmng::sendGsData(gamesvr::packGetArenaBattleInfo());
  resmng::sendGsData(gamesvr::packRequestBattleRecords());
  waitUntil("the mine, the arena and the defence log",
            [&arrival] { return mine::recvFlag_t.all() && arrival.arena > 0 && arrival.defences > 0; });
}

// The friend list is asked for when a screen needs it, as the friend screen does.
void GameDriver::refreshFriends() {
  const int before = global::playerFriendsData.recvCount;
  resmng::sendGsData(gamesvr::packGetFriendList());
  waitUntil("the friend list", [before] { return global::playerFriendsData.recvCount > before; });
}

void GameDriver::waitForVillage() {
  waitUntil("the village", [] { return sceneAs<ui_home_t>() && engine().input().enabled(); });
}

void GameDriver::visit(int playerId) {
  require(isAtHome(), "a visit starts at home");
  require(visits::onVisitFriend(playerId), "the visit of {} is refused", playerId);
  waitForVillage();
}

void GameDriver::defineCommands(Commands& commands, std::ostream& out) {
  commands.define("login NAME", [this](const Arguments& given) { login(given.text(0)); });
  commands.define("wait-village", [this](const Arguments&) { waitForVillage(); });
  commands.define("visit PLAYER", [this](const Arguments& given) { visit(given.integer(0)); });
  // The player's id, which another player needs for a visit.
  commands.define("me", [&out](const Arguments&) { out << global::g_mainPlayer.playerId_ << std::endl; });
  const auto tileOf = [](const Arguments& given, int first) {
    return GridCell{given.integer(first), given.integer(first + 1)};
  };
  commands.define("tap-tile X Y", [=, this](const Arguments& given) { tapTile(tileOf(given, 0)); });
  commands.define("drag-tile X1 Y1 X2 Y2",
                  [=, this](const Arguments& given) { dragTile(tileOf(given, 0), tileOf(given, 2)); });
  commands.define("select SUBTYPE", [this](const Arguments& given) { selectBuilding(given.integer(0)); });
  commands.define("monkey SEED COUNT", [this](const Arguments& given) { soak(given.integer(0), given.integer(1)); });
  commands.define("restart", [this](const Arguments&) { restartClient(); });
  commands.define("remember", [this](const Arguments&) { rememberHoldings(); });
  commands.define("expect-remembered", [this](const Arguments&) { expectHoldings("the player"); });
  commands.define("stop-server", [this](const Arguments&) { stopServer(); });
  commands.define("start-server", [this](const Arguments&) { startServer(); });
  commands.define("cut-after N", [this](const Arguments& given) { server().cutAfter(given.integer(0)); });
  commands.define("stall-after N", [this](const Arguments& given) { server().stallAfter(given.integer(0)); });
  commands.define("resume", [this](const Arguments&) { server().resume(); });
  // As a store's payment would, in hundredths.
  // An account made with the driver's password, as if registered on another device, or a channel's, made by its first
  // login there.
  commands.define("guessed ACCOUNT", [this](const Arguments& given) {
    server().addAccount(given.text(0), kPassword, server::Preset::kStarter);
    guessAt(given.text(0));
  });
  commands.define("guessed-channel CHANNEL ACCOUNT", [this](const Arguments& given) {
    server::LocalServer& local = server();
    server::RawClient maker(local.port(), [&local] { local.poll(); });
    maker.send(LoginRequest{
        .account = given.text(1), .platform = given.integer(0), .session = kPassword, .deviceId = "another phone"});
    require(maker.await<LoginReply>().value_or(LoginReply{-1}).result == FLAG_LOGIN_SUCC,
            "the channel's first login makes no account");
    guessAt(fmt::format("{}\n{}", given.integer(0), given.text(1)));
  });
  commands.define("top-up HUNDREDTHS", [this](const Arguments& given) { server().topUp(account(), given.integer(0)); });
}

}  // namespace stockade
