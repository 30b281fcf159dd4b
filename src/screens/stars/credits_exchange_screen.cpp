#include "screens/stars/credits_exchange_screen.h"

#include <algorithm>

#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "session/listeners/tutorial.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "widgets/dialogs/questions.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"
#include "widgets/stars/lucky_star.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{1009, 760};
constexpr Size kCell{456, 134};
constexpr double kTitleSize = 34;
constexpr double kHeaderSize = 30;
constexpr double kTipSize = 24;
constexpr double kRowGap = 22;
constexpr int kLeastQuality = 4;
constexpr int kStarPointGoods = 19;
constexpr int kRowsWithoutScrolling = 3;
constexpr std::string_view kSheet = "ui/astrology/credits_exchange.plist";
constexpr std::string_view kStarPointEffect = "star_point";

const Route<to::CreditsExchange> kCreditsExchange([](const to::CreditsExchange& to) {
  return make<ui_credits_exchange_t>(to.actionBar);
});

}  // namespace

// Made afresh from the table, which an edition's tables replace.
std::vector<const StarRow*> creditsExchangeList() {
  std::vector<const StarRow*> offered;
  for (const StarRow& row : config::star_luck_config()) {
    if (row.color >= kLeastQuality && row.worth_point > 0) offered.push_back(&row);
  }
  return offered;
}

ui_credits_exchange_t::ui_credits_exchange_t(bool actionBar) : ui_layer_base_t({.actionBar = actionBar}) {
  resmng::loadPlistRes(g_res_prefix + std::string(kSheet));
  Window& window = addWindow(kSize, text("creditsExchange"));
  window.title().setFontSize(kTitleSize).setColor(COLOR_WHITE);
  expose("closeButton", window.closeButton());
  window.add(createBackBtn([this] {
               handOver();
               openScreen(to::StarEquipment{.actionBar = true});
             }),
             {60, kSize.height - 50});
  const Rect body = window.body();
  window.add(nineSlice("non_compressed/astrology_layer_bg.png", {body.width - 20, body.height - 90}, 30),
             {kSize.width / 2, body.y + (body.height - 90) / 2 + 10});

  Node& counter = window.add(nineSlice("credits_exchange_count_bg.png", {330, 52}, 18),
                             {kSize.width / 2, body.y + body.height - 40});
  counter.add(createLabel(text("ui_credits_exchange_t_Integral"), kHeaderSize, COLOR_WHITE, false), Point{80, 26})
      .setMaxWidth(130);
  ccLabelPlayerStarPoint_ = &counter.add(createIBMLable(g_mainPlayer.PlayerStarPoint, kHeaderSize), Point{210, 26});
  expose("addButton", counter.add(makeScaleBtn(icon("home_icon_2/crossAdd.png", 52), [this] { handlerAdd(); }),
                                  Point{330 - 26, 26}));

  const int count = rows();
  const Size rowSize{kSize.width - 70, kCell.height + kRowGap};
  // Under the header, which stands in our window's body: that body is 669 high (760 less the wood of 63 above it and
  // the margins of 28), and the header of points takes its top 110. A view of 0.87 of the window's height, 661, would
  // run under the header, so the view takes the 559 left, or four rows where those are fewer.
  const Size view{rowSize.width, std::min(body.height - 110, rowSize.height * 4)};
  auto& table =
      window.add(make<TableView>(view, TableOptions{.count = count,
                                                    .cellSize = rowSize,
                                                    .fill = [this](Node& row, int index) { fillRow(row, index); }}),
                 {35, body.y + 20});
  table.setTouchEnabled(count > kRowsWithoutScrolling);
  expose("exchangeTable", table);

  keep(Listeners<DivinationListener>::add(*this));
  keep(Listeners<BagScreenListener>::add(*this));
  becomeSubScreen();
  g_layer = this;
}

void ui_credits_exchange_t::fillRow(Node& row, int index) {
  const std::vector<const StarRow*>& list = list_;
  for (int side = 0; side < 2; ++side) {
    const std::size_t entry = static_cast<std::size_t>(2 * index + side);
    if (entry >= list.size()) break;
    row.add(createCellNode(*list[entry]), {kCell.width / 2 + 10 + side * (kCell.width + 18), row.height() / 2});
  }
}

