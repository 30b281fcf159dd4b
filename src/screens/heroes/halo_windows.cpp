// The two halo windows of the hero window: the upgrade of the own hero's halo, and what any halo does.
#include <cmath>

#include "config/pictures.h"
#include "config/tables/vip.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "screens/heroes/hero_window.h"
#include "screens/heroes/own_hero.h"
#include "session/player/player.h"
#include "village/presentation/hero/hero_services.h"
#include "village/presentation/payments.h"
#include "widgets/kit.h"
#include "widgets/stars/star_labels.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr int kSubWindowZ = 100;
constexpr Point kHaloIconAt{120, 420};
constexpr double kEffectPitch = 60;
constexpr double kInfoRowsTop = 470;   // The information window's first effect row.
constexpr double kEffectLeft = 330;    // Bars of nearly half the window's width fit to its right.
constexpr double kPreviewStep = 0.02;  // What the light fill adds ahead of the present value.
constexpr Size kUpgradeButton{180, 70};
constexpr Size kBackButton{109, 48};
constexpr double kKindIconScale = 0.7;
constexpr double kVipBadgeScale = 0.6;
constexpr double kCostIconScale = 0.8;
constexpr double kCostIconRim = 10;  // Between the cost's icon and the button's right edge.
constexpr Color kDarkGrey{70, 70, 70};
constexpr Color kTitleBlue{40, 90, 200};
constexpr Color kVipBlue{0, 78, 255};
constexpr Color kShort{200, 0, 0};
constexpr double kBlinkSeconds = 1.0;
constexpr double kCaptionRaise = 10;  // Above the middle of its bar, where a bar's words usually stand.
constexpr std::string_view kFullWidthColon = "\xef\xbc\x9a";

struct EffectKind {
  std::string_view key;
  std::string_view icon;
  StarEffect starEffect;
};

EffectKind kindOf(int nType) {
  switch (nType) {
    case 1:
      return {"ui_hero_attribute_damageValue", "hero_info_property_damage.png", STAR_EFFECT_DAMAGE_VALUE};
    case 2:
      return {"ui_hero_attribute_defenseValue", "home_icon_2/shield.png", STAR_EFFECT_DEFENSE_VALUE};
    case 3:
      return {"ui_hero_attribute_healthPoint", "home_icon_2/HP.png", STAR_EFFECT_HEALTH_POINT};
    case 4:
      return {"ui_hero_attribute_damageSpeed", "home_icon_2/level.png", STAR_EFFECT_DAMAGE_SPEED};
    default:
      return {"ui_hero_attribute_moveSpeed", "home_icon_2/level.png", STAR_EFFECT_MOVE_SPEED};
  }
}

struct HaloCost {
  CostType type;
  std::string_view icon;
  int amount;
};

// A halo's cost is in gold, or else in elixir.
HaloCost getHaloUpdateCost(const HaloRow& halo) {
  if (halo.upgrade_cost.gold) return {COST_GOLD, "home_icon_2/gold.png", *halo.upgrade_cost.gold};
  return {COST_ELIXIR, "home_icon_2/elixir.png", halo.upgrade_cost.elixir.value_or(0)};
}

// The parts of an effect's line, one blank between each, whatever blanks the texts bring.
std::string words(std::initializer_list<std::string> parts) {
  std::string line;
  for (const std::string& part : parts) {
    const std::string_view word = trimmed(part);
    if (word.empty()) continue;
    if (!line.empty()) line += ' ';
    line += word;
  }
  return line;
}

bool holds(const HaloCost& cost) { return g_mainPlayer.GetResource(cost.type).stored >= cost.amount; }

struct HaloWords {
  std::string title;  // Empty when the description has none.
  std::string body;
};

// A halo's description holds its title and its body with a full-width colon between them. That colon is the table's
// mark; where a window shows it, it is written as the edition writes a colon ("halo_title", "halo_title_and_body"),
// by the rule of our texts for a caption and its value.
HaloWords wordsOf(std::string_view description) {
  const std::size_t colon = description.find(kFullWidthColon);
  if (colon == std::string_view::npos) return {"", std::string(trimmed(description))};
  return {std::string(trimmed(description.substr(0, colon))),
          std::string(trimmed(description.substr(colon + kFullWidthColon.size())))};
}

// The whole description on one line, its title and body joined as the edition writes them.
std::string wholeDescription(std::string_view description) {
  const HaloWords halo = wordsOf(description);
  return halo.title.empty() ? halo.body : text("halo_title_and_body", halo.title, halo.body);
}

}  // namespace

Window& ui_hero_layer_t::addSubWindow(std::string title, bool alone, std::function<void()> back) {
  subWindow.remove();
  auto& window = add(createStandWindow(
                         size_, [this] { onCloseButton(); }, title),
                     window_->bounds().origin(), kSubWindowZ);
  subWindow = window;
  window_->setVisible(false);
  if (!alone) window.add(createBackBtn(std::move(back), kBackButton), {70, size_.height - 36});
  // It takes every touch that begins on it, so that nothing reaches the details behind.
  return window;
}

