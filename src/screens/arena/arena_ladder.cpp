/*
 * Shows the arena's five places as tappable figures on two pages, the challenge page and the top
 * five, and plays the moves between one list and the next. A refresh copies a list into heroList_,
 * locks paging, lets the old figures or the old page leave, and then has updateHeroList rebuild
 * buttons, figures and labels. The arrival it starts ends in endArrival, which unlocks paging and
 * starts the idle poses. Figures are children of the place buttons, so moving a button moves its
 * figure. Delayed steps are tied to generation_, so a newer refresh silences those of an older
 * one.
 */
#include "screens/arena/arena_ladder.h"

#include <algorithm>
#include <cmath>
#include <ranges>

#include <fmt/format.h>

#include "config/tables/army.h"
#include "config/tables/rankings.h"
#include "config/text.h"
#include "engine/actions/action.h"
#include "engine/controls/button.h"
#include "foundation/constants/units.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/text/text_format.h"
#include "screens/arena/arena_look.h"
#include "session/battle/settlement.h"
#include "session/listeners/tips.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/kit.h"
#include "widgets/text/label_list.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kCx = kBoard.width / 2;
constexpr double kCy = kBoard.height / 2;
constexpr double kGx = kBoard.width / 6;
constexpr double kGy = kBoard.height / 12;
constexpr double kTopFiveGx = 1.25 * kGx;
constexpr double kTopFiveGy = 1.25 * kGy;
constexpr double kTopFiveTop = 0.58 * kBoard.height;
constexpr Size kAreaSize{kBoard.width / 6, kBoard.height / 4};
// The anchor sits at the same 0.3 of the height as kFigureAt, so a button set to a place's point
// puts the figure's feet on that point. Change one and the other must follow.
constexpr Point kAreaAnchor{0.5, 0.3};
constexpr Point kFigureAt{kAreaSize.width / 2, 0.3 * kAreaSize.height};
constexpr double kFigureScale = 1.4;
constexpr int kHeroLevel = 10;
constexpr double kRingAbove = 20;
constexpr double kLabelsBelow = 65;
constexpr double kAboveTheBoard = 50;
constexpr double kOffBoardX = -100;
constexpr double kPressScale = 0.85;
constexpr double kIdleSeconds = 2;
// Idle ticks passed over after a tap. At 2 s a tick, the pose that answers the tap is left alone
// for 4 to 6 s, depending on when in the tick it came.
constexpr int kSkippedIdleSteps = 2;
constexpr double kOptionBelowOnChallengePage = 150;
constexpr double kOptionBelowOnTopFive = 100;
// Labels and buttons are siblings within a page, so the rings lie under the figures. The option
// buttons are children of the ladder, where the pages stand at 0, so they cover either page.
constexpr int kLabelZ = 1;
constexpr int kAreasZ = 2;
constexpr int kOptionsZ = 10;

// Eight times in ten a figure only waits.
constexpr std::array statusProbability{"wait", "wait", "wait", "wait", "wait", "wait", "wait", "wait", "attack", "win"};

// Facings fixed where they are used.
constexpr int kFacingRunOff = 225;
constexpr int kFacingCheer = 90;
constexpr int kFacingLoser = 135;

// Where the figures' feet stand on the challenge page, the best place at the top right; and on the top-five page, a
// pyramid with the best at the top.
constexpr std::array<Point, ArenaLadder::kPlaces> heroRankPos{{
    {kCx + 2.2 * kGx, kCy - 10},
    {kCx + 1.2 * kGx, kCy - kGy},
    {kCx + 5, kCy - 1.5 * kGy},
    {kCx - kGx - 20, kCy - 2.1 * kGy},
    {kCx - 2.3 * kGx, kCy - 2.5 * kGy},
}};
// Even places stand left of the middle and odd ones right of it, which getHeroTurnTowards relies
// on when it picks a facing by parity.
constexpr std::array<Point, ArenaLadder::kPlaces> heroRankPos2{{
    {kCx, kTopFiveTop},
    {kCx - kTopFiveGx, kTopFiveTop - kTopFiveGy},
    {kCx + kTopFiveGx, kTopFiveTop - kTopFiveGy},
    {kCx - 1.7 * kTopFiveGx, kTopFiveTop - 2.6 * kTopFiveGy},
    {kCx + 1.7 * kTopFiveGx, kTopFiveTop - 2.6 * kTopFiveGy},
}};

