// The few sounds that the session asks for.
#pragma once

namespace stockade {

class SoundListener {
 public:
  virtual ~SoundListener() = default;
  virtual void PlayerUpgrade() {}
  virtual void unloadCommonEffect() {}
  virtual void loadBattleEffect() {}
};

}  // namespace stockade