void ui_hero_layer_t::backToDetails() {
  window_->setVisible(true);
  subWindow.remove();
  refreshHaloBaseInfo();
}

void ui_hero_layer_t::addHaloEffectRows(Node& window, double top, bool upgrade) const {
  const std::vector<SideEffect> strongest = _GetHaloMaxEffectWithType(haloConfig->type);
  const Size bar{size_.width * 0.48, size_.height * 0.045};
  double y = top;
  for (std::size_t k = 0; k < haloConfig->effect.size(); ++k) {
    const SideEffect& effect = haloConfig->effect[k];
    const EffectKind kind = kindOf(effect.nType);
    const double value = std::abs(effect.nValue.value_or(0));
    const double maximum = k < strongest.size() ? std::abs(strongest[k].nValue.value_or(0)) : 0;
    const bool own = effect.nDstType == 1;

    window.add(sprite(kind.icon), {kEffectLeft, y}).setScale(kKindIconScale);
    auto& shown = window.add(progressBar(bar, {.background = "black_pg.png"}), {kEffectLeft + 40 + bar.width / 2, y});
    shown.updateProgress(value, maximum);
    if (upgrade) {
      shown.setNext(value + kPreviewStep, maximum);
      shown.setText(words({text(own ? "ui_hero_update_addProperty" : "ui_hero_update_reduce"),
                           text(own ? "ui_hero_update_addToSelfProp" : "ui_hero_update_addToTarget"), text(kind.key),
                           percentText(value) + "+1%"}));
    } else {
      shown.setText(words({text(own ? "ui_hero_update_addProperty" : "ui_hero_update_reduceProperty"), text(kind.key),
                           percentText(value)}));
    }
    shown.caption().setFontSize(17).setMaxWidth(bar.width - 10);
    shown.caption().setPosition(shown.caption().position() + Point{0, kCaptionRaise});
    if (!upgrade) addExtLuckyStarAttrLabel(shown, tLuckyStarEffect_, kind.starEffect, theme::kGreenInk, theme::kCream);
    y -= kEffectPitch;
  }
}

void ui_hero_layer_t::createHaloUpdateWindow(bool alone) {
  if (!m_bIsSelfHero || !haloConfig) return;
  size_ = kSize;
  Window& window = addSubWindow(
      text("ui_hero_halo_name") + text("ui_hero_halo_update_updateTo") + formatText("%d", haloConfig->lv + 1), alone,
      [this] { backToDetails(); });
  window.add(icon(global::haloIconOf(haloConfig->type), 110), kHaloIconAt);

  const HaloWords halo = wordsOf(haloConfig->description);
  const Size box{size_.width * 0.5, size_.height * 0.18};
  window.add(paragraph(halo.title.empty() ? "" : text("halo_title", halo.title), box,
                       {.size = 22, .color = kTitleBlue, .align = Align::Left, .verticalAlign = VerticalAlign::Top}),
             {230 + box.width / 2, 450});
  window.add(paragraph(halo.body, box,
                       {.size = 18, .color = kDarkGrey, .align = Align::Left, .verticalAlign = VerticalAlign::Top}),
             {230 + box.width / 2, 395});

  // The player's VIP rate shows in the box beside the time, which stays as configured. The box tells what an upgrade
  // takes, not what is left of one that runs: a halo's upgrade is no building's work, with no timer on the dais and
  // nothing that finishes it for gems (docs/works.md, "Rules to keep").
  const int vip = g_mainPlayer.VipLevel;
  const Size timeBox{size_.width * 0.2, size_.height * 0.123};
  auto& time = window.add(nineSlice("interface/level_up_time_box.png", timeBox, 10), {kHaloIconAt.x + 20, 300});
  time.add(inkLabel(text("ui_hero_halo_update_costTime"), 14, kDarkGrey, timeBox.width - 12),
           {timeBox.width / 2, timeBox.height - 12});
  time.add(label(convertSecondToHumanReadableText(haloConfig->upgrade_time), 20, COLOR_WHITE, timeBox.width - 12),
           {timeBox.width / 2, timeBox.height - (vip > 0 ? 33 : 45)});
  if (vip > 0) {
    const VipRow* row = config::vip_fun_config().find(vip);
    const double rate = row ? row->building_reduce_upgrade_rate : 0;
    Ref<Sprite> badge = sprite(global::getVipIcon(vip));
    badge->setScale(kVipBadgeScale);
    time.add(stockade::row({std::move(badge), label(formatText("(-%d%%)", rate * 100), 18, kVipBlue)}, 4),
             {timeBox.width / 2, 17});
  }
  addHaloEffectRows(window, 330, true);
  addUpgradeButton(window, alone);
}

