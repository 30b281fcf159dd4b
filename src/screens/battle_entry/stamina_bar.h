// The strip under the campaign map: the stamina left, its recovery, and the buttons that buy more and raise a levy.
#pragma once

#include "foundation/time/clock.h"
#include "session/battle/campaign.h"
#include "widgets/kit.h"

namespace stockade {

class CampaignMap;

class StaminaBar final : public Node, private CampaignListener {
 public:
  explicit StaminaBar(CampaignMap& map);

  Button& levyButton() const { return *m_oLevyButton; }

 private:
  void updateStaminaLabel() override;
  void onRefillStarted() override;
  void checkProgressVisible() override;
  void addHarvestEffect() override;

  void countSecond();
  void showRecovery();
  void onAddExpeditions();
  void onCallRequestLevy();

  CampaignMap& map_;
  SecondsCountDown untilNextPoint_;  // Of the running recovery period.
  Label* count_;
  Node* buy_;
  ProgressBar* recovery_;
  Label* clock_;
  Button* m_oLevyButton;
};

}  // namespace stockade
