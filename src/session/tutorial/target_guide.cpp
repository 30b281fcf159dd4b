/*
 * Walks the player through one guide as a numbered list of steps. start installs a copy of the
 * guide's row at step 1, and execute shows the step through the presenter. Reports then come in
 * through achieve, or through gather, which adds up amounts and calls achieve once the step's
 * count is reached. achieve moves index_ and either executes the new step or ends the guide in
 * finish, which may start a following one. start, achieve and execute do nothing while
 * homeData.isOther is set.
 */
#include "session/tutorial/target_guide.h"

#include <cstdint>
#include <utility>

#include "foundation/diagnostics/log.h"
#include "foundation/listener.h"
#include "session/player/player.h"
#include "session/progress/target_manager.h"
#include "session/progress/targets.h"
#include "session/stars/star_requests.h"
#include "session/tutorial/guide_presenter.h"
#include "session/tutorial/housed_troops.h"
#include "session/village/home.h"

namespace stockade {
namespace {

// The guides that go on into the next one when they end, with the screen that the next one starts on.
constexpr int kHiddenStarsGuide = 4;
constexpr int kDivinationGuide = 5;
constexpr int kStarEquipGuide = 6;
constexpr int kWindowGuide = 16;
constexpr std::string_view kVipEffect = "vip";
constexpr std::string_view kDynamicType = "dynamic";

bool isOwnType(const GuideSubject& subject) {
  const auto* name = std::get_if<std::string>(&subject);
  return name && *name == kGuideOwnType;
}

// False for a subject that holds text and for a missing value, so a report without a type never
// meets a numeric condition.
bool sameNumber(const GuideSubject& subject, std::optional<int> value) {
  const int* number = std::get_if<int>(&subject);
  return number && value && *number == *value;
}

}  // namespace

// Keeps a reference to the table, which must outlive this object. `save` is called without a test
// and must be set, while `useSheet` may be empty.
TargetGuide::TargetGuide(const Table<TargetGuideRow>& guides, std::function<void(int, int, int)> save,
                         std::function<void()> useSheet)
    : guides_(guides), save_(std::move(save)), useSheet_(std::move(useSheet)) {}

// Leaves guide_ empty: isSet() can hold while runs() does not, and reports are ignored until
// restart(). An id or type of 0 means that nothing is pending.
void TargetGuide::setPending(int guideId, int type) {
  forget();
  id_ = guideId;
  type_ = type;
}

void TargetGuide::forget() {
  id_.reset();
  type_.reset();
  notSaved_ = false;
  guide_.reset();
  index_ = 0;
  count_ = 0;
  finishAction_ = nullptr;
}

// Steps count from 1, so index_ 1 is steps[0]. The pointer leads into guide_ and dies with
// forget() or another start(), which is why callers copy the step before calling out.
const TargetGuideStep* TargetGuide::step() const {
  if (!guide_ || index_ < 1 || index_ > std::ssize(guide_->steps)) return nullptr;
  return &guide_->steps[index_ - 1];
}

// An unknown id leaves the guide that runs untouched. A missing type becomes -1, which `allows`
// takes as fitting a report of whatever type.
void TargetGuide::start(int guideId, std::optional<int> type, const GuideParent* parent, bool notSaved) {
  if (global::homeData.isOther) return;
  const TargetGuideRow* definition = guides_.find(guideId);
  if (!definition) {
    cclog("target guide {} is not defined", guideId);
    return;
  }
  const int ownType = type.value_or(-1);
  if (parent) guidePresenter().setGivenParent(parent);
  if (guideId == kHiddenStarsGuide) hideStars();
  if (guideId == kStarEquipGuide && useSheet_) useSheet_();

  guide_ = *definition;
  index_ = 1;
  count_ = 0;
  finishAction_ = nullptr;
  id_ = guideId;
  type_ = ownType;
  // The saved record holds a signed byte each: a guide whose id or type does not fit runs as one not to be saved.
  notSaved_ = notSaved || !std::in_range<std::int8_t>(guideId) || !std::in_range<std::int8_t>(ownType);
  // Three bytes of 1, 0, 0 are also what finish writes: no guide. A guide with id 200, beyond the
  // signed byte's 127, takes this branch.
  if (notSaved_) {
    save_(1, 0, 0);
  } else {
    save_(1, guideId, ownType);
  }
  execute(false, false);
}

// The booth empties until the first divination of the guide puts its stars back. A restart while they are hidden
// keeps them, instead of hiding the emptied booth over them.
void TargetGuide::hideStars() {
  if (global::nGuideHideStar) return;
  global::nGuideHideStar = true;
  global::tGuideStarBooth = global::g_mainPlayer.getStarBooth();
  global::g_mainPlayer.setStarBooth({});
}

// A restart saves the guide as any start does, even one that was started not to be: only a guide that the record
// cannot hold stays out of it.
void TargetGuide::restart() {
  if (isSet()) start(*id_, type_, nullptr, false);
}

// Has to follow start, which clears the action. A plain end drops it unrun.
void TargetGuide::setFinishAction(std::function<void()> action) {
  if (guide_) finishAction_ = std::move(action);
}

// With type_ 3, an own-type condition takes a report of type 3 and refuses type 4 or none; with
// type_ -1 it takes all three.
bool TargetGuide::allows(const GuideSubject& wanted, std::optional<int> type) const {
  if (isOwnType(wanted)) return type_ == -1 || (type && type == type_);
  return isWildcard(wanted) || sameNumber(wanted, type);
}

bool TargetGuide::matches(const TargetGuideStep& step, const TargetGuideReport& report) const {
  return (step.guide_type == -1 || step.guide_type == report.event) && allows(step.data_type, report.type);
}

// Unlike in `allows`, a type_ of -1 is no wildcard for the subtype here: the two must be equal.
bool TargetGuide::ruleMatches(const TargetGuideRule& rule, const TargetGuideReport& report) const {
  const bool subTypeFits = isWildcard(rule.subType) || sameNumber(rule.subType, report.subType) ||
                           (isOwnType(rule.subType) && report.subType && report.subType == type_);
  return numberMatches(rule.event, static_cast<int>(report.event)) && numberMatches(rule.type, report.type) &&
         subTypeFits;
}

void TargetGuide::achieve(const TargetGuideReport& report) {
  if (!isSet() || global::homeData.isOther) return;
  const TargetGuideStep* current = step();
  if (!current) return;

  bool show = false;
  bool back = false;
  if (matches(*current, report)) {
    index_ = current->next;
  } else {
    // Without rules a report that does not fit changes nothing. With rules, even if none matches,
    // the code below sets up the current step again.
    if (current->check.empty()) return;
    for (const TargetGuideRule& rule : current->check) {
      if (!ruleMatches(rule, report)) continue;
      if (rule.jump > 0) {
        // A jump from step 5 to step 3 counts as going back, and execute then does not drag the
        // map.
        back = index_ > rule.jump;
        index_ = rule.jump;
        show = !rule.quiet;
      } else if (rule.jump == 0) {
        guidePresenter().removeTargetArrow();
      } else {
        index_ = kGuideEnd;
      }
      // The first rule that matches decides, so the order of the rules in the table matters.
      break;
    }
  }
  if (report.parent) guidePresenter().setGivenParent(report.parent);

  if (index_ == kGuideEnd) {
    finishAction_ = nullptr;
    finish();
  } else if (index_ == kGuideEndWithAction) {
    // Taken out before finish, which clears it through forget or the next start, and run after it,
    // so that the action finds the old guide ended.
    std::function<void()> action = std::exchange(finishAction_, nullptr);
    finish();
    if (action) action();
  } else {
    execute(show, back);
  }
}

void TargetGuide::gather(const TargetGuideReport& report) {
  const TargetGuideStep* current = step();
  if (!isSet() || !current) return;
  if (current->guide_type != -1 && current->guide_type != report.event) return;
  if (!allows(current->data_type, report.type)) return;

  count_ += report.subType.value_or(0);
  if (!current->data_count || *current->data_count == -1) return;
  const TargetGuideStep counted = *current;  // The report below moves the guide on.
  // With a count of 5 and three reports of 2, the display shows 2 and 4; the third makes 6, which
  // is not shown but passes the step.
  if (count_ <= *counted.data_count && counted.arrow_text) {
    guidePresenter().showTargetCount(*counted.arrow_text, count_, counted.arrow_text_size);
  }
  // A batch that goes beyond the count passes the step as well: it would never come back to the count exactly.
  if (count_ >= *counted.data_count) achieve({report.event, report.type, {}, report.parent});
}

int TargetGuide::troopsAtHome(int type) const { return housedTroops(global::homeData.buildingsData, type).total(); }

void TargetGuide::execute(bool show, bool back) {
  if (global::homeData.isOther) return;
  const TargetGuideStep* current = step();
  if (!current) return;
  const TargetGuideStep here = *current;  // What the presenter does may end the guide.

  if (here.save_data && here.save_data->size() == 2) save_(1, (*here.save_data)[0], (*here.save_data)[1]);
  if (!here.effect.empty() && here.effect.front() == kVipEffect) guidePresenter().openVipTrial();
  // A training step begins with the troops already housed: with 3 at home and a count of 5, 2 more
  // are enough.
  if (here.data_count && *here.data_count > 0) {
    count_ = 0;
    if (here.guide_type == TARGET_GUIDE_TRAIN_ARMY) count_ = troopsAtHome(type_.value_or(-1));
  }
  if (here.pack_goods_id && *here.pack_goods_id > 0) {
    global::nTargetFirstGoodId = *here.pack_goods_id;
  } else {
    global::nTargetFirstGoodId.reset();
  }
  guidePresenter().removeTargetDialogue();
  if (here.dialogue) {
    guidePresenter().showTargetDialogue(*here.dialogue);
    return;
  }
  // Returning here leaves an earlier arrow standing.
  if (!here.immediately && !show) return;
  guidePresenter().removeTargetArrow();
  if (!here.arrow_pos) return;

  const TargetGuideArrow& place = *here.arrow_pos;
  std::optional<int> type;
  // A number is used as it is and "dynamic" stands for the guide's own type; other text leaves the
  // type empty.
  if (place.type) {
    if (const int* number = std::get_if<int>(&*place.type)) {
      type = *number;
    } else if (std::get<std::string>(*place.type) == kDynamicType) {
      type = type_;
    }
  }
  const bool dragMap = !back && place.move_map_to && global::isTargetEnter;
  if (!guidePresenter().showTargetArrow(place, type, dragMap)) {
    cclog("target guide {} finds no {} to point at at step {}", id_.value_or(0), place.parent, index_);
    return;
  }
  if (here.arrow_text) guidePresenter().showTargetCount(*here.arrow_text, count_, here.arrow_text_size);
}

void TargetGuide::finish() {
  if (!guide_) return;
  const int finished = guide_->id;
  guidePresenter().removeTargetArrow();
  guidePresenter().removeTargetDialogue();
  // Must come before the start below, which saves the next guide: the other way round, this would
  // wipe it.
  save_(1, 0, 0);
  if (finished == kDivinationGuide || finished == kHiddenStarsGuide) {
    // start ignores a null parent, so without this the old screen would stay the parent whenever
    // the next one is not shown.
    guidePresenter().setGivenParent(nullptr);
    const bool toStars = finished == kDivinationGuide;
    const GuideParent* screen =
        guidePresenter().shownScreen(toStars ? TARGET_OBJECT_STAR_EQUIP : TARGET_OBJECT_ASTROLOGY);
    start(toStars ? kStarEquipGuide : kDivinationGuide, -1, screen, false);
  } else {
    forget();
  }
  if (finished != kWindowGuide) guidePresenter().showTargetWindowGuide();
}

}  // namespace stockade
