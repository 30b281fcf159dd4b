/*
 * Builds the window of one hero and opens it on request. Two constructors, one for the own hero
 * and one for a card, choose the hero and halo rows and then share a single build step, which
 * loads the picture sheets, gathers the star bonuses and lays out portrait, property block and
 * halo section. The halo section can be rebuilt alone, since it reads the own hero's record again
 * each time. The route at the end decides which form a request gets, and the cleanup releases the
 * sheets that the build asked for.
 */
#include "screens/heroes/hero_window.h"

#include <algorithm>
#include <cmath>

#include "config/pictures.h"
#include "engine/engine.h"
#include "foundation/platform_facts.h"
#include "foundation/text/text_format.h"
#include "screens/heroes/own_hero.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/presentation/building/game_building.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/hero/hero_services.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/lucky_star.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Point kPortraitAt{190, 330};
constexpr double kPortraitScale = 0.9;
constexpr double kRowIconScale = 0.9;
// The property block starts where the portrait's circle ends, so that bars of half the window's width fit beside it.
constexpr double kBlockLeft = 335;
// Counted from the block's left edge. At the default size the bars end at 335 + 50 + 383 = 768,
// inside the window's 798.
constexpr double kBarLeft = 50;
constexpr double kRowPitch = 56;
// Rows go downwards from here: the three bars at 455, 399 and 343, then the targets at 287 and the
// speed at 241.
constexpr double kFirstRowY = 455;
constexpr double kBarHeightShare = 0.045;
constexpr double kBarWidthShare = 0.48;
constexpr double kWindowLift = 94;  // From the bottom of the board to the window's.
constexpr double kDescriptionY = 58;
constexpr Size kHaloBox{157, 156};
constexpr double kTalentWidthShare = 0.35;
constexpr Color kDarkGrey{70, 70, 70};
constexpr Color kGrey{110, 110, 110};  // The halo's words, lighter than the unit's.
constexpr std::string_view kSheets[] = {"ui/hero/hero_info.plist", "ui/interface/interface.plist"};
constexpr std::string_view kPictureSheet = "ui/army/soldier_ui.plist";

std::string sheetPath(std::string_view sheet) { return g_res_prefix + std::string(sheet); }

struct PropertyRow {
  std::string_view icon;
  std::string_view key;
  std::string_view plain;   // Format of the value alone.
  std::string_view raised;  // With the raise in whole percent.
  StarEffect effect;
  double value;
  double maximum;
};

// The raise stands beside the value and is not added to it. A raise of exactly 0 selects the plain
// format, so no "+ 0%" trails the number.
std::string propertyText(const PropertyRow& row, double raise) {
  // The raise is written whole, with its fraction dropped: 12.5 % reads 12, and 6.999999999999999 % 7.
  return text(row.key) +
         (raise == 0 ? formatText(row.plain, row.value) : formatText(row.raised, row.value, wholePercentRaise(raise)));
}

// A body that hits both kinds reads ground, " + ", air; one that hits neither gives an empty text.
std::string targetsText(const ArmyRow& body) {
  std::string targets;
  if (body.ground_targets == 1) targets = text("ui_hero_attribute_attack_target_ground");
  if (body.air_targets == 1) {
    targets += (targets.empty() ? "" : " + ") + text("ui_hero_attribute_attack_target_air");
  }
  return targets;
}

// The own hero's row follows the player's level, which may run past the top of its kind.
const HeroRow* ownRow(int heroType) {
  // Steps down to the nearest level that has a row: with a player at 35 and a kind that ends at
  // 30, five lookups miss and the sixth gives the row of 30.
  for (int level = g_mainPlayer.getPlayerLevel(); level > 0; --level) {
    if (const HeroRow* row = global::getHeroConfigByTypeAndLevel(heroType, level)) return row;
  }
  return nullptr;
}

}  // namespace

