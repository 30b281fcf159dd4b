/*
 * Runs the stargazers' booth: the player pays a stargazer for a star, sees the stars gathered in a
 * box and picks them up into a bag. Taps ask the divination functions for a refusal first and then
 * start the divination; addNewAstrologyStar() and pickStarAnimation() later bring the box into
 * line with the result. The player's record, g_mainPlayer, is the truth, and the map of shown
 * stars is a copy that may lag behind it during a pick. updateAstrologyStarBox() ends such a lag
 * by drawing the box again from the record. Two timers run beside this, one for the flight of
 * picked stars and one for repeated divination, and both must end with the screen.
 */
#include "screens/stars/astrology_screen.h"

#include <algorithm>
#include <ranges>

#include "engine/text/text_style.h"
#include "foundation/diagnostics/error_reports.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/stars/divination.h"
#include "session/vip/vip.h"
#include "widgets/guides/guide_reports.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{992, 755};
constexpr Size kPanel{972, 682};
// Along the bottom, as far from the window's foot as from its sides: the wood shows as an even rim.
constexpr double kPanelRim = (kSize.width - kPanel.width) / 2;
// The rim is (992 - 972) / 2 = 10, so the panel's centre stands at a height of 10 + 341 = 351.
constexpr Point kPanelAt{kSize.width / 2, kPanelRim + kPanel.height / 2};
constexpr Size kBox{916, 252};
constexpr Size kRow{932, 240};
constexpr double kRowFoot = 10;
constexpr Size kBottomButton{168, 63};
// The one-key and pick buttons stand just above the stargazers' row, so that a line of hint fits between the
// one-key button and the booth.
constexpr double kButtonRowY = kRowFoot + kRow.height + 4 + kBottomButton.height / 2;
constexpr double kHintSize = 17;
constexpr double kOneKeySeconds = 0.5;
constexpr double kJumpSeconds = 0.5;
// Serves both the star that fades at once and its gold text, which rises for 2 seconds first and
// is therefore gone after 3.
constexpr double kFadeSeconds = 1;
constexpr double kRiseSeconds = 2;
constexpr double kRise = 80;
// Just the figure in the rising text; nothing on this screen adds the gold to the player.
constexpr int kMisfortuneGold = 4000;
constexpr int kStarGazers = 5;
// The place after the five stargazers in tStargazerItem_, which is indexed by level from 1. The
// loops over it start at 1 and pass over empty places.
constexpr int kAdvancedEntry = 6;
constexpr double kStarSide = 64;
constexpr double kNameWidth = 92;  // Of a slot's 107.
constexpr double kNameSize = 18;
constexpr double kStargazerSide = 96;
constexpr Color kShortColor = COLOR_RED;
constexpr int kFlightZ = 5;  // Stars fly over the buttons into the bag.

// Loaded in the constructor and unloaded in onCleanup(), so a sheet added here is handled at both
// ends.
const std::string_view kSheets[] = {"ui/astrology/astrology.plist", "ui/non_compressed/non_compressed.plist"};

struct StargazerLook {
  std::string_view picture;
  std::string_view name;
};
// In order of level: level 1 is at index 0.
constexpr StargazerLook kStargazers[kStarGazers] = {{"astrology_warrior.png", "astrologyWarrior"},
                                                    {"astrology_wisemen.png", "astrologyWisemen"},
                                                    {"astrology_angel.png", "astrologyAngel"},
                                                    {"astrology_athena.png", "astrologyAthena"},
                                                    {"astrology_zeus.png", "astrologyZeus"}};

// The bottom buttons' faces are pictures of the booth's sheet, their captions on them.
void greyFace(Button& button, bool grey) {
  // Changes the look alone, so callers set the enabled state themselves. A face that is not a
  // sprite stays as it is.
  if (auto* face = dynamic_cast<Sprite*>(button.face())) face->setGrey(grey);
}

