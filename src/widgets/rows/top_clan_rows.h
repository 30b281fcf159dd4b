// The rows of clans: those of the clan ranking, and those of the lists of joinable and searched clans.
#pragma once

#include <string>

#include "engine/nodes.h"
#include "protocol/clan/clan_data.h"
#include "protocol/ranking/ranking_packets.h"

namespace stockade {

struct ClanRowRecord {
  int clanId = 0;
  std::string clanName;
  int clanIcon = 0;
  int clanCups = 0;
  int members = 0;
  int trends = 0;    // Places risen; below 0 for a fall. Ranking rows only.
  int rank = 0;      // From 1. Ranking rows only.
  int joinType = 0;  // List rows only.
};

ClanRowRecord clanRowRecord(const RankedClan& clan);
ClanRowRecord clanRowRecord(const ClanSummary& clan);

// One row, as wide as 95 % of its cell and anchored at its centre. Row 0 of the ranking is its banner.
class ui_top_clans_node_t final : public Node {
 public:
  // With `isSearch` a row of a clan list, else of the ranking.
  ui_top_clans_node_t(ClanRowRecord record, int index, Size cell, bool isSearch);

  const ClanRowRecord& data() const { return data_; }
  Label* ccLabelClanName_ = nullptr;

 private:
  void createNodeInfo();
  void createSearchResult();
  void createClansIcon(double x, bool withType);
  void createMembers(double x);

  ClanRowRecord data_;
  int index_;
};

}  // namespace stockade
