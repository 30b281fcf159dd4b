#include "screens/stars/star_equipment_screen.h"

#include <algorithm>

#include "config/pictures.h"
#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/serializable.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "village/land/land.h"
#include "village/presentation/game_hero.h"
#include "village/presentation/game_state_control.h"
#include "widgets/dialogs/questions.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{992, 755};
constexpr Size kHoleBox{80, 80};
constexpr double kHoleCircle = 80;
constexpr double kBagColumnX = 560;
constexpr double kBagColumnGap = 92;
constexpr double kBagRowY = 604;
constexpr double kBagRowGap = 112;
// Between the captions of two stars side by side in the bag, in the board's pixels.
constexpr Point kBlockAt{280, 420};
constexpr Point kEquipHoles[] = {{100, 530}, {458, 530}, {100, 310}, {458, 310}};
constexpr double kBagStarScale = 1.2;
constexpr double kEquipStarScale = 1.4;
constexpr double kEquipMarkerScale = 1.5;
constexpr double kBagMarkerScale = 1.3;
constexpr double kCaptionSize = 18;
constexpr double kRailX = 514;  // The line between the worn stars and the bag.
// The worn stars stand apart; the captions of the right-hand ones keep clear of the rail.
constexpr double kEquipCaptionWidth = 2 * (kRailX - kEquipHoles[1].x - 6);
// Clear of the captions of both lower worn holes.
constexpr double kPointsWidth = kEquipHoles[3].x - kEquipHoles[2].x - kEquipCaptionWidth - 16;
constexpr Point kLockOnStar{42, 42};
constexpr double kLockOnStarSide = 28;
constexpr double kGlideSeconds = 0.3;
constexpr int kAndroidIgnoredMoves = 19;
constexpr double kDragCeiling = 55;
constexpr Size kBottomButton{168, 63};
constexpr int kDraggedZ = 30;
constexpr int kMarkerZ = 5;
constexpr int kSheetCount = 7;
constexpr int kGlideTag = 7;
constexpr std::string_view kRingTexture = "ui/astrology/star_equipment2.pvr";

// Where our pictures of the screen lie: the hole's backdrop is in the hero's sheet, the rest of the game's in the
// shared one; the hero's big picture is the soldiers'.
const std::string_view kSheets[kSheetCount] = {"ui/astrology/star_equipment1.plist",
                                               "ui/astrology/star_equipment2.plist",
                                               "ui/army/soldier_ui.plist",
                                               "ui/astrology/astrology.plist",
                                               "ui/non_compressed/non_compressed.plist",
                                               "otherImage/otherImage.plist",
                                               "ui/hero/hero_info.plist"};

const Route<to::StarEquipment> kStarEquipment([](const to::StarEquipment& to) -> Ref<Node> {
  const Ref<ui_star_equipment_t> screen = make<ui_star_equipment_t>(to.actionBar);
  if (!to.gotoAstrology) return screen;
  addOpenLayer(screen);
  return Ref<Node>(screen->gotoAstrology());
});

TargetGuideEvent countReportOf(int equipType) {
  switch (equipType) {
    case EQUIP_STAR_TYPE_ARMY:
      return TARGET_GUIDE_EQUIP_STAR_ARMY_COUNT;
    case EQUIP_STAR_TYPE_BUILDING:
      return TARGET_GUIDE_EQUIP_STAR_BUILDING_COUNT;
    default:
      return TARGET_GUIDE_EQUIP_STAR_HERO_COUNT;
  }
}

void reportCount(int equipType) {
  guide::AchieveTargetGuide(countReportOf(equipType), g_mainPlayer.getEquipStarCount(equipType));
}

const StarRow& rowOf(const playerStar& star) { return config::star_luck_config().at(star.StarLuckId); }

}  // namespace

void updateSpriteScale(Node& sprite, int place) {
  sprite.setScale(isEquipPlace(place) ? kEquipStarScale : kBagStarScale);
}

Point ui_star_equipment_t::getPositionByIndex(int place) {
  require(place >= 1 && place <= kLastEquipPlace, "invalid _idx, out of range");
  if (isEquipPlace(place)) return kEquipHoles[place - kFirstEquipPlace];
  const int row = (place - 1) / kStarsPerBagRow;
  const int column = (place - 1) % kStarsPerBagRow;
  return {kBagColumnX + column * kBagColumnGap, kBagRowY - row * kBagRowGap};
}

