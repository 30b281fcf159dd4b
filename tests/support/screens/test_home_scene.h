// TestHome's village in the real home scene, behind the real curtain. The HUD is a stand-in.
#pragma once

#include "logic/avatar.h"
#include "screens/action_bar/action_bar.h"
#include "screens/action_bar/action_bar_host.h"
#include "screens/home/home_listeners.h"
#include "screens/home/home_scene.h"
#include "screens/map/scene_switch.h"
#include "session/account/account.h"
#include "tests/support/village/test_home.h"

namespace stockade {

class TestHomeScene : public TestHome {
 protected:
  TestHomeScene() { resmng::g_bind_name = "Ann"; }

  // Each forgets the requests of the entry, and gives them instead.
  std::vector<PacketId> enterHome() { return enter(false); }
  std::vector<PacketId> enterVisit() { return enter(true); }

  // Without those that note a prompt, which go out a second after the entry.
  std::vector<PacketId> takeSentIds() {
    std::vector<PacketId> sent = TestHome::takeSentIds();
    std::erase(sent, C2S_ADD_GAME_TIPS);
    return sent;
  }

  ui_home_t& home() const { return *ui_home_t::g_home; }
  land_t& map() const { return home().land(); }
  obj_t& onMap(const objData& record) const { return *map().objects().getBuildingById(record.id); }

  // On the board; the map is moved first so that the tile is in its middle.
  Point bringToMiddle(Point tile) {
    home().scaleContainer().doDrag(kBoard.center(), pointOf(tile));
    return pointOf(tile);
  }
  Point pointOf(Point tile) const { return map().toWorld(kMapGrid.tileToPixelCoords(tile)); }
  void tapTile(Point tile) {
    engine().input().tap(bringToMiddle(tile));
    play(0.3);
  }
  void select(const objData& record) { tapTile(onMap(record).footprint().center()); }

  // Empty without a bar.
  std::vector<ActionTag> actions() const {
    return ui_obj_attr_layer_t::g_layer ? ui_obj_attr_layer_t::g_layer->tags() : std::vector<ActionTag>{};
  }
  void press(ActionTag tag) {
    const ActionButton* button = ui_obj_attr_layer_t::g_layer->button(tag);
    ASSERT_TRUE(button) << tag;
    engine().input().tap(button->worldBounds().center());
    play(0.7);
  }
  // The HUD's halo button beside a hero station's bar.
  void pressHalo() {
    const Button* button = ActionBarHost::g_layer ? ActionBarHost::g_layer->haloButton() : nullptr;
    ASSERT_TRUE(button);
    engine().input().tap(button->worldBounds().center());
    play(0.7);
  }

  scene_switch_land_t curtain;

 private:
  struct BarHud : Listening<HomeHud> {
    void setObjAttrBtnHide(bool hide) override {
      if (ActionBarHost::g_layer) ActionBarHost::g_layer->setObjAttrBtnHide(hide);
    }
  };

  std::vector<PacketId> enter(bool isOther) {
    countBuildersAndHousing();
    global::homeData.isOther = isOther;
    global::toOwnHome = !isOther;
    takeSent();
    scenes::landOpen({VillageScene{}, [] {}, [] {}});
    frames(1);
    // The HUD's change detector polls the bar where it runs.
    if (!isOther || global::g_canHelpFriend) {
      barPoll_ = map().avatar().GetSecTickMgr().AddTicker(
          [] {
            if (ActionBarHost::g_layer) ActionBarHost::g_layer->poll();
          },
          kBarPollSeconds);
    }
    return takeSentIds();
  }

  static constexpr double kBarPollSeconds = 0.3;
  Subscription barPoll_;

  BarHud hud_;
  Route<to::HomeIconLayer> noHud_{[](const to::HomeIconLayer&) { return nullptr; }};
};

}  // namespace stockade
