/*
 * Builds the listeners that live as long as the client, together in one object, and hands it out
 * as an untyped owner. Members start from the top down and end in reverse, so one that needs
 * another must stand below it.
 */
#include "app/features.h"

#include "screens/achievements/star_popup.h"
#include "screens/activities/activity_module.h"
#include "screens/bag/hero_goods.h"
#include "screens/chat/chat_module.h"
#include "screens/login/login_router.h"
#include "screens/map/scene_switch.h"
#include "screens/notices/chat_ticker.h"
#include "screens/notices/marquee.h"
#include "screens/profile/player_card.h"
#include "screens/targets/target_guidance.h"
#include "screens/tutorial/tutorial_presenter.h"
#include "screens/vip/vip_popups.h"
#include "session/account/photo_store.h"
#include "session/progress/achieve_manager.h"
#include "session/progress/target_manager.h"
#include "session/tutorial/guide_manager.h"
#include "widgets/kit_listeners.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// A feature that must listen whatever scene is shown adds a member here. Screens need none: their routes are constants
// in their own files.
struct Features {
  KitListeners kit;
  // The sounds stop listening when this subscription is destroyed with the rest.
  Subscription sounds = audio::listenToSession();
  HeroGoods heroGoods;
  LoginRouter login;
  scene_switch_land_t curtain;
  PhotoStore photos;
  PlayerCards playerCards;
  ChatModule chat;
  VipPopups vipPopups;
  ActivityModule activities;
  MarqueeFeed marquee;
  ChatTicker chatTicker;
  GuideManager tutorial;
  TutorialPresenter tutorialScreens;
  achieve_manager_t achievements;
  target_manager_t targets;
  AchievementNotices achievementNotices;
  TargetScreens targetScreens;
};

}  // namespace

// The pointer remembers how to destroy a Features even as void, so the holder needs no knowledge
// of the type; releasing the last copy ends the features.
std::shared_ptr<void> startFeatures() { return std::make_shared<Features>(); }

}  // namespace stockade
