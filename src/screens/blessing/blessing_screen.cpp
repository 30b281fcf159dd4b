#include "screens/blessing/blessing_screen.h"

#include <algorithm>

#include "config/tables/heroes.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/text/text_format.h"
#include "screens/blessing/communion_dialog.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "widgets/effects/graphic_object_manager.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{798, 602};
constexpr int kLevelsPerTab = 5;  // Tab n opens at level 5n.
constexpr int kHighestShown = 20;
constexpr int kSmallCrit = 50;
constexpr int kBigCrit = 300;
constexpr double kTipSeconds = 2;
constexpr Size kPanel{330, 380};
constexpr Point kPanelAt{612, 345};
// Each goddess of our art is drawn to stand in the same box, so all three stand at one place, fitted into it.
constexpr Point kGoddessAt{298, 345};
constexpr Size kGoddess{280, 360};
constexpr Size kGoddessPanel{320, 500};  // The dark panel behind her, the bar and the button.
constexpr Point kGoddessPanelAt{kGoddessAt.x, 285};
// The stars fly in a layer whose origin is the panel's lower left corner, near the goddess's left side: a star that
// scatters to the left curves by a point at -0.15 of its x in that layer, so just left of the corner.
constexpr Point kStarLayerAt{kGoddessPanelAt.x - kGoddessPanel.width / 2, kGoddessPanelAt.y - kGoddessPanel.height / 2};
// The bar lies inside the goddess's dark panel, which is narrower than the bar of 379 that a bare window would take;
// its height is the frame's 16, stretched by 1.3.
constexpr Size kBar{290, 16 * 1.3};
constexpr Size kFillInset{2, 2};  // The fill lies one unit inside the frame on every side.
// The question over the screen is drawn with the kit's frames, so there is no sheet of its own to ask for beside these.
constexpr std::string_view kSheets[] = {"ui/blessing/blessing.plist", "ui/blessing_h/blessing_h.plist",
                                        "effects/star_effects.plist", "ui/non_compressed/non_compressed.plist"};
constexpr Point kBarAt{kGoddessAt.x, 100};
constexpr double kStarsLandAbove = 13;  // The bar's lower edge.
constexpr Point kButtonAt{612, 96};
constexpr int kEffectsZ = 20;
constexpr int kButtonFlashZ = 100;  // Over the stars too.
constexpr double kStarDelay = 1;
constexpr Color kValueGreen{40, 140, 30};
constexpr double kGemScale = 0.5;
constexpr double kGemPriceSize = 24;

// Where the goddess of each wish holds her light, from her picture's centre: the effects of a communion play there.
constexpr Point kLightOf[] = {{10, -30}, {-10, -40}, {0, -20}};
constexpr Point kCritAbove{0, 45};
constexpr Point kScatter[] = {{-30, 40}, {-50, -30}, {40, 60}, {46, -20}, {-34, 45}, {-45, -40}};

struct ItemLook {
  bool sprite = false;
  bool refreshed = true;
  Point at;
  Point anchor = anchor::kCenter;
  double size = 20;
  Color color = theme::kInk;
};

// By BlessItem; places in the attribute panel, but the goddess, who stands in the window. The values stand
// right-aligned, so that their percent signs line up.
constexpr std::array<ItemLook, kBlessItems> kItems{{
    {true, true, {165, 360}},
    {false, true, {165, 318}, anchor::kCenter, 22, theme::kInk},
    {false, true, {165, 292}, anchor::kCenter, 17, theme::kFaintInk},
    {false, false, {22, 255}, anchor::kLeft, 21, theme::kBlueInk},
    {false, true, {34, 225}, anchor::kLeft, 19},
    {false, true, {34, 197}, anchor::kLeft, 19},
    {false, false, {22, 160}, anchor::kLeft, 21, theme::kBlueInk},
    {false, true, {34, 130}, anchor::kLeft, 19},
    {false, true, {34, 102}, anchor::kLeft, 19},
    {false, true, {246, 225}, anchor::kRight, 19, kValueGreen},
    {false, true, {246, 197}, anchor::kRight, 19, kValueGreen},
    {false, true, {246, 130}, anchor::kRight, 19, kValueGreen},
    {false, true, {246, 102}, anchor::kRight, 19, kValueGreen},
    {true, false, {290, 160}},
    {false, true, {165, 46}, anchor::kCenter, 17, theme::kInk},
    {true, true, kGoddessAt},
}};

