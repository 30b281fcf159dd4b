// The red counts on the buttons of the own village.
#pragma once

#include "screens/hud/buttons/feature_buttons.h"
#include "session/activities/activities.h"
#include "session/listeners/hud.h"
#include "session/mail/inbox.h"

namespace stockade {

class CountBadge;

// A count for a button that has not been made is neither shown nor stored.
class ButtonBadges final : public BadgeListener, public InboxListener, public ActivityListener {
 public:
  ButtonBadges(HudFrame& frame, const FeatureButtons& buttons);

  void updateNewAchieveCountLabel() override;
  void updateNewPrivateChatLabel(int unread) override;
  void updateShopIconCountLabel(int newBuildings) override;
  void updateNewSysMailCountLabel() override;
  void updateNoticeBadge() override;
  void onActivityRewardClaimed(ActivityId) override { updateNoticeBadge(); }

 private:
  CountBadge* show(Feature feature, int count);

  const FeatureButtons& buttons_;
};

// The one on the button's upper right corner, which is made at the first call.
CountBadge& badgeOn(Node& button);

}  // namespace stockade