// The ring follows the rank, not the place.
std::string_view ringOf(int rank) {
  switch (rank) {
    case 1:
      return "yellow_array";
    case 2:
      return "blue_array";
    case 3:
      return "green_array";
    default:
      return "white_array";
  }
}

bool isOwn(const arenaPlayerData& entry) { return entry.playerId == g_mainPlayer.playerId_; }

}  // namespace

// Loops eight frames at 0.1 s each, 0.8 s a round. For "blue_array" the names run from
// blue_array_000.png to blue_array_007.png, and a frame that cannot be found is reported by its
// name.
Action newAnimation(std::string_view ring) {
  constexpr int kFrames = 8;
  constexpr double kSecondsPerFrame = 0.1;
  Animation animation{{}, kSecondsPerFrame};
  for (int i = 0; i < kFrames; ++i) {
    const std::string name = fmt::format("{}_{:03d}.png", ring, i);
    FrameRef frame = Picture(name).frame;
    require(frame != nullptr, "newAnimation not found frameName:{}", name);
    animation.frames.push_back(std::move(frame));
  }
  return forever(animate(std::move(animation)));
}

// Places count from 1. The checked at() throws for a place outside 1 to 5 instead of reading past
// the table.
Point ArenaLadder::placePoint(ArenaPage page, int place) {
  return (page == kChallengePage ? heroRankPos : heroRankPos2).at(place - 1);
}

// Kind 2 is the pose of a figure that can only be visited, kind 1 the ordinary one. On the
// top-five page with kind 1, place 1 gets 135, places 2 and 4 get 90, and 3 and 5 get 225.
int ArenaLadder::getHeroTurnTowards(ArenaPage page, int place, int kind) {
  if (page == kChallengePage) return kind == 1 ? 90 : 225;
  if (kind == 2 || place == 1) return 135;
  return place % 2 == 0 ? 90 : 225;
}

ArenaLadder::ArenaLadder(ArenaLadderHost& host, bool reopened) : Node(kBoard), host_(host), isReopen_(reopened) {
  createTwoOptionItem();
}

// The idle timer and the figures go before the base class cleans up. No page is named, so the
// pages are left to the node tree.
void ArenaLadder::onCleanup() {
  stopNpcAndCleanup(std::nullopt);
  Node::onCleanup();
}

// Null when the page was not built or is gone. Callers use that to tell whether a slide is needed.
Node* ArenaLadder::page(ArenaPage page) const { return pages_[page - 1].get(); }

// Null before a tap, after the buttons are rebuilt, and for a tapped place without an entry. The
// pointer leads into heroList_, so it must not be kept across a refresh.
const arenaPlayerData* ArenaLadder::selected() const {
  if (touchedTag_ < 1 || touchedTag_ > kPlaces) return nullptr;
  const auto& entry = heroList_[touchedTag_ - 1];
  return entry ? &*entry : nullptr;
}

// Gives back the page if it stands already, so it may be called freely. The host hears of a page
// only when it is really built.
Node& ArenaLadder::buildPage(ArenaPage which) {
  if (Node* built = page(which)) return *built;
  Node& node = add(make<Node>(kBoard), 0);
  node.add(stretched(which == kChallengePage ? "arena/arena_bg.png" : "arena/arena_bg_2.png", kBoard), kBoard.center());
  pages_[which - 1] = Weak<Node>(&node);
  host_.onPageBuilt(which, node);
  return node;
}

void ArenaLadder::removePage(ArenaPage which) {
  if (Node* node = page(which)) node->remove();
  pages_[which - 1] = {};
}

// One pair of buttons serves both pages. They belong to the ladder rather than to a page, so they
// outlive removePage, and doSelectHero moves the fitting one under the tapped figure.
void ArenaLadder::createTwoOptionItem() {
  const auto option = [this](const char* frame, void (ArenaLadderHost::*action)()) {
    Button& button = add(makeScaleBtn(
                             sprite(frame), [this, action] { (host_.*action)(); }, {}, kPressScale),
                         kOptionsZ);
    button.setAnchor(anchor::kCenter).setVisible(false);
    return Weak<Button>(&button);
  };
  itemChallenge_ = option("arena/arena_challenge_button.png", &ArenaLadderHost::challenge);
  itemVisit_ = option("arena/arena_visit_button.png", &ArenaLadderHost::visit);
}

