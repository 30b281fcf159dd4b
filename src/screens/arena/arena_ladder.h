// The arena's two pages and the figures on their places: the ladder that the player may challenge, and the pyramid of
// the best five. Every change of a list moves the figures: they drop in, pop in, come down, run off, exchange places
// after a won challenge, slide from page to page, and idle while nothing happens.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/node.h"
#include "foundation/random.h"
#include "session/arena/arena.h"

namespace stockade {

class Button;
class vm_move_npc_t;

enum ArenaPage : int { kChallengePage = 1, kTopFivePage = 2 };

// What the ladder leaves to the screen that holds it.
class ArenaLadderHost {
 public:
  virtual ~ArenaLadderHost() = default;
  // A page has been built, with its background; the screen adds what else it shows.
  virtual void onPageBuilt(ArenaPage page, Node& node) = 0;
  virtual void updateGiftItemPos(ArenaPage page) = 0;
  virtual void setRankItemCondition() = 0;
  // Nothing is chosen any more: the rankings may open.
  virtual void enableRankItem() = 0;
  virtual void onOwnRank(int rank) = 0;
  // The first figures have come: the screen's spinner goes.
  virtual void onFiguresShown() = 0;
  virtual void challenge() = 0;
  virtual void visit() = 0;
};

class ArenaLadder final : public Node {
 public:
  static constexpr int kPlaces = 5;
  static constexpr int kExaminerPlace = 3;  // Where a newcomer meets the examiner.

  ArenaLadder(ArenaLadderHost& host, bool reopened);

  // The challenge page from canChallengeList: the first call of an opening shows the empty page.
  void updateItemAction_1(std::optional<int> loserPlace = {}, bool firstCall = false);
  // The top five from cannotChallengeList, sliding over from the challenge page when it shows.
  void updateTopFiveItem();
  // True when it slid over from the top five; otherwise the caller goes on.
  bool switchToChallengeLayer();
  void createAssessHero(const arenaPlayerData& examiner);

  ArenaPage shownPage() const { return curShowMode_; }
  bool isLocked() const { return isLockItem_; }
  int touchedTag() const { return touchedTag_; }
  // Of the selected place; null for none.
  const arenaPlayerData* selected() const;
  // Shown over the selected place, when it may be challenged.
  Button* challengeButton() const { return itemChallenge_.get(); }
  // What a touch on a place of the shown page selects; null once it has gone.
  Button* placeButton(int place) const { return tSelectItem_.at(place - 1).item.get(); }
  std::optional<int> myRank() const { return myRank_; }
  Node* page(ArenaPage page) const;
  void setTwoItemHide();

  // The places' points on each page, with the board's size, for the screen's tests and its buttons.
  static Point placePoint(ArenaPage page, int place);
  // Facings, in degrees on the screen: kind 1 for waiting and attacking, kind 2 for the visit pose.
  static int getHeroTurnTowards(ArenaPage page, int place, int kind);

 protected:
  void onCleanup() override;

 private:
  struct Area {
    Weak<Node> normalNode;  // Holds the figure and its top labels.
    Weak<Button> item;
  };
  enum class Arrival { kNone, kDropIn, kPopIn, kDescent, kExchange };

  Node& buildPage(ArenaPage page);
  // The first places of `list`, the rest empty.
  void takePlaces(const std::vector<arenaPlayerData>& list);
  // Builds that page for `list` and makes it the shown one; its places and the paging stay locked until the figures
  // have come in.
  void turnTo(ArenaPage page, const std::vector<arenaPlayerData>& list);
  void removePage(ArenaPage page);
  void updateHeroList(Arrival arrival, std::optional<ArenaPage> pageToRemove);
  void updateItemAction_2(int loserPlace);
  void runOff(std::optional<int> loserPlace);
  void slide(ArenaPage to, std::function<void()> then);

  void createSelectItem();
  void setAllSelectItemEnable(bool enabled);
  void doSelectHero(int place);
  void createTwoOptionItem();

  void addFigure(int place, const arenaPlayerData& entry, int level);
  void createAniSprite(int place, const arenaPlayerData& entry);
  void createHeroTopInfo(int place, const arenaPlayerData& entry);
  void createHeroDownInfo(int place, const arenaPlayerData& entry);

  void showItemAction_1();
  void showItemAction_2();
  void showTopFiveDescentAction();
  void doExchangeAction(arena::PlaceExchange exchange);
  void endArrival();

  void startNpcShow();
  void removeNPCTick();
  void stopNpcAndCleanup(std::optional<ArenaPage> pageToRemove);
  void setStatus(int place, const char* status, int facing);
  // Wraps an action's callback so that it does nothing once a later list has replaced the one it was made for.
  std::function<void()> whileCurrent(std::function<void()> then);

  ArenaLadderHost& host_;
  bool isReopen_;
  ArenaPage curShowMode_ = kChallengePage;
  std::array<Weak<Node>, 2> pages_;
  std::array<std::optional<arenaPlayerData>, kPlaces> heroList_;  // The examiner's has only its third place.
  std::array<Area, kPlaces> tSelectItem_;
  std::vector<std::unique_ptr<vm_move_npc_t>> heroNode_;  // In place order.
  std::vector<Weak<Node>> heroInfoNode_;
  Weak<Node> labelNode_;
  std::array<int, kPlaces> delaySec_{};
  Timer scheduleNpc_;
  int touchedTag_ = 0;
  bool isLockItem_ = false;
  bool isAccess_ = false;
  Weak<Button> itemChallenge_;
  Weak<Button> itemVisit_;
  std::optional<int> myRank_;
  int generation_ = 0;
  Random random_{1};
};

// The endless turn of a ring under a figure, such as "white_array".
Action newAnimation(std::string_view ring);

}  // namespace stockade
