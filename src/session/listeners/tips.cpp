/*
 * Forwards each tip to whatever listens as TipListener, its text unchanged.
 */
#include "session/listeners/tips.h"

#include "foundation/listener.h"

namespace stockade {

void showColorTips(const std::string& text) { Listeners<TipListener>::notify(&TipListener::showColorTips, text); }

}  // namespace stockade