// The circle and the dividers are drawn at the sizes that the windows show them at: 280 by 280, and 420 by 4.
NineSlice& addFront(Node& parent, std::string_view frame, Point at) {
  constexpr double kFrontCap = 10;
  return parent.add(nineSlice(frame, {}, kFrontCap), at);
}

std::vector<SideEffect> _GetHaloMaxEffectWithType(int haloType) {
  // The starting entry has the value 0, so a type without a row above 0 still yields one effect,
  // and callers get a list that is not empty.
  std::vector<SideEffect> strongest{{.nType = 1, .nDstType = 1, .nValue = 0}};
  const auto first = [](const std::vector<SideEffect>& effects) {
    return effects.empty() ? 0 : effects.front().nValue.value_or(0);
  };
  for (const HaloRow& row : config::halo_config()) {
    // A missing value counts as 0. The comparison is strict, so among first values 5, 9 and 9 the
    // earlier row of 9 stays, and its whole effect list is taken.
    if (row.type == haloType && first(row.effect) > first(strongest)) strongest = row.effect;
  }
  return strongest;
}

ui_hero_layer_t::ui_hero_layer_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}), size_(kSize) {
  const CGameHero* hero = ownHero();
  require(hero, "the home has no hero of its own");
  const HeroRecord& record = hero->GetServerData();
  // The record supplies just the kind; the level comes from the player.
  heroRow_ = ownRow(record.configData->type);
  haloConfig = config::halo_config().find(record.HaloConfigId);
  name_ = g_mainPlayer.playerName_;
  // Must be set before build(), which reads it for the star bonuses and for the halo.
  m_bIsSelfHero = true;
  build();
}

ui_hero_layer_t::ui_hero_layer_t(const HeroCard& card, Size size)
    : heroRow_(config::hero_config().find(card.HeroConfigId)),
      haloConfig(config::halo_config().find(card.HaloConfigId)),
      PlayerId_(card.PlayerId),
      name_(card.Name),
      size_(size) {
  build();
}

// The hero is looked up at each call and not kept, so a window that outlives it gets null instead
// of a stale pointer.
HeroServices* ui_hero_layer_t::services() const {
  CGameHero* hero = m_bIsSelfHero ? ownHero() : nullptr;
  return hero ? hero->services() : nullptr;
}

void ui_hero_layer_t::build() {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(sheetPath(sheet));
  require(heroRow_, "the hero has no row");
  // The picture may already be loaded by another screen. The flag records that this window asked
  // for the sheet, so that the cleanup releases it only then.
  if (!engine().frames().has(global::hero_icon_res(heroRow_->type))) {
    resmng::loadPlistRes(sheetPath(kPictureSheet));
    isLoadRes_ = true;
  }
  // A card without an owner's id does not match the player, so its rows show no bonuses.
  if (m_bIsSelfHero || PlayerId_ == g_mainPlayer.playerId_) {
    const auto stars = player_t::addLuckyStarAttr(g_mainPlayer.star_equip_hero);
    tLuckyStarEffect_.assign(stars.begin(), stars.end());
  }
  window_ = &addWindow(size_, name_ + " " + text("ui_hero_attribute_heroLevel") + std::to_string(heroRow_->lv));
  setAnchor(anchor::kBottom).setPosition({kBoard.width / 2, kWindowLift});
  const ArmyRow& body = config::army_config().at(heroRow_->army_id);

  addFront(*window_, "interface/hero_circle.png", kPortraitAt);
  // Fitted into 300 by 320 and then scaled by 0.9, the picture takes at most 270 by 288, with its
  // centre 20 above the circle's.
  window_->add(fitted(global::hero_icon_res(heroRow_->type), {300, 320}), kPortraitAt + Point{0, 20})
      .setScale(kPortraitScale);
  window_->add(paragraph(body.description, {size_.width * 0.8, 60}, {.size = 18, .color = kDarkGrey}),
               {size_.width / 2, kDescriptionY});
  m_oHeroDetailInfoLayer = window_->add(propertyBlock(), {kBlockLeft, 0});
  // Comes last because it adds its section to window_.
  refreshHaloBaseInfo();
}