// The regional edition's names are longer: its titles and names stand 10 further left, and its values 60 further
// right, at the panel's edge.
constexpr double kRegionalNamesLeft = 10;
constexpr double kRegionalValuesRight = 60;
constexpr std::array<ItemLook, kBlessItems> kRegionalItems = [] {
  std::array<ItemLook, kBlessItems> items = kItems;
  for (const BlessItem name : {BlessCurAttr, CurAttr1, CurAttr2, BlessNextAttr, NextAttr1, NextAttr2}) {
    items[name].at.x -= kRegionalNamesLeft;
  }
  for (const BlessItem value : {CurAttrValue1, CurAttrValue2, NextAttrValue1, NextAttrValue2}) {
    items[value].at.x += kRegionalValuesRight;
  }
  return items;
}();

const std::array<ItemLook, kBlessItems>& itemLooks() { return g_version_vietnam ? kRegionalItems : kItems; }

constexpr std::string_view kAttributeKeys[] = {"",
                                               "ui_bless_attr_self_atk",
                                               "ui_bless_attr_self_defense",
                                               "ui_bless_attr_self_life",
                                               "ui_bless_attr_self_atk_speed",
                                               "ui_bless_attr_self_move_speed",
                                               "ui_bless_attr_enemy_atk_speed"};

std::string attributeName(int nType) {
  return nType >= 1 && nType < std::ssize(kAttributeKeys) ? text(kAttributeKeys[nType]) : "";
}

// Absent, or a percent text of nothing. A padded "-0%" of a slowing wish is not nothing, and shows.
bool showsNothing(const std::optional<std::string>& value) { return !value || *value == "0%" || *value == "-0%"; }

// A wish that is not one of the three is taken for the first, in its name as in where its effects play.
int knownWish(int slot) { return slot >= 1 && slot <= 3 ? slot : 1; }

std::string tabName(int slot) { return text(fmt::format("ui_bless_tab{}", knownWish(slot))); }

// The highest level that the player's level allows.
int highestAllowed() {
  const int level = g_mainPlayer.getPlayerLevel();
  const auto& rows = config::wish_config();
  for (const WishRow& row : rows) {
    if (row.need_hero_lv == level) return row.lv;
  }
  const WishRow* before = nullptr;
  for (const WishRow& row : rows) {
    if (row.need_hero_lv > level) return before ? before->lv : 1;
    before = &row;
  }
  return kHighestShown;
}

const WishRow& rowOf(const tWish& wish) { return config::wish_config().at(wish.WishId); }

const WishRow* nextRowOf(const WishRow& row) { return global::getWishConfigByTypeAndLv(row.type, row.lv + 1); }

int communionGemPrice() {
  const WishCommunionRow* row = config::wish_comm_config().find(LADY_COMM_TYPE_3);
  return row ? row->cost : 0;
}

const Route<to::Blessing> kBlessing([](const to::Blessing&) { return make<ui_goddess_bless_t>(); });

}  // namespace

Point wishLightAt(int slot) { return kGoddessAt + kLightOf[knownWish(slot) - 1]; }

tWish& ui_goddess_bless_t::GetGlobalWishData(int slot) {
  auto found = global::homeData.tWish.find(slot);
  if (found == global::homeData.tWish.end()) {
    const WishRow* first = global::getWishConfigByTypeAndLv(slot, 1);
    require(first, "wish {} has no first level", slot);
    found = global::homeData.tWish.emplace(slot, tWish{slot, first->id, 0}).first;
  }
  return found->second;
}