// The name's size, smaller where its widest word would not fit a line: a word is never broken.
double nameSize(std::string_view name) {
  const TextStyle style{.size = kNameSize, .outline = theme::kOutline, .font = FONT_HANYICUYUANJIAN};
  double widest = 0;
  for (const auto word : std::views::split(name, ' ')) {
    widest = std::max(widest, measureText(std::string_view(word.begin(), word.end()), style).width);
  }
  // A widest word of 115 gives 18 * 92 / 115 = 14.4, at which it just fills the line; one of 92 or
  // less keeps 18.
  return widest > kNameWidth ? kNameSize * kNameWidth / widest : kNameSize;
}

// The curve is the same for every opening of the screen.
std::optional<PickPath>& pickPath() {
  // Empty until a booth is first drawn. pickStarAnimation() reads it without a check, which holds
  // because the constructor draws the booth.
  static std::optional<PickPath> path;
  return path;
}

const Route<to::Divination> kDivination([](const to::Divination& to) { return make<ui_astrology_t>(to.actionBar); });

}  // namespace

ui_astrology_t::ui_astrology_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  for (const std::string_view sheet : kSheets) resmng::loadPlistRes(g_res_prefix + std::string(sheet));
  Window& window = addWindow(kSize, text("astrology"));
  expose("closeButton", window.closeButton());
  panel_ = &window.add(nineSlice("non_compressed/astrology_layer_bg.png", kPanel, 30), kPanelAt);
  // The order of the three calls matters. buildRow() ends by writing the gold and gem labels that
  // buildPanel() makes, and the first drawing of the booth measures where the bag lies from the
  // box, so it needs both.
  buildPanel();
  buildRow();
  updateAstrologyStarBox();
  ccLabelStarPoint_ =
      &panel_->add(label("", 22, theme::kGold, 220), {kPanel.width - 220, kPanel.height - 30}, anchor::kLeft);
  ccLabelFreeCount_ =
      &panel_->add(label(text("free_divine_count", g_mainPlayer.free_divine_count), 22, theme::kCream, 230),
                   {kPanel.width - 470, kPanel.height - 30}, anchor::kLeft);
  // Writes to both labels made just above, so it cannot move before them; the points label is
  // blank until now.
  refreshPoints();
  // The listeners are added after the nodes are built, so that a call from them finds the box, the
  // buttons and the labels in place.
  keep(Listeners<StarBoothListener>::add(*this));
  keep(Listeners<DivinationListener>::add(*this));
  becomeSubScreen();
  g_layer = this;
  guide::AchieveTargetGuide(TARGET_GUIDE_NEW_OBJECT, TARGET_OBJECT_ASTROLOGY, {}, this);
}

void ui_astrology_t::buildPanel() {
  // The zero is a placeholder: updateStargazerCostLabelColor() writes the real amounts at the end
  // of buildRow().
  const auto counter = [this](std::string_view currency, Point at) -> Label& {
    Node& plate = panel_->add(nineSlice("astrology_res_bg1.png", {190, 44}, 16), at);
    plate.add(icon(currency, 40), Point{22, 22});
    return plate.add(createIBMLable("0", 24), Point{110, 22});
  };
  goldLabel_ = &counter(config::imagesForCost(COST_GOLD), {130, kPanel.height - 30});
  gemLabel_ = &counter(config::imagesForCost(COST_GEMS), {340, kPanel.height - 30});

  box_ =
      &panel_->add(nineSlice("astrology_lucky_frame.png", kBox, 40), {kPanel.width / 2, kPanel.height * 0.7}, kFlightZ);
  expose("starBox", *box_);

  // Hands back the caption through the last argument where the text changes later, as it does on
  // the one-key button; the pick button passes null.
  const auto bottom = [this](std::string_view key, OnTap onTap, Point at, Label** caption) -> Button& {
    Ref<Node> face = stretched("astrology_btn.png", kBottomButton);
    Label& shown = face->add(label(text(key), 22, COLOR_WHITE, kBottomButton.width - 20), kBottomButton.center());
    if (caption) *caption = &shown;
    return panel_->add(makeScaleBtn(face, std::move(onTap), {}, 0.9), at);
  };
  astrologyBtnItem_ = &bottom(
      "aKeyToAstrology", [this] { onOneKey(); }, {kPanel.width / 2 - 110, kButtonRowY}, &oneKeyCaption_);
  expose("aKeyToAstrology", *astrologyBtnItem_);
  pickStarBtnItem_ = &bottom(
      "pickAstrologyStar", [this] { onPick(); }, {kPanel.width / 2 + 110, kButtonRowY}, nullptr);
  expose("pickAstrologyStar", *pickStarBtnItem_);
  // The hint goes midway between the button's top, 285.5 + 31.5 = 317, and the booth's foot, 477.4
  // - 126 = 351.4, which leaves a gap of about 34 for type of 17.
  const Rect oneKey = astrologyBtnItem_->bounds();
  const double boothFoot = box_->bounds().y;
  panel_->add(label(text("aKeyToAstrologyEnabledTips"), kHintSize, theme::kCream, kPanel.width / 2),
              {oneKey.center().x, (oneKey.top() + boothFoot) / 2});
}

