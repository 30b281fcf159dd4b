// Every widget and dialog, in both editions. It fails on a missing picture or text; with STOCKADE_SHOTS naming a
// folder, it leaves a picture of each page there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "config/pictures.h"
#include "config/tables/goods.h"
#include "foundation/platform_facts.h"
#include "tests/support/widgets/test_stage.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/pictures/spinner.h"

namespace stockade {
namespace {

// One page that stacks the small widgets in groups. The constructor does the arranging; each group
// comes from a static maker that returns a finished node and knows nothing of the window.
class Showcase final : public ui_layer_base_t {
 public:
  Showcase() {
    auto& window = addWindow({960, 720}, text("ui_builder_busy_tip_title"), {.border = 115});
    const std::vector titles{text("ui_vm_building_full"), text("iThinkAgain"), text("ui_buy_darkelixir_tips_title")};
    // The tab bar gets a null callback, as the page is looked at and not tapped. It hangs at the
    // window's own place for tabs, while the groups are centred in the body.
    window.add(make<TabBar>(titles, nullptr), window.tabsAt());
    // Five lines stand one above another, 12 apart; surfaces and bars share the last one, 24
    // apart.
    window.add(column({buttons(), prices(), icons(), badges(), row({surfaces(), bars()}, 24)}, 12),
               window.body().center());
  }

 private:
  static Ref<Node> buttons() {
    // Size and face are options given at the making, but being disabled is a state set afterwards,
    // so this button is made before the row that takes it.
    const auto disabled = button(text("ui_okCancelLayer_ok"), {}, {.size = {120, 48}});
    disabled->setEnabled(false);
    return row({button(text("ui_buildingUpgradeImmediateLayer_t_enterShop"), {}),
                button(text("iThinkAgain"), {}, {.face = face::kOrange}),
                button(text("ui_okCancelLayer_cancel"), {}, {.size = {120, 48}, .face = face::kRed}), disabled,
                button("VIP", {}, {.size = {90, 40}, .face = face::kBlue}), createBackBtn({}), createYesBtn({}),
                roundButton("home_icon_2/cup.png", {})});
  }

