// The way from one map scene to the next, behind a curtain of clouds. Callers use session/listeners/scenes.h.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/graphics/frame_cache.h"
#include "engine/scene/node.h"
#include "session/listeners/scenes.h"
#include "session/state.h"
#include "widgets/navigation/navigator.h"

namespace stockade {

// The curtain makes its scenes through these routes, each of which must give a ui_game_layer_base_t.
namespace to {

struct HomeScene {};
struct BattleScene {
  std::shared_ptr<battleData> battle;
};
struct ReplayScene {
  std::shared_ptr<replayData> replay;
};

}  // namespace to

namespace global {

// The place that the opening curtain zooms in on, in the map's pixels; the tutorial sets it.
inline auto& oGuideMoveMap = perRun<std::optional<Point>>();

}  // namespace global

// The raid-entry screen listens as this while it is open. The curtain then closes without zooming out, and the map's
// simulation runs on until the switch scene has taken its place.
class MapCover {
 public:
  virtual ~MapCover() = default;
};

class ui_game_layer_base_t;

// One lives for the whole run. No touch is dispatched from the closing until the curtain is open again.
class scene_switch_land_t final : public CurtainListener {
 public:
  scene_switch_land_t() = default;
  scene_switch_land_t(const scene_switch_land_t&) = delete;
  scene_switch_land_t& operator=(const scene_switch_land_t&) = delete;
  ~scene_switch_land_t() override;

  void landClose(std::function<void()> send) override;
  void landOpen(NextScene next) override;
  void CloudOpen(NextScene next) override;
  // Both give up a switch that is under way.
  void allowTouches() override;
  void clearTimeOut() override;

 private:
  enum class Phase { Idle, Closing, Closed, Opening };

  void startClosing();
  void closeEnd();
  void checkOnEnter();
  void readNextAhead();
  bool waitsForPages();
  void startOpening(ui_game_layer_base_t& scene);
  void zoom(ui_game_layer_base_t& scene, Point about, double from, double by, double seconds);
  void timeOut();
  void stop();

  Phase phase_ = Phase::Idle;
  bool isTimeOut = false;
  std::vector<std::function<void()>> sends_;  // They wait for the clouds to meet.
  Ref<Node> switchScene_;                     // From the closing until it has become the running scene.
  std::optional<NextScene> next_;
  // The next scene's pages, read and sent to the card behind the closed curtain; and the checks that waited for them.
  std::optional<FrameCache::PagesAhead> nextAhead_;
  int checksWaited_ = 0;
  Weak<Node> clouds_;
  Timer moving_;
  Timer LandSwitchSizeFunc;
  Timer timeOutFunc;
  Timer checkOnEnterFunc_;
  Subscription listening_ = Listeners<CurtainListener>::add(*this);
};

}  // namespace stockade
