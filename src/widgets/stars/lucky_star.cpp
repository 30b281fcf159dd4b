/*
 * Draws lucky stars as looping animations, words their levels and bonuses, shows their details in
 * a box or a pop-up, and keeps the effect sheets loaded that the pictures need. A star's icon name
 * leads to both its sheet and its frames, and the sheet has to be loaded before the frames are
 * looked up. For the pop-up, a config row and the player's star are first merged into one info
 * record, whose unset fields drop their lines. Sheet requests must be paired with releases: each
 * animated picture makes its own pair, while StarSheets marks what it holds so that it asks once
 * per sheet.
 */
#include "widgets/stars/lucky_star.h"

#include <cmath>
#include <set>

#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "widgets/kit.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// Frames are numbered from 0, so a full loop has 21 frames and lasts 2.1 seconds.
constexpr int kLastFrame = 20;
constexpr double kSecondsPerFrame = 0.1;
constexpr Size kBox{250, 120};
constexpr double kPopupSeconds = 5;
constexpr int kPopupZ = 50;
constexpr double kLineStart = 0.15;

constexpr Color kLuckyColors[] = {{170, 170, 170}, {255, 0, 240}, COLOR_GREEN, {0, 174, 255},
                                  {255, 0, 240},   {255, 185, 0}, {255, 0, 0}};

// Takes the touches of its whole board without keeping them, and goes at the first one.
class PopupNode final : public Node {
 public:
  PopupNode(Size size, std::function<void()> close) : Node(size, anchor::kCenter) {
    onTouch({.priority = kMenuPriority, .swallows = false, .began = [close = std::move(close)](const Touch&) {
               close();
               return false;
             }});
  }
};

std::string nameLine(const LuckyStarInfo& info) {
  return info.name + formatText(" %s:%d", text("vm_building_t_level"), info.level);
}

// The experience star shows its starting experience plus what it has gathered, counting the start
// as 0 if its config row is absent. Other stars need both values; with either one unset there is
// no line, and the pop-up leaves its place empty.
std::optional<std::string> middleLine(const LuckyStarInfo& info) {
  if (info.id == kExperienceStarId) {
    const StarRow* row = config::star_luck_config().find(kExperienceStarId);
    return text("mergeLuckyStarGetExp", (row ? row->init_exp : 0) + info.AccExp);
  }
  if (info.curExp && info.maxExp) {
    return formatText("%s: %d/%d", text("astrologyLuckyStarExperience"), *info.curExp, *info.maxExp);
  }
  return std::nullopt;
}

}  // namespace

// `quality` is a 0-based index into the table, so 0 to 6 have colours and anything else is drawn
// white.
Color luckyColor(int quality) {
  if (quality < 0 || quality >= std::ssize(kLuckyColors)) return COLOR_WHITE;
  return kLuckyColors[quality];
}

// Cuts at the first dot, "star.plist" giving "star"; a name without a dot is kept whole. The
// result points into the characters of `icon` and must not outlive them.
std::string_view starFramePrefix(std::string_view icon) { return icon.substr(0, icon.find('.')); }
std::string starSheetOf(std::string_view icon) { return g_res_prefix + "effects/" + std::string(icon); }
std::string starStillFrame(std::string_view icon) { return formatText("%s_%03d.png", starFramePrefix(icon), 1); }

// Stops at the first missing number, so frames after a gap are not used, and without frame 000 the
// animation is empty. Callers must expect that, also when the sheet is not loaded.
Animation luckyStarFrames(std::string_view icon) {
  const std::string_view prefix = starFramePrefix(icon);
  Animation loop{.secondsPerFrame = kSecondsPerFrame};
  for (int index = 0; index <= kLastFrame; ++index) {
    FrameRef frame = engine().frames().find(formatText("%s_%03d.png", prefix, index));
    if (!frame) break;
    loop.frames.push_back(std::move(frame));
  }
  return loop;
}

