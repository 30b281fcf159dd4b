/*
 * Turns packets into frame payloads and back, compressing the bodies of certain ids with Snappy. A
 * payload starts with a two-byte id, high byte first, which stays uncompressed because the reader
 * needs it to decide how to treat the rest. Writing, reading and size telling all take that
 * decision from travelsPacked, so they agree as long as the list and the Compression setting do.
 * Bad incoming data yields nothing, while an outgoing packet that is too large fails a require. No
 * state is kept between calls.
 */
#include "protocol/packet.h"

#include <snappy.h>

#include <algorithm>
#include <array>

#include "foundation/diagnostics/script_error.h"

namespace stockade {
namespace {

constexpr std::size_t kIdSize = 2;
constexpr std::size_t kMaxBodySize = kMaxPayloadSize - kIdSize;

// Part of the protocol: no flag in the payload says that a body is packed, so a peer with a
// different list would misread the ids that differ.
constexpr std::array COMPRESS_PT_LIST{C2S_BATTLE_CHECK,          C2S_BATTLE_TEMP_DATA, C2S_BATTLE_RESULT,
                                      S2C_BUILDINGS_DATA,        S2C_BUILDINGS_VISIT,  S2C_SYNC_ACHIEVEMENTS,
                                      S2C_SYNC_TARGETS,          S2C_GET_PLAYER_RANK,  S2C_GET_CLAN_RANK,
                                      S2C_REQUEST_BATTLE_REPORT, S2C_GET_SWORD_RANK,   S2C_GET_ARENA_RANK_PLAYER,
                                      S2C_GET_SCORE_RANK_PLAYER, S2C_GET_VIDEO_REPLY};

bool travelsPacked(PacketId id, Compression compression) {
  return compression == Compression::kListedIds && is_compress_pt(id);
}

void appendPacked(WireView body, WireBytes& payload) {
  const std::size_t start = payload.size();
  // Makes room for the worst case behind the id already in payload, then trims. For a body of 600
  // bytes Snappy's bound is 32 + 600 + 100 = 732, so payload grows from 2 to 734 before the cut.
  payload.resize(start + snappy::MaxCompressedLength(body.size()));
  std::size_t size = 0;
  snappy::RawCompress(reinterpret_cast<const char*>(body.data()), body.size(),
                      reinterpret_cast<char*>(payload.data() + start), &size);
  payload.resize(start + size);
}

std::optional<WireBytes> unpack(WireView packed) {
  const auto* data = reinterpret_cast<const char*>(packed.data());
  std::size_t size = 0;
  // The stated length is only a claim; nothing is allocated before the data bear it out.
  if (!snappy::GetUncompressedLength(data, packed.size(), &size) || size > kMaxBodySize ||
      !snappy::IsValidCompressedBuffer(data, packed.size())) {
    return std::nullopt;
  }
  WireBytes body(size);
  // An empty body is valid and skips the call, as an empty vector may have no buffer to write to.
  if (size > 0 && !snappy::RawUncompress(data, packed.size(), reinterpret_cast<char*>(body.data())))
    return std::nullopt;
  return body;
}

}  // namespace

std::optional<std::size_t> unpackedSizeOf(WireView payload, Compression compression) {
  if (payload.size() < kIdSize || payload.size() > kMaxPayloadSize) return std::nullopt;
  const auto id = static_cast<PacketId>(payload[0] << 8 | payload[1]);
  const WireView rest = payload.subspan(kIdSize);
  if (!travelsPacked(id, compression)) return rest.size();
  std::size_t size = 0;
  // Reads just the length prefix, so a size given here does not promise that fromPayload will
  // succeed.
  if (!snappy::GetUncompressedLength(reinterpret_cast<const char*>(rest.data()), rest.size(), &size) ||
      size > kMaxBodySize) {
    return std::nullopt;
  }
  return size;
}

bool is_compress_pt(PacketId id) { return std::ranges::find(COMPRESS_PT_LIST, id) != COMPRESS_PT_LIST.end(); }

WireBytes toPayload(const Packet& packet, Compression compression) {
  WireBytes payload{static_cast<std::uint8_t>(packet.id >> 8), static_cast<std::uint8_t>(packet.id & 0xFF)};
  if (travelsPacked(packet.id, compression)) {
    appendPacked(packet.body, payload);
  } else {
    payload.insert(payload.end(), packet.body.begin(), packet.body.end());
  }
  // Both sizes matter: a huge body may pack small enough yet be refused by the reader's unpack,
  // and data that compress badly may grow past the frame limit.
  require(packet.body.size() <= kMaxBodySize && payload.size() <= kMaxPayloadSize, "packet too large to send");
  return payload;
}

std::optional<Packet> fromPayload(WireView payload, Compression compression) {
  if (payload.size() < kIdSize || payload.size() > kMaxPayloadSize) return std::nullopt;
  const auto id = static_cast<PacketId>(payload[0] << 8 | payload[1]);
  const WireView rest = payload.subspan(kIdSize);
  if (!travelsPacked(id, compression)) return Packet{id, {rest.begin(), rest.end()}};
  auto body = unpack(rest);
  if (!body) return std::nullopt;
  return Packet{id, std::move(*body)};
}

}  // namespace stockade
