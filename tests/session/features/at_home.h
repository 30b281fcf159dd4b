// The fixture of the features' tests: Ann is logged in, and her own village is shown.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "config/text.h"
#include "session/chat/chat.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/session/stand_ins.h"
#include "tests/support/session/test_session.h"

namespace stockade {

using global::g_mainPlayer;
using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::SizeIs;

class AtHome : public testing::Test {
 protected:
  static constexpr int kAnn = TestSession::kPlayerId;

  // The body runs once both members are built, so the login already finds the fake village in
  // place.
  AtHome() { game.logIn(); }

  int gold() const { return village.GetResource(COST_GOLD).stored; }
  int elixir() const { return village.GetResource(COST_ELIXIR).stored; }

  // Declared before the village, so it is built first and destroyed last.
  TestSession game;
  FakeVillage village;
};

// Records what the session tells the chat: messages whole and in order of arrival, ticker lines
// and clan departures as bare counts. Nothing resets it but the test.
struct FakeChat : Listening<ChatListener> {
  void recvChatMsg(const chatData& message) override { stored.push_back(message); }
  void showMsgLayer(const chatData&) override { ++ticked; }
  void onLeaveClan() override { ++clansLeft; }

  std::vector<chatData> stored;
  int ticked = 0;
  int clansLeft = 0;
};

// One field of every row.
template <class Row, class Value>
std::vector<Value> column(const std::vector<Row>& rows, Value Row::*field) {
  // Holds copies in row order, so it stays valid after the rows change.
  std::vector<Value> values;
  for (const Row& row : rows) values.push_back(row.*field);
  return values;
}

}  // namespace stockade
