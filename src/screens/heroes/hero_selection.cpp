#include "screens/heroes/hero_selection.h"

#include "config/pictures.h"
#include "config/tables/army.h"
#include "config/tables/heroes.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "screens/heroes/hero_window.h"
#include "screens/heroes/own_hero.h"
#include "village/presentation/hero/hero_services.h"
#include "village/view_model/vm_move_npc.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/sure_dialog.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

constexpr int kChoiceLevel = 10;
constexpr int kDetailZ = 10;
constexpr double kPreviewDelay = 0.3;
constexpr double kPreviewInterval = 1;
constexpr double kPreviewScale = 1.5;
constexpr Color kYellowTip{255, 243, 54};
constexpr Color kDescriptionBlue{156, 194, 236};
constexpr double kTextsLeft = 0.57;  // Share of the width where the type name and the description start.
constexpr std::string_view kStatuses[] = {"wait", "move", "attack", "win"};
constexpr Facing kFacings[] = {east_north, east, east_south, west_south, west, west_north};
constexpr std::string_view kSheets[] = {"ui/hero/hero_select.plist", "ui/army/soldier_ui.plist"};
constexpr ButtonLook kOkLook{.size = {220, 73}, .face = "home_icon_2/name_input_button.png", .fontSize = 34};

// A hero type at level 10, with its halo at level 1: what a candidate is shown as.
HeroCard candidate(int heroType) {
  const HeroRow* row = global::getHeroConfigByTypeAndLevel(heroType, kChoiceLevel);
  require(row, "no hero of type {} has level {}", heroType, kChoiceLevel);
  const HaloRow* halo = global::getHaloConfigByTypeAndLevel(row->halo_type, 1);
  return {.Name = config::army_config().at(row->army_id).name,
          .HeroConfigId = row->id,
          .HaloConfigId = halo ? halo->id : 0};
}

const Route<to::HeroSelection> kHeroSelection([](const to::HeroSelection& to) {
  return make<CUIHeroSelect>(to.transform);
});

}  // namespace

CUIHeroSelect::CUIHeroSelect(bool transform)
    : IsTransform(transform),
      heroes_{{{"heroAttack", "hero_attack_big.png", "heroAttackType", "ui_hero_choose_attackHeroDesc1",
                "ui_hero_choose_attackHeroDesc2", COLOR_RED, kLeftBack, ARMY_ATK_HERO},
               {"heroDefense", "hero_defense_big.png", "heroDefenseType", "ui_hero_choose_defenseHeroDesc1",
                "ui_hero_choose_defenseHeroDesc2", Color{255, 228, 0}, kFront, ARMY_DEF_HERO},
               {"heroAssistant", "hero_assist_big.png", "heroAssistantType", "ui_hero_choose_assistantHeroDesc1",
                "ui_hero_choose_assistantHeroDesc2", Color{0, 255, 222}, kRightBack, ARMY_ASSIST_HERO}}} {
  // The question, the confirm dialog opened last, or a price asked, would stand hidden under the hall and come back
  // after the choice: it goes unanswered.
  ui_okCancelLayer_t::g_layer.remove();
  ui_confirm_t::g_layer.remove();
  ui_sureLayer_t::g_layer.remove();
  g_layer = this;
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  centerAs(kBoard, false);
  setOpaque(true);  // The hall hides the village.
  initEllipse();
  const Size window = size();

  // Our hall is drawn at half the board, 512 by 384, and stretched to the window it fills it as a full-window picture
  // would.
  add(stretched("hero_select_layer_bg.png", window), window.center());
  add(sprite("hero_select_magic_circle.png"), {window.width * 0.38, window.height * 0.25});

  // Our name plate is a banner drawn lying, 300 by 110, with its notched ends at the left and the right. Stretched to
  // 105 by 260 and turned on its side, as a standing plate would be, it would bring those ends to its top and bottom,
  // so both editions show it at its own size. Its gold rim is 62 high inside: one line at 56, or 48 in the regional
  // edition, fits in it, where two lines, 120 high, would run over the banner; so the name keeps one line, shrunk only
  // where it would reach past the 220 between the notches of the banner's ends.
  auto& plate = add(sprite("hero_select_name_bg.png"), {window.width * 0.17, window.height * 0.86});
  ccLabelHeroName_ =
      &plate.add(label("", g_version_vietnam ? 48 : 56, COLOR_WHITE, plate.width() - 80), plate.size().center());
  add(label(text("selectHeroTips"), 26, kYellowTip, window.width * 0.6), {window.width * 0.38, 40});
  ccLabelHeroType_ = &add(label("", 32), {window.width * kTextsLeft, window.height * 0.86}, anchor::kLeft);
  const double descriptionWidth = window.width * 0.4;
  ccLabelHeroDesription1_ =
      &add(paragraph("", {descriptionWidth, 60},
                     {.size = 24, .color = kDescriptionBlue, .align = Align::Left, .outlined = true}),
           {window.width * kTextsLeft + descriptionWidth / 2, window.height * 0.77});
  ccLabelHeroDesription2_ =
      &add(paragraph("", {descriptionWidth, 60},
                     {.size = 24, .color = kDescriptionBlue, .align = Align::Left, .outlined = true}),
           {window.width * kTextsLeft + descriptionWidth / 2, window.height * 0.68});

  expose("okButton", add(button(
                             text("ui_okCancelLayer_ok"), [this] { selectHero(); }, kOkLook),
                         {window.width * 0.85, window.height * 0.5}));

  ccSpriteViewBg_ = &add(sprite("hero_select_effect_bg.png"), {window.width * 0.82, window.height * 0.22});
  ccSpriteViewBg_->add(sprite("hero_select_role_view.png"), {ccSpriteViewBg_->width() / 2, ccSpriteViewBg_->height()});

  heroMenu_ = &add<Menu>();
  heroMenu_->setLetsDragsThrough(true);
  for (int index = 0; index < std::ssize(heroes_); ++index) {
    HeroEntry& hero = heroes_[index];
    hero.btnItem = &heroMenu_->add(makeScaleBtn(sprite(hero.icon), [this, index] { showInfo(index); }));
    hero.btnItem->setTag(index);
    showAt(hero);
    hero.btnItem->setEnabled(hero.posIdx == kFront);
    expose(std::string(hero.name), *hero.btnItem);
  }
  updateLabelInfo();
  becomeSubScreen();
}