Ref<Node> ui_hero_layer_t::propertyBlock() {
  const Ref<Node> block = make<Node>(Size{size_.width - kBlockLeft, size_.height});
  const ArmyRow& body = config::army_config().at(heroRow_->army_id);
  const HeroProperties top = GetHeroPropertyMaxValueWithType(heroRow_->type);
  // Negative damage marks a healer. Its sign is turned for display and for the maximum: -40
  // against a top of -80 reads 40 and fills half the bar.
  const bool heals = body.damage < 0;
  // Each row keeps the form that it has always had: the damage row sets its raise off with blanks, the hit points
  // join it close, and the defence puts its colon after the word, which holds none. Players read their heroes by these
  // rows, and what they know of them stays as it stands.
  const PropertyRow rows[] = {
      heals ? PropertyRow{"home_icon_2/HP.png", "ui_hero_attribute_healPerSecond", "%'d", "%'d + %d%%",
                          STAR_EFFECT_DAMAGE_VALUE, -static_cast<double>(body.damage), std::abs(top.damage * 1.0)}
            : PropertyRow{"hero_info_property_damage.png", "ui_hero_attribute_damagePerSecond", "%'d", "%'d + %d%%",
                          STAR_EFFECT_DAMAGE_VALUE, static_cast<double>(body.damage), top.damage * 1.0},
      {"home_icon_2/HP.png", "ui_hero_attribute_lifeValue", "%'d", "%'d+%d%%", STAR_EFFECT_HEALTH_POINT,
       static_cast<double>(body.hp), top.hp * 1.0},
      {"home_icon_2/shield.png", "ui_hero_attribute_defenseValue", ":%'d", ":%'d+%d%%", STAR_EFFECT_DEFENSE_VALUE,
       static_cast<double>(body.defense), top.defense * 1.0},
  };
  const Size bar{size_.width * kBarWidthShare, size_.height * kBarHeightShare};
  double y = kFirstRowY;
  for (const PropertyRow& row : rows) {
    const double raise = addExtLuckyStarAttrLabel1(tLuckyStarEffect_, row.effect);
    block->add(sprite(row.icon), {24, y}).setScale(kRowIconScale);
    auto& shown = block->add(progressBar(bar, {.background = "black_pg.png"}), {kBarLeft + bar.width / 2, y});
    // The bar measures the value without its raise, 450 of 600 giving 0.75. A maximum of 0 leaves
    // it empty instead of dividing by zero.
    shown.setFraction(row.maximum > 0 ? std::max(0.0, row.value / row.maximum) : 0);
    shown.setText(propertyText(row, raise));
    shown.caption().setFontSize(18);
    y -= kRowPitch;
  }

  // Returns the label of the content, so that the speed's bonus can be attached to it afterwards.
  const auto pair = [&](std::string_view title, std::string_view content, double at) -> Label& {
    LabelPair words = createWordItemControl(title, content);
    block->add(words.first, {10, at}, anchor::kLeft);
    addFront(*block, "interface/split_line.png", {(kBarLeft + bar.width) / 2, at - 20});
    return *words.second;
  };
  pair(text("ui_hero_attribute_favorite_target"), targetsText(body), y);
  // The table's speed is shown a hundredfold: 1.5 reads 150.
  Label& speed = pair(text("ui_hero_attribute_move_speed_title"), shownNumber(body.speed * 100), y - 46);
  addExtLuckyStarAttrLabel(speed, tLuckyStarEffect_, STAR_EFFECT_MOVE_SPEED, theme::kGreenInk, theme::kCream);
  return block;
}

