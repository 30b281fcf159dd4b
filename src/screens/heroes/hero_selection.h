// The choice of the own hero's kind: three heroes turn on a carousel, and the one in front is chosen.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string_view>

#include "engine/controls/button.h"
#include "engine/text/label.h"
#include "widgets/bases/modal.h"

namespace stockade {

class vm_move_npc_t;

// With `transform` a hero scroll changes a chosen hero's kind; without it the starting hero makes its one choice. It
// has no close control: it ends with the choice, or when another full-size screen takes its place.
class CUIHeroSelect final : public ui_layer_base_t {
 public:
  static inline Weak<CUIHeroSelect> g_layer;

  // Places on the ellipse, 1 to 90, and the three where the heroes rest.
  static constexpr int kPlaces = 90;
  static constexpr int kFront = 68;
  static constexpr int kLeftBack = 38;
  static constexpr int kRightBack = 8;

  explicit CUIHeroSelect(bool transform);
  ~CUIHeroSelect() override;

  // The index, 0 to 2, of the hero in front, and where each stands.
  int selectedType() const { return selectedType_; }
  int placeOf(int hero) const { return heroes_[hero].posIdx; }
  bool isSnapping() const { return !m_bIsEndAnimatedScroll_; }

 private:
  struct HeroEntry {
    std::string_view name;
    std::string_view icon;
    std::string_view typeName;
    std::string_view description1;
    std::string_view description2;
    Color color;
    int posIdx;
    int npcTypeId;
    Button* btnItem = nullptr;
  };

  struct Place {
    Point position;
    double scale;
    int z;
    Color color;
  };

  // The carousel.
  void initEllipse();
  bool touchBegan(const Touch& touch) override;
  void touchMoved(const Touch& touch) override;
  void touchEnded(const Touch& touch) override;
  void touchCancelled(const Touch& touch) override { touchEnded(touch); }
  void moveHeroSprite(int steps, bool isRight);
  void showAt(HeroEntry& hero) const;
  void startAnimatedScroll();

  void updateLabelInfo();
  void startNpcShow(bool clean);
  void stepNpcShow(bool clean);
  void showInfo(int hero);
  void selectHero();
  void onCleanup() override;

  bool IsTransform;
  bool isLockHero_ = false;
  int selectedType_ = 1;
  std::array<HeroEntry, 3> heroes_;
  std::array<Place, kPlaces + 1> ellipsePos_{};

  std::optional<double> beganX_;
  int preSteps_ = 0;
  bool moveDirection_ = true;  // Right: towards higher places.
  bool isTouchMoved_ = false;
  bool m_bIsEndAnimatedScroll_ = true;
  int snapLeft_ = 0;
  Timer scheduleScript_;

  Label* ccLabelHeroName_ = nullptr;
  Label* ccLabelHeroType_ = nullptr;
  Label* ccLabelHeroDesription1_ = nullptr;
  Label* ccLabelHeroDesription2_ = nullptr;
  Node* ccSpriteViewBg_ = nullptr;
  Menu* heroMenu_ = nullptr;
  std::unique_ptr<vm_move_npc_t> npcViewObj_;
  Timer scheduleNpc_;
};

}  // namespace stockade