void ui_astrology_t::buildRow() {
  Node& row =
      panel_->add(nineSlice("astrology_bottom_bg.png", kRow, 30), {kPanel.width / 2, kRowFoot + kRow.height / 2});
  row.add(label(text("hireSeniorStargazerTips1"), 16, theme::kCream, 620), {24, kRow.height - 14}, anchor::kLeft);
  row.add(label(text("hireSeniorStargazerTips2"), 16, theme::kCream, 620), {24, kRow.height - 34}, anchor::kLeft);
  // About 145, so the five stand from 93 to 675 across the row and leave its right end to the bag
  // at 839.
  const double spacing = kRow.width / 6 - 10;
  for (int level = 1; level <= kStarGazers; ++level) {
    const StargazerRow& config = config::stargazer_config().at(level);
    const divination::StargazerPrice price = divination::priceOf(config);
    const double x = kRow.width * 0.1 + spacing * (level - 1);
    // One of the two prices is set and the other is 0, which the colouring takes to mean that this
    // currency is not asked for.
    PriceEntry entry{.price = price.gold ? price.amount : 0, .cost_gem = price.gold ? 0 : price.amount};
    Ref<Sprite> picture = fitted(kStargazers[level - 1].picture, {kStargazerSide, kStargazerSide});
    // The entry keeps bare pointers to the sprites and the button; the row's tree is what holds
    // them.
    entry.greyed.push_back(picture.get());
    entry.button = &row.add(makeScaleBtn(
                                picture, [this, level] { onStargazer(level); }, {}, 0.92),
                            {x, 150});
    entry.button->setTag(level);
    expose(fmt::format("stargazer{}", level), *entry.button);
    row.add(label(text(kStargazers[level - 1].name), 18, COLOR_WHITE, spacing - 8), {x, 96});
    if (level < kStarGazers) row.add(sprite("astrology_arrow_process.png"), {x + spacing / 2, 150});
    Node& plate = row.add(nineSlice("astrology_res_bg2.png", {124, 34}, 12), {x, 64});
    Sprite& currency = plate.add(sprite(price.gold ? "home_icon_2/gold.png" : "home_icon_2/jewel.png"), Point{18, 17});
    currency.setScale(0.5);
    entry.greyed.push_back(&currency);
    entry.prices.push_back(&plate.add(createIBMLable(price.amount, 20), Point{72, 17}));
    tStargazerItem_[level] = entry;
  }
  // Decided once, as the row is built. Without a VIP level the sixth place stays empty. The button
  // stands under the fourth stargazer.
  if (g_mainPlayer.VipLevel > 0) {
    const double x = kRow.width * 0.1 + spacing * 3;
    CostButton& advanced = row.add(costButton({COST_GEMS, divination::kAdvancedPrice}, [this] { onAdvanced(); },
                                              {.size = {124, 36}, .face = face::kOrange}),
                                   {x, 25});
    advanced.setTag(kAdvancedEntry);
    expose("advancedAstrology", advanced);
    // Here the price is in gems, though the same field holds gold for a stargazer;
    // updateStargazerCostLabelColor() tells them apart by the place.
    PriceEntry entry{.button = &advanced, .price = divination::kAdvancedPrice};
    tStargazerItem_[kAdvancedEntry] = entry;
  }
  Ref<Node> bag = make<Node>(Size{130, 130}, anchor::kCenter);
  bag->add(fitted("astrology_package_bg.png", {120, 120}), Point{65, 65});
  bag->add(label(text("energyPackage"), 20, COLOR_WHITE, 120), Point{65, 16});
  packageBtn_ = &row.add(makeScaleBtn(
                             bag, [this] { onStarBag(); }, {}, 0.9),
                         {kRow.width * 0.9, 130});
  packageBtn_->setTag(7);
  expose("energyPackage", *packageBtn_);
  // Comes last because it walks the entries filled above: it enables or greys them, then colours
  // their prices.
  updateStargazerItemStatus(true);
}

