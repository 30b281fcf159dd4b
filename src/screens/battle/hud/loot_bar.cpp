/*
 * Lays out a raid's figures once, then keeps them in step with the loot that the player record
 * reports. The constructor has `watch` take a snapshot of each resource, and the add methods then
 * hang their labels and bars on those records. From there a ticker hands the record's current loot
 * to `refresh`, which sets new targets, and a per-frame timer runs `glide` until the shown figures
 * reach them. An arena battle stops after the opponent's portrait and name, so its resources have
 * no ticker and no gem box. The halo icons are a separate, counted set that works in either case.
 */
#include "screens/battle/hud/loot_bar.h"

#include <algorithm>

#include "config/tables/buildings.h"
#include "foundation/platform_facts.h"
#include "foundation/random.h"
#include "foundation/saturating.h"
#include "foundation/text/text_tools.h"
#include "logic/battle/spoils.h"
#include "session/battle/battle_state.h"
#include "session/player/player.h"
#include "village/presentation/game_state_control.h"
#include "widgets/pictures/avatar.h"
#include "widgets/pieces/hud_pieces.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr double kCheckSeconds = 0.1;
// Longer than the check's interval, so fresh loot can arrive in mid-glide; the glide then starts
// over from the figure on show, with its full time again.
constexpr double kGlideSeconds = 0.2;

constexpr int kFirstRobotThumb = 2;
constexpr int kLastRobotThumb = 32;
constexpr double kRobotThumbScale = 0.85;
constexpr double kAvatarSide = 60;
constexpr double kSpoilsIconScale = 0.5;
constexpr Size kGemBox{179, 35};
constexpr double kGemBoxInset = 6;
constexpr double kGemBoxRise = 12;  // Over its row, which the resource bars fill to their trough's foot.
constexpr std::string_view kSheet = "ui/thumb/thumb.plist";
constexpr double kMargin = 16;
constexpr double kSpoilsSize = 20;
constexpr double kWinCupSize = 18;
constexpr double kLossCupSize = 25;
// The opponent's clan, where a caller asks for it.
constexpr double kTargetClanIconScale = 0.3;
constexpr double kTargetClanNameSize = 25;

// Row 0 lies 66 below the top of the board and each further row 62 lower, so rows 1, 2 and 3 lie
// at 128, 190 and 252.
Point ownRowAt(int row) { return {kBoard.width - kMargin, kBoard.height - 66 - row * 62}; }

Ref<Node> portraitOf(const battleData& battle) {
  // This one draw comes after the battle's seeding, so it is part of every raid on a robot.
  if (global::g_isRobotObj && battle.battleMode != BATTLE_MODE_PVE) {
    Ref<Sprite> thumb = sprite(formatText("thumb/%d.png", sharedRandom().between(kFirstRobotThumb, kLastRobotThumb)));
    thumb->setScale(kRobotThumbScale);
    return thumb;
  }
  if (!battle.targetPlayerId) return sprite("home_icon_2/level.png");
  return avatar({.playerId = *battle.targetPlayerId, .playerLevel = battle.targetPlayerLv, .photo = battle.targetPhoto},
                {.size = {kAvatarSide, kAvatarSide}, .listenDown = true});
}

Ref<Node> amountLine(const Picture& picture, const Ref<Label>& amount) {
  Ref<Sprite> icon = sprite(picture);
  icon->setScale(kSpoilsIconScale);
  return row({std::move(icon), amount});
}

}  // namespace

BattleLoot getEmemyResFormBuilding(const battleData& battle) {
  BattleLoot loot;
  for (const ObjDataPtr& building : battle.buildingsData) {
    const int subType = config::buildings().at(building->buildingId).sub_type;
    // A collector of the resource counts what it has produced. Apart from that, a building with a
    // positive store counts `robbe_resource` if that is set, and its whole store if not: a store
    // of 1000 adds 200 when `robbe_resource` is 200, and 1000 when it is absent.
    const auto count = [&](int& total, int collector, int stored) {
      if (subType == collector) total = saturatedSum(total, building->producted_resource);
      if (stored > 0) total = saturatedSum(total, building->robbe_resource.value_or(stored));
    };
    count(loot.gold, GOLDMINE_TYPE, building->gold_stored);
    count(loot.elixir, ELIXIRCOLLECTOR_TYPE, building->elixir_stored);
    count(loot.darkElixir, DARKELIXIRCOLLECTOR_TYPE, building->dark_elixir_stored);
  }
  return loot;
}

// At the sizes of the replay's players, which show it.
constexpr double kClanIconScale = 0.3;

Ref<Node> clanRow(int clanId, int clanIcon, const std::string& clanName) {
  if (clanId <= 0) return nullptr;
  auto badge = sprite(formatText("clanIcon/clanIcon%d.png", clanIcon));
  badge->setScale(kClanIconScale);
  return row({std::move(badge), label(clanName, 20, COLOR_WHITE, 200)});
}