// Remembers the generation at the time of wrapping, so ++generation_ must come before the call. A
// step wrapped at 4 does nothing once a later refresh has made it 5.
std::function<void()> ArenaLadder::whileCurrent(std::function<void()> then) {
  return [this, generation = generation_, then = std::move(then)] {
    if (generation == generation_) then();
  };
}

// The refresh of the challenge page, on its opening and with each arena info.
void ArenaLadder::updateItemAction_1(std::optional<int> loserPlace, bool firstCall) {
  // This call does more than test: it loads the new list, locks paging and builds the challenge
  // page. True means a slide from the top five has begun and will bring the figures in itself.
  if (switchToChallengeLayer()) return;
  const bool hasFigures = std::ranges::any_of(heroNode_, [](const auto& figure) { return figure != nullptr; });
  // The old figures must leave before the new list is shown; runOff brings that list in when the
  // last of them is gone.
  if (hasFigures) return runOff(loserPlace);
  if (firstCall) return updateHeroList(Arrival::kNone, kTopFivePage);
  arena::getRankChange(g_mainPlayer.playerId_);
  if (arena::exchangeData) {
    // The exchange starts from the order before the fight, so the old list replaces the one just
    // loaded. The new order comes in through updateItemAction_2 once the jump is over.
    takePlaces(arena::preChallengeList);
    return updateHeroList(Arrival::kExchange, kTopFivePage);
  }
  updateHeroList(Arrival::kDropIn, kTopFivePage);
}

// Clearing first leaves the tail empty when the list is short: three entries fill places 1 to 3,
// and 4 and 5 hold nothing. Entries past the fifth are dropped.
void ArenaLadder::takePlaces(const std::vector<arenaPlayerData>& list) {
  heroList_ = {};
  std::ranges::copy(list | std::views::take(kPlaces), heroList_.begin());
}

void ArenaLadder::turnTo(ArenaPage which, const std::vector<arenaPlayerData>& list) {
  takePlaces(list);
  // Paging stays locked until endArrival, or until updateHeroList finds an empty list.
  isLockItem_ = true;
  // heroList_ already holds the new entries while the old figures may still be standing, so a tap
  // on an old button would pick the wrong player.
  setAllSelectItemEnable(false);
  setTwoItemHide();
  buildPage(which);
  curShowMode_ = which;
}

// turnTo has made sure of the challenge page, so a top-five page that still exists is the one
// being left. False leaves the choice of arrival to the caller.
bool ArenaLadder::switchToChallengeLayer() {
  turnTo(kChallengePage, arena::canChallengeList);
  if (!page(kTopFivePage)) return false;
  slide(kChallengePage, [this] { updateHeroList(Arrival::kDropIn, kTopFivePage); });
  return true;
}

// Without a challenge page to push away, the figures descend at once; otherwise they wait for the
// end of the slide.
void ArenaLadder::updateTopFiveItem() {
  turnTo(kTopFivePage, arena::cannotChallengeList);
  if (!page(kChallengePage)) return updateHeroList(Arrival::kDescent, kChallengePage);
  slide(kTopFivePage, [this] { updateHeroList(Arrival::kDescent, kChallengePage); });
}

// The shown page moves off one side while the other comes in from the opposite one.
void ArenaLadder::slide(ArenaPage to, std::function<void()> then) {
  constexpr double kSlideSeconds = 1;
  constexpr double kSlideRate = 2;
  constexpr double kGiftBoxDelay = 0.2;
  // Stops the idle poses and disowns steps of an earlier move that are still to come. Both pages
  // must exist from here on.
  removeNPCTick();
  ++generation_;
  // For the challenge page the side is -1: it comes in from the left while the top five leaves to
  // the right. For the top five it is the reverse.
  const double side = to == kChallengePage ? -1 : 1;
  Node& incoming = *page(to);
  Node& outgoing = *page(to == kChallengePage ? kTopFivePage : kChallengePage);
  incoming.setPosition(side * kBoard.width, 0);
  outgoing.run(easeOut(moveTo(kSlideSeconds, {-side * kBoard.width, 0}), kSlideRate));
  // Only the incoming page carries the follow-up. Its updateHeroList then removes the page that
  // has slid out.
  incoming.run(sequence(easeOut(moveTo(kSlideSeconds, {0, 0}), kSlideRate), call(whileCurrent(std::move(then)))));
  after(kGiftBoxDelay, [this, to] { host_.updateGiftItemPos(to); });
}

