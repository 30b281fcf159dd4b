// The system mails that the server keeps for a player, with the rewards they carry.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace stockade::server {

struct StoredMail {
  int time = 0;  // Unique among the player's mails: the key by which its reward is claimed.
  int mailType = 0;
  std::string info;
  std::string wording;  // A key of the texts, read in the player's edition whenever the mail is sent; else the info.
  std::vector<std::pair<int, int>> rewards;  // Cost type and amount.
  std::vector<std::pair<int, int>> goods;    // Goods id and count.
  bool seen = false;
  bool claimed = false;

  bool operator==(const StoredMail&) const = default;
};

struct Mailbox {
  std::vector<StoredMail> mails;  // Oldest first.
  bool welcomed = false;          // The mails of a new player have been written.

  bool operator==(const Mailbox&) const = default;
};

}  // namespace stockade::server