ui_goddess_bless_t::ui_goddess_bless_t() : ui_layer_base_t({.actionBar = true}) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  g_layer = this;
  refreshWishCount();
  window_ = &addWindow(kSize, text("ui_bless_title"));
  window_->add(nineSlice("non_compressed/astrology_layer_bg.png", kGoddessPanel, 30), kGoddessPanelAt);
  panel_ = &window_->add(nineSlice("blessing/blessing_attribute_bg.png", kPanel, 24), kPanelAt);

  for (int tab = 1; tab <= 3; ++tab) {
    tabs_[tab - 1] = &window_->add(
        makeScaleBtn(sprite(fmt::format("blessing/blessing_icon_{}.png", tab)), [this, tab] { switchTab(tab); }),
        {70, 450 - 115.0 * (tab - 1)});
    expose(fmt::format("tab{}", tab), *tabs_[tab - 1]);
  }

  const bool holds = g_mainPlayer.VipLevel >= s_nMultWishLimit;
  auto& menu =
      holds ? window_->add(make<Menu>(RepeatPress{
                  .delay = 0.001, .interval = 1, .steps = {1}, .onStep = [this](int repeat) { onLongPress(repeat); }}))
            : window_->add(make<Menu>());
  expose(
      "communion",
      menu.add(makeScaleBtn(sprite("blessing/blessing_icon_communication.png"), [this] { OnClickMind(); }), kButtonAt));
  if (holds) window_->add(inkLabel(text("ui_bless_try"), 16, theme::kFaintInk, 220), kButtonAt + Point{0, -58});

  m_oFreeLady = &window_->add(label("", 20, theme::kCream, kBar.width), kBarAt + Point{0, 34});
  // The price is the table's, whatever it is set to, rather than a figure written into the screen.
  const Ref<Sprite> gem = sprite("home_icon_2/jewel.png");
  gem->setScale(kGemScale);
  gemPrice_ = &window_->add(row({createIBMLable(communionGemPrice(), kGemPriceSize), gem}, 4), kBarAt + Point{0, 34});
  expBar_ = &window_->add(
      progressBar(kBar,
                  {.fill = "blessing/loading_02.png", .background = "blessing/loading_03.png", .inset = kFillInset}),
      kBarAt);
  for (int mark = 1; mark < 10; ++mark) {
    expBar_->add(sprite("blessing/loading_01.png"), {kBar.width * mark / 10, kBar.height / 2});
  }
  window_->add(label(text("ui_bless_wish_disc"), 17, theme::kSky, 300), kBarAt + Point{0, -32});
  starNode_ = &window_->add(make<Node>(), kStarLayerAt, kEffectsZ);

  refreshPrice();
  m_nSelectedTab = 1;
  switchTab(1);
  showExperience();  // Even when the first tab is not open yet, its bar tells how far its wish has come.
  keep(Listeners<BlessListener>::add(*this));
  becomeSubScreen();
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_GOD_WISH, {}, this);
}

void ui_goddess_bless_t::switchTab(int tab) {
  if (g_mainPlayer.getPlayerLevel() < kLevelsPerTab * tab) {
    return showColorTips(text("requires_level_before_opening", kLevelsPerTab * tab, tabName(tab)));
  }
  if (m_nSelectedTab >= 1) tabs_[m_nSelectedTab - 1]->setEnabled(true);
  m_nSelectedTab = tab;
  tabs_[tab - 1]->setEnabled(false);
  auto cached = m_tBlessDatas.find(tab);
  if (cached == m_tBlessDatas.end()) cached = m_tBlessDatas.emplace(tab, MakeData(tab)).first;
  RefreshBlessInfo(cached->second);
  showExperience();
}