void ArenaLadder::runOff(std::optional<int> loserPlace) {
  constexpr double kRunSeconds = 0.6;
  constexpr double kStagger = 0.1;
  removeNPCTick();
  ++generation_;
  for (int place = 1; place <= kPlaces; ++place) {
    // heroNode_ may be empty or have gaps, so both are checked. The loser's button runs off like
    // the others, but his figure keeps its pose.
    if (heroNode_.size() >= static_cast<std::size_t>(place) && heroNode_[place - 1] && place != loserPlace)
      setStatus(place, "move", kFacingRunOff);
    Button* area = tSelectItem_[place - 1].item.get();
    if (!area) continue;
    // Place 5 starts at once and place 1 after (5 - 1) * 0.1 = 0.4 s. With 0.6 s of running, place
    // 1 is the last to leave, at 1.0 s.
    std::vector<Action> steps{delay((kPlaces - place) * kStagger),
                              exponentialIn(moveTo(kRunSeconds, {kOffBoardX, area->y()}))};
    // The follow-up hangs on place 1 because it finishes last; on another place it would clear
    // away figures that are still running.
    if (place == 1)
      steps.push_back(call(whileCurrent([this] {
        // The list is read when the run ends, not when it begins.
        takePlaces(arena::canChallengeList);
        updateHeroList(Arrival::kDropIn, kTopFivePage);
      })));
    area->run(sequence(std::move(steps)));
  }
}

// Tears down what is shown, rebuilds it from heroList_ and starts the given arrival. heroList_ and
// curShowMode_ must be set beforehand.
void ArenaLadder::updateHeroList(Arrival arrival, std::optional<ArenaPage> pageToRemove) {
  ++generation_;
  arena::isAccess = false;
  setTwoItemHide();
  labelNode_.remove();
  // Figures leave their buttons here, before createSelectItem removes those buttons and before the
  // named page goes.
  stopNpcAndCleanup(pageToRemove);
  if (std::ranges::none_of(heroList_, [](const auto& entry) { return entry.has_value(); })) {
    // The opening's own refresh keeps the paging locked until the first list comes; an empty list that comes later
    // would otherwise strand the player on its page.
    if (arrival != Arrival::kNone) isLockItem_ = false;
    return;
  }
  Node& shown = buildPage(curShowMode_);
  createSelectItem();
  // Rings and rank lines live on a layer of their own, so they stay at their places while the
  // buttons fall, jump or run.
  labelNode_ = Weak<Node>(&shown.add(make<Node>(kBoard), kLabelZ).setCascadeOpacity(true));
  host_.onFiguresShown();
  for (int place = 1; place <= kPlaces; ++place) {
    const auto& entry = heroList_[place - 1];
    if (!entry) continue;
    addFigure(place, *entry, entry->heroType == ARMY_NORMAL_HERO ? 1 : kHeroLevel);
    createAniSprite(place, *entry);
    createHeroTopInfo(place, *entry);
    createHeroDownInfo(place, *entry);
    setStatus(place, "wait", getHeroTurnTowards(curShowMode_, place, 1));
  }
  // createSelectItem sets the buttons at the challenge page's points, whichever page is shown. An
  // arrival for the top five therefore has to move them to its own points.
  switch (arrival) {
    case Arrival::kDropIn:
      return showItemAction_1();
    case Arrival::kPopIn:
      return showItemAction_2();
    case Arrival::kDescent:
      return showTopFiveDescentAction();
    case Arrival::kExchange:
      // Without exchange data, place 5 changes with itself, which still leads on to
      // updateItemAction_2.
      return doExchangeAction(arena::exchangeData.value_or(arena::PlaceExchange{kPlaces, kPlaces}));
    case Arrival::kNone:
      return endArrival();
  }
}

void ArenaLadder::createSelectItem() {
  // The old selection must not point at a player of the new list.
  touchedTag_ = 0;
  for (Area& area : tSelectItem_) area.item.remove();
  Node& shown = *page(curShowMode_);
  // A button is made for each place, even one without an entry. The arrivals dereference all five
  // without a test and depend on this.
  for (int place = 1; place <= kPlaces; ++place) {
    Ref<Node> normal = make<Node>(kAreaSize);
    normal->setCascadeOpacity(true).setCascadeColor(true);
    Area& area = tSelectItem_[place - 1];
    // Noted before the node is moved into the button, since the local reference no longer holds it
    // afterwards.
    area.normalNode = Weak<Node>(normal.get());
    Button& item = shown.add(make<Button>(std::move(normal), [this, place] { doSelectHero(place); }),
                             placePoint(kChallengePage, place), kAreaAnchor, kAreasZ, place);
    item.setPressScale(kPressScale);
    area.item = Weak<Button>(&item);
  }
}

