// Where the player arranges lucky stars: the star bag of four rows of five on the right, and the four holes of the
// hero, the troops or the buildings on the left. Stars are dragged from place to place; a drop moves, equips,
// unequips or merges them, and a tap tells of a star and chooses it for the lock.
#pragma once

#include <map>

#include "foundation/constants/stars.h"
#include "session/stars/star_holes.h"
#include "session/stars/star_requests.h"
#include "widgets/bases/modal.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {

class Button;
class Label;
class Window;

// A star or lock at a place takes the size of its place: worn ones larger than those in the bag.
void updateSpriteScale(Node& sprite, int place);

class ui_star_equipment_t final : public ui_layer_base_t, private StarEquipListener {
 public:
  static inline Weak<ui_star_equipment_t> g_layer;

  explicit ui_star_equipment_t(bool actionBar);

  // What shows at a place.
  struct Entry {
    int starId = 0;
    bool isLock = false;
    Sprite* sprite = nullptr;
    Node* lockSprite = nullptr;
  };

  int tab() const { return btnIndex_; }
  void switchTab(int equipType);
  const std::map<int, Entry>& entries() const { return starSprite_; }
  bool isClosed(int place) const { return closed_.contains(place); }
  // Where a place stands, in the window.
  static Point getPositionByIndex(int place);
  Point worldOf(int place) const;
  // The place under a point of the window; 0 for none.
  int placeAt(Point inWindow) const;

  void updatedBatchNode() override;
  // Gives its place, and the action bar's return, to the divination screen, which it gives back.
  Node* gotoAstrology();
  const StarInfoPopup& popup() const { return popup_; }

 private:
  Move moveStar(int starId, int fromPlace, int toPlace, int equipType) override;
  void slideBack(int place, int equipType) override;
  void closeStarEquipment() override { close(); }

  bool touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  // A touch taken away mid-drag ends where the finger last was, as a release there would.
  void touchCancelled(const Touch& touch) override { touchEnded(touch); }
  void onCloseButton() override;
  void onCleanup() override;

  void buildFixedParts();
  void layStar(const playerStar& star, int place, bool inBag);
  const StarList& tabStars() const;
  int openHoles(int equipType) const;

  void pickAt(Point inWindow);
  void offerRow();
  void drop(int from, int to);
  void glideBack(int place, bool blocking);
  void tapStar(int place);
  void select(int place);
  void unselect();

  void confirmMerge(int target, int dragged);
  void askMerge(std::string_view third, std::string_view last, std::function<void()> onOk,
                std::function<void()> onCancel);
  void mergeAll();
  void lockSelected();
  void showLock(Entry& entry, bool locked);
  void openOther(bool divination);
  playerStar* starAt(int place) const;

  Window* window_ = nullptr;
  Node* dynamic_ = nullptr;
  Node* marker_ = nullptr;
  Node* circle24_ = nullptr;
  std::map<int, Button*> tabs_;
  Label* points_ = nullptr;

  int btnIndex_ = EQUIP_STAR_TYPE_HERO;
  int heroLevel_ = 0;
  int heroKind_ = 1;
  std::map<int, Entry> starSprite_;
  std::map<int, Node*> closed_;  // The lock drawn at each closed place.

  int touchedObj_ = 0;  // The place of the star picked up or chosen; 0 for none.
  bool isTouchEnd_ = true;
  bool isObjMove_ = false;
  int moveTimes_ = 0;
  int nowMoveIdx_ = 0;

  StarInfoPopup popup_;
  StarSheets tEffectMgr_;
};

}  // namespace stockade
