/*
 * Ties the session's fireworks and activity events to their screens: it listens from construction
 * on, makes the fireworks layer when others' fireworks call for it, and hands calls on to the
 * layer that exists.
 */
#include "screens/activities/activity_module.h"

#include "platform/settings.h"
#include "screens/activities/fireworks_layer.h"
#include "session/listeners/tutorial.h"
#include "session/village/home.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"

namespace stockade {
namespace {

ui_daily_shelling_t* layer() { return ui_daily_shelling_t::g_layer.get(); }

}  // namespace

ActivityModule::ActivityModule()
    : fireworks_(Listeners<FireworksListener>::add(*this)), home_(Listeners<ActivityListener>::add(*this)) {}

// Only at the own home, with the shelling on and the tutorial done.
bool ActivityModule::getSharedLayer() {
  if (!guide::IsGuideOver() || !homeHud() || fireworks::isActiveClose || !global::isOwnHome()) return false;
  // Over the HUD, and under the screens that open after it.
  if (!layer()) nowSceneObj().add(make<ui_daily_shelling_t>());
  // The layer's constructor sets g_layer, so after true a caller may use layer() without a null
  // test.
  return true;
}

void ActivityModule::myFireworks(int count) {
  if (ui_daily_shelling_t* shown = layer()) shown->myFireworks(count);
}

void ActivityModule::othersFireWorks() {
  if (getSharedLayer()) layer()->othersFireWorks();
}

void ActivityModule::closeActivity() {
  if (ui_daily_shelling_t* shown = layer()) shown->remove();
}

void ActivityModule::onFireworksCountChanged() {
  fireworks::updateFireworksAmount();
  if (ui_daily_shelling_t* shown = layer()) shown->updateCount();
}

void ActivityModule::updateNoticeBadge() {
  const int activity = settings().g_openActivity;
  if (activity == 0 || boardOpened_ || !homeHud() || !global::isOwnHome() || global::activities_ids.empty()) return;
  // Set before the screen opens, so that a badge update raised meanwhile cannot open a second
  // board. A setting of 0 opens nothing, a positive one opens that activity, a negative one the
  // board without a choice.
  boardOpened_ = true;
  openScreen(to::NoticeBoard{.activityId = activity > 0 ? std::optional(activity) : std::nullopt});
}

}  // namespace stockade
