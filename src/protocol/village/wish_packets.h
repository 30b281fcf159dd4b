// Communing with the goddess, which raises one of the village's three blessings.
#pragma once

#include <vector>

#include "protocol/village/home_data.h"
#include "protocol/wire.h"

namespace stockade {

// Asks for one communion at a slot; the multiple form adds `times`. Both replies share `Communion`
// for the outcome, and the multiple one appends the totals of its run.
struct LadyCommRequest {
  static constexpr PacketId kId = C2S_LADY_COMM;
  int kind = 0;  // A LadyCommType.
  int slot = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i16(slot);
  }
};

struct MultiLadyCommRequest {
  static constexpr PacketId kId = C2S_LADY_COMM_MULTI;
  int kind = 0;
  int slot = 0;
  int times = 0;

  void layout(auto& wire) {
    wire.i8(kind);
    wire.i16(slot);
    wire.i16(times);
  }
};

struct Communion {
  int kind = 0;
  tWish wish;  // The blessing afterwards.
  int gainedExp = 0;

  // The blessing's fields are written out one by one because `gainedExp` comes between its slot
  // and its `WishId`. Calling `tWish::layout` would put `WishId` straight after the slot and shift
  // the bytes that follow.
  void layout(auto& wire) {
    wire.i8(kind);
    wire.i16(wish.ObjId);
    wire.i32(gainedExp);
    wire.i16(wish.WishId);
    wire.i32(wish.Exp);
  }
};

struct LadyCommReply {
  static constexpr PacketId kId = S2C_LADY_COMM;
  int result = 0;  // 0 is success.
  Communion communion;

  void layout(auto& wire) {
    wire.i8(result);
    // A failure is the result byte alone, and `communion` then keeps its zeros, so check `result`
    // before using it.
    if (result == 0) wire.record(communion);
  }
};

struct CommunionRun {
  int bigCriticals = 0;
  int smallCriticals = 0;
  int times = 0;

  void layout(auto& wire) {
    wire.i16(bigCriticals);
    wire.i16(smallCriticals);
    wire.i16(times);
  }
};

struct MultiLadyCommReply {
  static constexpr PacketId kId = S2C_LADY_COMM_MULTI;
  int result = 0;  // 0 is success.
  Communion communion;
  CommunionRun run;

  void layout(auto& wire) {
    wire.i8(result);
    // Stops reading as well as writing: going on after a failure would run past the end of a
    // one-byte body and lose the result with it.
    if (result != 0) return;
    wire.record(communion);
    wire.record(run);
  }
};

struct WishDataPush {
  static constexpr PacketId kId = S2C_SEND_WISH_DATA;
  std::vector<tWish> wishes;
  int freeWishesUsed = 0;

  // The same two fields, in the same form, close the village record.
  void layout(auto& wire) {
    wire.list16(wishes);
    wire.i16(freeWishesUsed);
  }
};

}  // namespace stockade