// The clan's three fields are copied because `createTargetClanInfo` may be called long after the
// constructor, and the layer keeps no reference to the battle.
ui_battleIconLayer_t::ui_battleIconLayer_t(const battleData& battle)
    : targetClanId_(battle.targetClanId),
      targetClanIcon_(battle.targetClanIcon),
      targetClanName_(battle.targetClanName) {
  resmng::loadPlistRes(g_res_prefix + std::string(kSheet));
  on(NodeEvent::Cleanup, [] { resmng::unloadPlistRes(g_res_prefix + std::string(kSheet)); });
  addOpponent(battle);
  if (battle.battleMode == BATTLE_MODE_ARENA) return;

  const BattleLoot available = getEmemyResFormBuilding(battle);
  // These assignments replace whole records, so they must come before `addSpoils` and `addOwnBar`,
  // whose label and bar pointers they would otherwise wipe out.
  gold_ = watch(COST_GOLD, available.gold, g_mainPlayer.robbedGold_);
  elixir_ = watch(COST_ELIXIR, available.elixir, g_mainPlayer.robbedElixir_);
  dark_ = watch(COST_DARKELIXIR, available.darkElixir, g_mainPlayer.robbedDark_);
  addSpoils(battle);
  // Every raid takes elixir as well as gold. The server's settlement counts the elixir of the town hall, the storages
  // and the collectors into the loot (`lootOf`, server/features/settlement.cpp), adds it to the attacker's purse
  // (`settle`) and takes it from the defender's (`rob`), and the client's own booking adds `robbedElixir_` alike. A
  // bar that offered only gold would show a loot short of what the raid brings, and the player would come home to
  // elixir that nothing showed him winning. So a raid shows the elixir to take and the own elixir bar as a campaign
  // battle does, and the gem box takes the third row.
  int row = 0;
  addOwnBar(gold_, row++);
  addOwnBar(elixir_, row++);
  addGemBox(row);

  const auto check = [this] {
    refresh(gold_, g_mainPlayer.robbedGold_);
    refresh(elixir_, g_mainPlayer.robbedElixir_);
    refresh(dark_, g_mainPlayer.robbedDark_);
  };
  keep(CClientAvatar::Instance().GetSecTickMgr().AddTicker(check, kCheckSeconds));
}

// Shown and target start out equal and no time is left to run, so nothing glides until the loot
// differs from `taken` as it stood here. The factor 1.0 is needed because braces do not let a
// variable int narrow to a double.
ui_battleIconLayer_t::Resource ui_battleIconLayer_t::watch(CostType type, int available, int taken) {
  const ResourceStock stock = g_mainPlayer.GetResource(type);
  return {type,
          available,
          stock.capacity,
          taken,
          {1.0 * available, 1.0 * available},
          {1.0 * stock.stored, 1.0 * stock.stored}};
}

void ui_battleIconLayer_t::addOpponent(const battleData& battle) {
  const Ref<Node> names = column({label(battle.targetPlayerName, 26, COLOR_WHITE, 300),
                                  createIBMLable(formatText("Lv%d", battle.targetPlayerLv), 20, theme::kGold)},
                                 0, Align::Left);
  add(row({portraitOf(battle), names}, 10), {kMargin, kBoard.height - 12}, anchor::kTopLeft);
}

void ui_battleIconLayer_t::addSpoils(const battleData& battle) {
  const auto heading = [](std::string_view key) { return label(text(key), 20, theme::kCream, 200); };
  const auto lootLine = [](const Picture& picture, Resource& resource) {
    const Ref<Label> amount = createIBMLable(resource.available, kSpoilsSize);
    // The pointer does not own the label; the column added at the end of `addSpoils` has to stay
    // in the layer for as long as `glide` writes to it. Dark elixir gets no line here, so its
    // pointer stays null.
    resource.leftLabel = amount.get();
    return amountLine(picture, amount);
  };

  Nodes lines{heading("forTheSpoils"), lootLine("home_icon_2/gold.png", gold_),
              lootLine("home_icon_2/elixir.png", elixir_)};
  // Without stakes, both the cups to win and the whole defeat section are left out.
  if (const auto& stakes = battle.stakes) {
    lines.push_back(amountLine("home_icon_2/cup.png", createIBMLable(formatText("%d", stakes->winCup), kWinCupSize)));
    lines.push_back(spacer(0, 4));
    lines.push_back(heading("defeatInfo"));
    lines.push_back(amountLine("home_icon_2/cup.png",
                               createIBMLable(formatText("-%d", cupsAtRisk(*stakes)), kLossCupSize, theme::kRed)));
  }
  add(column(lines, 3, Align::Left), {kMargin, kBoard.height - 88}, anchor::kTopLeft);
}

void ui_battleIconLayer_t::addOwnBar(Resource& resource, int row) {
  resource.ownBar =
      &add(addResProgress(resource.type, {static_cast<int>(resource.own.shown), resource.capacity}), ownRowAt(row));
}

