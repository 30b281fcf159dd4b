// The bar of one building: a button for each action that it allows. What a tap does is up to its host.
#pragma once

#include <optional>

#include "screens/action_bar/action_row.h"
#include "session/state.h"

namespace stockade {

class obj_t;

namespace global {

// The arrow with which the target guide points at a building.
inline auto& oTargetGuideSprite = perRun<Weak<Node>>();

}  // namespace global

class ui_obj_attr_layer_t final : public ActionRow {
 public:
  static inline Weak<ui_obj_attr_layer_t> g_layer;

  ui_obj_attr_layer_t(obj_t& building, OnAction onAction);

  // Null once the building has left the map.
  obj_t* obj() const;

  // False once the building has changed so that it needs a new bar.
  bool fitsObject() const;
  // Brings prices, count-downs and dimmed looks up to date. Of the buttons, only the hero's revival may go.
  void updateFaces();
  // The same for the host's poll, three times a second: it compares the record with what the faces show, and rewrites
  // only a face whose figure changed. Prices are the bar's own from its making, or from the last press.
  void refreshFaces();

  // After the hero's rest was ended, for gems or for free. The button goes at once; the row closes up at the next poll
  // that sees the rest changed, and in free-revive status, which does not follow the rest, only with a new bar.
  void setRemoveHeroRestNow();

  // Tell the target guide that the bar has slid away, and that it is back.
  void reportGone() const;
  void reportBack();

  Weak<Node> oTargetArrow;  // The target guide's, on one of the buttons.

 private:
  // What decides the set of buttons. The repairs only choose the bar's mode as it is made: their start or end keeps it.
  struct State {
    int rowId = 0;
    std::optional<int> is_building;
    bool canPayUpgrade = false;
    bool isRowSelected = false;
    bool isUnderRepair = false;

    bool operator==(const State&) const = default;
  };

  // The figures of the faces that follow their building, in whole seconds.
  struct Faces {
    bool isCollectable = false;
    bool isBoosted = false;
    int boostSeconds = 0;
    std::optional<int> requestSeconds;  // While a request for troops cools down.
    std::optional<int> restSeconds;     // While the own hero rests.
  };

  void onCleanup() override;
  State currentState() const;
  Faces facesNow() const;
  // Each face whose figure differs from the one shown, or every face when `isWhole`.
  void showFaces(const Faces& now, bool isWhole);
  void addAction(ActionTag tag);
  void addRepairNow();
  void addRevival();
  // Once a second, unless the seal made it free when the bar was made: then it stays so.
  void followFinishNowPrice();
  void showFinishNowPrice();

  Weak<obj_t> obj_;
  int id_;
  int subType_;
  State remembered_;
  Faces shown_;
  bool showsRevivalPrice_ = false;
  bool isFreeRecoveryStatus_ = false;
  bool followsRest_ = false;  // A hero station's bar that was made with the revival.
};

}  // namespace stockade