ui_star_equipment_t::ui_star_equipment_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  const land_t* home = land_t::homeLand();
  if (const CGameHero* hero = home ? home->control().GetMyHero() : nullptr) {
    heroLevel_ = hero->GetLevel();
    if (const HeroRow* row = hero->GetServerData().configData) heroKind_ = row->type;
  }
  window_ = &addWindow(kSize, text("energyPackage"));
  buildFixedParts();
  btnIndex_ = EQUIP_STAR_TYPE_HERO;
  updatedBatchNode();
  keep(Listeners<StarEquipListener>::add(*this));
  becomeSubScreen();
  g_layer = this;
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_STAR_EQUIP, {}, this);
  reportCount(EQUIP_STAR_TYPE_HERO);
}

int ui_star_equipment_t::openHoles(int equipType) const { return openStarHoles(heroLevel_, equipType); }

void ui_star_equipment_t::buildFixedParts() {
  Window& window = *window_;
  expose("closeButton", window.closeButton());
  window.add(nineSlice("non_compressed/astrology_layer_bg.png", {952, 560}, 30), {kSize.width / 2, 400});
  window.add(sprite("star_equipment_gap_line.png"), {kRailX, 420}).setScaleY(1.3);
  window.add(sprite("star_equipment_red_arrow.png"), {kRailX, 420}, 2);

  const std::pair<int, std::string_view> tabs[] = {{EQUIP_STAR_TYPE_HERO, "ui_hero_choose_title"},
                                                   {EQUIP_STAR_TYPE_ARMY, "armOfTheServices"},
                                                   {EQUIP_STAR_TYPE_BUILDING, "theBuilding"}};
  double x = 110;
  for (const auto& [equipType, key] : tabs) {
    auto [tab, caption] =
        addMenuItemAndLabel2({x, 650}, text(key), [this, equipType] { switchTab(equipType); }, "page_unselected.png",
                             "page_unselected.png", "astrology_page_1.png", {150, 50}, {.size = 34});
    caption->setMaxWidth(130);
    tabs_[equipType] = &window.add(std::move(tab));
    expose(fmt::format("tab{}", equipType), *tabs_[equipType]);
    x += 165;
  }

  // The rings stay for the screen's life and are drawn together, from the one texture that holds them both. Our
  // batch grows with what it holds, so it needs no room made for the 24 beforehand.
  auto& rings = window.add(make<SpriteBatch>(g_res_prefix + std::string(kRingTexture)));
  rings.setSize(kSize);
  for (int place = 1; place <= kLastEquipPlace; ++place) {
    const std::string_view frame = isBagPlace(place) ? "star_equipment_circle2.png" : "star_equipment_circle.png";
    Node& circle = rings.add(icon(frame, kHoleCircle), getPositionByIndex(place));
    expose(fmt::format("hole{}", place), circle);
    if (place == kLastEquipPlace) circle24_ = &circle;
  }
  marker_ = &window.add(sprite("star_equipment_selected.png"), {0, 0}, kMarkerZ);
  marker_->setVisible(false);

  // The arena's points row and this label both name their points by `theCurrentIntegral`, one text for two
  // purses: it reads "Arena points" there, so here it would call star points arena points. The stars' points take
  // the exchange's caption, "Star points", which names the same purse.
  // The points stand between the two lower worn holes, under the hero: the captions of a worn star take up to three
  // lines below its hole and would run into them at the pane's left edge.
  points_ = &window.add(label(formatText("%s:%d", text("ui_credits_exchange_t_Integral"), g_mainPlayer.PlayerStarPoint),
                              24, theme::kGold, kPointsWidth),
                        {kBlockAt.x, 222});
  window.add(paragraph(text("dragTheEnergyToTheCorrespondingPosition"), {460, 60},
                       {.size = g_version_vietnam ? 26.0 : 30.0, .color = theme::kCream}),
             {270, 156});

  const auto bottom = [&](std::string_view key, std::string_view face, OnTap onTap, Point at, std::string name) {
    expose(std::move(name), window.add(button(text(key), std::move(onTap), {kBottomButton, face}), at));
  };
  bottom(
      "exchangeButton", "home_icon_2/name_input_button.png", [this] { openOther(false); }, {150, 90}, "exchangeButton");
  bottom(
      "aKeyToSynthesize", face::kGreen, [this] { mergeAll(); }, {350, 90}, "mergeAllButton");
  bottom(
      "astrologyLock", face::kGreen, [this] { lockSelected(); }, {850, 90 + kBottomButton.height + 10}, "lockButton");
  bottom(
      "astrology", face::kGreen, [this] { openOther(true); }, {850, 90}, "astrologyButton");
}

