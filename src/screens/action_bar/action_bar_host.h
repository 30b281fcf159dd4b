// Raises, rebuilds and lowers the action bar of what the player has selected, and keeps it up to date.
#pragma once

#include "engine/controls/button.h"
#include "engine/scene/node.h"
#include "screens/action_bar/action_tags.h"
#include "village/land/listeners.h"

namespace stockade {

class ui_obj_attr_layer_t;

// The HUD, whose buttons and chat ticker make room for the bar.
class ActionBarWatcher {
 public:
  virtual ~ActionBarWatcher() = default;
  // A new bar rises, or one comes back from under a screen: the buttons fold away.
  virtual void onBarRaised() {}
  // True for each new bar; false when the selection ends.
  virtual void onBarPresent(bool /*present*/) {}
};

// The home scene has one, above its HUD. It answers the three calls of ActionBarListener that are about the bar. The
// HUD passes setObjAttrBtnHide and updateObj on to it, and polls it with its change detector.
class ActionBarHost final : public Node, public ActionBarListener {
 public:
  static inline Weak<ActionBarHost> g_layer;

  ActionBarHost();

  void createObjAttrBtnLayer(obj_t& obj) override;
  void resetObjAttrBtnLayer(obj_t& obj) override;
  void removeObjAttrBtnLayer() override;

  // Slides the bar away under a screen, or back when the screen closes. A bar that had given way to the HUD's buttons
  // before the screen opened stays away when it closes, so the HUD is as the player left it.
  void setObjAttrBtnHide(bool hide);
  // The bar and the HUD's folding buttons take turns in their corner: it goes while they are spread, and comes back
  // when they fold.
  void giveWayToButtons(bool giveWay);
  // Rebuilds the bar, if there is one.
  void updateObj();
  // Brings the bar's faces up to date, or makes a new bar when it no longer fits its object. Where nothing polls it,
  // on a visit that may not help, the bar stays as it was made: it offers no more than Info there.
  void poll();

  // Null when there is none.
  ui_obj_attr_layer_t* bar() const;
  // The HUD's own button beside a hero station's bar, which opens its hero's halo; null when the bar has none.
  Button* haloButton() const { return haloButton_.get(); }
  // The building or the hero whose bar it is.
  obj_t* touchedObj() const;

 private:
  enum class Slide { In, Ended, OutForGood, OutForSuccessor };
  enum class Away { No, UnderAScreen, ForTheButtons };

  // A bar that is away starts where it is kept away, and leaves the buttons as they are.
  void raise(obj_t& obj, Away away);
  void putAway(Away why);
  void bringBack();
  void onTouchBtn(int tag);
  void offerHalo(obj_t& station);
  // Tells the tutorial and the target guide of the press, and runs its handler.
  void dispatch(ActionTag tag, obj_t& obj);
  void slideOut(Slide kind, std::function<void()> then);
  void move(const Action& slide);
  bool isLeaving() const { return slide_ == Slide::OutForGood || slide_ == Slide::OutForSuccessor; }

  Weak<ui_obj_attr_layer_t> objAttrBtnLayer_;
  Weak<Button> haloButton_;  // On the bar's node, so that it slides with it.
  Weak<obj_t> touchedObj_;
  Slide slide_ = Slide::Ended;
  Away away_ = Away::No;
};

}  // namespace stockade
