// The connection to the game server, and the one way to send it a request.
#pragma once

#include <optional>
#include <string>

#include "protocol/wire.h"

namespace stockade::resmng {

enum class SendOutcome {
  kSent,
  kQueued,   // It goes out when the connection, which is now being opened, is there.
  kDropped,  // There was no request, or the tutorial held it back.
};

// Who asks. A request is the player's doing, and ends the idleness that the heartbeat counts, but the count is there to
// measure how long the player has done nothing and to take one who does nothing offline once it passes its limit. The
// arena asks for its ladder again by itself every 180 s, well within the 300 s limit, so were its refresh the player's
// doing, one who left the arena open would never be taken offline. What the game asks by itself leaves the count
// running.
enum class Asker { kPlayer, kGame };

SendOutcome sendGsData(std::optional<Packet> request, Asker asker = Asker::kPlayer);

template <PacketRecord Request>
SendOutcome sendGsData(const Request& request, Asker asker = Asker::kPlayer) {
  return sendGsData(encode(request), asker);
}

// Takes effect with the next connection.
void setGsNetAddress(std::string address, int port);

// Closes the connection without a dialog. It is idle at once: the queue is gone and the heartbeat has stopped.
void closeGs();
// The same, only while the connection is up: one still being made goes on, with the requests that wait for it.
void closeGsWhenUp();

// For the handlers of a loss: the same as closeGs, but not by the client's wish.
void goIdle();
// Until the next request that needs no login, such as the login itself, nothing else opens a connection: it is dropped.
void awaitLogin();
// Whether closeGs has been called since the last connection was made.
bool wasCloseAsked();

enum class ConnectionState { kIdle, kConnecting, kConnected };

ConnectionState gsState();
// Whether an account screen waits for the server's word on a request, which it gives up on after a limit.
bool awaitsAnswer();

// What the settings ask for.
Compression compression();

}  // namespace stockade::resmng