const StarList& ui_star_equipment_t::tabStars() const {
  switch (btnIndex_) {
    case EQUIP_STAR_TYPE_HERO:
      return g_mainPlayer.star_equip_hero;
    case EQUIP_STAR_TYPE_ARMY:
      return g_mainPlayer.star_equip_army;
    case EQUIP_STAR_TYPE_BUILDING:
      return g_mainPlayer.star_equip_building;
  }
  fail("invalid self.btnIndex_ == {}", btnIndex_);
}

void ui_star_equipment_t::switchTab(int equipType) {
  popup_.cleanLuckyStarInfo();
  btnIndex_ = equipType;
  updatedBatchNode();
  reportCount(equipType);
}

void ui_star_equipment_t::updatedBatchNode() {
  popup_.cleanLuckyStarInfo();
  if (dynamic_) dynamic_->remove();
  // The removed sprites take their glides with them, so a glide home that was blocking picks ends here.
  nowMoveIdx_ = 0;
  unselect();
  starSprite_.clear();
  closed_.clear();
  const int openRows = g_mainPlayer.OpenRow;
  require(openRows >= 0 && openRows <= kStarBagPlaces / kStarsPerBagRow,
          "invalid config, global.g_mainPlayer.OpenRow-->{}", openRows);
  const StarList& equipped = tabStars();

  dynamic_ = &window_->add(make<Node>(kSize));
  dynamic_->add(nineSlice("interface/hero_circle.png", {362, 237}, 40), kBlockAt);
  const std::string picture = btnIndex_ == EQUIP_STAR_TYPE_HERO   ? std::string(global::hero_icon_res(heroKind_))
                              : btnIndex_ == EQUIP_STAR_TYPE_ARMY ? "non_compressed/star_equipment_army.png"
                                                                  : "star_equipment_building.png";
  // Our troop picture is an emblem of 200 by 200 with nothing at its edges to stretch: drawn over 400 by 312 it would
  // cover the worn stars' holes and names, so it stands whole inside the backdrop, as the hero's and the building's do.
  dynamic_->add(fitted(picture, {210, 230}), kBlockAt);
  circle24_->setVisible(btnIndex_ != EQUIP_STAR_TYPE_BUILDING);
  for (const auto& [equipType, tab] : tabs_) tab->setEnabled(equipType != btnIndex_);

  const auto closePlace = [this](int place) -> Node& {
    Node& lock = dynamic_->add(sprite("star_equipment_lock.png"), getPositionByIndex(place));
    updateSpriteScale(lock, place);
    closed_[place] = &lock;
    return lock;
  };
  for (int place = openRows * kStarsPerBagRow + 1; place <= kStarBagPlaces; ++place) closePlace(place);
  const int closedHoles = kStarHolesPerTarget - openHoles(btnIndex_);
  for (int place = kLastEquipPlace; place > kLastEquipPlace - closedHoles; --place) {
    closePlace(place).setVisible(place != kLastEquipPlace || circle24_->visible());
  }

  tEffectMgr_.updateEffectRes({&g_mainPlayer.star_bag_, &equipped});
  int place = 0;
  for (playerStar& star : g_mainPlayer.star_bag_) {
    require(star.HopePos <= kStarBagPlaces, "star_bag_ error, invalid k = {}", star.HopePos);
    if (++place > openRows * kStarsPerBagRow) continue;
    star.HopePos = place;
    layStar(star, place, true);
  }
  for (const playerStar& star : equipped) {
    require(star.HopePos >= 1 && star.HopePos <= kStarHolesPerTarget, "tNowEquipStar error, invalid newIndexKey = {}",
            star.HopePos);
    layStar(star, kStarBagPlaces + star.HopePos, false);
  }
}

