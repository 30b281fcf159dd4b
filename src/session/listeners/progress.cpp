/*
 * Passes reports on to the listeners for achievements and for targets, arguments unchanged, and
 * keeps no count itself, so callers need not know who does the counting.
 */
#include "session/listeners/progress.h"

#include "foundation/listener.h"

namespace stockade::progress {

void recordAction(int action, int data, int count, bool initial) {
  Listeners<AchievementListener>::notify(&AchievementListener::recordAction, action, data, count, initial);
}

void recordTarget(int action, int data, int count, int level, bool initial) {
  Listeners<TargetListener>::notify(&TargetListener::recordTarget, action, data, count, level, initial);
}

}  // namespace stockade::progress
