// A packet between its record and the socket: an id and an uncompressed body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "protocol/packet_ids.h"

namespace stockade {

using WireBytes = std::vector<std::uint8_t>;
using WireView = std::span<const std::uint8_t>;

// The most that a frame may hold, packed or unpacked.
inline constexpr std::size_t kMaxPayloadSize = 4 * 1024 * 1024;

struct Packet {
  PacketId id{};
  WireBytes body;

  bool operator==(const Packet&) const = default;
};

// Whether the bodies of the listed ids travel compressed. Both ends must choose the same.
enum class Compression { kListedIds, kNone };

// Whether the id is on the list of large packets that travel compressed.
bool is_compress_pt(PacketId id);

// The content of a frame: the id, then the body.
WireBytes toPayload(const Packet& packet, Compression compression = Compression::kListedIds);

// Nothing when the payload is too short, too large, or does not unpack.
std::optional<Packet> fromPayload(WireView payload, Compression compression = Compression::kListedIds);
// The size of the body that the payload will unpack to, as its packing says, told without unpacking it; nothing where
// that cannot be told, or is too large.
std::optional<std::size_t> unpackedSizeOf(WireView payload, Compression compression = Compression::kListedIds);

}  // namespace stockade
