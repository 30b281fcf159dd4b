/*
 * Looks the listener up anew on each call, so callers need no null check.
 */
#include "session/tutorial/guide_presenter.h"

#include "foundation/listener.h"

namespace stockade {

GuidePresenter& guidePresenter() {
  static GuidePresenter nobody;
  GuidePresenter* listener = Listeners<GuidePresenter>::current();
  return listener ? *listener : nobody;
}

}  // namespace stockade
