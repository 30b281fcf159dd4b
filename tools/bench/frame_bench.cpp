// What a frame of the running game costs, at home in a rich village and in a raid at its height, against handing SDL
// the same quads ready-made; what opening a screen costs; and how soon the first picture shows.
//
// The client runs off screen on Mesa's software OpenGL, as everywhere here. Its local server runs in the same process
// and answers between frames, so its share is counted in our own work.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/text.h"
#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "foundation/constants/buildings.h"
#include "foundation/constants/economy.h"
#include "foundation/constants/units.h"
#include "foundation/time/clock.h"
#include "logic/battle/headless_raid.h"
#include "logic/battle/recorder.h"
#include "protocol/battle/battle_data.h"
#include "protocol/chat/chat_packets.h"
#include "protocol/packet_ids.h"
#include "screens/battle/replay/replay_scene.h"
#include "screens/map/map_scene.h"
#include "screens/map/scene_switch.h"
#include "server/local_server.h"
#include "server/world/presets.h"
#include "server/world/residents.h"
#include "server/world/sample_raid.h"
#include "session/listeners/scenes.h"
#include "session/whereabouts.h"
#include "tools/bench/timing.h"
#include "tools/bench/warm_up.h"
#include "tools/drive/game_driver.h"
#include "tools/drive/processes.h"
#include "village/land/land.h"
#include "village/land/map_objects.h"
#include "village/land/obj.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_login.h"
#include "widgets/navigation/to_rankings.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_shop.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"