void ui_star_equipment_t::layStar(const playerStar& star, int place, bool inBag) {
  if (starSprite_.contains(place) || closed_.contains(place)) {
    sendError(fmt::format("error at {}, holeIndex:{}, btnIndex:{}, OpenRow:{}, equipLockCount:{}",
                          inBag ? "star_bag_" : "tNowEquipStar_", place, btnIndex_, g_mainPlayer.OpenRow,
                          kStarHolesPerTarget - openHoles(btnIndex_)),
              "ui_star_equipment_t.updatedBatchNode");
    if (const auto old = starSprite_.find(place); old != starSprite_.end()) old->second.sprite->remove();
    // A star that the record wears in a closed hole takes it: it shows, and is picked up and merged, as any other.
    if (const auto lock = closed_.find(place); lock != closed_.end()) {
      lock->second->remove();
      closed_.erase(lock);
    }
  }
  const StarRow& row = rowOf(star);
  if (!engine().frames().find(starStillFrame(row.icon))) tEffectMgr_.addEffectRes(row);
  Ref<Sprite> picture = createAniByIcon(row.icon);
  Sprite& shown = dynamic_->add(picture, getPositionByIndex(place));
  updateSpriteScale(shown, place);
  // The captions keep their size whatever the star's scale. A name in the bag keeps to one line of its column, and
  // a long one shrinks to it: two lines and the level would run into the ring of the row below. Our text draws an
  // outline and no drop shadow, so the black outline of both captions stands for their black shadow.
  const double scale = shown.scaleX();
  const Point foot{shown.width() / 2, -kCaptionSize / 2 / scale};
  const std::string level = formatText("%s:%d", text("ui_building_level_info"), row.lv);
  const auto caption = [&](std::string_view words, double width) {
    return label(words, kCaptionSize / scale, luckyColor(row.color), width / scale);
  };
  if (inBag) {
    const Label& name = shown.add(caption(row.name, kBagColumnGap - 4), foot);
    shown.add(caption(level, kBagColumnGap - 4), Point{foot.x, foot.y - name.height() / 2 - kCaptionSize / 2 / scale});
  } else {
    // A long name takes a second line rather than a smaller type; the level stays under it.
    const Label& name = shown.add(
        paragraph(row.name, {kEquipCaptionWidth / scale, 0},
                  {.size = kCaptionSize / scale, .color = luckyColor(row.color), .outlined = true, .lineHeight = 1.05}),
        Point{foot.x, 0}, anchor::kTop);
    shown.add(caption(level, kEquipCaptionWidth), Point{foot.x, foot.y - name.height() - 2 / scale});
  }
  Entry entry{.starId = star.Id, .sprite = &shown};
  starSprite_[place] = entry;
  if (star.IsLocked == 1) showLock(starSprite_[place], true);
}

void ui_star_equipment_t::showLock(Entry& entry, bool locked) {
  entry.isLock = locked;
  if (entry.lockSprite) {
    entry.lockSprite->remove();
    entry.lockSprite = nullptr;
  }
  // Our lock is the closed hole's picture, 56 by 56, and our stars are 64 by 64: at its own size at (42, 42) it would
  // hide most of the star and make a locked star look like a closed hole. At half, 28, it sits on the star's upper
  // right and leaves the star in sight.
  if (locked) entry.lockSprite = &entry.sprite->add(icon("star_equipment_lock.png", kLockOnStarSide), kLockOnStar, 1);
}

playerStar* ui_star_equipment_t::starAt(int place) const {
  const auto found = starSprite_.find(place);
  return found == starSprite_.end() ? nullptr : g_mainPlayer.findStar(found->second.starId);
}

Point ui_star_equipment_t::worldOf(int place) const { return window_->toWorld(getPositionByIndex(place)); }

int ui_star_equipment_t::placeAt(Point inWindow) const {
  for (int place = 1; place <= kLastEquipPlace; ++place) {
    if (place == kLastEquipPlace && !circle24_->visible()) continue;
    const Point at = getPositionByIndex(place);
    if (std::abs(inWindow.x - at.x) < kHoleBox.width / 2 && std::abs(inWindow.y - at.y) < kHoleBox.height / 2) {
      return place;
    }
  }
  return 0;
}

