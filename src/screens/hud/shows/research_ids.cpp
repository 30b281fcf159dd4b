#include "screens/hud/shows/research_ids.h"

#include <algorithm>

namespace stockade {
namespace {

struct IdRange {
  int first;
  int last;
};

// The levels of the ten troops, then those of the four spells.
constexpr IdRange promptIdCheckRange[] = {
    {20001, 20009}, {20101, 20109}, {20201, 20209}, {20301, 20309}, {20401, 20409}, {20501, 20509}, {20601, 20609},
    {20701, 20709}, {20801, 20809}, {20901, 20909}, {30301, 30305}, {30401, 30405}, {30501, 30505}, {30601, 30602}};

constexpr IdRange kSampleRows{2, 23};
constexpr int kSampleLevel = 3;

// The range that holds the id, or else the next above it. Null beyond the last.
const IdRange* rangeFrom(int id) {
  const IdRange* range = std::ranges::lower_bound(promptIdCheckRange, id, {}, &IdRange::last);
  return range == std::end(promptIdCheckRange) ? nullptr : range;
}

}  // namespace

bool checkPromptIdValid(int id) { return rangeFrom(id) && rangeFrom(id)->first <= id; }

int SamplePrompts::getTestPromptId() {
  const IdRange* range = rangeFrom(++researchId_);
  return researchId_ = range ? std::max(researchId_, range->first) : kFirstResearchId;
}

// An entry finds its row by its prompt id, which is the row's key, so a sample's id is its row: a research id there
// would take the sample away from the row it is meant to show. The research panels are sampled by their levels, which
// getTestPromptId walks.
void SamplePrompts::testLayer() {
  row_ = row_ == kSampleRows.last ? kSampleRows.first : row_ + 1;
  type_ = type_ % PROMPT_GAME_CONTENT + 1;
  global::infoCache.push_back({static_cast<PromptType>(type_), kSampleLevel, row_});
}

}  // namespace stockade
