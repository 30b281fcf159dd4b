/*
 * Numbers the players and gives them their shared handling of pictures, sounds and steps without a
 * keep time.
 */
#include "widgets/effects/graphic_obj.h"

#include "config/descriptors/descriptor_check.h"
#include "engine/graphics/sprite_frame.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "widgets/resources/sound_player.h"

namespace stockade {
namespace {

// Raised before it is used, so the first player gets 1 and kNoEffect stays free.
EffectId lastEffectId = kNoEffect;

}  // namespace

CGraphicObj::CGraphicObj() : id_(++lastEffectId) {}

Picture CGraphicObj::pictureNamed(const std::string& name) {
  Picture picture(name);
  if (!picture.frame) config::logMissingPicture(name);
  return picture;
}

void CGraphicObj::playSoundOf(const AnimationStep& step) {
  if (step.soundId) audio::playeBattleEffect(*step.soundId);
}

// Lists frames by file name and other steps by kind, so that the descriptor can be recognised in
// the log before fail names the step's kind.
void CGraphicObj::requireKeepTime(const AnimationStep& step, const StepList& steps) {
  if (step.keepTime) return;
  cclog("有一贞没配置时间,详细见下面内容：");
  for (const AnimationStep& each : steps) {
    if (each.kind == StepKind::Frame) {
      cclog("frame:{}", each.filename);
    } else {
      cclog("{}", nameOf(each.kind));
    }
  }
  fail("a {} step has no keep_time", nameOf(step.kind));
}

}  // namespace stockade