BlessData ui_goddess_bless_t::MakeData(int slot) {
  nIndex_ = slot;
  const tWish& wish = GetGlobalWishData(slot);
  const WishRow& now = rowOf(wish);
  const WishRow* next = nextRowOf(now);
  BlessData data;
  data[BlessName] = fmt::format("blessing/blessing_text_{}.png", now.type);
  // The level is one string for both editions, "(lv%d)", not a text of the edition; the highest level's text writes
  // its level in the same short form in both editions too, so that the two lines read as one pair.
  data[BlessLevelLabel] = formatText("(lv%d)", now.lv);
  data[BlessMaxLevelLabel] = text("ui_bless_level_limit_format", highestAllowed());
  data[BlessCurAttr] = text("ui_bless_cur_attr_title");
  data[NextAttrSprite] = "blessing_h/blessing_arrow.png";

  const auto fill = [&](const WishRow& row, BlessItem name, BlessItem value, std::size_t place) {
    if (place >= row.effect.size()) return;
    data[name] = attributeName(row.effect[place].nType);
    data[value] = percentText(row.effect[place].nValue.value_or(0));
  };
  for (std::size_t place = 0; place < 2; ++place) {
    fill(now, place == 0 ? CurAttr1 : CurAttr2, place == 0 ? CurAttrValue1 : CurAttrValue2, place);
  }
  if (next) {
    data[BlessNextAttr] = text("ui_bress_next_attr_title");
    for (std::size_t place = 0; place < 2; ++place) {
      fill(*next, place == 0 ? NextAttr1 : NextAttr2, place == 0 ? NextAttrValue1 : NextAttrValue2, place);
    }
  } else {
    data[NextAttrSprite].reset();
  }

  // Attack speed is a period: the blessing that shortens it reads as a gain, and one that lengthens it is the foe's.
  for (std::size_t place = 0; place < std::min<std::size_t>(2, now.effect.size()); ++place) {
    const SideEffect& effect = now.effect[place];
    if (effect.nType != STAR_EFFECT_DAMAGE_SPEED) continue;
    const double value = effect.nValue.value_or(0);
    const bool slows = value > 0;
    const std::string pad = slows ? std::string(place == 0 ? 5 : 4, ' ') : "";
    const BlessItem curName = place == 0 ? CurAttr1 : CurAttr2;
    const BlessItem nextName = place == 0 ? NextAttr1 : NextAttr2;
    if (slows) {
      data[curName] = text("ui_bless_attr_enemy_atk_speed");
      if (next) data[nextName] = text("ui_bless_attr_enemy_atk_speed");
    }
    data[place == 0 ? CurAttrValue1 : CurAttrValue2] = pad + percentText(-value);
    if (next && place < next->effect.size()) {
      data[place == 0 ? NextAttrValue1 : NextAttrValue2] = pad + percentText(-next->effect[place].nValue.value_or(0));
    }
  }
  data[BlessDescription] = now.description;
  data[GoddessSprite] =
      slot == 1 ? "blessing_h/blessing_goddess.png" : fmt::format("blessing_h/blessing_goddess_{}.png", slot);
  return data;
}

void ui_goddess_bless_t::RefreshBlessInfo(const BlessData& data) {
  // Once the pass meets a value that is missing or nothing, the second attribute's name goes: a zero second value
  // hides it, and so does a wish at its top level, whose next level is missing.
  bool metNothing = false;
  for (int item = 0; item < kBlessItems; ++item) {
    const ItemLook& look = itemLooks()[item];
    const std::optional<std::string>& value = data[item];
    Node& parent = item == GoddessSprite ? static_cast<Node&>(*window_) : *panel_;
    Weak<Node>& shown = items_[item];
    if (!shown) {
      if (showsNothing(value)) {
        metNothing = true;
        continue;
      }
      if (item == CurAttr2 && metNothing) continue;
      Ref<Node> made;
      if (look.sprite) {
        made = item == GoddessSprite ? Ref<Node>(fitted(*value, kGoddess)) : Ref<Node>(sprite(*value));
      } else if (item == BlessDescription) {
        made = paragraph(*value, {kPanel.width - 30, 70}, {.size = look.size, .color = look.color});
      } else {
        made = inkLabel(*value, look.size, look.color, look.anchor == anchor::kRight ? 110 : 210);
      }
      shown = parent.add(made, look.at, look.anchor);
    } else if (look.refreshed) {
      if (showsNothing(value)) metNothing = true;
      if (!value) {
        shown.remove();
      } else if (auto* sprite = dynamic_cast<Sprite*>(shown.get())) {
        sprite->setFrame(*value);
        if (item == GoddessSprite) sprite->fitInto(kGoddess);
      } else if (auto* label = dynamic_cast<Label*>(shown.get())) {
        label->setText(showsNothing(value) && item != BlessDescription ? "" : *value);
      }
    }
    if (metNothing) items_[CurAttr2].remove();
  }
  // The banner carries the blessing's name, which the level line beneath it does not repeat.
  if (Node* banner = items_[BlessName].get()) {
    constexpr double kNameSize = 24;
    constexpr double kNameWidth = 116;  // Between the banner's emblems.
    if (!bannerName_)
      bannerName_ = &banner->add(label("", kNameSize, COLOR_WHITE, kNameWidth), banner->size().center());
    bannerName_->setText(tabName(m_nSelectedTab));
  }
}

