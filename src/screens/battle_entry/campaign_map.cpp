#include "screens/battle_entry/campaign_map.h"

#include <algorithm>

#include "config/tables/battle.h"
#include "session/battle/campaign.h"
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
constexpr Point kAttackOffset{0, -50};
constexpr Point kBubbleOffset{0, 52};
constexpr double kNameGap = 42;
constexpr double kNameSize = 22;
constexpr double kNameWidth = 205;
constexpr double kNameMargin = 6;                    // From the edge of the map.
constexpr double kLeastNameShare = 16 / kNameSize;   // Smaller than 16 points a name does not shrink.
constexpr double kNameRises[]{0, -12, 12, -24, 24};  // Well within half the spacing of the stages.

int countReachedStages() {
  int count = 0;
  while (global::playerPveProgress.data.contains(count + 1) && config::single_battle_config().contains(count + 1))
    ++count;
  return count;
}

// The share of a bubble's width that lies left of its point: near an edge of the map it leans inward.
double bubbleLean(double x, double mapWidth) {
  const double margin = kBubbleSize.width + 10;
  return x > mapWidth - margin ? 0.8 : x < margin ? 0.2 : 0.5;
}

}  // namespace

CampaignMap::CampaignMap(Size view, Callbacks callbacks)
    : ScrollView(view, view),
      callbacks_(std::move(callbacks)),
      stripHeight_((config::single_battle_config().size() + kSpareRows) * kStageSpacing),
      latestStage_(countReachedStages()),
      m_nSelectedFbTag(latestStage_) {
  setContentSize({view.width, stripHeight_ + kHeadroom});
  setOffset({0, view.height - stripHeight_ + std::max(latestStage_ - kStagesInView, 0) * kStageSpacing});
  addGround();

  menu_ = &content().add<Menu>();
  const auto attack = [this] { callbacks_.onAttack(config::single_battle_config().at(m_nSelectedFbTag)); };
  m_oAttackItem = &menu_->add(button(text("ui_attack_homePage_pveAttackButtonTitle"), attack,
                                     {.size = {124, 48}, .face = "search/button.png", .fontSize = 24}),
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

void CampaignMap::addPoint(const CampaignStageRow& stage) {
  const auto progress = global::playerPveProgress.data.find(stage.id);
  const bool isOpen = progress != global::playerPveProgress.data.end();
  Node* point = nullptr;
  if (isOpen) {
    const auto select = [this, id = stage.id] { TouchPVEItemWithTag(id); };
    point = &menu_->add(iconButton("search/coordinate_point_colour.png", select), placeOf(stage)).setHitScale(1.5, 1.5);
    point->add(createIBMLable(stage.id, 24), point->size().center() + Point{0, 2});
    const int stars = std::min(progress->second.starNum, kMostStars);
    for (int i = 0; i < stars; ++i)
      point->add(icon("home_icon_2/star.png", 28), point->size().center() + kStarPlaces[i]);
    if (stars == kMostStars) lastCountPVE_ = std::max(lastCountPVE_, stage.id);
  } else {
    point = &menu_->add(sprite("search/coordinate_point_black.png"), placeOf(stage));
    point->add(icon("interface/lock.png", 34), point->size().center() + Point{0, 3})
        .setGrey(std::exchange(hasColouredLock_, true));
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
  // Level with the point first, on either side; then a little above or below it, which still reads as its name.
  for (const double rise : kNameRises) {
    for (const bool onLeft : {name.prefersLeft, !name.prefersLeft}) {
      const double room =
          std::min(kNameWidth, (onLeft ? name.point.x : width() - name.point.x) - kNameGap - kNameMargin);
      if (natural * kLeastNameShare > room) continue;
      label.setMaxWidth(room);
      label.setAnchor(onLeft ? anchor::kRight : anchor::kLeft);
      label.setPosition(name.point + Point{onLeft ? -kNameGap : kNameGap, rise});
      if (isCovered(label)) continue;
      label.setVisible(true);
      return;
    }
  }
  label.setVisible(false);
}

bool CampaignMap::isCovered(const Node& name) const {
  const Rect place = name.worldBounds();
  return (m_oAttackItem->visible() && m_oAttackItem->worldBounds().intersects(place)) ||
         (bubble_ && bubble_->worldBounds().intersects(place));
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
  m_oAttackItem->setPosition(placeOf(*stage) + kAttackOffset);
  showLoot(*stage);
}

// All that the stage ever holds, not what is left of it.
void CampaignMap::showLoot(const CampaignStageRow& stage) {
  const double lean = bubbleLean(stage.ui_pos.x, width());
  bubble_.remove();
  Node& bubble = content().add(nineSlice("search/pve_income_bg1.png", kBubbleSize), placeOf(stage) + kBubbleOffset,
                               Point{lean, 0}, kBubbleZ);
  bubble.add(sprite("search/pve_income_bg2.png"), {kBubbleSize.width * lean, 4}, anchor::kTop);
  const auto addLine = [&](const char* picture, int amount, double y) {
    bubble.add(icon(picture, 26), {23, y});
    bubble.add(inkLabel(std::to_string(amount), 20, theme::kInk, 88), {kBubbleSize.width - 12, y}, anchor::kRight);
  };
  addLine("home_icon_2/gold.png", stage.init_gold, 46);
  addLine("home_icon_2/elixir.png", stage.init_elixir, 20);
  bubble_ = &bubble;
  for (const StageName& name : names_) placeName(name);
}

void CampaignMap::addHarvestEffect() {
  const auto point = m_tLevelSprites.find(lastCountPVE_);
  if (point != m_tLevelSprites.end()) playEffect("effect_Harvest", point->second, point->second->size().center());
}

}  // namespace stockade