void ui_battleIconLayer_t::addGemBox(int row) {
  jewelNode_ = &add(nineSlice("pg_black.png", kGemBox, kGemBoxInset), ownRowAt(row) + Point{0, kGemBoxRise},
                    anchor::kBottomRight);
  jewelNode_->add(sprite("home_icon_2/jewel.png"), {kGemBox.width - 20, kGemBox.height / 2});
  jewelNode_->add(createIBMLable(tools::insertCharIntoNumStr(g_mainPlayer.gem_), 22), kGemBox.center())
      .setMaxWidth(kGemBox.width - 80);
}

// With a capacity of 0 the rows stay as they are. Otherwise the bar takes row 2, where the gem box
// stood, and the box moves down to row 3. An arena battle has no gem box to move.
void ui_battleIconLayer_t::createDarkElixirIcon(ResourceStock stock) {
  if (stock.capacity == 0) return;
  dark_.ownBar = &add(addResProgress(COST_DARKELIXIR, stock), ownRowAt(2));
  if (jewelNode_) jewelNode_->setPosition(ownRowAt(3) + Point{0, kGemBoxRise});
}

bool ui_battleIconLayer_t::createTargetClanInfo(Node& parent) const {
  if (targetClanId_ <= 0) return false;
  const Ref<Sprite> badge = sprite(formatText("clanIcon/clanIcon%d.png", targetClanIcon_));
  badge->setScale(kTargetClanIconScale);
  parent.add(row({badge, label(targetClanName_, kTargetClanNameSize)}));
  return true;
}

// Stores the new loot and compares it with the old in one step, so an unchanged figure costs
// nothing. With 1000 available, 4900 stored, a capacity of 5000 and 300 taken, the left figure
// heads for 700 and the own one for 5000, not 5200.
void ui_battleIconLayer_t::refresh(Resource& resource, int taken) {
  if (std::exchange(resource.taken, taken) == taken) return;
  resource.left.target = std::max(1.0 * resource.available - taken, 0.0);
  resource.own.target =
      std::min<double>(1.0 * g_mainPlayer.GetResource(resource.type).stored + taken, resource.capacity);
  resource.secondsLeft = kGlideSeconds;
  // One timer serves all three resources; if it is already running, it picks up the new targets on
  // its next frame.
  if (!updateScript_) updateScript_ = everyFrame([this](double seconds) { glide(seconds); });
}

void ui_battleIconLayer_t::glide(double seconds) {
  bool goesOn = false;
  for (Resource* resource : {&gold_, &elixir_, &dark_}) {
    // Skips resources at rest, and keeps the division below from meeting a zero.
    if (resource->secondsLeft <= 0) continue;
    const bool arrives = resource->secondsLeft <= seconds;
    for (Gliding* amount : {&resource->left, &resource->own}) {
      // The remaining distance is spread over the remaining time, which gives an even speed. From
      // 1000 to 700 in 0.2 seconds, frames of 0.05 show 925, 850, 775 and 700. The last frame sets
      // the target itself, so neither rounding nor a long frame can miss it.
      const double step = (amount->target - amount->shown) * seconds / resource->secondsLeft;
      amount->shown = arrives ? amount->target : amount->shown + step;
    }
    resource->secondsLeft -= seconds;
    goesOn |= !arrives;

    if (resource->leftLabel) resource->leftLabel->setText(formatText("%'d", resource->left.shown));
    if (!resource->ownBar) continue;
    const int own = static_cast<int>(resource->own.shown);
    resource->ownBar->setStock({own, resource->capacity});
    resource->ownBar->amount().setText(tools::insertCharIntoNumStr(own));
  }
  // Stops only when no resource is still on its way; the next change in `refresh` starts the timer
  // again.
  if (!goesOn) updateScript_.cancel();
}

void ui_battleIconLayer_t::addHaloIcon(const std::string& frame) {
  Halo& halo = m_tHaloIcons[frame];
  // A new entry starts at 0, so only the first request for a frame creates an icon, and each later
  // one just raises the count.
  if (halo.count++ > 0) return;
  halo.icon = &add(sprite(frame)).setScale(0.4).setAnchor(anchor::kBottomRight);
  refreshHaloIcons();
}

void ui_battleIconLayer_t::removeHaloIcon(const std::string& frame) {
  const auto halo = m_tHaloIcons.find(frame);
  // An icon goes only with its last request: after two additions, the first removal merely lowers
  // the count. A frame that was never added is ignored.
  if (halo == m_tHaloIcons.end() || --halo->second.count > 0) return;
  halo->second.icon->remove();
  m_tHaloIcons.erase(halo);
  refreshHaloIcons();
}

// Stacks the icons upwards from a quarter of the board's height, each above the scaled height of
// the one before plus a gap. The map orders them by frame name, not by when they came, so a new
// icon can push others up.
void ui_battleIconLayer_t::refreshHaloIcons() {
  Point at = kBoard.at(0.98, 0.25);
  for (const auto& [frame, halo] : m_tHaloIcons) {
    halo.icon->setPosition(at);
    at.y += halo.icon->scaledSize().height + kBoard.height * 0.025;
  }
}

}  // namespace stockade