Ref<Sprite> createAniByIcon(std::string_view icon) {
  // The star screens ask for their stars' sheets before they make a picture and hold them while they are open, so
  // this needs to load nothing for them; but the stars in the profile's holes come with no request of their own, and
  // the picture must load its sheet there. So it asks the counted loader for the sheet itself, and gives it back when
  // it goes: a screen's own request still counts apart from its pictures', and no use of the sheet goes uncounted.
  const std::string sheet = starSheetOf(icon);
  resmng::loadPlistRes(sheet);
  Animation loop = luckyStarFrames(icon);
  // The second frame is number 001, the same one that starStillFrame names. With no frames the
  // sprite is blank, yet it still gives its sheet back below, because the load above has already
  // been counted.
  Ref<Sprite> star = loop.frames.empty()
                         ? make<Sprite>()
                         : make<Sprite>(Picture(loop.frames.size() > 1 ? loop.frames[1] : loop.frames.front()));
  // The sheet's name is captured by value, since the text behind `icon` may be gone by the time of
  // the cleanup.
  star->on(NodeEvent::Cleanup, [sheet] { resmng::unloadPlistRes(sheet); });
  if (!loop.frames.empty()) star->run(forever(animate(std::move(loop))));
  return star;
}

// Effect types count from 1, so type 1 reads the first caption. A type outside 1 to 5 gives an
// empty text.
std::string tEffectType(int effectType) {
  static constexpr std::string_view kCaptions[] = {"ui_hero_attribute_damageValue", "ui_hero_attribute_defenseValue",
                                                   "ui_hero_attribute_healthPoint", "ui_hero_attribute_damageSpeed",
                                                   "ui_hero_attribute_moveSpeed"};
  if (effectType < 1 || effectType > std::ssize(kCaptions)) return {};
  return text(kCaptions[effectType - 1]);
}

std::string percentRaiseText(double percent) {
  // The tenth is written as "%.1f" writes it, so a true half falls to the even digit (1.25 is "1.2"); one that it
  // writes as 0 is a whole number, however the sum that gave it came out.
  if (decimalText(percent, 1).back() == '0') return formatText("+%d%%", static_cast<int>(std::round(percent)));
  return formatText("+%.1f%%", percent);
}

// Rounds to a tenth before dropping the fraction, so a sum that comes out as 6.9999999 counts as
// 7. 12.96 gives 13, but 12.94 gives 12.
int wholePercentRaise(double percent) { return static_cast<int>(std::trunc(std::round(percent * 10) / 10)); }

// The ratio is a fraction and its sign is dropped: -0.125 reads "+12.5%".
std::string starBonusText(double effectRatio) { return percentRaiseText(std::abs(effectRatio) * 100); }

Ref<Node> starInfoBox(const StarRow& row, const playerStar& star) {
  const Ref<Node> box = make<Node>(kBox, anchor::kCenter);
  box->add(nineSlice("more_equipmentbg.png", kBox), kBox.center());
  const std::optional<StarBonus> bonus = row.effect.bonus();
  // A star without a bonus still gets its second label, with empty text, so the column always has
  // three entries.
  const Nodes lines{
      label(row.name + " " + text("ui_moreInfo_lv", row.lv), 20, luckyColor(row.color), kBox.width - 20),
      label(bonus ? formatText("%s: +%.0f%%", tEffectType(bonus->effectType), std::abs(bonus->effectRatio) * 100)
                  : std::string(),
            18, COLOR_WHITE, kBox.width - 20),
      label(text("ui_moreInfo_Exp") + std::to_string(star.Exp) + "/" + std::to_string(star.AccExp), 18, COLOR_WHITE,
            kBox.width - 20)};
  box->add(column(lines, 8), kBox.center());
  return box;
}

LuckyStarInfo luckyStarInfoOf(const StarRow& row, const playerStar& star) {
  LuckyStarInfo info{.name = row.name,
                     .level = row.lv,
                     .curExp = star.Exp,
                     .maxExp = row.up_exp,
                     .color = row.color,
                     .id = row.id,
                     .AccExp = star.AccExp};
  // Without a bonus both effect fields stay unset, which is how the pop-up knows to leave out the
  // bonus line.
  if (const std::optional<StarBonus> bonus = row.effect.bonus()) {
    info.effectType = bonus->effectType;
    info.effectRatio = bonus->effectRatio;
  }
  return info;
}

