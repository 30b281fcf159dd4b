// A player as the database keeps it. A field that the text lacks gets its default, so old databases stay readable.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "server/player/player.h"

namespace stockade::server {

std::string toJson(const Player& player);
Player playerFromJson(const std::string& text);

// Where one thread parses record after record, as the start does every record of the store: the tree of values that a
// record's text is read into before the record is made of it takes several small pieces of memory for each field,
// some seven hundred for a first village, which the room takes from blocks of its own and takes back all at once when
// the record is made, keeping the blocks for the next. The heap would take and free each piece, and its threads would
// wait for each other's. What it keeps, the largest record's tree, goes with it.
class RecordRoom {
 public:
  RecordRoom() = default;
  RecordRoom(const RecordRoom&) = delete;
  RecordRoom& operator=(const RecordRoom&) = delete;
  RecordRoom(RecordRoom&&) = default;
  RecordRoom& operator=(RecordRoom&&) = default;
  ~RecordRoom();

  void* take(std::size_t bytes, std::size_t alignment);
  // All that was taken is free for the next record.
  void clear();

 private:
  struct Block {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    std::size_t used = 0;
  };
  std::vector<Block> blocks_;
  std::size_t current_ = 0;
};

// As `playerFromJson`, refusing what it refuses with the same words, the tree parsed in the room.
Player playerFromJson(std::string_view text, RecordRoom& room);

}  // namespace stockade::server