bool ui_star_equipment_t::touchBegan(const Touch& touch) {
  moveTimes_ = 0;
  if (!isTouchEnd_ || nowMoveIdx_ != 0) return true;
  isTouchEnd_ = false;
  isObjMove_ = false;
  touchedObj_ = 0;
  pickAt(window_->toLocal(touch.at));
  if (touchedObj_ == 0) unselect();
  return true;
}

void ui_star_equipment_t::pickAt(Point inWindow) {
  const int place = placeAt(inWindow);
  if (place == 0) return;
  if (starSprite_.contains(place)) {
    touchedObj_ = place;
  } else if (closed_.contains(place) && isBagPlace(place)) {
    offerRow();
  } else if (closed_.contains(place)) {
    if (const auto level = starHoleOpensAt(btnIndex_, place)) {
      showColorTips(text("starEquipmentunLockLevel", *level));
    }
  }
}

void ui_star_equipment_t::offerRow() {
  popup_.cleanLuckyStarInfo();
  const int price = starRowPrice(g_mainPlayer.OpenRow);
  auto& question = ask({.title = text("starEquipmentunLockTitle"),
                        .content = text("starEquipmentunLockContent", price),
                        .onOk = [self = Weak<ui_star_equipment_t>(this), price] {
                          if (price > g_mainPlayer.gem_) {
                            return ui_factory_t::createIntoShopTips([self] {
                              if (self) self->close();
                            });
                          }
                          resmng::sendGsData(gamesvr::packOpenStarRow());
                        }});
  question.setButtonPriority(kMenuPriority - 2);
}

void ui_star_equipment_t::touchMoved(const Touch& touch) {
  ++moveTimes_;
  if (g_is_android && moveTimes_ <= kAndroidIgnoredMoves) return;
  const auto entry = starSprite_.find(touchedObj_);
  if (isTouchEnd_ || entry == starSprite_.end()) return;
  Point at = window_->toLocal(touch.at);
  at.y = std::min(at.y, kSize.height - kDragCeiling);
  entry->second.sprite->setPosition(at).setZ(kDraggedZ);
  isObjMove_ = true;
}

void ui_star_equipment_t::touchEnded(const Touch& touch) {
  if (isTouchEnd_) return;
  isTouchEnd_ = true;
  moveTimes_ = 0;
  const int from = touchedObj_;
  if (from == 0) return;
  const Point inWindow = window_->toLocal(touch.at);
  int to = placeAt(inWindow);
  if (to != 0 && (closed_.contains(to) || (starSprite_.contains(to) && starSprite_.at(to).isLock))) to = 0;
  if (!isObjMove_) return tapStar(from);
  if (to == 0 || to == from) {
    glideBack(from, true);
  } else {
    starSprite_.at(from).sprite->setPosition(getPositionByIndex(to));
    drop(from, to);
  }
  unselect();
}

void ui_star_equipment_t::glideBack(int place, bool blocking) {
  const auto entry = starSprite_.find(place);
  if (entry == starSprite_.end()) return;
  if (place < 1 || place > kLastEquipPlace) {
    const Entry& lost = entry->second;
    cclog("{}", serializable::serialize(serializable::Table{{"index", place},
                                                            {"isLock", lost.isLock},
                                                            {"starId", lost.starId},
                                                            {"lockSprite", lost.lockSprite != nullptr}},
                                        2));
  }
  if (blocking) nowMoveIdx_ = place;
  Sprite& star = *entry->second.sprite;
  star.stopAction(kGlideTag);
  // A later glide of the same star replaces a blocking one, so whichever glide ends last lets picks go on.
  star.run(sequence(moveTo(kGlideSeconds, getPositionByIndex(place)), call([this, place, &star] {
                      star.setZ(0);
                      if (nowMoveIdx_ == place) nowMoveIdx_ = 0;
                    })),
           kGlideTag);
}

