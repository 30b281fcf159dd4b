// Hands each packet that arrives, as a whole and checked record, to the handler of its id.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "foundation/listener.h"
#include "protocol/wire.h"

namespace stockade {

class HandlerTable {
 public:
  struct Entry {
    // Whether the body holds a whole record. Changes nothing.
    std::function<bool(WireView body)> accepts;
    // Applies the record; false, with nothing changed, when the body holds none.
    std::function<bool(WireView body)> handle;
  };

  // The record's type names the id. `context`, if given, is asked at each packet for what the layout needs besides
  // the bytes. A second handler for an id is a ScriptError.
  template <PacketRecord Record, class... Context>
  void on(void (*handler)(const Record&), Context... context) {
    add(Record::kId, entryOf([=](WireView body) { return decode<Record>(body, context()...); }, handler));
  }

  // `read` gives the record of a body, or nothing.
  static Entry entryOf(auto read, auto handler) {
    return {[=](WireView body) { return read(body).has_value(); },
            [=](WireView body) {
              const auto record = read(body);
              if (record) handler(*record);
              return record.has_value();
            }};
  }

  void add(PacketId id, Entry entry);
  const std::map<PacketId, Entry>& entries() const { return entries_; }

  // A payload that is bad, or whose id has no handler, is logged and dropped. Returns whether a handler ran.
  bool dispatch(WireView payload, Compression compression) const;

 private:
  std::map<PacketId, Entry> entries_;
};

// The game server's connection hands each packet to the newest table that listens as a
// `Listeners<const HandlerTable>`: the Session's, which holds every feature's handlers (session.h). With none, a packet
// is logged and dropped.
using GsHandlers = Listeners<const HandlerTable>;

}  // namespace stockade