namespace stockade {
namespace {

constexpr int kMeasuredFrames = 300;
constexpr int kRaidTroops = 200;
constexpr int kRaidTownHall = 9;
// The troops have reached the first buildings.
constexpr double kFightSettlesSeconds = 3;

int whole(double pixels) { return static_cast<int>(std::lround(pixels)); }

// A painted frame as SDL takes it, with every texture on the card: what drawing costs with no engine in between.
class ReadyMade {
 public:
  ReadyMade(GameWindow& window, const Canvas& canvas) : renderer_(window.renderer()) {
    const Rect board = window.boardPixels();
    board_ = {whole(board.x), whole(board.y), whole(board.right()) - whole(board.x),
              whole(board.top()) - whole(board.y)};
    const auto vertices = canvas.vertices();
    vertices_.assign(reinterpret_cast<const SDL_Vertex*>(vertices.data()),
                     reinterpret_cast<const SDL_Vertex*>(vertices.data() + vertices.size()));
    int most = 0;
    for (const Canvas::Batch& batch : canvas.batches()) {
      SDL_Texture* texture = batch.texture ? window.upload(*batch.texture) : nullptr;
      if (batch.texture && !texture) continue;
      const SDL_Rect clip{whole(batch.clip.x), whole(batch.clip.y), whole(batch.clip.right()) - whole(batch.clip.x),
                          whole(batch.clip.top()) - whole(batch.clip.y)};
      if (SDL_RectEmpty(&clip)) continue;
      const bool wholeBoard = clip.x == 0 && clip.y == 0 && clip.w == board_.w && clip.h == board_.h;
      calls_.push_back({texture, blendOf(batch.blend), wholeBoard ? std::nullopt : std::optional(clip),
                        batch.firstVertex, batch.vertexCount});
      most = std::max(most, batch.vertexCount);
    }
    for (int first = 0; first < most; first += 4) {
      indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
  }

  void draw() const {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_RenderClear(renderer_);
    SDL_RenderSetViewport(renderer_, &board_);
    for (const Call& call : calls_) {
      if (call.texture) SDL_SetTextureBlendMode(call.texture, call.blend);
      SDL_RenderSetClipRect(renderer_, call.clip ? &*call.clip : nullptr);
      SDL_RenderGeometry(renderer_, call.texture, &vertices_[call.firstVertex], call.vertexCount, indices_.data(),
                         call.vertexCount / 4 * 6);
    }
    finish(renderer_);
  }

 private:
  struct Call {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::optional<SDL_Rect> clip;
    int firstVertex;
    int vertexCount;
  };

  static SDL_BlendMode blendOf(Blend blend) {
    return blend == Blend::Normal     ? SDL_BLENDMODE_BLEND
           : blend == Blend::Additive ? SDL_BLENDMODE_ADD
                                      : SDL_BLENDMODE_NONE;
  }

  SDL_Renderer* renderer_;
  SDL_Rect board_{};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Call> calls_;
};

// One frame's own work, a function of its own so that a profiler can be told to count only it.
[[gnu::noinline]] void ownFrame(GameDriver& game, Canvas& canvas) {
  game.frames(1);
  engine().paint(canvas);
}

// Each iteration is one frame of the game: its own work (network, actions, timers, simulation, painting), then handing
// the canvas to SDL, then the same quads ready-made.
void measureFrames(benchmark::State& state, GameDriver& game) {
  GameWindow& window = engine().window();
  Canvas canvas;
  std::vector<double> frames;
  std::vector<double> ownFrames;  // Whether the long frames are of our own making, or of drawing.
  std::vector<double> bareFrames;
  // Split by whether another program had the core during our own work.
  std::vector<double> ownFramesOnCore;
  std::vector<double> preemptedFrames;
  double own = 0, frame = 0, bare = 0;
  std::size_t quads = 0;
  for (auto _ : state) {
    const auto [ownNow, preempted] = onCore([&] { ownFrame(game, canvas); });
    const double handedOver = millisecondsOf([&] {
      window.draw(canvas);
      finish(window.renderer());
    });
    own += ownNow;
    frame += ownNow + handedOver;
    frames.push_back(ownNow + handedOver);
    ownFrames.push_back(ownNow);
    (preempted ? preemptedFrames : ownFramesOnCore).push_back(ownNow);
    const ReadyMade ready(window, canvas);
    const double bareNow = millisecondsOf([&] { ready.draw(); });
    bare += bareNow;
    bareFrames.push_back(bareNow);
    quads += canvas.vertices().size() / 4;
  }
  state.counters["own_ms"] = {own, benchmark::Counter::kAvgIterations};
  state.counters["frame_ms"] = {frame, benchmark::Counter::kAvgIterations};
  state.counters["bare_ms"] = {bare, benchmark::Counter::kAvgIterations};
  state.counters["p99_ms"] = percentile(frames, 0.99);
  state.counters["own_p50_ms"] = percentile(ownFrames, 0.5);
  state.counters["own_p99_ms"] = percentile(ownFrames, 0.99);
  state.counters["own_worst_ms"] = percentile(ownFrames, 1);
  state.counters["own_worst_on_core_ms"] = percentile(ownFramesOnCore, 1);
  state.counters["own_p99_on_core_ms"] = percentile(ownFramesOnCore, 0.99);
  state.counters["preempted_frames"] = static_cast<double>(preemptedFrames.size());
  state.counters["bare_p99_ms"] = percentile(bareFrames, 0.99);
  state.counters["quads"] = {static_cast<double>(quads), benchmark::Counter::kAvgIterations};
}

// A late village that has shown, after its first seconds. Pictures are read ahead as they are in a window.
std::unique_ptr<GameDriver> atHome(const std::string& name, benchmark::State& state) {
  auto game = std::make_unique<GameDriver>(GameOptions{.preset = server::Preset::kLate});
  engine().frames().setPreloads(true);
  game->login(name);
  game->waitForVillage();
  state.counters["home_ready_s"] = warmUp(*game);
  return game;
}

void home(benchmark::State& state) {
  const std::unique_ptr<GameDriver> game = atHome("benchhome", state);
  measureFrames(state, *game);
}
BENCHMARK(home)->Name("Frame/home")->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// A stored raid of the sample army against a full village of the highest town hall, shown as its replay: the same
// battle scene, map and simulation as a raid of one's own. Every squad lands at once, so that all troops fight
// together.
std::shared_ptr<replayData> sampleReplay() {
  server::SampleRaid raid = server::makeSampleRaid({.townHallLevel = kRaidTownHall, .troops = kRaidTroops, .seed = 1});
  for (RaidDrop& drop : raid.drops) drop.frame = 0;
  HeadlessRaid headless(raid.battle, raid.drops);
  headless.run();
  auto replay = std::make_shared<replayData>(replayData{raid.battle});
  replay->actionsData = headless.avatar().GetBattleRecorder().log().report();
  replay->attacker = {.playerId = 1, .level = 30, .name = "Raider"};
  replay->defender = {.playerId = 2, .level = 30, .name = "Keeper"};
  return replay;
}

void raid(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome("benchraid", state);
  GameDriver& game = *started;
  const Ref<Node> made = makeScreen(to::ReplayScene{sampleReplay()});
  auto& scene = dynamic_cast<ui_game_layer_base_t&>(*made);
  scene.becomeCurrent();
  game.play(kFightSettlesSeconds);
  // The squads land all round, so a player who watches them all zooms out as far as the map goes.
  scene.zoomTo(kBoard.center(), 0);
  warmUp(game);
  const auto fighters = [] { return static_cast<double>(land_t::current()->objects().atkSoldiers().size()); };
  const double first = fighters();
  measureFrames(state, game);
  state.counters["troops_first"] = first;
  state.counters["troops_last"] = fighters();
}
BENCHMARK(raid)->Name("Frame/raid")->Iterations(kMeasuredFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resident and the peak size of this process, in megabytes. The local server shares it, so both are upper bounds
// of the client's.
double megabytesOf(std::string_view field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (!line.starts_with(field)) continue;
    return std::stod(line.substr(field.size() + 1)) / 1024;  // Given in kB.
  }
  fail("the system tells no {}", field);
}

// A world chat as busy as a full server's: a line every few seconds from the residents in turn, and now and then a
// private word. No two lines are the same, as no two players write alike.
class Chatter {
 public:
  Chatter() : speakers_(server::clanRobots()) { require(!speakers_.empty(), "the world has no residents to speak"); }