void ui_hero_layer_t::addUpgradeButton(Window& window, bool alone) {
  auto& button = window.add(make<PlateButton>([this, alone] { startHaloUpgrade(alone); }, ButtonLook{kUpgradeButton}),
                            {size_.width - 140, 90});
  m_oSubButtonBg = &button;
  HeroServices* hero = services();
  if (hero && hero->IsOnUpgradeHalo()) {
    // A window opened while the upgrade runs has nothing to offer: its button only blinks.
    button.onTap({});
    return showUpgrading();
  }
  const HaloCost cost = getHaloUpdateCost(*haloConfig);
  // The icon at the plate's right edge, the amount in the middle of what is left of it.
  const Rect plate = button.plate();
  const auto idle = make<Node>(plate.size());
  Node& costIcon = idle->add(sprite(cost.icon),
                             {plate.width - kCostIconRim, plate.height * PlateButton::kContentMiddle}, anchor::kRight);
  costIcon.setScale(kCostIconScale);
  const double left = plate.width - kCostIconRim - costIcon.scaledSize().width;
  idle->add(label(groupedDigits(cost.amount), 30, holds(cost) ? COLOR_WHITE : kShort, left - kCostIconRim),
            {left / 2, plate.height * PlateButton::kContentMiddle});
  button.setContent(idle, plate.origin(), anchor::kBottomLeft);
}

// An upgrade started from this window leaves the button its tap, which then answers with the refusal of a running
// upgrade: the window does not follow the upgrade it started (docs/works.md, "Rules to keep").
void ui_hero_layer_t::showUpgrading() {
  m_oSubButtonBg->setContent(label(text("ui_hero_halo_updating"), 24));
  m_oSubButtonBg->plateFace()->run(forever(sequence(fadeTo(kBlinkSeconds, 0), fadeTo(kBlinkSeconds, 255))));
}

void ui_hero_layer_t::startHaloUpgrade(bool alone) {
  HeroServices* hero = services();
  if (!hero) return;
  if (const std::optional<std::string> refusal = hero->haloUpgradeRefusal()) {
    return showColorTips(text("ui_hero_halo_updateError_format", *refusal));
  }
  const HaloCost cost = getHaloUpdateCost(*haloConfig);
  const auto started = [self = Weak<ui_hero_layer_t>(this), alone] {
    if (!self) return;
    if (!alone) self->backToDetails();
    if (self->subWindow) self->showUpgrading();
  };
  if (const int shortfall = payments::missing(cost.type, cost.amount); shortfall > 0) {
    // The purchase may end after the window: the upgrade goes on for the hero all the same.
    return ui_factory_t::createBuyResTipsWithValue(cost.type, shortfall, [started](BuyResult result) {
      if (result != BUY_RESULT_SUCCESS) return;
      HeroServices* own = ownHeroServices();
      if (!own || own->haloUpgradeRefusal()) return;
      own->UpgradeHalo();
      started();
    });
  }
  hero->UpgradeHalo();
  started();
}

void ui_hero_layer_t::showHaloInfo(bool alone) {
  if (!haloConfig) return;
  // At the screen's size for any hero: another hero's window keeps the band where the own hero's cost and time stand.
  constexpr double kDescriptionAt = 80;
  const Size box{size_.width * 0.7, size_.height * 0.18};
  Window& window = addSubWindow(
      words({text("ui_hero_halo_name"), text("ui_hero_attribute_heroLevel") + formatText("%d", haloConfig->lv)}), alone,
      [this] { backToDetails(); });
  window.add(icon(global::haloIconOf(haloConfig->type), 110), kHaloIconAt);
  addHaloEffectRows(window, kInfoRowsTop, false);
  window.add(paragraph(wholeDescription(haloConfig->description), box, {.size = 18, .color = kDarkGrey}),
             {size_.width / 2, kDescriptionAt});
  if (!m_bIsSelfHero) return;

  // The cost and the time under the icon, each over a divider as wide as its frame, 420.
  const HaloCost cost = getHaloUpdateCost(*haloConfig);
  constexpr double kLinesX = 250;
  Ref<Sprite> costIcon = sprite(cost.icon);
  costIcon->setScale(0.75);
  window.add(
      row({inkLabel(text("ui_hero_halo_update_cost") + formatText("%'d", cost.amount), 20), std::move(costIcon)}, 6),
      {kLinesX, 300});
  addFront(window, "interface/split_line.png", {kLinesX, 275});
  window.add(
      inkLabel(text("ui_hero_halo_update_costTime") + " " + convertSecondToHumanReadableText(haloConfig->upgrade_time),
               20, theme::kInk, 400),
      {kLinesX, 250});
  addFront(window, "interface/split_line.png", {kLinesX, 225});
}

}  // namespace stockade