void ArenaLadder::setAllSelectItemEnable(bool enabled) {
  for (Area& area : tSelectItem_) {
    if (Button* item = area.item.get()) item->setEnabled(enabled);
  }
}

// Also tells the tutorial and gives the rank item back, so it is called wherever a selection ends,
// even if neither option is showing.
void ArenaLadder::setTwoItemHide() {
  if (Button* challenge = itemChallenge_.get()) {
    guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ARENA_HERO_HIDE);
    challenge->setVisible(false);
  }
  if (Button* visit = itemVisit_.get()) visit->setVisible(false);
  host_.enableRankItem();
}

void ArenaLadder::doSelectHero(int place) {
  // Frees the place tapped before; the one tapped now is disabled further down, so a second tap
  // does not replay its pose. Empty places and the player's own return earlier and stay tappable.
  setAllSelectItemEnable(true);
  touchedTag_ = place;
  const auto& entry = heroList_[place - 1];
  if (!entry) return setTwoItemHide();
  const double below = curShowMode_ == kChallengePage ? kOptionBelowOnChallengePage : kOptionBelowOnTopFive;
  const Point optionAt = placePoint(curShowMode_, place) - Point{0, below};
  if (isOwn(*entry)) {
    showColorTips(text("keep_this_ranking_get_points", config::arenaPointsOfRank(entry->rank)));
    return setTwoItemHide();
  }
  // The entry decides which option appears, not the page.
  const bool challenges = entry->canChallenge == 1;
  if (challenges) guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_ARENA_HERO_SHOW, place);
  Button& shown = challenges ? *itemChallenge_ : *itemVisit_;
  shown.setPosition(optionAt).setVisible(true);
  (challenges ? *itemVisit_ : *itemChallenge_).setVisible(false);
  if (Button* area = tSelectItem_[place - 1].item.get()) area->setEnabled(false);
  const bool examines = arena::isAccess;
  // Keeps the idle tick from replacing the pose set just below.
  delaySec_[place - 1] = kSkippedIdleSteps;
  if (examines) {
    setStatus(place, "attack", 90);
  } else {
    setStatus(place, challenges ? "attack" : "win", getHeroTurnTowards(curShowMode_, place, challenges ? 1 : 2));
  }
  host_.setRankItemCondition();
}

void ArenaLadder::addFigure(int place, const arenaPlayerData& entry, int level) {
  // A figure that the tables do not know stands as the first hero.
  const bool known = global::armyConfig(entry.heroType, level) != nullptr;
  auto figure = std::make_unique<vm_move_npc_t>(known ? entry.heroType : ARMY_NORMAL_HERO, known ? level : 1);
  // As a child of the button's normal node, the figure follows the button's moves and its press
  // scaling.
  Node& normal = *tSelectItem_[place - 1].normalNode;
  figure->AddToParent(normal);
  Node& body = figure->getSpriteNode();
  // Multiplies the scale the figure already has, so a difference between its x and y scale is
  // kept.
  body.setScale(body.scaleX() * kFigureScale, body.scaleY() * kFigureScale);
  body.setPosition(kFigureAt);
  // The first figure makes room for all five, so the index follows the place: with an entry at
  // place 2 only, slot 1 is filled and the other four are null. An empty vector means no figures
  // at all.
  if (heroNode_.size() < kPlaces) heroNode_.resize(kPlaces);
  heroNode_[place - 1] = std::move(figure);
}

void ArenaLadder::createAniSprite(int place, const arenaPlayerData& entry) {
  const std::string_view ring = ringOf(entry.rank);
  Sprite& sprite = labelNode_->add(make<Sprite>(fmt::format("{}_000.png", ring)),
                                   placePoint(curShowMode_, place) + Point{0, kRingAbove});
  sprite.run(newAnimation(ring));
}