// Passing false turns all entries off. Passing true opens just the stargazers that the player's
// record has open, and the advanced button, for which the test on the level stops before
// Stargazers is read past its fifth place. The colours follow at the end because they depend on
// the enabled state.
void ui_astrology_t::updateStargazerItemStatus(bool on) {
  for (int level = 1; level < std::ssize(tStargazerItem_); ++level) {
    std::optional<PriceEntry>& entry = tStargazerItem_[level];
    if (!entry) continue;
    const bool open = level > kStarGazers || g_mainPlayer.Stargazers[level - 1];
    entry->enabled = on && open;
    entry->button->setEnabled(entry->enabled);
    for (Sprite* picture : entry->greyed) picture->setGrey(!entry->enabled);
  }
  updateStargazerCostLabelColor();
}

void ui_astrology_t::updateStargazerCostLabelColor() {
  const int gold = g_mainPlayer.GetResource(COST_GOLD).stored;
  goldLabel_->setText(formatText("%'d", gold));
  gemLabel_->setText(formatText("%'d", g_mainPlayer.gem_));
  for (int level = 1; level < std::ssize(tStargazerItem_); ++level) {
    std::optional<PriceEntry>& entry = tStargazerItem_[level];
    if (!entry) continue;
    const bool isAdvanced = level == kAdvancedEntry;
    // With 3000 gold, a price of 4000 turns red, while one of exactly 3000 stays white. An entry
    // that is turned off stays white whatever it costs.
    const bool shortOf = entry->enabled && ((!isAdvanced && entry->price > 0 && entry->price > gold) ||
                                            (entry->cost_gem > 0 && entry->cost_gem > g_mainPlayer.gem_) ||
                                            (isAdvanced && entry->price > g_mainPlayer.gem_));
    for (Label* price : entry->prices) price->setColor(shortOf ? kShortColor : COLOR_WHITE);
    // The cast holds because the sixth place is filled from a CostButton alone. That entry lists
    // no price labels, so the loop above does nothing for it.
    if (isAdvanced) static_cast<CostButton*>(entry->button)->setPriceColor(shortOf ? kShortColor : COLOR_WHITE);
  }
}

// The arena's points row and this label both name their points by `theCurrentIntegral`, one text for two
// purses: it reads "Arena points" there, so here it would call star points arena points. The stars' points take
// the exchange's caption, "Star points", which names the same purse.
void ui_astrology_t::refreshPoints() {
  ccLabelStarPoint_->setText(formatText("%s:%d", text("ui_credits_exchange_t_Integral"), g_mainPlayer.PlayerStarPoint));
  ccLabelFreeCount_->setText(text("free_divine_count", g_mainPlayer.free_divine_count));
}

// Throws the shown stars away and builds them again from the record, in its order, from slot 1 on.
// It also ends a pick: the flight's timer is cancelled before the map that it walks is cleared,
// and the last line turns the buttons on again.
void ui_astrology_t::updateAstrologyStarBox() {
  starMenu_.remove();
  scheduleScript_.cancel();
  tEffectMgr_.updateEffectRes({&g_mainPlayer.star_booth_});
  Node& menu = box_->add(make<Node>(kBox));
  starMenu_ = Weak<Node>(&menu);
  // The bag's centre in the box's coordinates, measured once for this screen. The path laid
  // through it is kept for later openings too.
  if (!packagePosNs_) {
    packagePosNs_ = box_->toLocal(packageBtn_->toWorld(packageBtn_->size().center()));
    if (!pickPath()) pickPath() = PickPath::through(*packagePosNs_);
  }
  tAstrologyStarIdMap_.clear();
  nAstrologyStarCount_ = 0;
  int slot = 0;
  for (const playerStar& star : g_mainPlayer.star_booth_) {
    require(++slot <= kBoothSlots, "the booth shows at most {} stars", kBoothSlots);
    addStarItem(star, slot);
  }
  // Does nothing unless a pick was playing.
  btnChangeByPickStatus(false);
}

