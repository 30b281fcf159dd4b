// A small home to work in. Add to it with `put`, then call showHome or showVisit.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/text.h"
#include "platform/device/message_push.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "tests/support/village/test_village.h"
#include "village/presentation/building/game_building.h"
#include "village/view_model/vm_building.h"
#include "widgets/dialogs/sure_dialog.h"

namespace stockade {

// A town hall of level 5 that holds half of what it can, and one builder. The player has 100 gems.
class TestHome : public ::testing::Test, public TestVillage {
 protected:
  static constexpr int kGold = 6000;
  static constexpr int kElixir = 37'500;

  TestHome() {
    hall.gold_stored = kGold;
    hall.elixir_stored = kElixir;
  }

  using TestVillage::obj;
  obj_t& obj(const objData& record) const { return obj(record.id); }
  CGameBuilding& building(const objData& record) const { return obj(record).building(); }
  vm_building_t& view(const objData& record) const { return obj(record).buildingView(); }

  int gold() const { return player.GetResource(COST_GOLD).stored; }
  int elixir() const { return player.GetResource(COST_ELIXIR).stored; }

  // The seconds until the player's reminder whose key ends so; absent without one.
  std::optional<double> reminder(std::string_view keyEnd) const {
    const auto& pending = MessagePush::getMessagePushInstance().pending();
    const auto found = pending.find(fmt::format("{}_{}", kPlayerId, keyEnd));
    return found == pending.end() ? std::nullopt : std::optional(std::round(found->second.due - clock.wallSeconds()));
  }

  // Accepts the open dialog, which must have the title of that key.
  void accept(std::string_view titleKey) {
    ASSERT_TRUE(shows(text(titleKey))) << titleKey;
    ui_sureLayer_t::g_layer->onHandleOk();
  }

  // Plays until the condition holds, and answers whether it did in time.
  bool playUntil(const std::function<bool()>& condition, double seconds = 60) {
    for (double time = 0; time < seconds && !condition(); time += kFrameSeconds) frames(1);
    return condition();
  }

  struct Tips : Listening<stockade::TipListener> {
    void showColorTips(const std::string& tip) override { shown.push_back(tip); }
    std::vector<std::string> shown;
  };

  player_t& player = global::g_mainPlayer;
  objData& hall = put(TOWNHALL_TYPE, 5, {20, 20});
  objData& hut = put(HUTOFBUILDER_TYPE, 1, {16, 24});
  FakeProgress progress;
  Tips tips;
};

}  // namespace stockade
