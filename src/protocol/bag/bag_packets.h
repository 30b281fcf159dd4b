// The bag: its list, and using, selling and redeeming goods.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "protocol/bag/goods_layout.h"
#include "protocol/wire.h"

namespace stockade {

using BagRequest = EmptyPacket<C2S_REQUEST_BAG>;

struct BagReply {
  static constexpr PacketId kId = S2C_REQUEST_BAG;
  static constexpr std::size_t kMaxStacks = 36;  // Further ones are not read.
  GoodsList goods;

  void layout(auto& wire) {
    std::size_t count = wire.count16(goods.size());
    if constexpr (isReading<decltype(wire)>) count = std::min(count, kMaxStacks);
    wire.items(goods, count, [&](tGoods& stack) { layOutGoods(wire, stack); });
  }
};

using AddGoodsPush = GoodsChangePush<S2C_ADD_GOODS>;

template <PacketId Id>
struct GoodsCountRequest {
  static constexpr PacketId kId = Id;
  int goodsId = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i32(goodsId);
    wire.i32(count);
  }
};

using UseGoodsRequest = GoodsCountRequest<C2S_USE_GOODS>;
using SellGoodsRequest = GoodsCountRequest<C2S_SELL_GOODS>;

enum DrawForm : int { DRAW_AMOUNT = 1, DRAW_OF_KIND = 2 };

// One thing that came out of random goods.
struct DrawnResult {
  int SubType = 0;       // A DrawForm.
  int Type = 0;          // A GoodsEffectType.
  int BusinessType = 0;  // Which goods; not sent for a plain amount.
  int Val = 0;

  void layout(auto& wire) {
    wire.i8(SubType);
    wire.i8(Type);
    if (SubType != DRAW_AMOUNT) wire.i16(BusinessType);
    wire.i32(Val);
  }
};

struct UseGoodsReply {
  static constexpr PacketId kId = S2C_USE_GOODS;
  int result = 0;
  int goodsId = 0;
  int useCount = 0;  // Asked for.
  int successCount = 0;
  std::vector<DrawnResult> drawn;

  // `isRandom` tells of a goods id whether the server draws its results.
  void layout(auto& wire, const auto& isRandom) {
    wire.i8(result);
    wire.i32(goodsId);
    wire.i16(useCount);
    wire.i16(successCount);
    if (result == FLAG_S2C_USE_GOODS_SUCC && isRandom(goodsId)) wire.list16(drawn);
  }
};

template <PacketId Id>
struct PlaceGoodsRequest {
  static constexpr PacketId kId = Id;
  int goodsId = 0;
  int x = 0;  // A tile.
  int y = 0;

  void layout(auto& wire) {
    wire.i32(goodsId);
    wire.i16(x);
    wire.i16(y);
  }
};

using UseGoodsAddBuildingRequest = PlaceGoodsRequest<C2S_USE_GOODS_ADD_BUILDING>;
using UseGoodsAddBuildingReply = ResultReply<S2C_USE_GOODS_ADD_BUILDING>;
using UseGoodsAddHeroRequest = PlaceGoodsRequest<C2S_USE_GOODS_ADD_HERO>;

struct UseGoodsAddHeroReply {
  static constexpr PacketId kId = S2C_USE_GOODS_ADD_HERO;
  int result = 0;  // 0 is success.
  int goodsId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i32(goodsId);
  }
};

struct SellGoodsReply {
  static constexpr PacketId kId = S2C_SELL_GOODS;
  int result = 0;
  int goodsId = 0;
  int count = 0;

  void layout(auto& wire) {
    wire.i8(result);
    if (result != FLAG_S2C_SELL_GOODS_SUCC) return;
    wire.i32(goodsId);
    wire.i32(count);
  }
};

struct ActiveCodeRequest {
  static constexpr PacketId kId = C2S_USE_ACTIVECODE;
  std::string code;

  void layout(auto& wire) { wire.str(code); }
};

// The goods of a code come in a packet of their own.
using ActiveCodeReply = ResultReply<S2C_USE_ACTIVECODE>;

}  // namespace stockade