// Draws one star in the given slot and enters it in the map by its id. The slot must be free and
// the star new to the map, as both callers see to by counting on from the stars already shown.
void ui_astrology_t::addStarItem(const playerStar& star, int slot) {
  const StarRow& row = config::star_luck_config().at(star.StarLuckId);
  // Goes before the look-up of the still picture, which stops the call when the frame is not
  // there.
  tEffectMgr_.addEffectRes(row);
  require(engine().frames().find(starStillFrame(row.icon)), "not found png res:{}", row.icon);
  Ref<Sprite> picture = createAniByIcon(row.icon);
  Ref<Node> face = make<Node>(Size{kStarSide + 16, kStarSide + 16}, anchor::kCenter);
  face->add(picture, face->size().center());
  // Names wrap rather than shrink, so that neighbours keep a gap between them; a word too long for a line shrinks.
  // They are 18, not 22: our names are longer than a slot of 107 holds at 22 in two lines.
  face->add(paragraph(row.name, {kNameWidth, 0},
                      {.size = nameSize(row.name), .color = luckyColor(row.color), .outlined = true}),
            Point{(kStarSide + 16) / 2, 0}, anchor::kTop);
  // Copied, since the tap comes later, when the record may have changed and the reference may no
  // longer hold.
  const int id = star.Id;
  Button& item = starMenu_->add(make<Button>(face), boothSlotAt(slot));
  item.setTag(slot);
  item.onTap([this, id, &item] { onTouchStar(id, item); });
  expose(fmt::format("boothStar{}", slot), item);
  tAstrologyStarIdMap_[id] = {.index = slot, .item = Weak<Button>(&item)};
  ++nAstrologyStarCount_;
}

// The divination that brought the star has closed its stargazer, unless it was the first, and may have opened the next.
// While a pick plays the stargazers stay off; its end turns them on.
void ui_astrology_t::addNewAstrologyStar(const playerStar& star) {
  updateStargazerItemStatus(!nowPickStatus_);
  // With five stars shown and six in the record, the new one goes alone into slot 6. Any other
  // difference, such as five shown and three left in the record after a pick, means that the
  // display is behind, and the whole box is drawn again.
  if (nAstrologyStarCount_ != std::ssize(g_mainPlayer.star_booth_) - 1 || nAstrologyStarCount_ >= kBoothSlots) {
    return updateAstrologyStarBox();
  }
  addStarItem(star, nAstrologyStarCount_ + 1);
}

// The display may lag the record while a pick plays, so the star is found by its id.
void ui_astrology_t::onTouchStar(int starId, Button& item) {
  const auto star = std::ranges::find(g_mainPlayer.star_booth_, starId, &playerStar::Id);
  if (star == g_mainPlayer.star_booth_.end()) {
    return sendError(fmt::format("itemData not found, _tag:{}, _item:{}", item.tag(), starId),
                     "ui_astrology_t.onTouchStar");
  }
  // A star without a row in the table is reported like one missing from the record, and no popup
  // opens.
  const StarRow* row = config::star_luck_config().find(star->StarLuckId);
  if (!row) {
    return sendError(
        fmt::format("config not found, _tag:{}, _item:{}, StarLuckId:{}", item.tag(), starId, star->StarLuckId),
        "ui_astrology_t.onTouchStar");
  }
  popup_.showLuckyStarInfo(*panel_, luckyStarInfoOf(*row, *star), item);
}

