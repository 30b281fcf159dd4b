// What floats over a figure: its health bar, a hero's name and level, and what it says.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/army.h"
#include "engine/text/label.h"
#include "village/view_model/health_bar.h"

namespace stockade {

// One of the lines that a table of TalkLines has for the unit type; null when it has none.
const std::string* drawTalkLine(const std::map<int, std::vector<std::string>>& linesByType, int unitType);
// What a figure or a hero of the unit type says: nothing when the table has no list for it, and "not found" when its
// list is empty, so that the gap in the tables shows on the map.
std::optional<std::string_view> figureTalkLine(const std::map<int, std::vector<std::string>>& linesByType,
                                               int unitType);

class UnitSigns {
 public:
  void RemoveBlood() { bloodProgress_.remove(); }
  // Null until the first hit.
  const HealthBar* healthBar() const { return bloodProgress_.get(); }

  // What is not given stays as it is.
  void ShowNameAndLevel(std::optional<std::string_view> name, std::optional<int> level = {});
  void RemoveNameAndLevel();

  // A line or a face that is showing stays as it is. A line that would cover what another figure says is left unsaid.
  void createNpcDlg(std::string_view line);
  void createDuckDlg(std::string_view frame);
  void cleanNpcDlg();
  // A line that it says in its camp, which the caller removes. Null when it would cover what another figure says or
  // lie under the HUD.
  Node* sayInCamp(std::string_view line);

  // Call it every frame: now and then a villager gives a tip. Other figures never do.
  void showVillagerDlg(double seconds);

 protected:
  UnitSigns(Node& figure, const ArmyRow& row, bool isHero);
  // The figure may outlive its signs: what they asked of it every frame ends with them.
  ~UnitSigns() {
    clearOfHud_.cancel();
    linesClear_.cancel();
  }

  void showBlood(double percent, bool isEnemy);

 private:
  Point belowTop(double drop) const;
  void keepClearOfHud();
  bool isClear(const Node& line) const;
  void watchLines();
  void keepLinesClear();
  bool isGone() const { return !Weak<Node>(figure_); }
  Node* say(std::string_view line, double drop);
  void placeFace();

  Node& figure_;
  bool isVillager_;
  bool isHero_;
  UnitType type_;

  Weak<HealthBar> bloodProgress_;
  Weak<Node> badge_;
  Weak<Label> m_oNameLabel;
  Weak<Label> m_oLevelLabel;
  Timer clearOfHud_;
  Weak<Node> dlgLab_;
  Weak<Node> duckFace_;
  Timer linesClear_;

  Weak<Node> villagerDlg_;  // Made at the first tip, and hidden between tips.
  double villagerDlgTime_ = 0;
  std::optional<double> intermittentDlgTime_;
  bool isShowVillagerDlg_ = false;
};

}  // namespace stockade
