#include "screens/vip/vip_popups.h"

#include "session/player/player.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {

// Over the scene's root, in place of the screen open before, the VIP screen among them.
void VipPopups::showBecomeVip() { showScreen(to::BecameVip{.vipLevel = global::g_mainPlayer.VipLevel}); }

}  // namespace stockade
