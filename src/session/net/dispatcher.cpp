/*
 * Keeps one handler for each packet id, and decodes an arriving payload to run the handler that
 * its id names.
 */
#include "session/net/dispatcher.h"

#include <utility>

#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"

namespace stockade {

void HandlerTable::add(PacketId id, Entry entry) {
  require(entries_.emplace(id, std::move(entry)).second, "two handlers for packet {:#06x}", static_cast<int>(id));
}

bool HandlerTable::dispatch(WireView payload, Compression compression) const {
  const std::optional<Packet> packet = fromPayload(payload, compression);
  if (!packet) {
    cclog("dropped an unreadable packet of {} bytes", payload.size());
    return false;
  }
  const auto entry = entries_.find(packet->id);
  const bool isKnown = entry != entries_.end();
  // The known test must come first, as the end iterator has no entry to call. A false from handle
  // means the body held no whole record.
  if (isKnown && entry->second.handle(packet->body)) return true;
  cclog("dropped {} packet {:#06x}", isKnown ? "malformed" : "unknown", static_cast<int>(packet->id));
  return false;
}

}  // namespace stockade
