// The chat's rows on a list of 200 mixed messages (text, voice, pictures, calls for troops and pleas to join), in the
// chat's window over the village, as the game shows them: each frame of a steady scroll down the list and back, the
// game's own work split from handing the picture to SDL. Every row is measured once, as the chat window does, and the
// bench fails if any is measured again.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

#include "engine/controls/table_view.h"
#include "engine/device/game_window.h"
#include "engine/engine.h"
#include "engine/graphics/canvas.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/chat/chat_row.h"
#include "tools/bench/list_scroll.h"
#include "tools/bench/timing.h"
#include "tools/drive/game_driver.h"
#include "widgets/layout/panels.h"

namespace stockade {
namespace {

constexpr int kRows = 200;
// The chat window's size, the wood above its parchment, and the bar under its list.
constexpr Size kWindow{738, 762};
constexpr double kWindowBorder = 100;
constexpr double kInputBarHeight = 76;
constexpr double kListMargin = 10;

ChatRecord messageAt(int place) {
  chatData message{.channel = CLAN_CHAT,
                   .msgTime = 1'780'300'000 + place,
                   .playerId = 5000 + place % 7,
                   .playerName = "Member" + std::to_string(place % 7),
                   .playerLevel = 30,
                   .clanId = 1};
  switch (place % 5) {
    case 0:
      message.content = "Shall we raid tonight? The gold mines next door are full and the walls are low.";
      break;
    case 1:
      message.content = "Xin chào【03】 mọi người【12】【20】";
      break;
    case 2:
      message.voice = VoiceContent{"voice_" + std::to_string(place), 1 + place % 30};
      message.content = "voice";
      break;
    case 3:
      message.msgType = S2C_CLAN_REQUEST_SUPPORT;
      message.requestId = place;
      message.presentAmount = place % 10;
      message.requestAmount = 20;
      break;
    default:
      message.msgType = FLAG_INVITE_JOIN_CLAN_REQUIRE;
      break;
  }
  return std::make_shared<chatData>(std::move(message));
}

void chatRows(benchmark::State& state) {
  const std::unique_ptr<GameDriver> started = atHome(state, "benchchat");
  GameDriver& game = *started;
  ChatList records;
  for (int place = 0; place < kRows; ++place) records.push_back(messageAt(place));

  ListFigures figures;
  std::map<const chatData*, int> measured;
  for (auto _ : state) {
    std::map<ChatRecord, double> heights;
    measured.clear();
    openAndScroll(game, state, figures, kRows, "the chat", [&] {
      const auto closes = [] {};  // The benchmark takes the window away itself.
      Ref<Window> made = make<Window>(kWindow, "", closes, WindowLook{.border = kWindowBorder});
      Window& window = engine().scene().add(std::move(made), kBoard.center());
      const Rect body = window.body();
      const Size view{body.width - 2 * kListMargin, body.height - kInputBarHeight - kListMargin};
      TableOptions options{.count = kRows,
                           .sizeAt =
                               [&, width = view.width](int index) {
                                 const ChatRecord& record = records[index];
                                 if (const auto held = heights.find(record); held != heights.end()) {
                                   return Size{width, held->second};
                                 }
                                 ++measured[record.get()];
                                 const double height = ChatRow(record, index + 1, width, false, nullptr).realHeight();
                                 heights[record] = height;
                                 return Size{width, height};
                               },
                           .fill =
                               [&](Node& cell, int index) {
                                 cell.removeChildren();
                                 cell.add(make<ChatRow>(records[index], index + 1, cell.width(), true, nullptr));
                               }};
      auto& table = window.add(make<TableView>(view, std::move(options)),
                               body.origin() + Point{kListMargin, kInputBarHeight}, anchor::kBottomLeft);
      table.refresh(kRows);  // A new message: the heights come from the cache.
      return &window;
    });
    for (const auto& [record, times] : measured) require(times == 1, "a row was measured {} times", times);
    require(static_cast<int>(measured.size()) == kRows, "{} rows were measured of {}", measured.size(), kRows);
  }
  figures.report(state);
}
BENCHMARK(chatRows)->Name("Screen/chat_200")->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace stockade