// Works as a toggle: a second call for the item whose pop-up is open only closes it, while a call
// for another item replaces it. At most one pop-up is open for each StarInfoPopup.
void StarInfoPopup::showLuckyStarInfo(Node& parent, const LuckyStarInfo& info, const Node& item) {
  if (luckyStarInfoNode_) {
    // Compared before the cleaning, which forgets the touched item.
    const bool same = starInfoTouchedItem_.get() == &item;
    cleanLuckyStarInfo();
    if (same) return;
  }
  starInfoTouchedItem_ = Weak<Node>(const_cast<Node*>(&item));
  // The box's sheet goes straight into the frame cache, past the counts of the screens' sheets.
  engine().frames().loadSheet(g_res_prefix + "otherImage/otherImage.plist");
  const Picture box("luckyStarAttrBox.png");
  const Size size = box.size();
  // The pop-up's touch and its timer both call back through `this`, so this object has to be there
  // for as long as the pop-up is.
  auto& popup = parent.add(make<PopupNode>(size, [this] { cleanLuckyStarInfo(); }), parent.size().center(), kPopupZ);
  luckyStarInfoNode_ = Weak<Node>(&popup);
  popup.add(sprite(box), size.center());
  const double left = size.width * kLineStart;
  const double width = size.width * (1 - 2 * kLineStart);
  popup.add(label(nameLine(info), 30, luckyColor(info.color), width), {left, size.height * 0.75}, anchor::kLeft);
  if (const auto middle = middleLine(info)) {
    popup.add(paragraph(*middle, {size.width * 0.7, size.height * 0.3},
                        {.size = 18, .color = COLOR_WHITE, .align = Align::Left}),
              {left, size.height * 0.5}, anchor::kLeft);
  }
  if (info.effectType && info.effectRatio) {
    popup.add(label(tEffectType(*info.effectType) + ": " + starBonusText(*info.effectRatio), 18, COLOR_WHITE, width),
              {left, size.height * 0.3}, anchor::kLeft);
  }
  popup.after(kPopupSeconds, [this] { cleanLuckyStarInfo(); });
}

// Does nothing more when no pop-up is open. The reference is cleared before the node is removed,
// so a call that comes in during the removal finds nothing left to remove.
void StarInfoPopup::cleanLuckyStarInfo() {
  starInfoTouchedItem_ = {};
  if (Node* node = luckyStarInfoNode_.get()) {
    luckyStarInfoNode_ = {};
    node->remove();
  }
}

// Asks the counted loader once per sheet, however many stars share it. A first lookup creates the
// mark as false, and it turns true only after the load call has returned.
void StarSheets::take(const std::string& sheet) {
  bool& held = marks_[sheet];
  if (held) return;
  resmng::loadPlistRes(sheet);
  held = true;
}

void StarSheets::addEffectRes(const StarRow& row) { take(starSheetOf(row.icon)); }

// Releases only a sheet that is marked as held, so a repeated call does not give back a request
// twice. The release is for the whole sheet, even if other stars of this object use it too.
void StarSheets::unloadEffectRes(const StarRow& row) {
  const auto found = marks_.find(starSheetOf(row.icon));
  if (found == marks_.end() || !found->second) return;
  resmng::unloadPlistRes(found->first);
  found->second = false;
}

// Brings the held sheets in line with all the lists together: first takes what is needed, then
// releases held sheets that no list uses. A sheet needed before and after is left alone. Stars
// without a config row are skipped, and the list pointers must not be null.
void StarSheets::updateEffectRes(const std::vector<const std::vector<playerStar>*>& lists) {
  std::set<std::string> inUse;
  for (const std::vector<playerStar>* stars : lists) {
    for (const playerStar& star : *stars) {
      const StarRow* row = config::star_luck_config().find(star.StarLuckId);
      if (!row) continue;
      inUse.insert(starSheetOf(row->icon));
      take(starSheetOf(row->icon));
    }
  }
  for (auto& [sheet, held] : marks_) {
    if (held && !inUse.contains(sheet)) {
      resmng::unloadPlistRes(sheet);
      held = false;
    }
  }
}

void StarSheets::cleanEffectRes() {
  for (const auto& [sheet, held] : marks_) {
    if (held) resmng::unloadPlistRes(sheet);
  }
}

// Uses `find`, as `[]` would add a mark for every sheet asked about. A sheet that was released
// keeps its entry, so the mark itself has to be read too.
bool StarSheets::holds(const std::string& sheet) const {
  const auto found = marks_.find(sheet);
  return found != marks_.end() && found->second;
}

}  // namespace stockade
