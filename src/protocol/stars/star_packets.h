// Divining, picking up, merging, wearing and buying lucky stars.
#pragma once

#include <vector>

#include "protocol/stars/player_star.h"
#include "protocol/wire.h"

namespace stockade {

struct FreeDivineCountPush {
  static constexpr PacketId kId = S2C_FREE_DIVINE_COUNT;
  int count = 0;

  void layout(auto& wire) { wire.i16(count); }
};

using StarBoothRequest = EmptyPacket<C2S_REQUEST_STAR_BOOTH>;

struct StarBoothReply {
  static constexpr PacketId kId = S2C_REQUEST_STAR_BOOTH;
  std::vector<playerStar> stars;
  std::vector<int> stargazers;  // The levels that can be asked.

  void layout(auto& wire) {
    wire.list16(stars);
    // Plain ints have no layout of their own, so the lambda sets the width. A level takes one byte
    // here but two in DivineRequest.
    wire.list16(stargazers, [&](int& level) { wire.i8(level); });
  }
};

struct DivineRequest {
  static constexpr PacketId kId = C2S_DIVINE;
  int stargazer = 0;
  bool paid = false;  // With gems.

  void layout(auto& wire) {
    wire.i16(stargazer);
    wire.i8(paid);
  }
};

struct DivineReply {
  static constexpr PacketId kId = S2C_DIVINE;
  int result = 0;
  int openedStargazer = 0;  // 0 for none.
  int starId = 0;
  int starLuckId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    // After a failure the remaining members keep their 0, so openedStargazer has to be read
    // together with result: 0 means that none was opened only when the divining succeeded.
    if (result != FLAG_S2C_DIVINE_SUCC) return;
    wire.i16(openedStargazer);
    wire.i16(starId);
    wire.i16(starLuckId);
  }
};

using StarPickupRequest = EmptyPacket<C2S_ONE_KEY_PICKUP>;

struct StarPickupReply {
  static constexpr PacketId kId = S2C_ONE_KEY_PICKUP;
  int greyCount = 0;  // Misfortune stars turned into gold.
  int gold = 0;
  std::vector<int> starIds;  // Moved into the bag.

  // There is no result to test. A pickup that moves nothing into the bag shows as an empty
  // starIds, and the counts before it are present either way.
  void layout(auto& wire) {
    wire.i8(greyCount);
    wire.i32(gold);
    wire.list16(starIds, [&](int& id) { wire.i16(id); });
  }
};

struct StarMergeRequest {
  static constexpr PacketId kId = C2S_STAR_MERGE;
  int keptId = 0;
  std::vector<int> mergedIds;
  bool manual = false;      // Two stars by hand, not the whole bag.
  bool keepsPlace = false;  // The star that remains is the one in the target hole.

  // The kept star travels apart from the list, so the receiver can tell which star remains without
  // relying on the order of mergedIds. Ids take two bytes, the same width as in playerStar.
  void layout(auto& wire) {
    wire.i16(keptId);
    wire.list16(mergedIds, [&](int& id) { wire.i16(id); });
    wire.i8(manual);
    wire.i8(keepsPlace);
  }
};

using StarMergeReply = ResultReply<S2C_STAR_MERGE>;

struct StarEquipRequest {
  static constexpr PacketId kId = C2S_STAR_EQUIP;
  int starId = 0;
  int equipType = 0;
  int hole = 0;  // 1 to 4.

  void layout(auto& wire) {
    wire.i16(starId);
    wire.i8(equipType);
    wire.i8(hole);
  }
};

// The hole from the request does not come back, so whoever needs it has to remember it. The star
// and the equipment type are sent whatever the result.
struct StarEquipReply {
  static constexpr PacketId kId = S2C_STAR_EQUIP;
  int result = 0;
  int starId = 0;
  int equipType = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(starId);
    wire.i8(equipType);
  }
};

// The id is a template parameter so that each alias below becomes a type of its own with its own
// kId, though the bytes after the id look the same.
template <PacketId Id>
struct StarRequest {
  static constexpr PacketId kId = Id;
  int starId = 0;

  void layout(auto& wire) { wire.i16(starId); }
};

template <PacketId Id>
struct StarReply {
  static constexpr PacketId kId = Id;
  int result = 0;
  int starId = 0;

  // Has no early return, unlike DivineReply: the star's id follows a failure too, and a reader
  // that stopped at the result would leave two bytes unread.
  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(starId);
  }
};

using StarUnEquipRequest = StarRequest<C2S_STAR_UNEQUIP>;
using StarUnEquipReply = StarReply<S2C_STAR_UNEQUIP>;
using StarLockRequest = StarRequest<C2S_STAR_LOCK>;  // Switches the lock.
using StarLockReply = StarReply<S2C_STAR_LOCK>;

struct StarExchangeRequest {
  static constexpr PacketId kId = C2S_STAR_EXCHANGE;
  int starLuckId = 0;

  void layout(auto& wire) { wire.i16(starLuckId); }
};

struct StarExchangeReply {
  static constexpr PacketId kId = S2C_STAR_EXCHANGE;
  int result = 0;
  int starLuckId = 0;
  int starId = 0;

  void layout(auto& wire) {
    wire.i8(result);
    wire.i16(starLuckId);
    // Placed after starLuckId on purpose of the format: a failed exchange still names the row that
    // was asked for, and just the new star's id is left out.
    if (result != FLAG_S2C_STAR_MAN_SUCC) return;
    wire.i16(starId);
  }
};

using OpenStarRowRequest = EmptyPacket<C2S_OPEN_STAR_ROW>;
using OpenStarRowReply = ResultReply<S2C_OPEN_STAR_ROW>;
using StarBagRequest = EmptyPacket<C2S_REQUEST_STAR_BAG>;

struct StarBagReply {
  static constexpr PacketId kId = S2C_REQUEST_STAR_BAG;
  int openRows = 0;
  int starPoints = 0;
  std::vector<playerStar> equipped;
  std::vector<playerStar> inBag;

  // Both lists use the full star layout, HopePos included. The two lists differ in nothing but
  // their order, so swapping the calls would still read without an error but exchange worn and
  // unworn stars.
  void layout(auto& wire) {
    wire.i8(openRows);
    wire.i32(starPoints);
    wire.list16(equipped);
    wire.list16(inBag);
  }
};

struct AddStarsPush {
  static constexpr PacketId kId = S2C_ADD_STAR_TO_BAG;
  std::vector<playerStar> stars;

  void layout(auto& wire) {
    // Uses the short form, which leaves HopePos at 0. A star takes 2 + 2 + 4 + 4 + 1 + 1 = 14
    // bytes here against 15 in StarBagReply, so using the full layout would shift each star after
    // the first.
    wire.list16(stars, [&](playerStar& star) { star.shortLayout(wire); });
  }
};

}  // namespace stockade