void ArenaLadder::createHeroTopInfo(int place, const arenaPlayerData& entry) {
  constexpr double kPowerLeft = 80;
  constexpr double kLevelScale = 0.7;
  constexpr double kFontSize = 20;
  constexpr double kNameWidth = 150;
  Node& normal = *tSelectItem_[place - 1].normalNode;
  const Point top{kFigureAt.x - kPowerLeft, kAreaSize.height};
  Node& power =
      normal.add(row({icon("top/zhanli.png", 24), createIBMLable(entry.swordNum, kFontSize, arena_look::kCaption)}, 4),
                 top, anchor::kLeft);
  // Remembered weakly, so stopNpcAndCleanup can remove these nodes, and one that is already gone
  // does no harm.
  heroInfoNode_.emplace_back(&power);
  Node& badge = normal.add(sprite("home_icon_2/level.png"), top + Point{12, 30});
  badge.setScale(kLevelScale);
  // The badge is drawn at 0.7, so the font is enlarged to 20 / 0.7, about 28.6, and the level
  // appears at size 20.
  badge.add(createIBMLable(entry.playerLevel, kFontSize / kLevelScale, COLOR_WHITE), badge.size().center());
  heroInfoNode_.emplace_back(&badge);
  const Color nameColor = isOwn(entry) ? arena_look::kGreen : arena_look::kCaption;
  Node& name =
      normal.add(label(entry.playerName, kFontSize, nameColor, kNameWidth), top + Point{30, 30}, anchor::kLeft);
  heroInfoNode_.emplace_back(&name);
  // A title stands above the name, which stays on the badge's middle line rather than hang from it: hanging, it would
  // run into the power row below.
  if (const auto title = arena_look::getHonorName(entry.rank)) {
    Node& titleIcon = normal.add(sprite(title->icon), top + Point{30 + 55, 62});
    titleIcon.setScale(0.8);
    heroInfoNode_.emplace_back(&titleIcon);
  }
}

void ArenaLadder::createHeroDownInfo(int place, const arenaPlayerData& entry) {
  constexpr double kFontSize = 20;
  // Rank and points are shown on the challenge page only, and not while an examiner stands there.
  if (curShowMode_ != kChallengePage || arena::isAccess) return;
  const Point at = placePoint(curShowMode_, place) - Point{0, kLabelsBelow};
  // A rank at or above the limit counts as unranked: it shows the no-rank text and "+0".
  const bool unranked = entry.rank >= config::overRank();
  if (unranked) {
    labelNode_->add(label(text("ui_notice_no_rank"), kFontSize, arena_look::kCaption, kAreaSize.width), at);
  } else {
    const auto caption = [&](const char* key) {
      return LabelDescription{
          .str = text(key), .fontSize = kFontSize, .fontColor = arena_look::kCaption, .strokeColor = theme::kOutline};
    };
    labelNode_->add(createLabelList({caption("ui_arena_rank_t_the_first"),
                                     {.str = groupedDigits(entry.rank),
                                      .fontSize = kFontSize,
                                      .fontColor = arena_look::kGreen,
                                      .isIBMLable = true},
                                     caption("ui_arena_rank_t_the_name")})
                        .node,
                    at);
  }
  const int points = unranked ? 0 : config::arenaPointsOfRank(entry.rank);
  labelNode_->add(createIBMLable("+" + groupedDigits(points), kFontSize, arena_look::kOrange), at - Point{0, 24});
  // The host learns the player's own rank here, so only when he is among the five on the challenge
  // page.
  if (isOwn(entry)) {
    myRank_ = entry.rank;
    host_.onOwnRank(entry.rank);
  }
}

// The common end of the arrivals. An arrival that never gets here leaves paging locked.
void ArenaLadder::endArrival() {
  isLockItem_ = false;
  startNpcShow();
  setAllSelectItemEnable(true);
}

void ArenaLadder::showItemAction_1() {
  constexpr double kFallSeconds = 0.7;
  constexpr double kStagger = 0.1;
  // The pause before an exchange is meant for a reopened ladder only, so any other entrance uses
  // the flag up.
  isReopen_ = false;
  for (int place = 1; place <= kPlaces; ++place) {
    Button& area = *tSelectItem_[place - 1].item;
    const Point to = placePoint(kChallengePage, place);
    area.setPosition(to.x, kBoard.height + kAboveTheBoard);
    // Place 5 falls first and place 1 last, from 0.4 s to 1.1 s, so place 1 ends the arrival.
    std::vector<Action> steps{delay((kPlaces - place) * kStagger), exponentialIn(moveTo(kFallSeconds, to))};
    if (place == 1) steps.push_back(call(whileCurrent([this] { endArrival(); })));
    area.run(sequence(std::move(steps)));
  }
}

