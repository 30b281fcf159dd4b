// Whose uploads are whose: the process behind each online player's game connection, found at the entry, and the looks
// into it by which an upload is taken for its owner's own or refused, within what those looks may cost.
#pragma once

#include <memory>
#include <optional>

#include "server/net/loopback_peers.h"

namespace stockade::server {

class GuardedServer;

class UploadOwners {
 public:
  // The uploads put off in the room of those services are settled there again as the looks that settle them are made.
  explicit UploadOwners(GuardedServer& http);
  ~UploadOwners();

  // An entry has its client's process looked for at once, on the looker's thread; a player waits there once however
  // often it enters meanwhile.
  void notePresence(int playerId, const LoopbackEnds& ends, bool isOnline);

  // Whether the request comes from the process that holds the owner's game connection, where the owner entered. That
  // process was looked for at the entry, and only it is looked into here, so that an upload costs the same whoever
  // sends it; an upload that comes before the look is done waits for it. It is looked into at its places, and its
  // sockets as its last whole look found them are remembered; one that holds no more than a client does is read whole
  // where neither holds the upload, as a connection that it made since may lie where it let go of a file. Those looks
  // are paid for by the uploads that ask for them (`kWholeLooksApart`), from one budget for all processes, one at a
  // time for each, so that foreign uploads that name the players of one process or of many, however many and however
  // they churn their descriptors, cost the reads of its places each and a few more on the mean; an upload that finds
  // too little in hand waits for the next look of its process, which settles it, so that no flood of foreign uploads
  // naming its players can have the owner's own refused. Where other processes' looks take what is in hand, it waits
  // for its own process's look, which comes a tenth of a second after the last at most (`isOwnTime`).
  bool isFromOwner(const std::optional<LoopbackEnds>& ends, int owner, int putOff);

 private:
  class Looks;
  std::unique_ptr<Looks> looks_;
};

}  // namespace stockade::server
