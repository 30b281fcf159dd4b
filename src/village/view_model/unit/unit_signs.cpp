#include "village/view_model/unit/unit_signs.h"

#include <algorithm>

#include "config/tables/chatter.h"
#include "foundation/constants/board.h"
#include "foundation/random.h"
#include "village/view_model/sign_room.h"
#include "widgets/pictures/sprites.h"
#include "widgets/text/labels.h"
#include "widgets/text/numbers.h"

namespace stockade {
namespace {

constexpr int kSignZ = 10;
constexpr double kNameTagWidth = 180;  // A hero's tag bears its owner's name, which another player chose.
// Marks what a figure says, so that the next line can keep clear of it.
constexpr int kSpeechTag = 7310;
constexpr double kTalkSize = 21;

// How far below the top of the figure's frame each line stands.
constexpr double kTalkDrop = 65;
constexpr double kFaceDrop = 70;
constexpr double kCampTalkDrop = 70;
constexpr double kTipDrop = 100;

constexpr double kHeadShare = 0.68;  // Of the frame's height: where the health bar stands.
constexpr double kOverBar = 32;
constexpr double kOverName = 66;

// A wall breaker is short, so what floats over it comes down. Its bar and line are laid there when they are made,
// rather than moved down on the frame after, when they would first show at the height of the others.
constexpr double kShortBarDrop = 25;
constexpr double kShortTalkDrop = 35;
constexpr double kShortCampTalkDrop = 60;

constexpr double kTipSeconds = 9;
// Our tips run to 68 letters, from 390 to 600 pixels of the board on one line at the home's zoom: with the board's
// edges and the HUD's columns to keep clear of, a villager would be in the few places where such a line fits hardly
// ever. Wrapped at this width, a tip stands over its villager in two or three lines.
constexpr double kTipWidth = 380;

// Figures crowd together, in a camp above all, so a line that would cover one that another figure is saying waits.
bool coversAnotherLine(const Node& line, const Node& figure) {
  const Node* layer = figure.parent();
  if (!layer) return false;
  const Rect box = line.worldBounds();
  for (const Ref<Node>& other : layer->children()) {
    for (const Ref<Node>& sign : other->children()) {
      if (sign.get() != &line && sign->tag() == kSpeechTag && sign->visible() && sign->worldBounds().intersects(box)) {
        return true;
      }
    }
  }
  return false;
}

// The words stand in a holder of their own size, not on the figure's picture: a tip is wider than the one who gives it.
void fitToWords(Node& holder, Label& words) {
  holder.setSize(words.scaledSize());
  words.setPosition(holder.size().center());
}

Ref<Node> wordsHolder(Ref<Label> words) {
  const Ref<Node> holder = make<Node>();
  holder->setAnchor(anchor::kCenter);
  // Above the buildings in front of the speaker, which would otherwise cut the words off (docs/village.md, "Views").
  holder->setLifted(true);
  fitToWords(*holder, holder->add(std::move(words)));
  return holder;
}

Ref<Node> talkLine(std::string_view line) { return wordsHolder(createLabel(line, kTalkSize, COLOR_WHITE)); }

Ref<Node> tipLines(std::string_view tip) {
  return wordsHolder(paragraph(tip, {kTipWidth, 0}, {.size = kTalkSize, .color = COLOR_WHITE, .outlined = true}));
}

}  // namespace

const std::string* drawTalkLine(const std::map<int, std::vector<std::string>>& linesByType, int unitType) {
  const auto found = linesByType.find(unitType);
  if (found == linesByType.end() || found->second.empty()) return nullptr;
  return &found->second.begin()[sharedRandom().between(0, static_cast<int>(found->second.size()) - 1)];
}

std::optional<std::string_view> figureTalkLine(const std::map<int, std::vector<std::string>>& linesByType,
                                               int unitType) {
  if (!linesByType.contains(unitType)) return std::nullopt;
  const std::string* line = drawTalkLine(linesByType, unitType);
  return line ? std::string_view(*line) : std::string_view("not found");
}

UnitSigns::UnitSigns(Node& figure, const ArmyRow& row, bool isHero)
    : figure_(figure), isVillager_(row.id == kVillagerArmyId), isHero_(isHero), type_(row.type_id) {}

void UnitSigns::showBlood(double percent, bool isEnemy) {
  if (isGone()) return;
  if (!bloodProgress_ && isHero_) {
    bloodProgress_ =
        figure_.add(make<HealthBar>(Size{100, 18}, "pg_purple2.png", std::nullopt), figure_.size().at(0.52, 0.69));
  } else if (!bloodProgress_) {
    const Point drop{0, type_ == ARMY_WALLBREAKER ? kShortBarDrop : 0};
    bloodProgress_ =
        figure_.add(make<HealthBar>(Size{60, 12}, isEnemy ? "pg_green.png" : "pg_red.png", HealthBar::Fade{5, 0.2}),
                    figure_.size().at(0.5, kHeadShare) - drop);
  }
  bloodProgress_->show(percent);
}

void UnitSigns::ShowNameAndLevel(std::optional<std::string_view> name, std::optional<int> level) {
  if (isGone()) return;
  if (!badge_) {
    const Size size = figure_.size();
    m_oNameLabel = figure_.add(label("", 20, COLOR_WHITE, kNameTagWidth), size.at(0.5, 0.73) - Point{20, 0},
                               anchor::kBottomLeft, kSignZ, kHeroNameTag);
    markHeroName(*m_oNameLabel);
    badge_ = figure_.add(sprite("hero_level.png"), size.at(0.5, 0.72) - Point{35, 1}, anchor::kRight, kSignZ + 1);
    m_oLevelLabel = badge_->add(createIBMLable("", 22), badge_->size().at(0.5, 0.45));
    clearOfHud_ = figure_.everyFrame([this] { keepClearOfHud(); });
  }
  if (name) m_oNameLabel->setText(*name);
  if (level) m_oLevelLabel->setText(std::to_string(*level));
}

void UnitSigns::RemoveNameAndLevel() {
  clearOfHud_.cancel();
  m_oNameLabel.remove();
  badge_.remove();
  if (bloodProgress_) bloodProgress_->setVisible(true);
}

// A hero who walks under the counters at the top of the board would leave a scrap of its name tag showing between
// them, which reads as part of the HUD; one who walks past a building would lay its tag over the building's caption or
// count-down. The tag comes back as it walks out.
void UnitSigns::keepClearOfHud() {
  if (!m_oNameLabel || !badge_) return;
  const auto isClearAt = [](const Node* sign) {
    if (!sign) return true;
    const Rect box = sign->worldBounds();
    return !isUnderHud(box) && !coversBuildingSign(box);
  };
  // The health bar stays: it is shown again on every frame, wherever the hero stands.
  const bool clear = isClearAt(m_oNameLabel.get()) && isClearAt(badge_.get());
  m_oNameLabel->setVisible(clear);
  badge_->setVisible(clear);
}

// However roomy the frame is, a line stays near the head: no lower than the bar, and no higher than just clear of it.
// A drop from the frame's top places a line for frames that hug their figure. Ours leave room for every pose of the
// figure: a swordsman of 75 pixels stands in a frame of 360 with his head 241 above the frame's foot (the bar at 0.68
// of it, 245), the boxer of 111 in one of 540, head at 361. Seventy below the top would hang a camp troop's words 49
// pixels over the swordsman's head and 109 over the boxer's, apart from the one who says them; the clamp keeps them
// within 40. The wall breaker's frame of 400 (head at 255) and the balloon's of 480 (head at 344) put their lines, 60
// lower, at 270 and 350, inside the clamp, so it leaves them there.
Point UnitSigns::belowTop(double drop) const {
  const double head = figure_.height() * kHeadShare - (type_ == ARMY_WALLBREAKER ? kShortBarDrop : 0);
  return {figure_.width() / 2, std::clamp(figure_.height() - drop, head, head + (isHero_ ? kOverName : kOverBar))};
}

Node* UnitSigns::say(std::string_view line, double drop) {
  Node& said = figure_.add(talkLine(line), belowTop(drop), kSignZ, kSpeechTag);
  if (isClear(said)) return &said;
  said.remove();
  return nullptr;
}

Node* UnitSigns::sayInCamp(std::string_view line) {
  const bool sitsLow = type_ == ARMY_WALLBREAKER || type_ == ARMY_BALLOON;
  Node& said = figure_.add(createLabel(line, kTalkSize, COLOR_WHITE),
                           belowTop(kCampTalkDrop + (sitsLow ? kShortCampTalkDrop : 0)), kSignZ, kSpeechTag);
  // A troop behind the camp's tents would have them cut its words off (docs/village.md, "Views").
  said.setLifted(true);
  if (!coversAnotherLine(said, figure_) && !isUnderHud(said.worldBounds())) return &said;
  said.remove();
  return nullptr;
}

void UnitSigns::createNpcDlg(std::string_view line) {
  if (dlgLab_ || isGone()) return;
  Node* said = say(line, kTalkDrop + (type_ == ARMY_WALLBREAKER ? kShortTalkDrop : 0));
  if (!said) return;
  dlgLab_ = *said;
  placeFace();
  watchLines();
}

// A line half under the HUD's buttons reads as a caption of theirs, one cut at the board's edge cannot be read, and one
// over a building's caption or count-down hides what the player chose or waits for (docs/village.md, "Views").
bool UnitSigns::isClear(const Node& line) const {
  const Rect box = line.worldBounds();
  const Rect board{0, 0, kArtBoard.width, kArtBoard.height};
  const bool onBoard = board.contains(box.origin()) && board.contains({box.right(), box.top()});
  return onBoard && !coversAnotherLine(line, figure_) && !isUnderHud(box) && !coversBuildingSign(box);
}

// Figures walk, so a line that was clear when it was said may run into another, or under the HUD: it steps aside
// until it is clear again.
void UnitSigns::watchLines() {
  if (!linesClear_.active()) linesClear_ = figure_.everyFrame([this] { keepLinesClear(); });
}

void UnitSigns::keepLinesClear() {
  if (dlgLab_) {
    const bool shown = isClear(*dlgLab_);
    dlgLab_->setVisible(shown);
    if (duckFace_) duckFace_->setVisible(shown);
  }
  if (villagerDlg_) villagerDlg_->setVisible(isShowVillagerDlg_ && isClear(*villagerDlg_));
  if (!dlgLab_ && !villagerDlg_) linesClear_.cancel();
}

void UnitSigns::createDuckDlg(std::string_view frame) {
  if (frame.empty() || duckFace_ || isGone()) return;
  duckFace_ = figure_.add(sprite(frame), kSignZ);
  placeFace();
}

// At the right end of the line, whichever of the two came first.
void UnitSigns::placeFace() {
  if (!duckFace_) return;
  const double beside = dlgLab_ ? (dlgLab_->width() + duckFace_->width()) / 2 : 0;
  duckFace_->setPosition(belowTop(kFaceDrop + (type_ == ARMY_WALLBREAKER ? kShortTalkDrop : 0)) + Point{beside, 0});
}

void UnitSigns::cleanNpcDlg() {
  dlgLab_.remove();
  duckFace_.remove();
}

void UnitSigns::showVillagerDlg(double seconds) {
  if (!isVillager_ || isGone()) return;
  Random& random = sharedRandom();
  if (!intermittentDlgTime_) intermittentDlgTime_ = random.between(10, 30);
  villagerDlgTime_ += seconds;
  if (villagerDlgTime_ <= *intermittentDlgTime_) return;

  villagerDlgTime_ = 0;
  isShowVillagerDlg_ = !isShowVillagerDlg_;
  if (!isShowVillagerDlg_) {
    if (villagerDlg_) villagerDlg_->setVisible(false);
    intermittentDlgTime_ = random.between(90, 120);
    return;
  }
  intermittentDlgTime_ = kTipSeconds;
  const Table<TipRow>& tips = config::tips();
  const std::string& tip = tips.begin()[random.between(0, tips.size() - 1)].tip;
  if (villagerDlg_) {
    Label& words = dynamic_cast<Label&>(*villagerDlg_->children().front());
    words.setText(tip);
    fitToWords(*villagerDlg_, words);
  } else {
    villagerDlg_ = figure_.add(tipLines(tip), belowTop(kTipDrop), kSignZ, kSpeechTag);
  }
  villagerDlg_->setVisible(isClear(*villagerDlg_));
  watchLines();
}

}  // namespace stockade