// Picked stars jump onto the path and then fly along it together; stars of misfortune fade where
// they stand and show gold. The ids are checked before anything moves. With both lists empty
// nothing happens.
void ui_astrology_t::pickStarAnimation(const std::vector<int>& pickedIds, const std::vector<int>& misfortuneIds) {
  for (const int id : pickedIds) require(tAstrologyStarIdMap_.contains(id), "invalid Id");
  std::vector<int> picked = pickedIds;
  // The path hands out its starting points by slot, so picks from slots 9, 2 and 5 are taken as 2,
  // 5 and 9 and get starts[offset + 1] to starts[offset + 3] in that order.
  std::ranges::sort(picked, {}, [this](int id) { return tAstrologyStarIdMap_.at(id).index; });
  const int count = static_cast<int>(picked.size());
  if (count > 0 || !misfortuneIds.empty()) btnChangeByPickStatus(true);
  if (count > 0) {
    std::vector<int> slots;
    for (const int id : picked) slots.push_back(tAstrologyStarIdMap_.at(id).index);
    const PickPath& path = *pickPath();
    const int offset = path.offsetFor(slots);
    // Shared by the callbacks of all the jumps, which run after this function has returned. The
    // last star to land starts the one mover for the whole group.
    auto arrived = std::make_shared<int>(0);
    for (int k = 1; k <= count; ++k) {
      Shown& shown = tAstrologyStarIdMap_.at(picked[k - 1]);
      shown.aniPosIdx = path.starts[offset + k];
      Button& item = *shown.item;
      item.setEnabled(false);
      item.run(sequence(moveTo(kJumpSeconds, path.points[shown.aniPosIdx]), call([this, arrived, count, picked] {
                          if (++*arrived == count) startMover(picked);
                        })));
    }
  }
  // When nothing was picked no flight will end in a redraw, so the fade has to bring it about.
  for (const int id : misfortuneIds) removeMisfortuneById(id, count == 0);
}

// Moves the stars one step of the path in each frame until none is left in flight, then redraws
// the box. A second mover must not start while one runs.
void ui_astrology_t::startMover(std::vector<int> picked) {
  require(!scheduleScript_, "the pick mover runs already");
  scheduleScript_ = everyFrame([this, picked = std::move(picked)] {
    const PickPath& path = *pickPath();
    int flying = 0;
    for (const int id : picked) {
      const auto found = tAstrologyStarIdMap_.find(id);
      // Passes over a star that has already reached the end, whose reference was emptied below.
      if (found == tAstrologyStarIdMap_.end() || !found->second.item) continue;
      Shown& shown = found->second;
      // The index is raised before it is used: a star drawn at kPathSteps, the last point, is
      // hidden in the next frame.
      if (++shown.aniPosIdx > kPathSteps) {
        shown.item->setVisible(false);
        shown.item = {};
      } else {
        shown.item->setPosition(path.points[shown.aniPosIdx]);
        ++flying;
      }
    }
    // The redraw ends this timer and the items that it walked.
    if (flying == 0) updateAstrologyStarBox();
  });
}

// Fades one star out and lets a line of gold rise from its place. The caller says whether the end
// of the fade redraws the box.
void ui_astrology_t::removeMisfortuneById(int id, bool redraw) {
  const auto found = tAstrologyStarIdMap_.find(id);
  require(found != tAstrologyStarIdMap_.end() && found->second.item, "invalid Id");
  Button& item = *found->second.item;
  item.setEnabled(false);
  // On the box, not the star menu: the redraw that follows the fade, or the last picked star's arrival, throws the menu
  // away while the gold still rises.
  Label& gold = box_->add(label(text("getGoldCoins", kMisfortuneGold), 18, COLOR_GREEN, 160), item.position(), 2);
  gold.run(sequence(moveBy(kRiseSeconds, {0, kRise}), fadeOut(kFadeSeconds), removeSelf()));
  // Without a redraw the star is merely hidden, because the picked stars are still on their way
  // and the end of their flight redraws the box. The item runs this itself, so it is still there
  // when the callback comes.
  item.run(sequence(fadeOut(kFadeSeconds), call([this, redraw, &item] {
                      if (redraw) return updateAstrologyStarBox();
                      item.setVisible(false);
                    })));
}

