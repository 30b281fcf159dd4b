/*
 * Shows another player's profile as a window of five pages that slide sideways. The route makes
 * the screen and sends the request; the answer comes in through getSeriveData, is kept in data_,
 * and has the dots and the paged table built from it. The table asks for its pages one by one, and
 * each index goes to the builder of its page, which reads data_ without a check because no page is
 * built before it is set. When a page settles, showPage brings the dots, the title and the page
 * number into line. Taps go through onPageTapped, which decides whether an open star box stays.
 */
#include "screens/profile/profile_screen.h"

#include <utility>

#include "config/pictures.h"
#include "foundation/text/text_format.h"
#include "foundation/text/text_tools.h"
#include "widgets/animation/reward_shows.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_social.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pictures/spinner.h"
#include "widgets/resources/sheets.h"
#include "widgets/rows/top_rows.h"

namespace stockade {
namespace {

constexpr Size kWindow{608, 734};
constexpr double kDotsHeight = 40;
constexpr double kDotGap = 30;
constexpr Size kSlot{80, 80};
constexpr double kDetailsRise = 200;
constexpr double kSlideSeconds = 0.5;
constexpr Size kDetails{500, 230};
constexpr int kDividerLength = 29;
constexpr double kCircleSide = 240;
constexpr int kDetailsZ = 5;
// The pages' own, and those of the blessings, the stars and the badges that they show.
constexpr std::string_view kSheets[] = {"ui/non_compressed/non_compressed.plist",
                                        "ui/astrology/star_equipment1.plist",
                                        "ui/astrology/star_equipment2.plist",
                                        "ui/moreInfo/moreinfo.plist",
                                        "ui/backpack/backpack.plist",
                                        "ui/clanIcon/clanIcon.plist",
                                        "ui/blessing/blessing.plist",
                                        "ui/blessing_h/blessing_h.plist",
                                        "ui/vip/vip.plist",
                                        "ui/astrology/astrology.plist",
                                        "ui/page_dot/page_dot.plist",
                                        "ui/arena/arena_points_exchange.plist"};

const Route<to::PlayerProfile> kPlayerProfile([](const to::PlayerProfile& to) {
  // The screen stands first, so that the answer finds it.
  Ref<ui_moreInfo_layer> screen = make<ui_moreInfo_layer>(to.actionBar);
  gamesvr::moreInfoHero(to.playerId);
  return screen;
});

}  // namespace

// The upper bounds are exclusive here: hero 200 already has the defense picture, and hero 300 the
// assist picture.
std::string_view heroPictureOfBase(int heroId) {
  if (heroId < 100) return "hero_normal_big.png";
  if (heroId < 200) return "hero_attack_big.png";
  if (heroId < 300) return "hero_defense_big.png";
  return "hero_assist_big.png";
}

// Here 200 still has the attack picture and 300 still the defense one, while 100 is an attack hero
// in both functions. Making one function of the two would change the pictures of those ids.
std::string_view heroPictureOfStars(int heroId) {
  if (heroId < 100) return "hero_normal_big.png";
  if (heroId <= 200) return "hero_attack_big.png";
  if (heroId <= 300) return "hero_defense_big.png";
  return "hero_assist_big.png";
}

// Returns the key of a text, which the caller passes to text(). An index outside the pages is
// drawn to the nearest: -1 gives the first key and 7 the last. The keys stand in page order and
// must be horTableLen_ in number.
std::string_view ui_moreInfo_layer::getCurTitle(int index) {
  static constexpr std::string_view kTitles[] = {
      "ui_moreInfo_titleBaseStr", "ui_moreInfo_titleGoddessBlessStr", "ui_moreInfo_titleAstrologyStrHero",
      "ui_moreInfo_titleAstrologyStrSoldier", "ui_moreInfo_titleAstrologyStrBuilding"};
  return kTitles[std::clamp(index, 0, horTableLen_ - 1)];
}

// Makes the frame alone, under the base page's title; dots and pages wait for the answer. The
// latest screen made takes g_layer, and the listener is added last, when the window that an answer
// builds into is there.
ui_moreInfo_layer::ui_moreInfo_layer(bool setObjAttr) : ui_layer_base_t({.actionBar = setObjAttr}) {
  resmng::holdPlistRes(*this, {std::begin(kSheets), std::end(kSheets)});
  window_ = &addWindow(kWindow, text(getCurTitle(PAGE_BASE)));
  const Rect body = window_->body();
  window_->add(nineSlice("more_bg.png", {body.width - 30, body.height - 30}), body.center());
  g_layer = this;
  keep(Listeners<OtherPlayerListener>::add(*this));
}

// Each further answer replaces the data and builds the table anew, from the first page and the
// first slot. The data must be stored first, since a cell filled without it stays empty.
void ui_moreInfo_layer::getSeriveData(const OtherInfoReply& profile) {
  data_ = profile;
  goddessSlot_ = 1;
  createHorGroupTableView();
}

void ui_moreInfo_layer::createHorGroupTableView() {
  // A table from an earlier answer must go, or the new one would lie over it.
  if (ccTableViewHor_) ccTableViewHor_->remove();
  addSliderDot();
  const Rect body = window_->body();
  // Our 608 by 734 window keeps 21 of wood at either side, 63 above and 28 below, which leaves 566 by 643 of
  // parchment: a page of 568 by 680 would lie over the wood and the title. So the pages take the parchment less 10 at
  // either side, less the dots' band of 40 below and 10 at the top: 546 by 593.
  const Size page{body.width - 20, body.height - kDotsHeight - 10};
  // A cell is exactly as large as the view, so one page fills it. The settled callback is what
  // moves the dots and the title as the pages change.
  ccTableViewHor_ = &window_->add(
      make<TableView>(page,
                      TableOptions{.axis = Axis::Horizontal,
                                   .count = horTableLen_,
                                   .cellSize = page,
                                   .fill = [this](Node& cell, int index) { horGroupTableCellAtIndex(cell, index); },
                                   .tapped = [this](int index) { onPageTapped(index); },
                                   .paged = true,
                                   .settled = [this](int index) { showPage(index); }}),
      Point{body.x + 10, body.y + kDotsHeight});
  // The first page is announced by hand, so the title and the dots are right before any page has
  // been slid. After a second answer it also takes them back to the start. The dots must exist by
  // now.
  showPage(0);
}

void ui_moreInfo_layer::addSliderDot() {
  // Clears the dots of an earlier answer; on the first call the entries are all null.
  for (Sprite* dot : pageDot_) {
    if (dot) dot->remove();
  }
  const Rect body = window_->body();
  const double dotsY = body.y + kDotsHeight / 2;
  for (int index = 0; index < horTableLen_; ++index) {
    // The 2 is the middle index of five, which puts the dots at -60, -30, 0, 30 and 60 from the
    // centre. It has to change along with horTableLen_.
    pageDot_[index] = &window_->add(sprite(index == 0 ? "more_point_g.png" : "more_point.png"),
                                    Point{body.center().x + (index - 2) * kDotGap, dotsY});
  }
}

void ui_moreInfo_layer::showPage(int index) {
  for (int dot = 0; dot < horTableLen_; ++dot)
    pageDot_[dot]->setFrame(dot == index ? "more_point_g.png" : "more_point.png");
  // Pages are indexed from 0, but this number counts from 1: the troop page, index 3, is stored as
  // 4.
  currentPage_ = index + 1;
  window_->title().setText(text(getCurTitle(index)));
}

void ui_moreInfo_layer::horGroupTableCellAtIndex(Node& page, int index) {
  // A cell that has been filled before would otherwise carry its old page under the new one.
  page.removeChildren();
  if (data_) addButtonArrary(page, index);
}

void ui_moreInfo_layer::addButtonArrary(Node& page, int index) {
  if (index == PAGE_BASE) {
    addBasePage(page);
  } else if (index == PAGE_BLESSING) {
    addBlessingPage(page);
  } else {
    addStarPage(page, index);
  }
}

// Every tap on a page comes here after the page's buttons have had it: a tap other than the one that has just opened a
// box closes the box of the star tapped last, on its page or one beside it.
void ui_moreInfo_layer::onPageTapped(int index) {
  // Reading and clearing in one step spares the box for one call only; the next tap can close it.
  if (std::exchange(notRemove_, false)) return;
  // The first two pages never close a box, even though the blessing page lies beside the hero's
  // stars.
  if (index <= PAGE_BLESSING || !spMoreInfoBg_) return;
  // A box opened on page 3 closes at a tap on page 2, 3 or 4; for one opened on page 2, a tap on
  // page 4 is too far off.
  if (std::abs(index - starIdx_) <= 1) spMoreInfoBg_.remove();
}

// Places are mostly shares of the page's size, so the layout follows the window, with small fixed
// steps between neighbours.
void ui_moreInfo_layer::addBasePage(Node& page) {
  const OtherInfoReply& profile = *data_;
  const Size size = page.size();
  page.add(label(formatText("LV%d %s", profile.level, profile.name), 28, theme::kGold, size.width * 0.6),
           Point{size.width / 2, size.height - 30});
  Nodes clanLine{inkLabel(profile.clan_name, 22, theme::kInk, size.width * 0.5)};
  // Clan id 0 adds no emblem, while the name's label stays in the line either way.
  if (profile.clanId != 0) clanLine.push_back(icon(clanIconFrame(profile.clanIcon), 36));
  page.add(row(clanLine, 8), Point{size.width / 2, size.height - 70});

  const Point heroAt{size.width / 2, size.height * 0.56};
  page.add(icon("more_magic_circle.png", kCircleSide), heroAt);
  page.add(fitted(heroPictureOfBase(profile.heroId), {kCircleSide * 0.85, kCircleSide * 0.9}), heroAt);

  const double powerY = size.height * 0.3;
  page.add(row({icon("top/zhanli.png", 36),
                inkLabel(text("ui_moreInfo_Power") + groupedDigits(profile.power), 24, theme::kInk, size.width * 0.5)},
               8),
           Point{size.width / 2, powerY});
  page.add(iconButton("more_moreInfo.png", guard([this, &page] { showDetails(page); }), 52),
           Point{size.width * 0.82, powerY});

  const std::string_view slots[] = {"ui_moreInfo_Skin", "ui_objAttrLayer_haloTitle", "ui_moreInfo_Medal"};
  for (int at = 0; at < 3; ++at) {
    const double x = size.width * (0.25 + 0.25 * at);
    page.add(inkLabel(text(slots[at]), 20, theme::kFaintInk, kSlot.width + 30), Point{x, size.height * 0.2});
    page.add(makeScaleBtn(sprite("more_white.png"), [] { showColorTips(text("ui_moreInfo_Unable")); }),
             Point{x, size.height * 0.2 - kSlot.height / 2 - 16});
  }
  // Below level 1 there is no badge, and the icon lookups are not asked for such a level.
  if (profile.vip_level >= 1) {
    const Ref<Sprite> badge = sprite(global::getVipIcon(profile.vip_level));
    badge->add(sprite(global::getVipWordPng(profile.vip_level)), Point{badge->width() / 2, -8});
    page.add(badge, Point{60, size.height - 60});
  }
  createAvatar(page, {size.width - 60, size.height - 60});
}

void ui_moreInfo_layer::createAvatar(Node& page, Point at) {
  const OtherInfoReply& profile = *data_;
  // The tap callback takes its own copy of this, so it does not lean on data_, which a later
  // answer replaces.
  const avatarData who{
      .playerId = profile.playerId, .isOnline = true, .playerLevel = profile.level, .photo = profile.photo};
  page.add(avatar(who, {.listenDown = true,
                        .itemCbFun =
                            [who](int) {
                              ui_avatar_node_t::showBigPhoto(who, {.size = {700, 700}, .isWaitRefresh = true});
                            },
                        .notShowLv = true}),
           at);
}

// Slides up, and slides away again at the next touch anywhere.
void ui_moreInfo_layer::showDetails(Node& page) {
  // One panel at a time: the weak reference empties when the panel has slid away and removed
  // itself, and the button then works again.
  if (moreinfoLayer_) return;
  const OtherInfoReply& profile = *data_;
  // Rank 0 is written as a word instead of a number.
  const std::string rank = profile.rank == 0 ? text("ui_home_ccLabelShieldNone") : groupedDigits(profile.rank);
  // The order is part of the layout: the loop below places lines by index, with the divider at 2
  // and the paired values after it.
  const std::string lines[] = {
      text("ui_check_cup", profile.cup),
      text("ui_moreInfo_CombatRank") + rank,
      std::string(kDividerLength, '_'),
      text("ui_building_info_attr_army_hitpoint", profile.hp),
      captionOf("ui_hero_attribute_damageSpeed", true) + groupedDigits(profile.attack_speed),
      text("ui_building_info_attr_damage_second", profile.attack_value),
      captionOf("ui_magic_info_move_speed", false) + groupedDigits(profile.move_speed),
      captionOf("ui_hero_attribute_defenseValue", true) + groupedDigits(profile.defence_value)};
  const Ref<Node> panel = make<Node>(kDetails, anchor::kCenter);
  panel->add(nineSlice("more_equipmentbg.png", kDetails), kDetails.center());
  const double columnWidth = kDetails.width / 2 - 24;
  for (int at = 0; at < std::ssize(lines); ++at) {
    const bool wide = at == 2;
    const bool right = at > 2 && (at - 3) % 2 == 1;
    const int line = at < 3 ? at : 3 + (at - 3) / 2;
    const double x = wide || !right ? 20 : kDetails.width / 2 + 4;
    panel->add(label(lines[at], 19, COLOR_WHITE, wide ? kDetails.width - 40 : columnWidth),
               Point{x, kDetails.height - 28 - line * 34}, anchor::kLeft);
  }
  // The panel rests with its lower edge 30 above the power line. On a page 593 high its centre
  // ends at about 323, having started 200 lower, at about 123.
  const Point place{page.width() / 2, page.height() * 0.3 + kDetails.height / 2 + 30};
  Node& shown = page.add(panel, place - Point{0, kDetailsRise}, kDetailsZ);
  moreinfoLayer_ = &shown;
  // The touch is taken only once the slide up has ended, so the slide down cannot begin while the
  // panel is still rising.
  shown.run(sequence(moveTo(kSlideSeconds, place), call(std::function<void()>(guard([this, &shown] {
                       // The panel goes with its page, should another page take its place, and its touch with it.
                       registerTouch(shown, [&shown] {
                         shown.run(sequence(moveBy(kSlideSeconds, {0, -kDetailsRise}), removeSelf()));
                       });
                     })))));
}

// While the node stands, every touch anywhere is its own; the callback hears only the first.
void ui_moreInfo_layer::registerTouch(Node& node, std::function<void()> callback) {
  node.onTouch({.priority = kMenuPriority, .began = [callback = std::move(callback)](const Touch&) mutable {
                  // The callback is emptied before it is run, so a second touch during the slide
                  // down finds nothing to call and is merely swallowed. The lambda must be mutable
                  // for that.
                  if (const auto first = std::exchange(callback, nullptr)) first();
                  return true;
                }});
}

void ui_moreInfo_layer::onCleanup() {
  // A newer screen may have taken g_layer already; then it is left alone.
  if (g_layer.get() == this) g_layer.reset();
  ui_layer_base_t::onCleanup();
  loadingAction::cleanLoadingAction();
  ani_factory_t::stopAndCleanShowGetVipGiftBagAni();
}

}  // namespace stockade
