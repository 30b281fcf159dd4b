#include "session/tutorial/guide_manager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "config/tables/tutorial_scenes.h"
#include "config/text.h"
#include "foundation/diagnostics/log.h"
#include "platform/settings.h"
#include "session/account/account.h"
#include "session/account/login.h"
#include "session/account/profile.h"
#include "session/battle/battle_start.h"
#include "session/battle/campaign.h"
#include "session/listeners/hud.h"
#include "session/listeners/progress.h"
#include "session/listeners/scenes.h"
#include "session/listeners/tips.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/stars/star_requests.h"
#include "session/tutorial/guide_presenter.h"
#include "session/tutorial/guide_texts.h"
#include "session/tutorial/housed_troops.h"
#include "session/tutorial/scripted_village.h"
#include "session/village/building_requests.h"
#include "session/village/home.h"

namespace stockade {
namespace {

// A player above this level has outgrown the tutorial, whatever the saved record says.
constexpr int kHighestTutorialLevel = 3;
// Where the tutorial hands over to the target guides.
constexpr int kFirstTargetGuide = 10;
constexpr int kNewFunctionPrompt = 13;

// Steps whose content is wired in here rather than written in the table.
enum WiredStep : int {
  kFakeStarsStep = 1055,
  kGiftStep = kStewardsGiftStep,
  kUpgradeStartStep = 101802,
  kUpgradeSentStep = 1070,
};
constexpr int kFakedStars = 5;
constexpr int kTownHallKind = 2;
constexpr int kScriptedTownHallId = 17;
constexpr int kShownAchievementGroup = 103;
constexpr std::string_view kResearchPress = "OBJ_ATTR_110";
constexpr std::string_view kAchievementsWindow = "UI_ACHIEVE";
constexpr std::string_view kHomeScene = "ui_home";
constexpr std::string_view kBattleResult = "SETTLE_COUNT";

// A step without a sub-type takes only reports without one; -1 takes any.
bool subjectMatches(const std::optional<GuideSubject>& wanted, const std::optional<GuideSubject>& given) {
  if (!wanted) return !given;
  return isWildcard(*wanted) || (given && *given == *wanted);
}

bool passesThrough(const GuideStepRow& step, const std::optional<GuideSubject>& subject) {
  return subject && std::ranges::find(step.pass_type, *subject) != step.pass_type.end();
}

bool shortcutTaken(const GuideStepRow& step, const GuideReport& report) {
  if (!step.skip_to || step.skip_to->guide_type != report.event) return false;
  // Unlike a step's own sub-type, a shortcut's -1 is no wildcard: it is taken by that sub-type alone.
  if (report.subject != step.skip_to->type) return false;
  const std::optional<int> wanted = step.skip_to->count;
  return !wanted || numberMatches(*wanted, report.count);
}

// A step that only a scripted battle's scene can answer: its drops, its deaths, its start and its result.
bool waitsInBattle(const GuideStepRow& step) {
  switch (step.guide_type) {
    case GUIDE_SENDARMY:
    case GUIDE_OBJ_DIE:
    case GUIDE_SIMULATE_BATTLE:
      return true;
    case GUIDE_ADDSCENE:
      return step.type == GuideSubject(std::string(kBattleResult));
    default:
      return false;
  }
}

}  // namespace

GuideManager::GuideManager(const Table<GuideStepRow>& chain, const Table<TargetGuideRow>& targetGuides)
    : chain_(chain),
      targets_(
          targetGuides,
          [this](int finishType, int guideId, int buildId) { SaveGuideData(finishType, guideId, buildId); },
          [this] { holdSheet(); }),
      subscription_(Listeners<TutorialListener>::add(*this)) {}

void GuideManager::NewInstance(int finishType, int guideId, int buildId) {
  // A login that follows a tutorial under way, of this player or of another, starts from the screens' own rules.
  if (step_) guidePresenter().restoreHome();
  Release();
  savedGroup_.reset();
  savedBuildId_ = 0;
  step_.reset();
  groups_.clear();
  targets_.forget();
  gathering_.reset();
  touchArea_.reset();
  onSkip_ = false;
  isUpGrade_ = false;
  // A login brings the server's own counts.
  heldAchievements_.reset();

  if (finishType == 1) {
    targets_.setPending(guideId, buildId);
    return;
  }
  if (settings().g_isCloseGuide) return;
  if (global::g_mainPlayer.getPlayerLevel() > kHighestTutorialLevel) return;

  holdSheet();
  const bool isNew = guideId == 0 && buildId == 0;
  savedGroup_ = isNew ? 1 : guideId;
  savedBuildId_ = isNew ? 1 : buildId;
}

void GuideManager::DoCur() {
  if (!savedGroup_) {
    CheckTargetGuide();
    return;
  }
  holdAchievements();
  groups_ = groupChain(chain_);
  const auto group = groups_.find(*savedGroup_);
  if (group == groups_.end()) {
    cclog("tutorial: group {} is not in the chain; starting from the first step", *savedGroup_);
  }
  const ResumePoint resume = group == groups_.end() ? ResumePoint{kFirstGuideStep}
                                                    : resumePoint(group->second, &global::homeData.buildingsData,
                                                                  !resmng::g_bind_name.empty(), chain_);
  if (resume.opensTraining) guidePresenter().openTraining();

  const GuideStepRow* row = chain_.find(resume.stepId);
  if (!row) {
    // Every step of the saved group is done and the chain ends there: the tutorial is over, as at its last step.
    savedGroup_.reset();
    savedBuildId_ = 0;
    FinishAllGuide();
    return;
  }
  step_ = *row;
  DoGuide(*row);
}

void GuideManager::SkipFreshGuide() {
  if (onSkip_) return;
  onSkip_ = true;
  gathering_.reset();
  savedGroup_.reset();
  savedBuildId_ = 0;
  step_.reset();
  touchArea_.reset();
  guidePresenter().restoreHome();
  giveBackAchievements();
  SaveGuideData(1, 0, 0);
  Release();
  StartTargetGuide(kFirstTargetGuide, -1, nullptr, false);
  scenes::landClose([] {
    global::toOwnHome = true;
    resmng::sendGsData(gamesvr::packBuildingsVisit(global::g_mainPlayer.playerId_));
  });
}

void GuideManager::FinishAllGuide() {
  step_.reset();
  touchArea_.reset();
  guidePresenter().restoreHome();
  guidePresenter().forgetMapPoint();
  giveBackAchievements();
  SaveGuideData(1, 0, 0);
  global::g_mainPlayer.onGamePrompt(PROMPT_NEW_FUNCTION, global::g_mainPlayer.getPlayerLevel(), kNewFunctionPrompt);
  Release();
  StartTargetGuide(kFirstTargetGuide, -1, nullptr, false);
}

void GuideManager::holdSheet() {
  if (!std::exchange(holdsSheet_, true)) guidePresenter().askForGuideSheet();
}

void GuideManager::Release() {
  if (std::exchange(holdsSheet_, false)) guidePresenter().giveBackGuideSheet();
}

void GuideManager::holdAchievements() {
  if (heldAchievements_) return;
  heldAchievements_ = HeldAchievements{global::g_mainPlayer.achieveRecords_, global::g_mainPlayer.completeAchieve_};
}

// What the tour counted and claimed was its own make-believe, such as its campaign stars: once it is over, the
// achievements show what the server counts, so that none is offered that the server would refuse.
void GuideManager::giveBackAchievements() {
  if (!heldAchievements_) return;
  global::g_mainPlayer.achieveRecords_ = std::move(heldAchievements_->records);
  global::g_mainPlayer.completeAchieve_ = std::move(heldAchievements_->claimed);
  heldAchievements_.reset();
  Listeners<AchievementListener>::notify(&AchievementListener::RefreshAchieve);
  // The HUD's count of claims went up with the tour's stars and comes down with them.
  if (Listeners<BadgeListener>::current()) Listeners<BadgeListener>::notify(&BadgeListener::updateNewAchieveCountLabel);
}

void GuideManager::SaveGuideData(int finishType, int guideId, int buildId) {
  resmng::sendGsData(gamesvr::packNewGuide(finishType, guideId, buildId));
}

void GuideManager::StartTargetGuide(int guideId, std::optional<int> type, const GuideParent* parent, bool notSaved) {
  if (IsGuideOver()) targets_.start(guideId, type, parent, notSaved);
}

void GuideManager::SetCurTargetGuideFinishFun(std::function<void()> action) {
  targets_.setFinishAction(std::move(action));
}

// The first divination of the star guide puts back the stars that its start hid, and asks the server for nothing.
void GuideManager::MakeStarDivineData() {
  for (const playerStar& star : global::tGuideStarBooth) {
    global::g_mainPlayer.addStarToBooth(star.Id, star.StarLuckId);
  }
  global::tGuideStarBooth.clear();
  global::nGuideHideStar = false;
  // No answer comes to end this divination, so it ends here.
  global::g_mainPlayer.DivineLock = false;
}

bool GuideManager::Achieve(const GuideReport& report) {
  guidePresenter().removeBattleHint();
  if (!step_) return true;
  // The army of the first scripted battle needs no putting back here: tables never change at run time, and each
  // scripted battle takes its own copy of its row's army (scriptedArmyOf), so row 1 always holds the army it ships.
  // A battle given up before its first drop goes home with no result, and a step of that battle would wait there for
  // what can never come, refusing every touch: the group starts again, as the next login would start it.
  if (report.event == GUIDE_ADDSCENE && report.subject == GuideSubject(std::string(kHomeScene)) &&
      waitsInBattle(*step_)) {
    gathering_.reset();
    touchArea_.reset();
    DoCur();
    return true;
  }

  const GuideStepRow& step = *step_;
  const bool matches = step.guide_type == report.event && subjectMatches(step.type, report.subject) &&
                       numberMatches(step.count, report.count);
  std::optional<int> nextId;
  if (matches) {
    nextId = step.next_id;
  } else if (shortcutTaken(step, report)) {
    nextId = step.skip_to->next;
  } else {
    if (passesThrough(step, report.subject)) return true;
    if (step.err_tips && hasGuideTip(*step.err_tips)) showColorTips(guideTip(*step.err_tips));
    return false;
  }

  const bool answer = !step.lock_pass;
  // Selecting the group neither reports nor reads the tutorial, so it may come before the step changes.
  if (report.subject == GuideSubject(std::string(kAchievementsWindow))) {
    guidePresenter().selectAchievementGroup(kShownAchievementGroup);
  }
  const GuideStepRow* next = chain_.find(*nextId);
  moveTo(next, report.parent);
  return answer;
}

void GuideManager::moveTo(const GuideStepRow* next, const GuideParent* parent) {
  step_ = next ? std::optional(*next) : std::nullopt;
  touchArea_.reset();

  if (step_ && step_->id == kUpgradeStartStep) isUpGrade_ = true;
  if (step_ && step_->id == kUpgradeSentStep && isUpGrade_) {
    isUpGrade_ = false;
    // The filter holds it back: the scripted town hall's upgrade never reaches the server.
    resmng::sendGsData(gamesvr::packUpgrade(kTownHallKind, kScriptedTownHallId));
  }
  gathering_.reset();

  if (!step_) {
    savedGroup_.reset();
    savedBuildId_ = 0;
    FinishAllGuide();
    return;
  }

  bool changed = false;
  if (step_->gid != savedGroup_) {
    savedGroup_ = step_->gid;
    changed = true;
  }
  if (step_->build_data_id && *step_->build_data_id != savedBuildId_) {
    savedBuildId_ = *step_->build_data_id;
    changed = true;
  }
  if (changed) SaveGuideData(0, *savedGroup_, savedBuildId_);
  if (parent) guidePresenter().setGivenParent(parent);
  DoGuide(*step_);
}

GatherAnswer GuideManager::GatherAchieve(const GuideReport& report) {
  if (!step_) return {};
  const GuideStepRow& step = *step_;
  if (passesThrough(step, report.subject)) {
    return {!(report.point && touchArea_ && !insideTouchArea(*report.point))};
  }

  const bool matches = step.guide_type == report.event && subjectMatches(step.type, report.subject) &&
                       (!report.point || !touchArea_ || insideTouchArea(*report.point));
  if (!matches && !step.dialogue) return {false};

  const int reported = report.count.value_or(0);
  if (!gathering_) gathering_ = Gathering{report.event, report.subject, 0};
  gathering_->count += reported;

  if (step.count != -1) {
    const GuideStepRow wanted = step;  // The report below may move the tutorial on.
    if (gathering_->count <= wanted.count) guidePresenter().showCount(wanted, gathering_->count);
    if (gathering_->count == wanted.count) {
      guidePresenter().showCount(wanted, wanted.count);
      Achieve({report.event, report.subject, wanted.count});
    }
    if (gathering_ && step_ && gathering_->count > step_->count) {
      const GuideStepRow current = *step_;
      const int stillNeeded = reported - (gathering_->count - current.count);
      guidePresenter().showCount(current, current.count);
      Achieve({report.event, report.subject, current.count});
      return {true, stillNeeded};
    }
    return {};
  }
  if (step.dialogue) {
    Achieve({report.event, report.subject, gathering_->count});
    return {true, 0};
  }
  return {};
}

bool GuideManager::insideTouchArea(Point point) const {
  return std::abs(point.x - touchArea_->pos.x) <= touchArea_->radius &&
         std::abs(point.y - touchArea_->pos.y) <= touchArea_->radius;
}

bool GuideManager::SendProtocal(PacketId id) {
  if (!step_) return true;
  if (id == C2S_REQUEST_PVE_PROGRESS) {
    SendRequestPVEProgress();
    return false;
  }
  return !isHeldBack(id);
}

void GuideManager::SendRequestPVEProgress() {
  global::updatePlayerPveProgress(scriptedCampaign(savedGroup_.value_or(0)));
  Listeners<HudListener>::notify(&HudListener::EnterAttackLayer);
}

void GuideManager::GetBuildingsData() {
  // A visited player's village is shown as the server sends it; only the player's own becomes the scripted one.
  if (!savedGroup_ || savedBuildId_ <= 0 || !global::toOwnHome) return;
  const ScriptedVillage village = scriptedVillage(config::guide_building_config(), savedBuildId_);
  layScriptedVillage(village, global::homeData);

  if (village.jewel) {
    global::g_mainPlayer.gem_ = *village.jewel;
    global::gem_ = *village.jewel;
  }
  if (village.hero) {
    const HeroRow* hero = config::hero_config().find(village.hero->HeroConfigId);
    const ArmyRow* troop = hero ? config::army_config().find(hero->army_id) : nullptr;
    for (tHero& entry : global::homeData.tHeros) {
      entry.HeroConfigId = village.hero->HeroConfigId;
      if (troop) entry.hp = troop->hp;
    }
  }
  if (village.playerlv) global::g_mainPlayer.setCurLevelAndExp(*village.playerlv, 0);
}

void GuideManager::DistortBuildingPos(objData& building) {
  if (!step_ || !step_->distort_pos) return;
  building.x = static_cast<int>(step_->distort_pos->x);
  building.y = static_cast<int>(step_->distort_pos->y);
}

void GuideManager::SoldierOut() {
  if (step_) guidePresenter().removeTip();
}

bool GuideManager::CheckBuyArmy(const GuideStepRow& step) {
  if (step.guide_type != GUIDE_BUY_SOLDIER && step.guide_type != GUIDE_FINISH_SOLDIER) return false;
  const int* type = step.type ? std::get_if<int>(&*step.type) : nullptr;
  const HousedTroops troops = type ? housedTroops(global::homeData.buildingsData, *type) : HousedTroops{};
  // Queued troops pass the buying step; only trained ones pass the step that waits for their training.
  const int count = step.guide_type == GUIDE_BUY_SOLDIER ? troops.total() : troops.ready;
  gathering_ = Gathering{step.guide_type, step.type, count};
  return count >= step.count;
}

void GuideManager::DoGuide(GuideStepRow step) {
  if (!global::bIsGuideBegin) return;
  if (step.type == GuideSubject(std::string(kResearchPress))) global::homeData.armyLevel = {{1, 1}};
  onSkip_ = false;

  if (CheckBuyArmy(step)) {
    // More troops than the step asks for complete it all the same, with its own count.
    Achieve({gathering_->event, gathering_->subject, step.count});
    return;
  }
  if (step.touch_area && !step.touch_res.empty()) touchArea_ = step.touch_area;
  if (step.id == kGiftStep && step.dialogue) global::g_mainPlayer.addGold(kStewardsGiftGold);
  guidePresenter().present(step);
  // A training step that finds troops queued already starts its count from them.
  if (gathering_ && gathering_->count > 0) guidePresenter().showCount(step, gathering_->count);

  if (step.send_pvp_reward) resmng::sendGsData(gamesvr::packGuidePVPReward());
  if (step.click_sure_ok) guidePresenter().clickSureOk();
  if (step.prompt) {
    auto marks = global::g_GameTips.find(step.prompt->type);
    if (marks != global::g_GameTips.end()) marks->second.erase(step.prompt->level);
    raisingPrompt_ = true;
    global::g_mainPlayer.onGamePrompt(static_cast<PromptType>(step.prompt->type), step.prompt->level);
    raisingPrompt_ = false;
  }
  guidePresenter().flashOnResource(step);
  if (step.id == kFakeStarsStep || step.id == kGiftStep) {
    global::g_mainPlayer.completeAchieve_.clear();
    progress::recordAction(ACHIEVEMENT_TYPE_NPC_STARS, 0, kFakedStars);
    Listeners<AchievementListener>::notify(&AchievementListener::RefreshAchieve);
  }
  if (step.commit_gid) SaveGuideData(0, *step.commit_gid, savedBuildId_);
}

}  // namespace stockade
