// A lucky star as the star screens and the profiles show it: its turning picture, its quality's colour, the box that
// names it, its bonus and its experience, and the sheets of pictures that a screen holds for its stars.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/stars.h"
#include "engine/nodes.h"
#include "protocol/stars/player_star.h"

namespace stockade {

// The colour of a quality, 0 to 6; white for any other. Qualities 1 and 4 share theirs.
Color luckyColor(int quality);

// The part of `icon` before its first "."; its pictures are named after it.
std::string_view starFramePrefix(std::string_view icon);
// The sheet under "effects/" that holds a star's pictures.
std::string starSheetOf(std::string_view icon);
// The still picture of a star: its second one.
std::string starStillFrame(std::string_view icon);

// Loops the pictures of the star's sheet, a tenth of a second each: from _000 up to the first that is missing, at most
// _020.
Animation luckyStarFrames(std::string_view icon);
// A star's turning picture. It asks for the star's sheet and gives it back at its cleanup.
Ref<Sprite> createAniByIcon(std::string_view icon);

// The caption of a bonus kind, 1 to 5; empty for an unknown one.
std::string tEffectType(int effectType);
// A raise in percent, to a tenth, with a plus; a tenth of 0 is left out, so that 7.000000000000001 reads "+7%", and a
// true half falls as "%.1f" lets it: 12.25 reads "+12.2%". Every label of what stars add follows it.
std::string percentRaiseText(double percent);
// A raise in percent with its fraction dropped, the noise first rounded away at the tenth: 6.999999999999999 is 7,
// 12.5 is 12.
int wholePercentRaise(double percent);
// A bonus by that rule, its sign dropped: 0.07 is "+7%", -0.025 "+2.5%".
std::string starBonusText(double effectRatio);

// Name and level in the quality's colour, the bonus in whole percent (0.015 is "+2%"), and the experience within the
// level over the whole.
Ref<Node> starInfoBox(const StarRow& row, const playerStar& star);

// What the info pop-up tells of one star.
struct LuckyStarInfo {
  std::string name;
  int level = 0;
  std::optional<int> curExp;
  std::optional<int> maxExp;
  std::optional<int> effectType;
  std::optional<double> effectRatio;
  int color = 0;
  int id = 0;
  int AccExp = 0;
};
LuckyStarInfo luckyStarInfoOf(const StarRow& row, const playerStar& star);

// The pop-up that a tap on a star opens, in the middle of its parent. The same star's second tap, the start of any
// touch (which then goes on to what lies beneath) and five seconds close it; another star's replaces it.
class StarInfoPopup {
 public:
  void showLuckyStarInfo(Node& parent, const LuckyStarInfo& info, const Node& item);
  void cleanLuckyStarInfo();
  bool isOpen() const { return static_cast<bool>(luckyStarInfoNode_); }
  const Node* item() const { return starInfoTouchedItem_.get(); }
  Node* node() const { return luckyStarInfoNode_.get(); }

 private:
  Weak<Node> luckyStarInfoNode_;
  Weak<Node> starInfoTouchedItem_;
};

// The star sheets that a screen has asked for, so that it gives each back once.
class StarSheets {
 public:
  void addEffectRes(const StarRow& row);
  // Gives back the star's sheet if this screen holds it.
  void unloadEffectRes(const StarRow& row);
  // Holds exactly the sheets of these stars.
  void updateEffectRes(const std::vector<const std::vector<playerStar>*>& lists);
  // Gives back every sheet held; the marks stay.
  void cleanEffectRes();
  bool holds(const std::string& sheet) const;
  const std::map<std::string, bool>& marks() const { return marks_; }

 private:
  void take(const std::string& sheet);
  std::map<std::string, bool> marks_;
};

}  // namespace stockade
