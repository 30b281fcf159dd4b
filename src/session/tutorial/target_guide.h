// The running target guide: which guide, at which step, and what it has counted. One guide runs at a time, started
// by the target features and by the end of the tutorial; the screens report the player's actions to it, and it points
// at the next thing to press through the presenter. A guide started to be saved is in the saved record, so that the
// next login and each return home start it again from its first step.
#pragma once

#include <functional>
#include <optional>

#include "config/tables/target_guides.h"
#include "session/listeners/tutorial.h"

namespace stockade {

class TargetGuide {
 public:
  // `save` writes the saved record's three bytes; `useSheet` asks for the tutorial's sprite sheet, which the star
  // equipment's guide points into.
  TargetGuide(const Table<TargetGuideRow>& guides, std::function<void(int, int, int)> save,
              std::function<void()> useSheet = {});

  // The guide of the saved record, which waits for a restart.
  void setPending(int guideId, int type);
  void forget();

  void start(int guideId, std::optional<int> type, const GuideParent* parent, bool notSaved);
  void achieve(const TargetGuideReport& report);
  void gather(const TargetGuideReport& report);
  void finish();
  void restart();
  // The running guide's next end through a step that asks for it runs this, once.
  void setFinishAction(std::function<void()> action);

  bool isSet() const { return id_ && type_ && *id_ != 0 && *type_ != 0; }
  bool isId(int guideId) const { return id_ == guideId; }
  bool runs() const { return guide_.has_value(); }
  std::optional<int> id() const { return id_; }
  int index() const { return index_; }
  int count() const { return count_; }
  std::optional<int> type() const { return type_; }

 private:
  const TargetGuideStep* step() const;
  bool allows(const GuideSubject& wanted, std::optional<int> type) const;
  bool matches(const TargetGuideStep& step, const TargetGuideReport& report) const;
  bool ruleMatches(const TargetGuideRule& rule, const TargetGuideReport& report) const;
  void execute(bool show, bool back);
  int troopsAtHome(int type) const;
  void hideStars();

  const Table<TargetGuideRow>& guides_;
  std::function<void(int, int, int)> save_;
  std::function<void()> useSheet_;

  std::optional<int> id_;  // Of the running or pending guide.
  std::optional<int> type_;
  bool notSaved_ = false;
  std::optional<TargetGuideRow> guide_;  // The running guide's definition.
  int index_ = 0;
  int count_ = 0;
  std::function<void()> finishAction_;
};

}  // namespace stockade
