// The faults that tests turn on the game's line: a cut or a stall once so many packets have passed, requests held from
// one of an id on, and fights held in flight.
#pragma once

#include <optional>

#include "server/loop/line_watch.h"

namespace stockade::server {

class Faults final : public LineWatch {
 public:
  bool cutsAfterPacket() override;
  bool holds(PacketId request) override;
  bool isStalled() const override { return isStalled_; }
  bool holdsFights() const override { return holdsFights_; }

  // Both ways, since the server started.
  int passed() const { return passed_; }
  void cutAfter(int packets) { beforeCut_ = packets; }
  void stallAfter(int packets) { beforeStall_ = packets; }
  // Without an id, the very next.
  void stall(std::optional<PacketId> from);
  void resume();
  void holdFights(bool holds) { holdsFights_ = holds; }

 private:
  std::optional<int> beforeCut_;
  std::optional<int> beforeStall_;
  std::optional<PacketId> stallsFrom_;
  bool isStalled_ = false;
  bool holdsFights_ = false;
  int passed_ = 0;
};

}  // namespace stockade::server