// Needs a haloConfig that is not null, which refreshHaloBaseInfo checks first. The talent is found
// by the halo's type, not by its row id; without one the icon stands beside an empty text.
Ref<Node> ui_hero_layer_t::createHaloBaseInfo() const {
  const Ref<Node> section = make<Node>(kHaloBox);
  section->add(icon(global::haloIconOf(haloConfig->type), 96), {kHaloBox.width / 2, kHaloBox.height * 0.6});
  const TalentRow* talent = config::talent_config().find(haloConfig->type);
  const double width = size_.width * kTalentWidthShare;
  const std::string_view words = talent ? std::string_view(talent->description) : "";
  constexpr double kTalentSize = 20;
  Ref<Label> description;
  if (g_version_vietnam) {
    description = addVietnamLabel(words, kTalentSize, kGrey);
    description->setBox({width, 0}, Align::Left);
  } else {
    description = paragraph(words, {width, 0}, {.size = kTalentSize, .color = kGrey, .align = Align::Left});
  }
  section->add(description, {kHaloBox.width + width / 2, kHaloBox.height * 0.55});
  return section;
}

void ui_hero_layer_t::refreshHaloBaseInfo() {
  if (m_bIsSelfHero) {
    // The record may name another halo since the last call. If the hero is gone, the halo known
    // before stays.
    if (const CGameHero* hero = ownHero()) haloConfig = config::halo_config().find(hero->GetServerData().HaloConfigId);
  }
  // The old section goes before the null check, so a hero without a halo keeps no outdated one,
  // and repeated calls don't stack sections.
  m_oHaloBaseInfoLayer.remove();
  if (!haloConfig) return;
  m_oHaloBaseInfoLayer = window_->add(createHaloBaseInfo(), {kBlockLeft - 10, 78});
}

void ui_hero_layer_t::onCleanup() {
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(sheetPath(sheet));
  if (isLoadRes_) resmng::unloadPlistRes(sheetPath(kPictureSheet));
  ui_layer_base_t::onCleanup();
}

void ui_hero_layer_t::AddLeftBackButton() {
  // The kit's back button keeps the size of its art, a square key of 56 by 56 with its arrow: stretched to 109 by 48,
  // the arrow would be drawn twice as wide and the key lower than it is wide.
  window_->add(createBackBtn([this] { onCloseButton(); }), {70, size_.height - 36});
}

void ui_hero_layer_t::onCloseButton() {
  // The callback is taken out of the member before it runs, so it is told once even if it leads
  // back here. The window must still exist when it returns, as close() follows.
  if (willClose_) std::exchange(willClose_, {})();
  close();
}

namespace {

const Route<to::HeroDetail> kHeroDetail([](const to::HeroDetail& to) -> Ref<Node> {
  land_t* land = land_t::current();
  if (!land) return nullptr;
  const CGameHero* hero = ownHero();
  if (to.buildingId) {
    const obj_t* station = land->objects().getBuildingById(*to.buildingId);
    // A building id replaces the own hero as the choice. A missing station, or one without a
    // linked hero, opens no window and does not fall back to the own hero.
    hero = station ? station->building().GetLinkHero() : nullptr;
  }
  if (!hero) return nullptr;
  const HeroRecord& record = hero->GetServerData();
  // Both conditions are needed: a hero of someone else standing in the own village gets the card
  // form, which offers no halo upgrade.
  const bool own = land->isOwnHome() && record.BelongType == HERO_SELF;
  const Ref<ui_hero_layer_t> window =
      own ? make<ui_hero_layer_t>(true)
          : make<ui_hero_layer_t>(HeroCard{record.Name, record.HeroConfigId, record.HaloConfigId, std::nullopt});
  // A request for the halo leads to the upgrade for the own hero and to plain information for
  // others, in both cases without a way back to the details.
  if (to.halo) own ? window->createHaloUpdateWindow(true) : window->showHaloInfo(true);
  window->checkOtherSubLayer();
  return window;
});

}  // namespace
}  // namespace stockade