void ArenaLadder::showItemAction_2() {
  constexpr double kFirst = 0.2;
  constexpr double kStagger = 0.1;
  isReopen_ = false;
  for (int place = 1; place <= kPlaces; ++place) {
    Button& area = *tSelectItem_[place - 1].item;
    // The buttons stand at their places but hidden. Place 5 appears after 0.2 s and place 1 after
    // 0.6 s, which ends the arrival.
    area.setPosition(placePoint(kChallengePage, place)).setVisible(false);
    std::vector<Action> steps{delay(kFirst + (kPlaces - place) * kStagger), appear()};
    if (place == 1) steps.push_back(call(whileCurrent([this] { endArrival(); })));
    area.run(sequence(std::move(steps)));
  }
}

void ArenaLadder::showTopFiveDescentAction() {
  constexpr double kFallSeconds = 0.5;
  // The pyramid fills from its base: places 4 and 5 land at 0.5 s, 2 and 3 at 0.65 s, and place 1
  // at 0.8 s.
  constexpr std::array kDelays{0.3, 0.15, 0.15, 0.0, 0.0};
  for (int place = 1; place <= kPlaces; ++place) {
    Button& area = *tSelectItem_[place - 1].item;
    const Point to = placePoint(kTopFivePage, place);
    area.setPosition(to.x, kBoard.height + kAboveTheBoard);
    std::vector<Action> steps{delay(kDelays[place - 1]), exponentialIn(moveTo(kFallSeconds, to))};
    if (place == 1) steps.push_back(call(whileCurrent([this] { endArrival(); })));
    area.run(sequence(std::move(steps)));
  }
}

// The player jumps from his old place onto the one whose rank he took, and its holder is kicked back to his.
void ArenaLadder::doExchangeAction(arena::PlaceExchange exchange) {
  // A place outside the list is drawn in to its edge: a winner from place 9 jumps from place 5.
  const int a = std::clamp(exchange.winner, 1, kPlaces);
  const int b = std::clamp(exchange.loser, 1, kPlaces);
  const int gap = std::abs(b - a);
  // Longer jumps are higher and slower, within bounds. From place 5 to 2 the gap is 3: the loser
  // takes min(1.2, 1.0) = 1 s at height 150, and the winner rises 240. A gap of 1 gives 0.4 s, 80
  // and 200.
  const double loserSeconds = std::min(0.4 * gap, 1.0);
  const double winnerHeight = std::min(std::max(80.0 * gap, 200.0), 350.0);
  const double loserHeight = std::min(std::max(50.0 * gap, 80.0), 200.0);
  const Point from = placePoint(kChallengePage, a);
  const Point to = placePoint(kChallengePage, b);
  constexpr double kSwell = 1.5;
  constexpr double kSwellSeconds = 0.5;
  constexpr double kJumpSeconds = 1;
  constexpr double kReopenPause = 0.5;
  constexpr double kLoserPause = 0.2;

  if (heroNode_.size() >= static_cast<std::size_t>(a) && heroNode_[a - 1]) setStatus(a, "attack", 90);
  const auto kickOut = whileCurrent([this, a, b, from, loserSeconds, loserHeight] {
    if (heroNode_.size() >= static_cast<std::size_t>(b) && heroNode_[b - 1] && b != a)
      setStatus(b, "wait", kFacingLoser);
    Button* loser = tSelectItem_[b - 1].item.get();
    if (!loser) return;
    loser->run(sequence(jumpTo(loserSeconds, from, loserHeight), delay(kLoserPause), call(whileCurrent([this, b] {
                          // Cleared before the next refresh, or a later one would play the same
                          // exchange again.
                          arena::exchangeData.reset();
                          arena::preChallengeList.clear();
                          updateItemAction_2(b);
                        }))));
  });
  // Swelling and shrinking take 0.5 s each, as long together as the 1 s jump, so the kick comes
  // just as the winner lands.
  Action winner = together(sequence(scaleTo(kSwellSeconds, kSwell), scaleTo(kSwellSeconds, 1), call(kickOut)),
                           jumpTo(kJumpSeconds, to, winnerHeight));
  // Reads the flag and clears it in one step, so the pause of 0.5 s comes once.
  if (std::exchange(isReopen_, false)) winner = sequence(delay(kReopenPause), std::move(winner));
  tSelectItem_[a - 1].item->run(std::move(winner));
}