Ref<Node> ui_credits_exchange_t::createCellNode(const StarRow& star) {
  const std::string sheet = starSheetOf(star.icon);
  takeSheet(sheet);
  const Ref<Node> cell = nineSlice("credits_exchange_cell_bg.png", kCell, 24);
  cell->add(icon("credits_exchange_star_bg.png", 104), Point{66, kCell.height / 2});
  Sprite& picture = cell->add(createAniByIcon(star.icon), Point{66, kCell.height / 2});
  // Our star pictures are 64 across and the ring of "credits_exchange_star_bg.png" 88 inside its 104: at 1.25 the
  // star fills the ring.
  picture.setScale(1.25);
  picture.on(NodeEvent::Cleanup, guard([this, sheet] { returnSheet(sheet); }));
  cell->add(label(star.name, 30, luckyColor(star.color), 190), {130, 106}, anchor::kLeft);
  if (const std::optional<StarBonus> bonus = star.effect.bonus()) {
    const int percent = static_cast<int>(std::abs(bonus->effectRatio) * 100 + 1e-9);
    cell->add(label(formatText("%s %d%%", tEffectType(bonus->effectType), percent), 22, COLOR_GREEN, 180), {130, 70},
              anchor::kLeft);
  }
  cell->add(label(formatText("%d  %s", star.worth_point, text("ui_credits_exchange_t_Integral")), 26, COLOR_WHITE, 190),
            {130, 34}, anchor::kLeft);
  const int id = star.id;
  auto& exchange = cell->add(button(text("exchangeButton"), [id] { resmng::sendGsData(gamesvr::packStarExchange(id)); },
                                    {.size = {120, 52}, .face = face::kGreen, .fontSize = 25}),
                             {kCell.width - 76, kCell.height / 2});
  expose(fmt::format("exchange{}", id), exchange);
  return cell;
}

// The header shows the record's points when the use's reply has added them, not the sum at OK: a use that is refused
// would leave it showing points that never came.
void ui_credits_exchange_t::handlerAdd() {
  const GoodsList stacks = g_mainPlayer.getBagItemsFromType(kStarPointEffect);
  const int count = stacks.empty() ? 0 : stacks.front().GoodsNum;
  if (count < 1) return showColorTips(text("ui_credits_exchange_no_credits"));
  auto& dialog = show<ui_confirm_t>(false, ui_confirm_t::Look{.size = {418, 190}});
  dialog.setContent(text("creditsExchangeTip"), kTipSize, COLOR_WHITE);
  dialog.setOkCallback([count] { g_mainPlayer.useBagItem(kStarPointGoods, count); });
}

void ui_credits_exchange_t::showPoints() {
  ccLabelPlayerStarPoint_->setText(std::to_string(g_mainPlayer.PlayerStarPoint));
}

void ui_credits_exchange_t::takeSheet(const std::string& sheet) {
  int& uses = tEffectMgr_[sheet];
  if (uses <= 0) resmng::loadPlistRes(sheet);
  ++uses;
}

void ui_credits_exchange_t::returnSheet(const std::string& sheet) {
  const auto found = tEffectMgr_.find(sheet);
  require(found != tEffectMgr_.end(), "not found tReferenc");
  // The screen's closing gives back what its shown cells still use before their sprites are cleaned up.
  if (found->second <= 0) return;
  if (--found->second == 0) resmng::unloadPlistRes(sheet);
}

void ui_credits_exchange_t::onCloseButton() {
  guide::AchieveTargetGuide(TARGET_GUIDE_CLOSE_WIN, TARGET_OBJECT_CREDITS_EXCHANGE);
  close();
}

void ui_credits_exchange_t::onCleanup() {
  ui_layer_base_t::onCleanup();
  resmng::unloadPlistRes(g_res_prefix + std::string(kSheet));
  for (auto& [sheet, uses] : tEffectMgr_) {
    if (uses > 0) resmng::unloadPlistRes(sheet);
    uses = 0;
  }
}

}  // namespace stockade
