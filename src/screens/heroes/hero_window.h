// The window of one hero: its properties against the top of its kind, its targets, speed and halo, and for the
// player's own hero what stars and blessings add, with the halo's upgrade.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/heroes.h"
#include "engine/graphics/sprite.h"
#include "session/player/star_bonus.h"
#include "widgets/bases/modal.h"

namespace stockade {

class HeroServices;
class PlateButton;

// A hero that is not the own one at home: another player's on the map, a clan mate's, or a candidate.
struct HeroCard {
  std::string Name;
  int HeroConfigId = 0;
  int HaloConfigId = 0;
  std::optional<int> PlayerId;  // The owner's, when known.
};

class ui_hero_layer_t final : public ui_layer_base_t {
 public:
  static constexpr Size kSize{798, 602};

  // The own hero of the home that is shown; it must have one.
  explicit ui_hero_layer_t(bool actionBar);
  explicit ui_hero_layer_t(const HeroCard& card, Size size = kSize);

  // Takes the place of the full-size screen that is open.
  void checkOtherSubLayer() { becomeSubScreen(); }
  // Told before the window closes by a close or back button. The caller guards it if it may go first.
  void setDelegate(std::function<void()> willCloseHeroWindow) { willClose_ = std::move(willCloseHeroWindow); }
  void AddLeftBackButton();

  // `alone`: there is no way back to the details. The upgrade window is for the own hero only.
  void createHaloUpdateWindow(bool alone);
  void showHaloInfo(bool alone);
  void refreshHaloBaseInfo();

  bool isSelfHero() const { return m_bIsSelfHero; }

 private:
  void onCloseButton() override;
  void onCleanup() override;

  void build();
  Ref<Node> propertyBlock();
  Ref<Node> createHaloBaseInfo() const;
  // Where the details stood, at the screen's size.
  Window& addSubWindow(std::string title, bool alone, std::function<void()> back);
  void backToDetails();
  void addHaloEffectRows(Node& window, double top, bool upgrade) const;

  // The upgrade button.
  void addUpgradeButton(Window& window, bool alone);
  void startHaloUpgrade(bool alone);
  void showUpgrading();

  // Null unless it is the own form and the hero still stands.
  HeroServices* services() const;

  const HeroRow* heroRow_ = nullptr;
  const HaloRow* haloConfig = nullptr;
  std::optional<int> PlayerId_;
  std::string name_;
  bool m_bIsSelfHero = false;
  std::vector<StarBonus> tLuckyStarEffect_;  // Empty: stars and blessings are not shown.
  Size size_;

  Window* window_ = nullptr;
  Weak<Node> subWindow;
  Weak<Node> m_oHeroDetailInfoLayer;
  Weak<Node> m_oHaloBaseInfoLayer;
  PlateButton* m_oSubButtonBg = nullptr;
  std::function<void()> willClose_;
  bool isLoadRes_ = false;  // The unit pictures' sheet was asked for by this screen.
};

// The strongest effects that a halo type reaches, by which its bars are measured: those of the row whose first effect
// is the greatest, by its value with its sign.
std::vector<SideEffect> _GetHaloMaxEffectWithType(int haloType);
// A picture at its frame's own size, as a 9-slice with caps of 10.
NineSlice& addFront(Node& parent, std::string_view frame, Point at);

}  // namespace stockade
