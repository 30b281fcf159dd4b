// The army rows that a finished research can announce, and sample prompts for trying the panels out.
#pragma once

#include "session/player/prompts.h"

namespace stockade {

// A prompt whose level is at least this names an army row.
inline constexpr int kFirstResearchId = 20001;
// And from this on, a spell's.
inline constexpr int kFirstSpellResearchId = 30301;

bool checkPromptIdValid(int id);

// Each call gives the next of its kind, and starts over after the last.
class SamplePrompts {
 public:
  int getTestPromptId();
  // Queues it.
  void testLayer();

 private:
  int researchId_ = kFirstResearchId - 1;
  int row_ = 12;
  int type_ = PROMPT_BUILDING;
};

}  // namespace stockade