  void speak(server::LocalServer& server) {
    const server::Resident speaker = server::robotResident(speakers_[said_ % speakers_.size()]).value();
    const auto time = static_cast<int>(gameClock().now());
    const std::string words = fmt::format(fmt::runtime(kLines[said_ % kLines.size()]), 100 + said_ * 7 % 900);
    if (said_ % kPrivateEvery == 0) {
      const friendData sender{.playerId = speaker.id, .playerName = speaker.name, .playerLevel = speaker.level};
      server.push(PrivateChatPush{{{words, time, sender}}});
    } else {
      server.push(ChatPush{.channel = GLOBAL_CHAT,
                           .playerId = speaker.id,
                           .playerLevel = speaker.level,
                           .playerName = speaker.name,
                           .msgTime = time,
                           .content = words});
    }
    ++said_;
  }

  int said() const { return said_; }

 private:
  static constexpr int kPrivateEvery = 15;
  static constexpr std::array<std::string_view, 8> kLines{
      "Anyone want to raid together? I have {} gold to spare",
      "Xin chào【03】 ai cần quân không? còn {} chỗ",
      "Just lost {} trophies to a dragon raid【12】",
      "Looking for a clan that donates, level {} here",
      "Who is online for the arena? Rank {} now【20】",
      "Upgrading walls again... {} left to go",
      "Mỏ vàng của tôi đầy rồi, {} vàng",
      "gg everyone, that was raid number {} for me today",
  };