CUIHeroSelect::~CUIHeroSelect() = default;

void CUIHeroSelect::updateLabelInfo() {
  const HeroEntry& front = heroes_[selectedType_];
  ccLabelHeroName_->setText(text(front.name));
  ccLabelHeroType_->setText(text(front.typeName));
  ccLabelHeroType_->setColor(front.color);
  ccLabelHeroDesription1_->setText(text(front.description1));
  ccLabelHeroDesription2_->setText(text(front.description2));
  startNpcShow(true);
}

void CUIHeroSelect::startNpcShow(bool clean) {
  scheduleNpc_.cancel();
  scheduleNpc_ = after(kPreviewDelay, [this, clean] { stepNpcShow(clean); });
}

void CUIHeroSelect::stepNpcShow(bool clean) {
  if (clean) npcViewObj_.reset();
  if (!npcViewObj_) {
    // The walking figure is played by the map's effects; without a map there is no preview.
    if (!land_t::current()) return;
    npcViewObj_ = std::make_unique<vm_move_npc_t>(heroes_[selectedType_].npcTypeId, kChoiceLevel, true);
    npcViewObj_->AddToParent(*ccSpriteViewBg_);
    npcViewObj_->getSpriteNode().setPosition(ccSpriteViewBg_->size().center() - Point{0, 30}).setScale(kPreviewScale);
    scheduleNpc_ = every(kPreviewInterval, [this] { stepNpcShow(false); });
  }
  Random& random = sharedRandom();
  npcViewObj_->setStatus(kStatuses[random.between(0, std::ssize(kStatuses) - 1)],
                         kFacings[random.between(0, std::ssize(kFacings) - 1)]);
}

void CUIHeroSelect::showInfo(int hero) { add(make<ui_hero_layer_t>(candidate(hero + 2)), kDetailZ); }

void CUIHeroSelect::selectHero() {
  if (isLockHero_ || isTouchMoved_ || !m_bIsEndAnimatedScroll_) return;
  isLockHero_ = true;
  const int heroType = selectedType_ + 2;
  auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{.size = {g_version_vietnam ? 630.0 : 492.0, 230}});
  dialog.setContentWithArray({{text("yourHeroWllBeAdvanced"), 30, COLOR_WHITE},
                              {text(heroes_[selectedType_].name), 30, COLOR_RED},
                              {text("advancedAfterNoMoreChange"), 18, COLOR_WHITE}});
  dialog.setButtonLabel(text("iThinkAgain"), false);
  // The dialog may outlive the screen, when another full-size screen takes its place: then it sends nothing.
  const Weak<CUIHeroSelect> self(this);
  dialog.setCancelCallback([self] {
    if (self) self->isLockHero_ = false;
  });
  dialog.setOkCallback([self, heroType, transform = IsTransform] {
    if (!self) return;
    if (HeroServices* hero = ownHeroServices()) {
      hero->SelectHero(heroType, transform);
    } else {
      showColorTips(text("ui_hero_choose_chooseErrorMsg"));
    }
    self->npcViewObj_.reset();
    self->remove();
  });
}

void CUIHeroSelect::onCleanup() {
  scheduleScript_.cancel();
  scheduleNpc_.cancel();
  npcViewObj_.reset();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  ui_layer_base_t::onCleanup();
}

}  // namespace stockade
