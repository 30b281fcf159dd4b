// Bodies for any packet that the client handles, found by asking its reader. A new packet needs no sample written.
#pragma once

#include "session/net/dispatcher.h"

namespace stockade {

// A body without a spare byte, in which every list and text that can be reached has something in it.
WireBytes sampleBody(const HandlerTable::Entry& reader);

}  // namespace stockade