  std::vector<int> speakers_;
  int said_ = 0;
};

// As the battle log's replay button opens one: the curtain closes, the scene before lets its pages go, and the raid
// shows.
void watchReplay(GameDriver& game, const std::shared_ptr<replayData>& replay) {
  scenes::landClose();
  global::toOwnHome = false;
  scenes::landOpen({replay, [] { global::homeData.isOther = true; }, [] {}});
  game.waitUntil("the replay", [] { return dynamic_cast<ui_replay_battle_t*>(&engine().scene()) != nullptr; });
}

double allocatedMegabytes() {
  const struct mallinfo2 held = mallinfo2();
  return static_cast<double>(held.uordblks + held.hblkhd) / (1024 * 1024);
}

// Twenty raids of the sample army, each watched for a while and left by the button home, and between them an hour of
// game time of a busy world chat, which every other time the player reads in the chat window as it comes. What stays
// after the first round has filled the caches is what a raid or the chat leaks.
void raidsAndChat(benchmark::State& state) {
  constexpr int kRaids = 20;
  constexpr int kWatchedFrames = 600;
  constexpr int kFramesPerPicture = 10;
  constexpr int kChatMinutesPerRound = 60 / kRaids;
  constexpr double kSecondsPerMinute = 60;
  constexpr double kSecondsBetweenLines = 8;
  constexpr Point kLookFrom{700, 400};
  constexpr Point kLookShift{40, 0};
  constexpr const char* kChatButton = "home_icon_2/chat_icon.png";
  constexpr const char* kChatClose = "home_icon_2/close.png";
  const std::unique_ptr<GameDriver> started = atHome("benchmemory", state);
  GameDriver& game = *started;
  const std::shared_ptr<replayData> replay = sampleReplay();
  const auto picture = [] {
    engine().draw();
    finish(engine().window().renderer());
  };
  Chatter chatter;
  std::vector<double> resident;
  std::vector<double> allocated;
  for (auto _ : state) {
    for (int round = 0; round < kRaids; ++round) {
      watchReplay(game, replay);
      for (int frame = 0; frame < kWatchedFrames; ++frame) {
        game.frames(1);
        // Off screen nothing waits for the picture, so the driver would pile up the work of every frame unasked.
        if (frame % kFramesPerPicture == 0) picture();
      }
      game.tap(text("ui_home_return_home"));
      game.waitForVillage();
      game.play(1);

      // A player looks about the village now and then, which keeps one who reads the chat from being sent away idle.
      const bool reads = round % 2 == 1;
      for (int minute = 0; minute < kChatMinutesPerRound; ++minute) {
        if (reads) game.tap(kChatButton);
        for (double spoken = 0; spoken < kSecondsPerMinute; spoken += kSecondsBetweenLines) {
          chatter.speak(game.server());
          game.skip(kSecondsBetweenLines);
          game.frames(2);
          picture();
        }
        if (reads) game.tap(kChatClose);
        const Point look = minute % 2 == 0 ? kLookShift : -kLookShift;
        game.drag(kLookFrom, kLookFrom + look);
      }
      game.play(1);
      // Once the home has read its screens' pages again, which it holds while it is in sight. Each frame waits for its
      // picture, as in a window, so that the reading takes the game time that it would take there.
      while (engine().frames().isReadingAhead()) {
        game.frames(1);
        picture();
      }
      resident.push_back(megabytesOf("VmRSS:"));
      allocated.push_back(allocatedMegabytes());
    }
  }
  state.counters["peak_mb"] = megabytesOf("VmHWM:");
  state.counters["after_first_mb"] = resident.front();
  state.counters["after_last_mb"] = resident.back();
  state.counters["growth_mb"] = resident.back() - resident.front();
  // Whether it levels off: the growth over the second half alone.
  state.counters["growth_late_mb"] = resident.back() - resident[resident.size() / 2];
  // The same of what the program holds from the allocator, which leaves out pages that it keeps after they are freed.
  state.counters["held_first_mb"] = allocated.front();
  state.counters["held_growth_late_mb"] = allocated.back() - allocated[allocated.size() / 2];
  state.counters["chat_lines"] = chatter.said();
}
BENCHMARK(raidsAndChat)->Name("Memory/raids_and_chat")->Iterations(1)->Unit(benchmark::kSecond);

// Every screen of the game that opens over the village, as its button opens it.
struct ScreenCase {
  std::string name;
  std::function<Node*()> open;
};

int firstOfType(int subType) {
  const std::vector<obj_t*> found = land_t::current()->objects().getBuildingsByType(subType);
  require(!found.empty(), "the village has no building of sub type {}", subType);
  return found.front()->id();
}

std::vector<ScreenCase> everyScreen() {
  const int robot = server::robotId(kRaidTownHall, 0);
  std::vector<ScreenCase> cases{
      {"shop", [] { return openScreen(to::Shop{}); }},
      {"settings", [] { return openScreen(to::Settings{}); }},
      {"profile", [] { return openScreen(to::OwnProfile{}); }},
      {"naming", [] { return openScreen(to::Naming{}); }},
      {"customer_service", [] { return openScreen(to::CustomerService{}); }},
      {"account", [] { return openScreen(to::AccountDetails{.back = BackType::Settings}); }},
      {"account_login", [] { return openScreen(to::AccountLogin{.back = BackType::Settings}); }},
      {"change_password", [] { return openScreen(to::ChangePassword{.back = BackType::Settings}); }},
      {"lost_password", [] { return openScreen(to::LostPassword{.back = BackType::Settings}); }},
      {"news", [] { return openScreen(to::LoginNews{}); }},
      {"bag", [] { return openScreen(to::Bag{}); }},
      {"daily_pack", [] { return openScreen(to::DailyPack{}); }},
      {"attack", [] { return openScreen(to::BattleEntry{}); }},
      {"battle_log", [] { return openScreen(to::BattleLog{}); }},
      {"arena", [] { return openScreen(to::Arena{}); }},
      {"training", [] { return openScreen(to::Training{.buildingId = firstOfType(BARRACKS_TYPE)}); }},
      {"spells", [] { return openScreen(to::SpellProduction{.buildingId = firstOfType(SPELLFACTORY_TYPE)}); }},
      {"laboratory", [] { return openScreen(to::Laboratory{.buildingId = firstOfType(LABORATORY_TYPE)}); }},
      {"building_info", [] { return openScreen(to::BuildingInfo{.buildingId = firstOfType(TOWNHALL_TYPE)}); }},
      {"unit_info", [] { return openScreen(to::UnitInfo{.unitType = ARMY_BARBARIAN}); }},
      {"hero", [] { return openScreen(to::HeroDetail{}); }},
      {"hero_selection", [] { return openScreen(to::HeroSelection{}); }},
      {"blessing", [] { return openScreen(to::Blessing{}); }},
      {"stars", [] { return openScreen(to::StarEquipment{}); }},
      {"divination", [] { return openScreen(to::Divination{}); }},
      {"credits_exchange", [] { return openScreen(to::CreditsExchange{}); }},
      {"mine", [] { return openScreen(to::Mine{}); }},
      {"clan", [] { return openScreen(to::Clan{}); }},
      {"rankings", [] { return openScreen(to::Rankings{}); }},
      {"rank_rewards", [] { return openScreen(to::RankRewards{}); }},
      {"friends", [] { return openScreen(to::Friends{}); }},
      {"chat", [] { return openScreen(to::Chat{}); }},
      {"player_profile", [robot] { return openScreen(to::PlayerProfile{.playerId = robot}); }},
      {"player_actions",
       [robot] {
         return openScreen(to::PlayerActions{.playerId = robot, .playerName = "Robot", .at = kBoard.center()});
       }},
      {"vip", [] { return openScreen(to::Vip{}); }},
      {"vip_privileges", [] { return openScreen(to::VipPrivileges{}); }},
      {"vip_practice", [] { return openScreen(to::VipPractice{}); }},
      {"became_vip", [] { return openScreen(to::BecameVip{.vipLevel = 1}); }},
      {"first_top_up", [] { return openScreen(to::FirstTopUp{}); }},
      {"charge_reward", [] { return openScreen(to::ChargeReward{.vipLevel = 1, .missingAmount = 10}); }},
      {"altar", [] { return openScreen(to::Altar{}); }},
      {"daily_tasks", [] { return openScreen(to::DailyTasks{}); }},
      {"targets", [] { return openScreen(to::Targets{}); }},
      {"target_window", [] { return openScreen(to::TargetWindow{}); }},
      {"achievements", [] { return openScreen(to::Achievements{}); }},
      {"notices", [] { return openScreen(to::NoticeBoard{}); }},
  };
  for (const ShopCategory category : {GOODS_TYPE_TREASURE, GOODS_TYPE_RESOURCE, GOODS_TYPE_DECORATIONS, GOODS_TYPE_ARMY,
                                      GOODS_TYPE_DEFENSE, GOODS_TYPE_SHIELD}) {
    cases.push_back({fmt::format("shop_tab{}", static_cast<int>(category)),
                     [category] { return openScreen(to::Shop{.category = category}); }});
  }
  return cases;
}

// From the call that opens a screen to its first picture. The first opening reads its pictures from disk, the later
// ones find them in memory: the counters give the first, whole and without drawing, the time is the mean of all.
void openScreens(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome("benchscreens", state);
  GameDriver& game = *started;
  // The news opens here as a player's start would open it, and stays until it is removed, as any screen here.
  game.keepNews(true);
  // With every page that the home reads ahead in memory.
  state.counters["home_resident_mb"] = megabytesOf("VmRSS:");
  const std::vector<ScreenCase> cases = everyScreen();
  std::map<std::string, double> first;
  std::map<std::string, double> firstOwn;
  std::map<std::string, double> firstLater;  // The frame after the first picture, to tell the opening from the load.
  double worst = 0, total = 0;
  double worstOwn = 0;            // Making the screen and its first frame, without drawing.
  std::array<double, 3> parts{};  // Making the screen, its first frame, and drawing that.
  double steady = 0;              // A later frame of the open screen, for comparison.
  int opened = 0;
  for (auto _ : state) {
    for (const ScreenCase& screen : cases) {
      // Held, since a screen may close itself meanwhile, which frees it after the frame.
      Ref<Node> shown;
      const double making = millisecondsOf([&] { shown = Ref<Node>(screen.open()); });
      const double stepping = millisecondsOf([&] { game.frames(1); });
      const double drawing = millisecondsOf([&] {
        engine().draw();
        finish(engine().window().renderer());
      });
      const double took = making + stepping + drawing;
      parts[0] += making;
      parts[1] += stepping;
      parts[2] += drawing;
      require(shown, "no screen opened for {}", screen.name);
      first.try_emplace(screen.name, took);
      firstOwn.try_emplace(screen.name, making + stepping);
      worst = std::max(worst, took);
      worstOwn = std::max(worstOwn, making + stepping);
      total += took;
      ++opened;
      const double later = millisecondsOf([&] {
        game.frames(1);
        engine().draw();
        finish(engine().window().renderer());
      });
      firstLater.try_emplace(screen.name, later);
      steady += later;
      shown->remove();
      game.frames(2);
    }
  }
  state.SetIterationTime(total / 1000);
  for (const auto& [name, took] : first) state.counters[name + "_ms"] = took;
  for (const auto& [name, took] : firstOwn) state.counters[name + "_own_ms"] = took;
  for (const auto& [name, took] : firstLater) state.counters[name + "_later_ms"] = took;
  state.counters["worst_ms"] = worst;
  state.counters["worst_own_ms"] = worstOwn;
  state.counters["mean_ms"] = total / opened;
  state.counters["mean_make_ms"] = parts[0] / opened;
  state.counters["mean_step_ms"] = parts[1] / opened;
  state.counters["mean_draw_ms"] = parts[2] / opened;
  state.counters["mean_later_frame_ms"] = steady / opened;
}
BENCHMARK(openScreens)->Name("Screen/open")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first picture of a program that has just started: the client is made, runs its first frame and draws it. The
// server was started before, as ./play does. Only a process's first client shows it: the tables and fonts stay loaded
// after it, so run this alone (--benchmark_filter=Start/).
void firstPicture(benchmark::State& state) {
  const TemporaryFolder folder;
  const std::filesystem::path& home = folder.path;
  const server::LocalServer server(server::ServerOptions::quick(home / "server"));
  std::unique_ptr<GameDriver> game;
  for (auto _ : state) {
    const double took = millisecondsOf([&] {
      game = std::make_unique<GameDriver>(GameOptions{.home = home, .services = server.servicesUrl()});
      game->frames(1);
      engine().draw();
      finish(engine().window().renderer());
    });
    state.SetIterationTime(took / 1000);
  }
  game.reset();
}
BENCHMARK(firstPicture)->Name("Start/first_picture")->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