void ui_star_equipment_t::drop(int from, int to) {
  playerStar* dragged = starAt(from);
  if (!dragged) return;
  const StarRow& row = rowOf(*dragged);
  const playerStar* there = starAt(to);
  const bool groupFree = std::ranges::none_of(
      tabStars(), [&row](const playerStar& worn) { return rowOf(worn).equip_group == row.equip_group; });
  const DropOutcome outcome = dropOutcome({from, dragged->IsLocked == 1, row.equip_group != 0},
                                          {to, there != nullptr, there && there->IsLocked == 1}, g_mainPlayer.isBusy(),
                                          g_mainPlayer.EquipLock, groupFree);
  switch (outcome) {
    case DropOutcome::kGlideBack:
      return glideBack(from, false);
    case DropOutcome::kGlideBackWithTip:
      showColorTips(text("star_man_equip_group_limit"));
      return glideBack(from, false);
    case DropOutcome::kMove: {
      Entry entry = starSprite_.at(from);
      starSprite_.erase(from);
      updateSpriteScale(*entry.sprite, to);
      entry.sprite->setZ(0);
      starSprite_[to] = entry;
      dragged->HopePos = to;
      return;
    }
    case DropOutcome::kEquip:
      g_mainPlayer.EquipLock = true;
      g_mainPlayer.EquipIndex = from;
      g_mainPlayer.EquipNewIndex = to;
      resmng::sendGsData(gamesvr::packStarEquip(dragged->Id, btnIndex_, to - kStarBagPlaces));
      return;
    case DropOutcome::kUnequip:
      g_mainPlayer.UnEquipLock = true;
      g_mainPlayer.UnEquipIndex = from;
      g_mainPlayer.UnEquipNewIndex = to;
      g_mainPlayer.UnEquipType = btnIndex_;
      resmng::sendGsData(gamesvr::packStarUnEquip(dragged->Id));
      return;
    case DropOutcome::kMergeIfGroupFits: {
      g_mainPlayer.mergeTwoStar(*there, *dragged);
      g_mainPlayer.MergeLock = false;
      const int survivor = g_mainPlayer.MergeResult->StarLuckId;
      const bool fits = config::star_luck_config().at(survivor).equip_group == rowOf(*there).equip_group ||
                        g_mainPlayer.canEquip(survivor, btnIndex_);
      if (!fits) {
        showColorTips(text("star_man_equip_group_limit"));
        return glideBack(from, false);
      }
      return confirmMerge(to, from);
    }
    case DropOutcome::kMerge:
      return confirmMerge(to, from);
  }
}

void ui_star_equipment_t::askMerge(std::string_view third, std::string_view last, std::function<void()> onOk,
                                   std::function<void()> onCancel) {
  const StarRow& survivor = config::star_luck_config().at(g_mainPlayer.MergeResult->StarLuckId);
  // A question that another replaces runs neither answer: the merge it held is then let go.
  auto answered = std::make_shared<bool>(false);
  auto& question = ask({.title = text("luckyStarMerge"),
                        .onOk = [answered, onOk] { *answered = true, onOk(); },
                        .onCancel = [answered, onCancel] { *answered = true, onCancel(); }});
  question.setContentWithColor({text("starMergeTips1"), survivor.name, std::string(third), std::string(last)},
                               COLOR_BLACK, luckyColor(survivor.color));
  question.setButtonPriority(kMenuPriority - 2);
  question.on(NodeEvent::Cleanup, [answered, onCancel] {
    if (!*answered) onCancel();
  });
}

void ui_star_equipment_t::confirmMerge(int target, int dragged) {
  popup_.cleanLuckyStarInfo();
  const playerStar* there = starAt(target);
  const playerStar* moved = starAt(dragged);
  if (!there || !moved) return glideBack(dragged, false);
  g_mainPlayer.mergeTwoStar(*there, *moved);
  const bool keepsPlace = g_mainPlayer.MergeResult->Id == there->Id;
  const auto self = Weak<ui_star_equipment_t>(this);
  askMerge(
      text("starMergeTips2"), text("starMergeTipsEnd1", g_mainPlayer.MergeExp),
      [keepsPlace] {
        resmng::sendGsData(
            gamesvr::packStarMerge(g_mainPlayer.MergeResult->Id, g_mainPlayer.MergeList, true, keepsPlace));
      },
      [self, dragged] {
        g_mainPlayer.MergeLock = false;
        if (self) self->glideBack(dragged, false);
      });
}

