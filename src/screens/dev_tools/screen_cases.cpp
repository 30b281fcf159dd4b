/*
 * Maps case names to functions that make a scene or a layer, and starts one of them as the
 * client's first scene. The route at the end asks chosenCase for a name, and startTestCase looks
 * it up, runs its maker and hands the result to startScene, which puts it on screen. Map scenes
 * get their offline settings after they are made, through a cast to their common base.
 */
#include "screens/dev_tools/screen_cases.h"

#include "foundation/diagnostics/log.h"
#include "foundation/text/text_tools.h"
#include "logic/avatar.h"
#include "logic/battle/recorder.h"
#include "platform/settings.h"
#include "screens/dev_tools/component_cases.h"
#include "screens/dev_tools/interface_cases.h"
#include "screens/dev_tools/land_cases.h"
#include "screens/dev_tools/scene_cases.h"
#include "screens/map/map_scene.h"
#include "screens/map/scene_switch.h"
#include "session/net/resmng.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "widgets/bases/scenes.h"
#include "widgets/navigation/to_login.h"

namespace stockade::screen_cases {
namespace {

// The ids of the buildings that a player buys in the home case go on from here.
constexpr int kHomeCaseLastId = 10;

// No server started these raids, so nothing of them is reported to one: they end on the client, as a scripted
// battle does.
Ref<Node> offlineBattle(battleData battle) {
  // The battle data is moved into shared ownership for the scene; the recorder can be reached only
  // once the map exists, so its setting follows.
  Ref<Node> scene = makeScreen(to::BattleScene{std::make_shared<battleData>(std::move(battle))});
  if (auto* map = dynamic_cast<ui_game_layer_base_t*>(scene.get())) {
    map->land().avatar().GetBattleRecorder().SetNotSendReport(true, [](int) {});
  }
  return scene;
}

Ref<Node> battleCase() { return offlineBattle(createTestData()); }

// The settings are read anew each time the case is made.
Ref<Node> battleEffectCase() { return offlineBattle(createEffectTestData(effectListsFromSettings())); }

Ref<Node> homeCase() {
  // The route gets no village of its own, so the global one is filled before the scene is made.
  global::homeData = createHomeTestData();
  Ref<Node> scene = makeScreen(to::HomeScene{});
  if (auto* map = dynamic_cast<ui_game_layer_base_t*>(scene.get())) {
    map->land().objects().setCurBuildingID(kHomeCaseLastId);
  }
  return scene;
}

Ref<Node> replayCase() { return makeScreen(to::ReplayScene{std::make_shared<replayData>(createReplayTestData())}); }

Ref<Node> loginCase() { return makeScreen(to::AccountLogin{}); }

// It only prints, and leaves an empty scene.
Ref<Node> serializableCase() {
  testSerializable();
  return make<Node>(kBoard);
}

Ref<Node> shopPageCase() {
  // A purchase only writes the goods id to the log.
  return make<test_ui_shop_sub_layer_t>([](int goodsId) { cclog("buy {}", goodsId); }, GOODS_TYPE_TREASURE);
}

// Gives each layer type a plain function that fits CaseMaker, so the table can hold it beside the
// other makers.
template <class Case>
Ref<Node> layerCase() {
  return make<Case>();
}

}  // namespace

// The table is built at the first call and lives until the program ends, so the names and
// references taken from it stay valid.
const std::vector<ScreenCase>& allCases() {
  static const std::vector<ScreenCase> kCases{
      {"battle", battleCase},
      {"battle_effect", battleEffectCase},
      {"home", homeCase},
      {"replay", replayCase},
      {"login", loginCase},
      {"grids", layerCase<test_grids_t>},
      {"land", layerCase<test_land_t>},
      {"scale_container", layerCase<test_scale_container_t>},
      {"serializable", serializableCase},
      {"vm_building", layerCase<test_vm_building_t>},
      {"ui_layer", layerCase<test_ui_layer_t>},
      {"attack_home", layerCase<test_ui_attack_home_layer_t>},
      {"obj_attr", layerCase<test_ui_obj_attr_layer_t>},
      {"shop", layerCase<test_ui_shop_layer_t>},
      {"shop_sub", shopPageCase},
  };
  return kCases;
}

// A name in g_testCase wins over g_tTestEffect, which counts only when that name is empty. The
// answer is a literal or a name from the table, so it does not depend on the settings staying
// alive.
std::string_view chosenCase(const Settings& settings) {
  const std::string& named = settings.g_testCase;
  if (named.empty()) return settings.g_tTestEffect ? "battle_effect" : "battle";
  for (const ScreenCase& known : allCases()) {
    if (known.name == named) return known.name;
  }
  cclog("there is no screen case {}; the battle case starts", tools::validUtf8(named));
  return "battle";
}

Ref<Node> startScene(Ref<Node> node) {
  // A null node is handed back, and the current scene stays.
  if (!node) return node;
  if (auto* map = dynamic_cast<ui_game_layer_base_t*>(node.get())) {
    map->becomeCurrent();
    return node;
  }
  // The answer here is the new scene around the node, not the node that was passed in.
  Ref<Node> scene = make<Node>(kBoard);
  scene->add(node);
  replaceScene(scene);
  return scene;
}

Ref<Node> startTestCase(std::string_view name) {
  global::townHallLevel_ = 1;
  // No one has logged in: what the scenes ask of the server waits for the login case's own login.
  resmng::awaitLogin();
  for (const ScreenCase& known : allCases()) {
    if (known.name == name) return startScene(known.make());
  }
  // A name outside the table starts the battle case here too, as callers may pass a name that
  // chosenCase has not checked.
  return startScene(battleCase());
}

namespace {
const Route<to::ScreenCases> kScreenCases([](const to::ScreenCases&) { return startTestCase(chosenCase(settings())); });
}  // namespace

}  // namespace stockade::screen_cases