double ui_goddess_bless_t::GetExpPercent() const {
  if (m_nSelectedTab == 0) return 0;
  const tWish& wish = GetGlobalWishData(m_nSelectedTab);
  const int needed = rowOf(wish).up_exp;
  return needed > 0 ? static_cast<double>(wish.Exp) / needed : 0;
}

void ui_goddess_bless_t::showExperience() {
  const tWish& wish = GetGlobalWishData(m_nSelectedTab);
  expBar_->setFraction(GetExpPercent());
  expBar_->setText(formatText("%d/%d", wish.Exp, rowOf(wish).up_exp));
}

void ui_goddess_bless_t::refreshWishCount() { wishCoutInbag_ = std::max(0, g_mainPlayer.getBagItemCount().GoodsNum); }

int ui_goddess_bless_t::freeLeft() const { return DAILY_FREE_WISH_COUNT - global::nFreeWishCnt; }

void ui_goddess_bless_t::refreshPrice() {
  refreshWishCount();
  const bool free = freeLeft() > 0;
  const bool items = !free && wishCoutInbag_ > 0;
  m_oFreeLady->setVisible(free || items);
  gemPrice_->setVisible(!free && !items);
  if (free) m_oFreeLady->setText(text("ui_bless_free_tips", freeLeft()));
  if (items) m_oFreeLady->setText(text("ui_bless_bag_left_count", wishCoutInbag_));
}

bool ui_goddess_bless_t::refusesFullWish() const {
  const tWish& wish = GetGlobalWishData(m_nSelectedTab);
  const WishRow& row = rowOf(wish);
  if (wish.Exp != row.up_exp) return false;
  const WishRow* next = nextRowOf(row);
  if (!next) {
    showColorTips(text("ui_bless_reach_max_level"));
  } else if (next->need_hero_lv > g_mainPlayer.getPlayerLevel()) {
    showColorTips(text("ui_bless_level_limit"));
  } else {
    return false;
  }
  return true;
}

void ui_goddess_bless_t::OnClickMind() {
  if (ui_mutil_communicate_t::g_layer) return;
  if (freeLeft() <= 0 && wishCoutInbag_ > 0) {
    resmng::sendGsData(gamesvr::packLadyComm(LADY_COMM_TYPE_4, m_nSelectedTab));
    return;
  }
  const int kind = freeLeft() > 0 ? LADY_COMM_TYPE_1 : LADY_COMM_TYPE_3;
  if (kind == LADY_COMM_TYPE_3 && g_mainPlayer.gem_ < communionGemPrice()) {
    return showColorTips(text("ui_bless_lack_jewel"));
  }
  if (refusesFullWish()) return;
  resmng::sendGsData(gamesvr::packLadyComm(kind, m_nSelectedTab));
}

void ui_goddess_bless_t::onLongPress(int repeat) {
  if (g_mainPlayer.VipLevel < s_nMultWishLimit) return;
  if ((wishCoutInbag_ >= 1 && wishCoutInbag_ <= 9) || freeLeft() > 0) return;
  if (refusesFullWish() || repeat != 1) return;  // The release of a held press is told of a full wish too.
  auto& dialog = show<ui_mutil_communicate_t>(CommunionOffer{.leftTimes = wishCoutInbag_,
                                                             .CommType = LADY_COMM_TYPE_3,
                                                             .id = m_nSelectedTab,
                                                             .resCount = g_mainPlayer.gem_,
                                                             .cost = communionGemPrice()});
  ui_mutil_communicate_t::g_layer = dialog;
}