void ui_star_equipment_t::mergeAll() {
  popup_.cleanLuckyStarInfo();
  if (!g_mainPlayer.canMergeAllStar()) return showColorTips(text("CannotstarMergeAll"));
  std::vector<int> shown;
  for (int place = 1; place <= kStarBagPlaces; ++place) {
    if (const auto entry = starSprite_.find(place); entry != starSprite_.end()) shown.push_back(entry->second.starId);
  }
  g_mainPlayer.reorderStarBag(shown);
  g_mainPlayer.mergeAllStar();
  askMerge(
      text("starMergeAllTips"), text("starMergeTipsEnd2", g_mainPlayer.MergeExp),
      [] {
        resmng::sendGsData(gamesvr::packStarMerge(g_mainPlayer.MergeResult->Id, g_mainPlayer.MergeList, false, true));
      },
      [] { g_mainPlayer.MergeLock = false; });
}

void ui_star_equipment_t::tapStar(int place) {
  const playerStar* star = starAt(place);
  if (!star) return;
  Entry& entry = starSprite_.at(place);
  popup_.showLuckyStarInfo(*this, luckyStarInfoOf(rowOf(*star), *star), *entry.sprite);
  select(place);
}

void ui_star_equipment_t::select(int place) {
  touchedObj_ = place;
  marker_->setPosition(getPositionByIndex(place))
      .setScale(isEquipPlace(place) ? kEquipMarkerScale : kBagMarkerScale)
      .setVisible(true);
}

// A star stays chosen for the lock only until the next touch starts or the holes are laid anew: after a tab switch or
// a rebuild the place may hold another star.
void ui_star_equipment_t::unselect() {
  touchedObj_ = 0;
  marker_->setVisible(false);
}

void ui_star_equipment_t::lockSelected() {
  popup_.cleanLuckyStarInfo();
  const auto entry = starSprite_.find(touchedObj_);
  playerStar* star = starAt(touchedObj_);
  if (entry == starSprite_.end() || !star) return showColorTips(text("starEquipmentLockTips"));
  const bool locks = !entry->second.isLock;
  star->IsLocked = locks ? 1 : 0;
  showLock(entry->second, locks);
  resmng::sendGsData(gamesvr::packStarLock(star->Id));
}

StarEquipListener::Move ui_star_equipment_t::moveStar(int starId, int fromPlace, int toPlace, int equipType) {
  const auto entry = starSprite_.find(fromPlace);
  if (entry == starSprite_.end()) return Move::kNoEntry;
  const playerStar* star = starAt(fromPlace);
  if (!star) return Move::kNoStar;
  if (entry->second.starId != starId || starSprite_.contains(toPlace)) return Move::kRedraw;
  // A star worn by another target than the tab shown belongs to none of these holes.
  if (isEquipPlace(toPlace) && equipType != btnIndex_) return Move::kRedraw;
  Entry moved = entry->second;
  starSprite_.erase(entry);
  if (isBagPlace(fromPlace) != isBagPlace(toPlace)) {
    // A worn star's name may take two lines, one in the bag keeps to one line of its column: the star is laid anew
    // where it goes.
    moved.sprite->remove();
    layStar(*star, toPlace, isBagPlace(toPlace));
  } else {
    moved.sprite->setPosition(getPositionByIndex(toPlace)).setZ(0);
    updateSpriteScale(*moved.sprite, toPlace);
    starSprite_[toPlace] = moved;
  }
  if (touchedObj_ == fromPlace) touchedObj_ = toPlace;
  return Move::kDone;
}

void ui_star_equipment_t::slideBack(int place, int equipType) {
  if (equipType == btnIndex_) glideBack(place, false);
}

void ui_star_equipment_t::openOther(bool divination) {
  if (divination) {
    gotoAstrology();
    return;
  }
  handOver();
  openScreen(to::CreditsExchange{.actionBar = true});
}

Node* ui_star_equipment_t::gotoAstrology() {
  handOver();
  return openScreen(to::Divination{.actionBar = true});
}

void ui_star_equipment_t::onCloseButton() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_STAR_EQUIP);
  close();
}

void ui_star_equipment_t::onCleanup() {
  ui_layer_base_t::onCleanup();
  popup_.cleanLuckyStarInfo();
  tEffectMgr_.cleanEffectRes();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
}

}  // namespace stockade