// Turns the one-key button and the stargazers off for a pick and on again after it. Leaving early
// when the state is unchanged lets the redraw call it freely.
void ui_astrology_t::btnChangeByPickStatus(bool on) {
  if (nowPickStatus_ == on) return;
  nowPickStatus_ = on;
  astrologyBtnItem_->setEnabled(!on);
  greyFace(*astrologyBtnItem_, on);
  updateStargazerItemStatus(!on);
}

// A refusal is the key of a text, shown as a tip, and ends the tap. Otherwise the prices and
// points are refreshed at once, while the star itself appears through addNewAstrologyStar().
void ui_astrology_t::onStargazer(int level) {
  if (const auto refusal = divination::refuseStargazer(level)) return showColorTips(text(*refusal));
  divination::divine(level);
  updateStargazerCostLabelColor();
  refreshPoints();
}

void ui_astrology_t::onAdvanced() {
  if (const auto refusal = divination::refuseAdvanced()) {
    // This refusal alone has a place in its text for the VIP level that is needed.
    return showColorTips(*refusal == "star_divine_advanced"
                             ? text(*refusal, vip::levelWord(s_nAdvanceAstrologyLimitVip))
                             : text(*refusal));
  }
  divination::divineAdvanced();
  gemLabel_->setText(formatText("%'d", g_mainPlayer.gem_));
}

// Just sends the request; the stars start to move when pickStarAnimation() is called. A tap during
// the flight is ignored.
void ui_astrology_t::onPick() {
  if (scheduleScript_) return;
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_GET_STAR);
  resmng::sendGsData(gamesvr::packOneKeyPickup());
}

void ui_astrology_t::onStarBag() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLICK_STAR_BAG);
  handOver();
  openScreen(to::StarEquipment{.actionBar = true});
}

// The same button starts and stops the run. A start divines once straight away, with the last
// stargazer or with the first if there is none, and then tries again every half second. Picking is
// off until the run ends.
void ui_astrology_t::onOneKey() {
  if (AKeyToAstrologyStart) return AKeyToAstrologyEnd();
  if (const auto refusal = divination::refuseOneKey()) return showColorTips(text(*refusal));
  divination::divine(g_mainPlayer.getLastStargazer().value_or(1));
  updateStargazerCostLabelColor();
  refreshPoints();
  AKeyToAstrologyStart = true;
  pickStarBtnItem_->setEnabled(false);
  greyFace(*pickStarBtnItem_, true);
  oneKeyCaption_->setText(text("stopAnstrology"));
  checkFunc_ = every(kOneKeySeconds, [this] { checkAKeyToAstrology(); });
}

void ui_astrology_t::checkAKeyToAstrology() {
  switch (divination::oneKeyTick()) {
    // Cancels the timer from inside its own tick, so nothing may follow it here.
    case divination::Tick::kStop:
      return AKeyToAstrologyEnd();
    case divination::Tick::kWait:
      return;
    case divination::Tick::kDivined:
      updateStargazerCostLabelColor();
      return refreshPoints();
  }
}

// Undoes what onOneKey() set up, whether the player stopped the run or a tick did.
void ui_astrology_t::AKeyToAstrologyEnd() {
  AKeyToAstrologyStart = false;
  pickStarBtnItem_->setEnabled(true);
  greyFace(*pickStarBtnItem_, false);
  checkFunc_.cancel();
  oneKeyCaption_->setText(text("aKeyToAstrology"));
}

void ui_astrology_t::onCloseButton() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_ASTROLOGY);
  close();
}

// Drops what the screen took: effects, sheets, timers and the popup. The timers' callbacks use
// this screen's nodes, so they must not outlive it. The flag is reset directly because
// AKeyToAstrologyEnd() would also write to the buttons.
void ui_astrology_t::onCleanup() {
  ui_layer_base_t::onCleanup();
  tEffectMgr_.cleanEffectRes();
  for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + std::string(sheet));
  scheduleScript_.cancel();
  checkFunc_.cancel();
  AKeyToAstrologyStart = false;
  popup_.cleanLuckyStarInfo();
}

}  // namespace stockade
