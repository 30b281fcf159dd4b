// The panels that announce what has opened up, or remind the player of something.
#pragma once

#include <optional>
#include <string_view>

#include "session/player/prompts.h"
#include "widgets/bases/layer_base.h"

namespace stockade {

class FeatureButtons;
struct HudFrame;

// The tutorial waits for a panel to close by these numbers.
enum class PanelKind { kTownHall = 1, kTroop, kSpell, kFeature, kReminder, kResearch };

// A prompt whose id no kind of panel knows is a ScriptError. The panel must not outlive the HUD's scene.
Ref<Node> makeInfoPanel(const PromptData& prompt, HudFrame& frame, FeatureButtons& buttons);

// A box with a title, whose pieces fly in from the edges of the screen.
class ui_info_panel_t : public layer_base_t {
 protected:
  // The box's point `pivot` stands at `at`, in the screen's points.
  ui_info_panel_t(PanelKind kind, Touches touches, Size size, Point at, Point pivot = anchor::kCenter);

  // Places are in the box's space.
  Node& box() const { return box_; }
  // Pieces come in to `at` from `at + from` in half a second: sliding eases in, moving keeps its pace.
  Node& slideIn(Ref<Node> piece, Point at, Point from);
  Node& moveIn(Ref<Node> piece, Point at, Point from);
  // From the screen's left edge, at the same height; from its right edge, at half the box's height.
  Point fromScreenLeft(Point at) const;
  Point fromScreenRight(Point at) const;
  void addBackground(bool rises);
  // Across the box's middle, or with its right end at `rightEnd`.
  void addTitle(std::string_view title, double width, std::optional<double> rightEnd = {});
  // Its room stands `bottom` above the box's lower edge, its middle at `across`, or else at the box's middle.
  void addFootLine(std::string_view line, Size room, double size, double bottom = 16,
                   std::optional<double> across = {});

  // Only the first call counts.
  void showInfoEndAction();
  // Ends by removing the panel.
  virtual void leave() { remove(); }

 private:
  void onCleanup() override;

  PanelKind panelType_;
  Node& box_;
  bool isShowEnd_ = false;
};

// An icon over the middle of its square frame, or at that share of the frame's height.
inline constexpr double kUnitFrameSide = 116;
Ref<Node> iconOnFrame(std::string_view frame, std::string_view picture, double heightShare = 0.5);
// A troop's or a spell's icon on its frame, which tells the two apart.
Ref<Node> unitOnFrame(bool isSpell, std::string_view picture);
// Where an icon stands in its panel, in shares of the box's height: a new feature's is raised over its name.
inline constexpr double kIconHeight = 0.5;
inline constexpr double kFeatureIconHeight = 0.57;

// The wide, modal panels and the small ones at the side. Each answers null for a prompt that is not one of its own.
Ref<Node> makeUnlockPanel(const PromptData& prompt, HudFrame& frame, FeatureButtons& buttons);
Ref<Node> makeReminderPanel(const PromptData& prompt);

}  // namespace stockade