void ArenaLadder::updateItemAction_2(int loserPlace) {
  constexpr double kBlinkSeconds = 0.3;
  constexpr int kBlinks = 3;
  constexpr double kPause = 0.5;
  if (switchToChallengeLayer()) return;
  const bool hasFigures = std::ranges::any_of(heroNode_, [](const auto& figure) { return figure != nullptr; });
  if (!hasFigures) {
    arena::getRankChange(g_mainPlayer.playerId_);
    return updateHeroList(Arrival::kDropIn, kTopFivePage);
  }
  removeNPCTick();
  ++generation_;
  for (int place = 1; place <= kPlaces; ++place) {
    // No size check is needed: some figure exists, and addFigure made room for all five with the
    // first.
    if (heroNode_[place - 1] && place != loserPlace) setStatus(place, "win", kFacingCheer);
    Button& area = *tSelectItem_[place - 1].item;
    std::vector<Action> steps{blink(kBlinkSeconds, kBlinks), delay(kPause), vanish()};
    // The five run the same steps side by side, so the last one started carries the follow-up.
    // updateHeroList replaces the vanished buttons with new ones.
    if (place == kPlaces)
      steps.push_back(call(whileCurrent([this] {
        takePlaces(arena::canChallengeList);
        updateHeroList(Arrival::kPopIn, kTopFivePage);
      })));
    area.run(sequence(std::move(steps)));
  }
}

void ArenaLadder::createAssessHero(const arenaPlayerData& examiner) {
  ++generation_;
  // Mode and page come first, because createSelectItem looks up the page of the current mode and
  // dereferences it.
  curShowMode_ = kChallengePage;
  Node& challengePage = buildPage(kChallengePage);
  setTwoItemHide();
  stopNpcAndCleanup(kTopFivePage);
  labelNode_.remove();
  heroList_ = {};
  heroList_[kExaminerPlace - 1] = examiner;
  createSelectItem();
  labelNode_ = Weak<Node>(&challengePage.add(make<Node>(kBoard), kLabelZ).setCascadeOpacity(true));
  // From here doSelectHero turns a tapped figure to 90 in its attack pose, until updateHeroList
  // clears the flag.
  arena::isAccess = true;
  addFigure(kExaminerPlace, examiner, 1);
  createAniSprite(kExaminerPlace, examiner);
  createHeroTopInfo(kExaminerPlace, examiner);
  setStatus(kExaminerPlace, "wait", getHeroTurnTowards(kChallengePage, kExaminerPlace, 1));
  host_.onFiguresShown();
  startNpcShow();
}

void ArenaLadder::startNpcShow() {
  // A second start while the timer runs changes nothing, so poses are not set twice a tick.
  if (scheduleNpc_.active()) return;
  delaySec_ = {};
  scheduleNpc_ = every(kIdleSeconds, [this] {
    for (int place = 1; place <= kPlaces; ++place) {
      if (heroNode_.size() < static_cast<std::size_t>(place) || !heroNode_[place - 1]) continue;
      // Counts the place's skipped ticks down; a new pose is drawn on the first tick that finds 0.
      if (delaySec_[place - 1] > 0) {
        --delaySec_[place - 1];
        continue;
      }
      const char* status = statusProbability[random_.between(0, statusProbability.size() - 1)];
      setStatus(place, status, getHeroTurnTowards(curShowMode_, place, 1));
    }
  });
}

void ArenaLadder::removeNPCTick() { scheduleNpc_.cancel(); }

// Stops the timer first, then takes the figures and their labels out before the page they stand
// on. The vectors are emptied last, and an empty heroNode_ is what tells a refresh that nobody has
// to leave.
void ArenaLadder::stopNpcAndCleanup(std::optional<ArenaPage> pageToRemove) {
  removeNPCTick();
  for (auto& figure : heroNode_) {
    if (figure) figure->RemoveFromParentAndCleanup();
  }
  for (Weak<Node>& info : heroInfoNode_) info.remove();
  if (pageToRemove) removePage(*pageToRemove);
  heroNode_.clear();
  heroInfoNode_.clear();
}

// Does nothing for a place without a figure, so callers may name any place from 1 up.
void ArenaLadder::setStatus(int place, const char* status, int facing) {
  if (heroNode_.size() < static_cast<std::size_t>(place) || !heroNode_[place - 1]) return;
  heroNode_[place - 1]->setStatus(status, static_cast<Facing>(facing));
}

}  // namespace stockade