void ui_goddess_bless_t::ReceiveLadyComm(const Communion& communion, const std::optional<CommunionRun>& run) {
  const int slot = communion.wish.ObjId;
  tWish& wish = GetGlobalWishData(slot);
  wish.WishId = communion.wish.WishId;
  wish.Exp = communion.wish.Exp;
  m_tBlessDatas[slot] = MakeData(slot);
  refreshPrice();
  if (slot == m_nSelectedTab) {
    RefreshBlessInfo(m_tBlessDatas[slot]);
    showExperience();
  }
  tellGain(slot, communion.gainedExp, run);
  playButtonEffect(slot);
  createStarEffect(slot);
}

void ui_goddess_bless_t::ReceiveWishData(const std::vector<tWish>&, int) { refreshPrice(); }

void ui_goddess_bless_t::tellGain(int slot, int gained, const std::optional<CommunionRun>& run) {
  const Point light = wishLightAt(slot);
  if (run) {
    tipsToShow_.clear();
    if (run->smallCriticals > 0) {
      tipsToShow_.push_back(text("gs_building_onGetLadyComm_mutil_small_crit", run->smallCriticals));
    }
    if (run->bigCriticals > 0)
      tipsToShow_.push_back(text("gs_building_onGetLadyComm_mutil_big_crit", run->bigCriticals));
    tipsToShow_.push_back(text("ui_bless_mutil_seccess_tips", run->times, gained));
    refrehsTipsShedule_.cancel();
    refrehsTipsShedule_ = every(kTipSeconds, [this, next = std::size_t{0}]() mutable {
      if (next >= tipsToShow_.size()) return refrehsTipsShedule_.cancel();
      showColorTips(tipsToShow_[next++]);
    });
  } else if (gained < kSmallCrit) {
    showColorTips(text("gs_building_onGetLadyComm_nomal", tabName(slot), gained));
  } else if (gained < kBigCrit) {
    playEffect("small_crit", window_, light + kCritAbove, kEffectsZ);
    showColorTips(text("gs_building_onGetLadyComm_little_crit", tabName(slot), gained));
  } else {
    playEffect("Big_crit", window_, light + kCritAbove, kEffectsZ);
    showColorTips(text("gs_building_onGetLadyComm_large_crit", tabName(slot), gained));
  }
}

void ui_goddess_bless_t::playButtonEffect(int slot) {
  buttonEffectNode_.remove();
  Node& holder = window_->add(make<Node>(Size{100, 100}, anchor::kCenter), wishLightAt(slot), kButtonFlashZ);
  buttonEffectNode_ = holder;
  playEffect("click_button_effects", &holder, holder.size().center());
}

void ui_goddess_bless_t::createStarEffect(int slot) {
  const Point start = wishLightAt(slot) - kStarLayerAt;
  const Point target =
      Point{kBarAt.x - kBar.width / 2 + kBar.width * GetExpPercent(), kBarAt.y - kBar.height / 2 + kStarsLandAbove} -
      kStarLayerAt;
  const auto impact = std::make_shared<bool>(false);
  Random& random = sharedRandom();
  for (int index = 0; index < std::ssize(kScatter); ++index) {
    const Point scatter = start + kScatter[index];
    const Point control = scatter.x < start.x ? Point{-0.15 * scatter.x, scatter.y} : scatter;
    stars_[index].remove();
    auto& star = starNode_->add(sprite(fmt::format("star_effects_{:04}.png", index)), start);
    stars_[index] = star;
    star.setVisible(false);
    star.run(sequence(delay(kStarDelay), appear(), moveTo(random.between(60, 100) / 100.0, scatter),
                      bezierTo(random.between(50, 100) / 100.0, control, target - Point{0, 5}, target),
                      call([this, impact, target](Node& arrived) {
                        buttonEffectNode_.remove();
                        if (!std::exchange(*impact, true)) playEffect("impact_effects", starNode_, target);
                        arrived.remove();
                      })));
  }
}

void ui_goddess_bless_t::onCleanup() {
  refrehsTipsShedule_.cancel();
  if (g_layer.get() == this) g_layer = {};
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
