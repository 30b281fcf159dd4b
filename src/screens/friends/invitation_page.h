// The invitation tab: the player's own code to pass on, the gems that invitees bring, and the code of the friend who
// invited the player.
#pragma once

#include <array>
#include <string>

#include "session/friends/invitations.h"
#include "widgets/kit.h"

namespace stockade {

// A page of two panes, made when first shown, that listens for changes of the shared invitation
// values and redraws from them. The node tree holds the widgets; the pointers here merely refer to
// them.
class ui_recommended_t final : public Node, private InvitationListener {
 public:
  static inline Weak<ui_recommended_t> g_layer;

  explicit ui_recommended_t(Size size);

  void updateInterface() override;
  void onInvitationsChanged() override;
  void onCodeAccepted() override;

  // Tagged 1 to 9: the four invitee levels, the four thresholds of the page shown, the rebate.
  Button& rewardButton(int tag) const { return *buttons_.at(tag - 1).button; }
  // In percent. Both fills need the invite pane, which the constructor builds.
  double levelFill() const { return levelBar_->fraction() * 100; }
  double countFill() const { return countBar_->fraction() * 100; }

 private:
  struct RewardButton {
    Button* button = nullptr;
    Sprite* face = nullptr;
    // Null for the rebate, whose amount is on a plate.
    Label* gems = nullptr;
    Node* marker = nullptr;
    void set(bool claimable, int gemCount);
  };

  void showTab(int tab);
  void buildInviteTab();
  void buildAcceptTab();
  Node& addRewardButton(Node& parent, int tag, Point at);
  void addSection(Node& parent, std::string_view heading, double y);
  ProgressBar& addBar(Node& parent, double y, std::vector<Label*>& labels, int marks);

  void updateLevelButtons();
  void updateCountButtons();
  void updateRebate();
  void updateTwoProgress(bool choosePage);
  void updateMessageBox();
  void updateEditBoxStatus();
  void updateBeInvitedButton();
  void onCountButton(int slot);
  void onLevelButton(int slot);
  void confirmCode();
  void openRebateList();

  // The batch lies in layer 1 and the texts that belong on its pictures in layer 2, so they stay
  // readable.
  static constexpr int kBatchLayer = 1;
  static constexpr int kOverBatch = 2;

  Size size_;
  // Null until buildInviteTab makes it; addSection, addRewardButton and addBar draw into it.
  Node* batch_ = nullptr;
  std::array<Button*, 2> tabButtons_{};
  // Empty until the pane is built, which is how showTab and the updates tell whether it exists.
  Weak<Node> inviteTab_;
  Weak<Node> acceptTab_;
  // Indexed by tag - 1.
  std::array<RewardButton, 9> buttons_{};
  std::vector<int> invitedLevelupConfigList_;
  // The count thresholds on show and those before them. Chosen anew by updateInterface, kept
  // through onInvitationsChanged.
  invitations::ShownPages pages_;
  ProgressBar* levelBar_ = nullptr;
  ProgressBar* countBar_ = nullptr;
  std::vector<Label*> levelLabels_;
  std::vector<Label*> countLabels_;
  Label* invitedCount_ = nullptr;
  Label* inviteCode_ = nullptr;
  Label* rebateAmount_ = nullptr;
  Button* messageBox_ = nullptr;
  Weak<Node> rebateList_;
  // What was last typed in the code box.
  std::string invitedCodeStr_;
  Weak<EditBox> codeBox_;
  Weak<PlateButton> okButton_;
  Weak<Button> beInvitedButton_;
  Weak<Sprite> beInvitedFace_;
};

}  // namespace stockade
