// The arena: the ladder that the player may challenge and the best five, with the day's challenges and points, the
// cool-down, the battle log, and the ways into the points exchange and the arena's ranking.
#pragma once

#include <optional>

#include "screens/arena/arena_ladder.h"
#include "screens/arena/arena_logs.h"
#include "session/arena/arena.h"
#include "session/net/resmng.h"
#include "widgets/bases/modal.h"

namespace stockade {

class Label;

// A challenge or replay request is pending. Without an answer the lock ends by itself after so many seconds of pending
// time. The count is not set back by a new request: it runs only while one is pending and starts again only once it
// has run out, so that a lock set after an earlier request was answered early lasts for the seconds that remained.
class RequestLock {
 public:
  static constexpr int kSeconds = 8;

  bool isSet() const { return isSet_; }
  void set() { isSet_ = true; }
  void clear() { isSet_ = false; }
  // One second has passed.
  void tick() {
    if (!isSet_ || --resetRequestCount_ > 0) return;
    resetRequestCount_ = kSeconds;
    clear();
  }

 private:
  bool isSet_ = false;
  int resetRequestCount_ = kSeconds;
};

// The place that a challenge is meant for, while a purchase or a clearing goes first.
struct ChallengeTarget {
  int playerId = 0;
  int rank = 0;
};

class ui_arena_t final : public ui_layer_base_t, private ArenaListener, private ArenaLadderHost {
 public:
  static inline Weak<ui_arena_t> g_layer;
  static constexpr int kAutoUpdateSeconds = 180;

  ui_arena_t(bool actionBar, bool reopened);

  ArenaLadder& ladder() const { return *ladder_; }
  Button* rankItem() const { return rankItem_.get(); }
  const RequestLock& requestLock() const { return isRequest_; }
  bool isInStatistical() const { return isInStatistical_; }
  int countdownSec() const { return countdownSec_; }

  // The challenge button of the selected place.
  void doRequestChallenge();
  void doRequestReplay(int challengeIndex);
  // The buy button, and whatever needs a challenge bought first.
  void onAddChangingNum();
  void showCleanCoolintTimeLayer();
  void showMoreBattlelogLayer();
  // What each tier of ranks brings a day. No control of the arena opens it.
  void showGiftList();

 private:
  // The arena's replies.
  void dataComing() override;
  void fiveArenaComing() override;
  void startAssess() override;
  void onRequestRefused() override { isRequest_.clear(); }
  void doAskUpdateAllData() override;
  void onChallengeBought(bool success) override;
  void onCoolDownCleared(bool success) override;
  // An exchange has spent points: the challenge page, when built, shows what is left.
  void upTableview(int /*itemId*/) override { updateCredits(); }

  // The ladder's.
  void onPageBuilt(ArenaPage page, Node& node) override;
  void updateGiftItemPos(ArenaPage page) override;
  void setRankItemCondition() override;
  void enableRankItem() override;
  void onOwnRank(int rank) override;
  void onFiguresShown() override;
  void challenge() override { doRequestChallenge(); }
  void visit() override { doRequestVisit(); }
  void doRequestVisit();

  void onCloseButton() override;
  void onCleanup() override;

  void hideScene();
  void createGiftItem();
  void createButtons();
  void createCreditsArenaInfo(Node& page);
  void createChallengeCoolingTime(Node& page);
  void updateCredits();
  void updateChallenges();
  void arrangeTopLine();
  void onNextRank();
  void onPreRank();
  void sendChallenge(ChallengeTarget target);
  void requestAllData(resmng::Asker asker = resmng::Asker::kPlayer);
  void dropTargets();
  bool openPopup(Ref<ArenaPopup> popup);

  void startCountdown();
  void stopCountdown() { updateTimeFunc_.cancel(); }
  void tick();
  int getCountdownSec() const;
  void updateStatisticalStatus(bool flag) { isInStatistical_ = flag; }

  ArenaLadder* ladder_ = nullptr;
  ArenaLogStrip* logs_ = nullptr;
  Weak<Node> hiddenMap_;  // The village under the screen, hidden while it is open.
  Weak<Node> giftItem_;
  Weak<Node> giftPoints_;
  Weak<Button> rankItem_;
  Weak<Button> nextArrow_;
  Weak<Button> preArrow_;
  Weak<Label> ccLabelCreditsNum_;
  Weak<Label> ccLabelChallengingNum_;
  Weak<Node> buyButton_;
  Weak<Node> coolingBox_;
  Weak<Label> coolingTime_;
  Weak<Node> ccLayerGiftList_;
  Weak<Node> rankings_;
  std::optional<ChallengeTarget> afterBuyDoChallenge_;
  std::optional<ChallengeTarget> doChallengeAfterCleanCoolingTime_;
  RequestLock isRequest_;
  bool isInStatistical_ = false;
  int countdownSec_ = 0;
  int regularAutoUpdatesTime_ = kAutoUpdateSeconds;
  Timer updateTimeFunc_;
  bool setObjAttr_;
};

}  // namespace stockade