  static Ref<Node> prices() {
    const auto dear = costButton({COST_ELIXIR, 129'999}, {});
    // The shortage colour is put on by hand, so the look is there whatever the player owns.
    dear->setPriceColor(UPGRADE_NO_RESOURCE_COLOR);
    const auto disabled = costButton({COST_GOLD, 99'999}, {});
    disabled->setEnabled(false);
    // Sized by its number alone, its unit and icon beyond it: the row makes room for all of it.
    const auto most = createMaxNumNode(123'456'789, 25, "home_icon_2/gold.png", 0.8);
    const auto mostRoom = make<Node>(Size{most->totalWidth(), most->height()});
    // at(0, 0.5) is the middle of the room's left edge and kLeft puts the node's own left middle
    // there, so number, unit and icon run rightwards through the room.
    mostRoom->add(most, mostRoom->size().at(0, 0.5), anchor::kLeft);
    return row(
        {costButton({COST_GEMS, 250}, {}), dear, disabled, mostRoom, createIBMLable("+1,047/86%", 24, theme::kGold)},
        10);
  }

  static Ref<Node> icons() {
    Nodes all;
    // The names leave out folder and extension: "gold" becomes home_icon_2/gold.png. The second
    // list has its own loop because its pictures lie in other places, as top/zhanli.png does.
    for (const char* name :
         {"gold", "elixir", "dark_elixir", "jewel", "reward_exp", "cup", "clock", "shield", "HP", "star", "crossAdd"}) {
      all.push_back(sprite(fmt::format("home_icon_2/{}.png", name)));
    }
    for (const char* name :
         {"top/zhanli", "interface/lock", "interface/tick", "info_button", "backpack_sub", "interface/arrow_right"}) {
      all.push_back(sprite(fmt::format("{}.png", name)));
    }
    return row(all);
  }

  static Ref<Node> badges() {
    // Short and long counts, 3 and 120, stand side by side to show that the badge holds both.
    Nodes all{getLevelNode(7), getHeroLevelNode(12), playerLevelBadge(48), make<CountBadge>(3), make<CountBadge>(120)};
    // The helpers turn a level into a picture's name, so a level whose picture is missing comes to
    // light here.
    for (const int level : {1, 3, 4, 5, 6, 10}) all.push_back(sprite(global::getVipIcon(level)));
    for (const int level : {1, 6}) all.push_back(sprite(global::getVipWordPng(level)));
    return row(all);
  }

  static Ref<Node> surfaces() {
    const auto entry = card({420, 96});
    // Places are in the card's own coordinates: the tile stands at x 52 and the texts start from
    // their left edge at 104, both at the height 50.
    entry->add(itemTile("goods_bag_07.png", "15"), {52, 50});
    entry->add(column({inkLabel(text("buy_success"), 24),
                       inkLabel(text("ui_buy_gem_tips_content"), 18, theme::kFaintInk, 300)},
                      2, Align::Left),
               {104, 50}, anchor::kLeft);
    // The card of 420 by 96 is centred in a well of 440 by 116, which leaves a rim of 10 on every
    // side.
    const auto list = well({440, 116});
    list->add(entry, list->size().center());
    return column({ribbon(text("ui_mine_power_title"), 400), list, divider(400),
                   inputBox({400, 46}, {.placeholder = text("ui_buy_gold_tips_title")})},
                  10);
  }

  static Ref<Node> bars() {
    Nodes all;
    // The four fills go from nearly empty to nearly full: 0.03, 0.35, 0.67 and 0.99. A fifth
    // colour at this step would pass 1.
    double fraction = 0.03;
    for (const std::string_view fill : {bar::kRed, bar::kBlue, bar::kYellow, bar::kPurple}) {
      all.push_back(progressBar({280, 28}, {.fill = fill})->setFraction(fraction));
      fraction += 0.32;
    }
    // Two amounts in one bar: 400 of 900 now and 620 of 900 next, the difference being the 220 of
    // the text.
    all.push_back(progressBar({280, 34})->updateProgress(400, 900).setNext(620, 900).setText("400 + 220"));
    all.push_back(make<CUIPageControl>(4));
    return row({column(all, 10), column({make<Spinner>(), sprite("home_icon_2/bigItemGround.png")})}, 20);
  }
};

// The goods, and the makers that few screens use.
void oddments() {
  Nodes goods;
  std::set<std::string> drawn;
  for (const GoodsRow& row : config::goods_config()) {
    // Rows may share an icon. insert().second is true for the first row with an icon_id, so a
    // picture is drawn once, with the overlay_num of that row.
    if (drawn.insert(row.icon_id).second) goods.push_back(goodsTile({row.id, row.overlay_num}, 72));
  }
  constexpr Size kPanel{300, 240};
  const auto withWell = make<Node>(kPanel);
  // The background makers fill a node that exists already, so the panel is made at kPanel first
  // and the same size is handed on.
  add3IconBackground(*withWell, kPanel);
  const auto narrow = make<Node>(kPanel);
  add4IconBackground(*narrow, kPanel);
  // These makers return more than one thing; .first and .icon pick the node that goes into the
  // column.
  narrow->add(column({createWordItemControl("Damage ", "120").first, createStrNumLabel(label("Rank "), "14", 24).first,
                      addResSpriteAndLabel("home_icon_2/cup.png", "2400").icon},
                     10, Align::Left),
              {100, 110});
  const auto titled =
      addAccMgrBg(kPanel, "boundary.png", "interface/notice_box.png", face::kOrange, text("buy_success"));
  titled->add(createMenuItemWithSpriteFrameName({}, face::kBlue, face::kRed), {150, 100});
  // Tiles of 72 in cells of 84 leave 12 between neighbours. Everything goes straight onto the
  // current scene, without a window.
  nowSceneObj().add(column({grid(goods, 9, {84, 84}), row({withWell, narrow, titled})}, 20), kBoard.center());
}

// A page takes and returns nothing, so that it fits the table of the test. This one fills its
// dialog through the reference that show() returns, when it is already open.
void confirmSale() {
  auto& dialog = show<ui_confirm_t>();
  dialog.setContent(text("ui_buy_gem_tips_content"));
  dialog.setExtWarning(text("bag_space_limit"));
}

// The bag's sale question, of its size, with the longest warning it gives.
void confirmBagSale() {
  auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{.size = {418, 190}});
  dialog.setContent(text("confirmSell", "Golden Chest", 12));
  // Six arguments fill the six places in order. %'d sets thousands apart, so 12700 gets a mark and
  // 300 does not.
  dialog.setExtWarning(formatText("%s:%s%s%'d;%'d%s", text("attentionTitle"), text("ui_buy_tips_gold"),
                                  text("storageIncreaseAtMost"), 300, 12700, text("beyondThePartsWillBeScrapped")),
                       kDefaultFontSize, theme::kRedInk);
}

void confirmAdvance() {
  // The width is chosen as the page opens, so g_version_vietnam must be settled by then: 630 with
  // it, 492 without.
  auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{.size = {g_version_vietnam ? 630.0 : 492.0, 230}});
  // Each run has its own text, size and colour: a red name between two white texts, the last of
  // them smaller, 18 against 30.
  dialog.setContentWithArray({{text("yourHeroWllBeAdvanced"), 30, COLOR_WHITE},
                              {"Ironbark", 30, COLOR_RED},
                              {text("advancedAfterNoMoreChange"), 18, COLOR_WHITE}});
}

void askInColour() {
  // The question is handed over in four pieces, with the star's name as the second and 12500
  // formatted into the last.
  ask({.title = text("luckyStarMerge")})
      .setContentWithColor(
          {text("starMergeTips1"), "Lucky Sun", text("starMergeTips2"), text("starMergeTipsEnd2", 12500)}, {},
          COLOR_RED);
}

void celebrate() {
  showColorTips(text("notEnoughStorageSpaceToAccommodate", 12000, text("ui_buy_tips_gold")));
  ani_factory_t::createAnimation(0.1, 1234567890, 0, nowSceneObj());
}

void goOffline() {
  // Nothing is opened directly: the dialog appears when a registered DialogListener answers. With
  // no answer the scene would stay a bare rectangle and the check for texts would fail.
  Listeners<DialogListener>::notify(&DialogListener::showConnectionDialog,
                                    ConnectionDialog{.content = text("ui_network_offline"),
                                                     .button = text("ui_network_ccLabelRetryStr"),
                                                     .look = ConnectionDialog::Look::kOffline});
}

TEST(Gallery, ShowsEverythingInBothEditions) {
  // A name is also part of a file's name, so it must be unique and fit for a path: "sale" on
  // channel 7 is saved as sale_7.png.
  const std::pair<const char*, std::function<void()>> pages[] = {
      {"widgets", [] { show<Showcase>(); }},
      {"oddments", oddments},
      {"question", ui_factory_t::showPowerTips},
      {"price", [] { ui_factory_t::createBuyResTipsWithValue(COST_DARKELIXIR, 2'000'000); }},
      {"confirm", confirmSale},
      {"sale", confirmBagSale},
      {"advance", confirmAdvance},
      {"colours", askInColour},
      {"offline", goOffline},
      {"gains", celebrate},
  };
  for (const int channel : {1, 7}) {
    // Stage and edition are made anew for each channel. The edition is declared second and so ends
    // first, while the stage still stands.
    TestStage stage;
    const ScopedPlatformFacts edition({.channel = channel});
    for (const auto& [name, open] : pages) {
      // A fresh plain scene takes the place of the last page, so that its texts cannot stand in
      // for those of the next.
      replaceScene(make<ColorRect>(Color::hex(0x76a83c)));
      open();
      stage.play(1);
      // EXPECT lets the remaining pages run after a failure, and the name tells which page was
      // bare.
      EXPECT_FALSE(stage.texts().empty()) << name;
      if (const char* folder = std::getenv("STOCKADE_SHOTS"))
        stage.shot(fmt::format("{}/{}_{}.png", folder, name, channel));
    }
  }
}

}  // namespace
}  // namespace stockade
