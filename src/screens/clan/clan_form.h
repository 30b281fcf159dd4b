// The form with which a player founds a clan, or its leader changes it: name, badge, notice, join type and the trophies
// needed to join. It sends the request and closes its host; the result comes back through the clan's handlers.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/nodes.h"
#include "session/clan/clan.h"

namespace stockade {

class EditBox;

// What the form starts with.
struct ClanFormData {
  std::optional<std::string> clanName;  // None when a clan is being founded.
  ClanSettings settings;
};

// Anchored at its lower left, as large as the host's area. It takes no touch itself.
class ui_new_clan_t final : public Node {
 public:
  // `closeHost` ends the host screen once the request has gone.
  ui_new_clan_t(bool isNew, const ClanFormData& data, Size size, std::function<void()> closeHost);

  // Hiding empties the name field and drops the name typed into it.
  void setCreateClanVisible(bool shown);

  // The join type selector and the trophies selector: `direction` is -1 for the left arrow, 1 for the right.
  void stepClanType(int direction);
  void stepJoinCup(int direction);
  void openIconBrowser();
  void chooseIcon(int icon);
  void commit();

  const std::optional<std::string>& heldName() const { return clanName_; }
  const ClanSettings& settings() const { return settings_; }
  bool browsing() const { return static_cast<bool>(browser_); }
  EditBox* nameField() const { return nameField_; }
  EditBox& descriptionBox() const { return *description_; }

  static constexpr int kCreationPrice = kClanCreationGold;
  static constexpr int kNameCharacters = 10;
  static constexpr int kDescriptionCharacters = 60;
  static constexpr std::size_t kDescriptionBytes = 60;

 private:
  void addControls();
  void addSelector(double y, Label*& shown, std::function<void(int)> step);
  void showValues();

  bool isNew_;
  Size size_;
  std::function<void()> closeHost_;
  std::vector<int> cups_;  // The choices of required trophies, in the table's order.
  std::optional<std::string> clanName_;
  std::string heldDescription_;  // Kept while the badge browser is open.
  ClanSettings settings_;
  int joinCupType_ = 1;  // Where the required trophies stand among the choices, from 1.
  bool isHide_ = false;
  bool hasGold_ = true;

  Node* controls_;
  EditBox* nameField_ = nullptr;
  EditBox* description_ = nullptr;
  Sprite* icon_ = nullptr;
  Label* clanType_ = nullptr;
  Label* joinCup_ = nullptr;
  Weak<Node> browser_;
};

}  // namespace stockade
