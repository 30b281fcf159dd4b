// The red counts on the buttons of the own village.
#pragma once

#include "screens/hud/buttons/feature_buttons.h"
#include "session/activities/activities.h"
#include "session/listeners/hud.h"
#include "session/mail/inbox.h"

namespace stockade {

class CountBadge;

// How a badge stands on its button: its own point `anchor` lies at `at` of the button's size.
struct BadgeLook {
  double fontSize = 20;
  double dotScale = 1;
  Point at{1, 1};
  Point anchor{0.7, 0.7};
  // On the large phones' screens its upper right corner lies on the button's.
  bool cornerOnLargerScreens = true;
};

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
  CountBadge* show(Feature feature, int count, const BadgeLook& look = {});

  const FeatureButtons& buttons_;
};

// The one on the button, which is made at the first call.
CountBadge& badgeOn(Node& button, const BadgeLook& look = {});

}  // namespace stockade
