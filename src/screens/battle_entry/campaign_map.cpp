#include "screens/battle_entry/campaign_map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "config/tables/battle.h"
#include "foundation/text/text_format.h"
#include "widgets/effects/graphic_object_manager.h"

namespace stockade {
namespace {

constexpr double kStageSpacing = 80;
constexpr int kSpareRows = 6;
constexpr double kHeadroom = 70;  // Above the strip, so that its top can be pulled clear of the title.
constexpr int kStagesInView = 4;  // Up to and including the latest.
constexpr int kMostStars = 3;

constexpr int kAttackZ = 1;
constexpr int kBubbleZ = 999;
constexpr Size kBubbleSize{140, 66};

// From the middle of the point.
constexpr Point kStarPlaces[kMostStars]{{-23, 27}, {0, 35}, {23, 27}};
constexpr double kStarScale = 0.5;
constexpr double kBubbleIconScale = 0.5;
constexpr double kPointRadius = 29;
// Of the button's middle. Hung 35 under the point's middle, as high as it is, it would cover the point's lower half.
constexpr Point kAttackOffset{0, -50};
constexpr Size kAttackSize{124, 48};        // Of its picture, drawn as wide as the longest title of either edition.
constexpr double kAttackCaptionMargin = 8;  // At either side, beside a caption that would be wider.
constexpr double kBubbleRise = 52;          // Of its lower edge; its pointer hangs below that.
constexpr double kPointerDrop = 12;         // How far the pointer reaches below the bubble.
constexpr double kPointerInset = 4;         // Of the pointer's base, inside the bubble's rim.
constexpr double kPointerBelow = 6;         // Of a pointer that points sideways, under the middle of the point.
constexpr double kClearance = 4;            // Between the button or the bubble and a point that they must not cover.
constexpr double kBubbleLeans[]{0.5, 0.17, 0.83};  // The share of the width left of the point; the middle first.
constexpr double kNameGap =
    36;  // From the middle of the point: clear of its disc, and of its stars, which stand higher.
constexpr double kNameSize = 24;
constexpr double kNameWidth = 205;
constexpr double kNameMargin = 6;                    // From the edge of the map.
constexpr double kLeastNameShare = 16 / kNameSize;   // Smaller than 16 points a name does not shrink.
constexpr double kNameRises[]{0, -12, 12, -24, 24};  // Well within half the spacing of the stages.

int countReachedStages(const CampaignMap::Progress& progress) {
  int count = 0;
  while (progress.contains(count + 1) && config::single_battle_config().contains(count + 1)) ++count;
  return count;
}

// How far [left, right] runs into the span of a point's disc around x.
double overlapOfDisc(double left, double right, double x) {
  return std::max(0.0, std::min(right, x + kPointRadius + kClearance) - std::max(left, x - kPointRadius - kClearance));
}

// The share of a bubble's width that lies left of its point, when it stands over the point. It stays on the map, and
// leans away from the stage above, whose point it would otherwise cover; of equal choices the first wins. None when
// every lean covers some of that point, as at the bends near either edge.
//
// It is not set by the point's third of the window. Our point is a disc 58 high and the bubble 66 high, so a bubble
// standing on the point's lower edge would hide the point and its stars whole; raised clear of them, it reaches 118
// above the point's middle, past the stage above, which stands only 80 higher and at most 110 aside on our path. A
// lean chosen by the window's thirds covers that point at some bends (the third stage's bubble the second's point), so
// the lean follows the stage above instead.
std::optional<double> bubbleLean(double x, double mapWidth, std::optional<double> aboveX) {
  std::optional<double> best;
  double leastCover = std::numeric_limits<double>::infinity();
  for (const double lean : kBubbleLeans) {
    const double left = x - lean * kBubbleSize.width;
    const double right = left + kBubbleSize.width;
    if (left < 0 || right > mapWidth) continue;
    const double cover = aboveX ? overlapOfDisc(left, right, *aboveX) : 0;
    if (cover < leastCover) {
      best = lean;
      leastCover = cover;
    }
  }
  if (leastCover > 0) return std::nullopt;
  return best;
}

// Where the attack button hangs from its point: centred under it, unless that covers the next stage's point, which
// lies a little lower; then as far aside as it takes to clear that point, while it stays on the map.
double attackShift(double x, double mapWidth, std::optional<double> belowX) {
  if (!belowX) return 0;
  const double reach = kAttackSize.width / 2 + kPointRadius + kClearance;
  const double apart = *belowX - x;
  if (std::abs(apart) >= reach) return 0;
  const double shift = (apart >= 0 ? -1 : 1) * (reach - std::abs(apart));
  const double half = kAttackSize.width / 2;
  return std::clamp(x + shift, half, mapWidth - half) - x;
}

}  // namespace

CampaignMap::CampaignMap(Size view, Callbacks callbacks, const Progress& progress)
    : ScrollView(view, view),
      callbacks_(std::move(callbacks)),
      progress_(progress),
      stripHeight_((config::single_battle_config().size() + kSpareRows) * kStageSpacing),
      latestStage_(countReachedStages(progress_)),
      m_nSelectedFbTag(latestStage_) {
  setContentSize({view.width, stripHeight_ + kHeadroom});
  setOffset({0, view.height - stripHeight_ + std::max(latestStage_ - kStagesInView, 0) * kStageSpacing});
  addGround();

  menu_ = &content().add<Menu>();
  const auto attack = [this] { callbacks_.onAttack(config::single_battle_config().at(m_nSelectedFbTag)); };
  m_oAttackItem = &menu_->add(
      button(text("ui_attack_homePage_pveAttackButtonTitle"), attack,
             {.size = kAttackSize, .face = "search/button.png", .fontSize = 26, .sideMargin = kAttackCaptionMargin}),
      kAttackZ);
  addRing(0);
  showSelection();
  // A ring a frame, so that the screen opens without a hitch.
  updateFunc_ = everyFrame([this, distance = 0]() mutable { addRing(++distance); });
}

void CampaignMap::addGround() {
  const Picture way = "search/way.png";
  const double step = way.size().height - 1;  // The overlap hides the seams.
  // One more at either end, for when the map is pulled past it.
  for (double top = stripHeight_ + step; top > -step; top -= step)
    content().add(sprite(way), {width() / 2, top}, anchor::kTop);
}

void CampaignMap::addRing(int distance) {
  const std::size_t before = m_tLevelSprites.size();
  for (const int id : {latestStage_ - distance, latestStage_ + distance}) {
    const CampaignStageRow* stage = config::single_battle_config().find(id);
    if (stage && !m_tLevelSprites.contains(id)) addPoint(*stage);
  }
  if (m_tLevelSprites.size() == before) updateFunc_.cancel();
}

Node* CampaignMap::pointOf(int stageId) const {
  const auto found = m_tLevelSprites.find(stageId);
  return found == m_tLevelSprites.end() ? nullptr : found->second;
}

void CampaignMap::addPoint(const CampaignStageRow& stage) {
  const auto progress = progress_.find(stage.id);
  const bool isOpen = progress != progress_.end();
  Node* point = nullptr;
  if (isOpen) {
    const auto select = [this, id = stage.id] { TouchPVEItemWithTag(id); };
    point = &menu_->add(iconButton("search/coordinate_point_colour.png", select), placeOf(stage)).setHitScale(1.5, 1.5);
    // The server's count picks places among three: more than three must not reach past them.
    const int stars = std::clamp(progress->second.starNum, 0, kMostStars);
    for (int i = 0; i < stars; ++i)
      point->add(sprite("home_icon_2/star.png"), point->size().center() + kStarPlaces[i]).setScale(kStarScale);
    if (progress->second.starNum == kMostStars) lastCountPVE_ = std::max(lastCountPVE_, stage.id);
  } else {
    point = &menu_->add(sprite("search/coordinate_point_black.png"), placeOf(stage));
    point->add(icon("interface/lock.png", 34), point->size().center()).setGrey(std::exchange(hasColouredLock_, true));
  }
  m_tLevelSprites[stage.id] = point;

  Label& name = menu_->add(label(stage.name, kNameSize, isOpen ? COLOR_WHITE : Color::hex(0xd8d2c0)));
  names_.push_back({&name, placeOf(stage), stage.ui_pos.x > width() / 2});
  placeName(names_.back());
}

void CampaignMap::placeName(const StageName& name) const {
  Label& label = *name.label;
  label.setMaxWidth(0);
  const double natural = label.width();
  // Level with the point first, on either side; then a little above or below it, which still reads as its name. A
  // place where it stands whole comes before one where it must shrink, so that names beside the button or the
  // bubble keep the size of the others wherever they can.
  for (const double share : {1.0, kLeastNameShare}) {
    for (const double rise : kNameRises) {
      for (const bool onLeft : {name.prefersLeft, !name.prefersLeft}) {
        const double room =
            std::min(kNameWidth, (onLeft ? name.point.x : width() - name.point.x) - kNameGap - kNameMargin);
        if (natural * share > room) continue;
        label.setMaxWidth(room);
        label.setAnchor(onLeft ? anchor::kRight : anchor::kLeft);
        label.setPosition(name.point + Point{onLeft ? -kNameGap : kNameGap, rise});
        if (isCovered(label)) continue;
        return;
      }
    }
    // Else right under the point, kept inside the map, where no stars stand.
    const double half = natural / 2 + kNameMargin;
    if (natural * share > std::min(kNameWidth, width() - 2 * kNameMargin)) continue;
    label.setMaxWidth(kNameWidth);
    label.setAnchor(anchor::kTop);
    label.setPosition({std::clamp(name.point.x, half, width() - half), name.point.y - kPointRadius});
    if (isCovered(label)) continue;
    return;
  }
  // Every point carries its name: where no place is free, the first one, under the button or the bubble.
  const double room =
      std::min(kNameWidth, (name.prefersLeft ? name.point.x : width() - name.point.x) - kNameGap - kNameMargin);
  label.setMaxWidth(room);
  label.setAnchor(name.prefersLeft ? anchor::kRight : anchor::kLeft);
  label.setPosition(name.point + Point{name.prefersLeft ? -kNameGap : kNameGap, 0});
}

bool CampaignMap::isCovered(const Node& name) const {
  const Rect place = name.worldBounds();
  return (m_oAttackItem->visible() && m_oAttackItem->worldBounds().intersects(place)) ||
         (bubble_ && bubble_->frame->worldBounds().intersects(place));
}

Point CampaignMap::placeOf(const CampaignStageRow& stage) const {
  return {stage.ui_pos.x, stripHeight_ - stage.ui_pos.y};
}

void CampaignMap::TouchPVEItemWithTag(int stageId) {
  callbacks_.onSelect();
  m_nSelectedFbTag = stageId;
  showSelection();
}

void CampaignMap::showSelection() {
  const CampaignStageRow* stage = config::single_battle_config().find(m_nSelectedFbTag);
  m_oAttackItem->setVisible(stage != nullptr);
  if (!stage) return;
  const CampaignStageRow* next = config::single_battle_config().find(stage->id + 1);
  const double shift = attackShift(stage->ui_pos.x, width(), next ? std::optional(next->ui_pos.x) : std::nullopt);
  m_oAttackItem->setPosition(placeOf(*stage) + kAttackOffset + Point{shift, 0});
  showLoot(*stage);
}

// All that the stage ever holds, not what is left of it.
void CampaignMap::showLoot(const CampaignStageRow& stage) {
  const CampaignStageRow* above = config::single_battle_config().find(stage.id - 1);
  const std::optional<double> lean =
      bubbleLean(stage.ui_pos.x, width(), above ? std::optional(above->ui_pos.x) : std::nullopt);
  if (!bubble_) makeBubble();
  Node& bubble = *bubble_->frame;
  Node& pointer = *bubble_->pointer;
  pointer.setRotation(0);
  if (lean) {
    // Its pointer stays clear of the stars that the stage has won.
    const auto progress = progress_.find(stage.id);
    const bool hasStars = progress != progress_.end() && progress->second.starNum > 0;
    const double starsTop = kStarPlaces[1].y + Picture("home_icon_2/star.png").size().height * kStarScale / 2;
    const double rise = hasStars ? std::max(kBubbleRise, starsTop + kClearance + kPointerDrop) : kBubbleRise;
    bubble.setAnchor({*lean, 0}).setPosition(placeOf(stage) + Point{0, rise});
    pointer.setPosition({kBubbleSize.width * *lean, kPointerInset});
  } else {
    // Beside the point, on the side with more room, with the pointer turned to it a little under its middle, where the
    // stars are not; its lower edge clears the attack button, and its upper one the point above.
    const bool onLeft = stage.ui_pos.x > width() / 2;
    const double apart = kPointRadius + kClearance + kPointerDrop;
    const double lowerEdge = kAttackOffset.y + kAttackSize.height / 2 + kClearance;
    bubble.setAnchor({onLeft ? 1.0 : 0.0, 0}).setPosition(placeOf(stage) + Point{onLeft ? -apart : apart, lowerEdge});
    pointer.setPosition({onLeft ? kBubbleSize.width - kPointerInset : kPointerInset, -lowerEdge - kPointerBelow});
    pointer.setRotation(onLeft ? -90 : 90);
  }
  bubble_->gold->setText(groupedDigits(stage.init_gold));
  bubble_->elixir->setText(groupedDigits(stage.init_elixir));
  for (const StageName& name : names_) placeName(name);
}

// Once, and moved from stage to stage.
void CampaignMap::makeBubble() {
  Node& frame = content().add(nineSlice("search/pve_income_bg1.png", kBubbleSize), kBubbleZ);
  const auto addLine = [&frame](const char* picture, double y) -> Label& {
    frame.add(sprite(picture), {23, y}).setScale(kBubbleIconScale);
    return frame.add(inkLabel("", 20, COLOR_BLACK, 88), {kBubbleSize.width - 12, y}, anchor::kRight);
  };
  bubble_ = LootBubble{.frame = &frame,
                       .pointer = &frame.add(sprite("search/pve_income_bg2.png")).setAnchor(anchor::kTop),
                       .gold = &addLine("home_icon_2/gold.png", 46),
                       .elixir = &addLine("home_icon_2/elixir.png", 20)};
}

void CampaignMap::addHarvestEffect() {
  const auto point = m_tLevelSprites.find(lastCountPVE_);
  if (point != m_tLevelSprites.end()) playEffect("effect_Harvest", point->second, point->second->size().center());
}

}  // namespace stockade
