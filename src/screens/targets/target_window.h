// The small panel at the left edge of the home screen with the current target and whether it can be claimed. It slides
// out and in by its tab, and a tap on it opens the milestones screen.
#pragma once

#include "engine/text/label.h"
#include "session/progress/target_manager.h"
#include "widgets/bases/home_hud.h"

namespace stockade {

class ui_target_window_t final : public Node, private TargetViewListener, private TargetWindowListener {
 public:
  static inline Weak<ui_target_window_t> g_layer;
  // The guide that points at a claimable target.
  static constexpr int kWindowGuide = 16;

  ui_target_window_t();

  void refreshWindow() override;
  void hide();
  void show();
  bool isHidden() const { return m_bIsHide; }
  bool isMoving() const { return m_bIsMove; }
  void ShowTargetWindowGuide();
  void RemoveTargetWindowGuide();
  void ShowTargetTips();
  void RemoveTargetTips();
  // The panel that opens the targets, and the tab that slides it out and back, which a guide can name.
  Node* panel() const { return panel_; }
  Node* tab() const { return m_oArrowBg; }

 private:
  void hideIfShown() override { hide(); }
  void slide(double by, bool hidden);
  void onPanelTapped();
  void onSwitch();

  Node* panel_;
  Label* m_oInfoLabel;
  Label* m_oClickShowLabel;
  Node* m_oArrowBg;
  Weak<Node> m_oTargetTips;
  bool m_bIsHide = true;
  bool m_bIsMove = false;
};

// Opens the milestones screen over the village.
void openTargets();

}  // namespace stockade
