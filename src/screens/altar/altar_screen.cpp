// The redemption altar: the goddess with one picture for each seal that is still closed, a list of the seals with the
// time left on those that are open, and the pop-ups that open a seal, or all of them, for a week or a month.
#include <algorithm>
#include <map>

#include "config/tables/vip.h"
#include "foundation/diagnostics/script_error.h"
#include "foundation/platform_facts.h"
#include "foundation/time/time_tools.h"
#include "protocol/village/seal_packets.h"
#include "session/net/resmng.h"
#include "session/player/player.h"
#include "session/village/seals.h"
#include "widgets/dialogs/stock_dialogs.h"
#include "widgets/kit.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{919, 756};
constexpr int kMostSeals = 11;
constexpr int kAllSeals = 0;
constexpr Size kCell{296, 108};
constexpr Size kRow{296, 98};
// The goddess stands at her picture's own size, the seal pictures on her at theirs; with the two lines that tell of
// her above, she fills the height of the body but for the 20 that a window keeps inside it.
constexpr Size kGoddess{400, 560};
constexpr Point kGoddessAt{270, 322};
constexpr double kPedestalFoot = 30;  // Above the bottom of the goddess picture.
constexpr Size kChoice{335, 432};
constexpr double kChoiceWordsTop = 72;  // Below the top of the choice's body.
constexpr double kChoiceWordsHeight = 160;
constexpr Size kInfo{343, 236};
constexpr double kBlink = 0.2;
constexpr int kBlinks = 3;
constexpr Color kGrey{100, 100, 100};
constexpr Color kGreen{43, 232, 18};
constexpr double kGemScale = 0.6;
constexpr std::string_view kSheets[] = {"ui/arena/arena_points_exchange.plist",
                                        "ui/redemption_of_the_altar/redemption_of_the_altar.plist",
                                        "ui/notice/notice.plist", "ui/settings/settings.plist"};

std::string sheetPath(std::string_view sheet) { return g_res_prefix + std::string(sheet); }

// The seal pictures are drawn together, from the texture of the altar's sheet that the screen asked for as it opened.
Ref<SpriteBatch> createCoverBatchNode() {
  const std::string key = sheetPath("ui/redemption_of_the_altar/redemption_of_the_altar.pvr");
  require(resmng::isPlistLoaded(key), "createCoverBatchNode, error not found texture, key:{}", key);
  return make<SpriteBatch>(key);
}

int sealCount() { return std::min(kMostSeals, static_cast<int>(config::seal_config().size()) - 1); }

const SealRow& rowOf(int seal) {
  const SealRow* row = config::seal_config().find(seal);
  require(row, "updateCellNode error, _idx:{}", seal);
  return *row;
}

int secondsLeft(int seal) {
  const auto found = seals::g_tOpenSealTime.find(seal);
  return found == seals::g_tOpenSealTime.end() ? 0 : found->second;
}

std::string description(const SealRow& row) { return row.open_desc + "\n" + row.effect_desc; }

std::string stateText(int seal) {
  const int left = secondsLeft(seal);
  if (left <= 0) return text("ui_redemption_t_unlock_state");
  return text("ui_redemption_t_time_remaining") + tools::convertSecToStr(left, 3);
}

// A seal's row in the list. It belongs to the screen, and moves into whatever cell shows it.
class SealRowDisplay final : public Node {
 public:
  explicit SealRowDisplay(int seal) : seal_(seal) {
    setSize(kRow);
    background_ = &add(stretched("actitvity_btn2.png", kRow), kRow.center());
    add(label(rowOf(seal).name, 24, theme::kGold, kRow.width - 30), {kRow.width / 2, 64});
    state_ = &add(label(stateText(seal), 19, COLOR_WHITE, kRow.width - 30), {kRow.width / 2, 30});
  }

  void select(bool selected) { background_->setFrame(selected ? "actitvity_btn1.png" : "actitvity_btn2.png"); }
  void refresh() { state_->setText(stateText(seal_)); }

 private:
  int seal_;
  Sprite* background_;
  Label* state_;
};

// Swallows every touch ahead of the altar, which stays beneath it.
class SealPopup : public ui_layer_base_t {
 public:
  explicit SealPopup(bool closesOutside) : ui_layer_base_t({.closesOutside = closesOutside, .maxAuthority = true}) {}
};

class ChoicePopup final : public SealPopup {
 public:
  // For all seals with row 0 of the table.
  ChoicePopup(int seal, std::function<void(int seal, int choice, int price)> confirm)
      : SealPopup(false), seal_(seal), row_(rowOf(seal)) {
    Window& window = addWindow(kChoice, row_.name);
    const Rect body = window.body();
    for (const int choice : {SEAL_OPEN_SHORT, SEAL_OPEN_LONG}) {
      const double x = body.x + body.width * (choice == SEAL_OPEN_SHORT ? 0.3 : 0.7);
      const double y = body.top() - 40;
      const Ref<Node> box = sprite("sex_select_bg1.png");
      dots_[choice - 1] = &box->add(sprite("settings/point.png"), box->size().center());
      const int days = choice == SEAL_OPEN_SHORT ? 7 : 30;
      const Ref<Node> option =
          row({box, inkLabel(formatText("%d%s", days, text("ui_time_day")), 22, theme::kInk, 80)}, 8);
      window.add(makeScaleBtn(option, [this, choice] { choose(choice); }), {x, y});
    }
    // The words stand right under the options, with the space they leave above the price rather than between.
    const Size words{body.width - 24, kChoiceWordsHeight};
    window.add(paragraph(description(row_), words,
                         {.size = 19,
                          .color = theme::kInk,
                          .align = Align::Left,
                          .verticalAlign = VerticalAlign::Top,
                          .lineHeight = 1.35}),
               {body.center().x, body.top() - kChoiceWordsTop - words.height / 2});
    auto& bar = window.add(stretched("transparent_bottom.png", {266, 41}), {body.center().x, body.y + 105});
    bar.add(label(text("ui_redemption_t_seal_consumption"), 19, COLOR_WHITE, 150), {80, 20});
    price_ = &bar.add(label("", 22, theme::kGold, 70), {230, 20});
    gem_ = &bar.add(sprite("home_icon_2/jewel.png"), {180, 20});
    gem_->setScale(kGemScale);
    window.add(button(text("ui_redemption_t_sure_open_seal"), [this, confirm] { confirm(seal_, choice_, price()); },
                      {.size = {212, 79}}),
               {body.center().x, body.y + 45});
    choose(SEAL_OPEN_LONG);
  }

  int price() const { return choice_ == SEAL_OPEN_SHORT ? row_.cost1 : row_.cost2; }

 private:
  void choose(int choice) {
    choice_ = choice;
    for (int option = 0; option < 2; ++option) dots_[option]->setVisible(option == choice - 1);
    price_->setText(groupedDigits(price()));
    gem_->setPosition({230 - price_->width() / 2 - 18, 20});
  }

  int seal_;
  const SealRow& row_;
  int choice_ = 0;
  std::array<Node*, 2> dots_{};
  Label* price_;
  Node* gem_;
};

class InfoPopup final : public SealPopup {
 public:
  explicit InfoPopup(int seal) : SealPopup(true) {
    const SealRow& row = rowOf(seal);
    centerAs(kInfo, false);
    add(stretched("transparent_bottom1.png", kInfo), kInfo.center());
    add(label(row.name, 24, theme::kGold, kInfo.width - 30), {kInfo.width / 2, kInfo.height - 28});
    add(paragraph(description(row), {kInfo.width - 30, 130}, {.size = 18, .align = Align::Left}),
        {kInfo.width / 2, kInfo.height / 2});
    const auto used = seals::g_tOpenSealEffect.find(seal);
    // A seal whose row sets no daily limit (0) has no uses to count down, so a record of its uses makes no line: it
    // would read "-2/0".
    if (used != seals::g_tOpenSealEffect.end() && row.effect_param3 > 0) {
      add(label(formatText("%s:%d/%d", text("ui_redemption_t_cur_effect"), row.effect_param3 - used->second,
                           row.effect_param3),
                18, kGreen, kInfo.width - 30),
          {20, 22}, anchor::kLeft);
    }
  }
};

class ui_redemption_t final : public ui_layer_base_t, private SealListener {
 public:
  static inline Weak<ui_redemption_t> g_layer;

  ui_redemption_t() {
    for (const std::string_view sheet : kSheets) resmng::loadPlistRes(sheetPath(sheet));
    g_layer = this;
    window_ = &addWindow(kSize, text("redemption_altar"));
    buildGoddess();
    buildList();
    updateSealBatchSpriteStatus();
    keep(Listeners<SealListener>::add(*this));
    becomeSubScreen();
  }

  void updateSealBatchSpriteStatus() {
    for (int seal = 1; seal <= kMostSeals; ++seal) {
      pictures_[seal - 1]->stopActions();
      pictures_[seal - 1]->setColor(COLOR_WHITE);
      pictures_[seal - 1]->setVisible(secondsLeft(seal) <= 0);
    }
    checkSealCount();
  }

 private:
  void buildGoddess() {
    auto& goddess = window_->add(fitted("goddess_00.png", kGoddess), kGoddessAt);
    const Point middle = goddess.size().center();
    auto& batch = goddess.add(createCoverBatchNode());
    for (int seal = 1; seal <= kMostSeals; ++seal) {
      pictures_[seal - 1] = &batch.add(sprite(formatText("goddess_%02d.png", seal)), middle);
    }
    window_->add(paragraph(text("ui_redemption_t_goddess_description"), {kGoddess.width + 40, 56}, {.size = 19}),
                 {kGoddessAt.x, kGoddessAt.y + kGoddess.height / 2 + 36});
    // Our goddess picture ends in her pedestal's shadow: the pedestal's foot, her bottom edge proper, lies about 30
    // above the picture's edge, so the chain lies across it there and the lock stands on the pedestal.
    chain_ = &goddess.add(sprite("chain01.png"), {middle.x, kPedestalFoot});
    openAll_ = &goddess.add(makeScaleBtn(sprite("chain02.png"), [this] { showChoice(kAllSeals); }),
                            {middle.x, kPedestalFoot + 40});
    expose("openAll", *openAll_);
  }

  void buildList() {
    const int count = sealCount();
    const Size view{kCell.width, std::min(kCell.height * count, kSize.height - 170)};
    list_ = &window_->add(
        make<TableView>(view, TableOptions{.count = count,
                                           .cellSize = kCell,
                                           .fill = [this](Node& cell, int index) { fillCell(cell, index + 1); },
                                           .tapped = [this](int index) { onRowTapped(index + 1); }}),
        {kSize.width - 80 - kCell.width, kSize.height - 100 - view.height});
    list_->setDragEnabled(kCell.height * count > view.height);
  }

  SealRowDisplay& displayOf(int seal) {
    Ref<SealRowDisplay>& display = rows_[rowOf(seal).type];
    if (!display) display = make<SealRowDisplay>(seal);
    return *display;
  }

  void fillCell(Node& cell, int seal) {
    SealRowDisplay& display = displayOf(seal);
    display.select(seal == oldIndex_);
    cell.add(display.detach(), {0, (kCell.height - kRow.height) / 2});
  }

  void onRowTapped(int seal) {
    if (subLayer_) return;
    if (oldIndex_ != seal) {
      if (oldIndex_ > 0) displayOf(oldIndex_).select(false);
      displayOf(seal).select(true);
      oldIndex_ = seal;
    }
    secondsLeft(seal) > 0 ? showInfo(seal) : showChoice(seal);
  }

  void showChoice(int seal) {
    if (subLayer_) return;
    const Weak<ui_redemption_t> self(this);
    subLayer_ = &show<ChoicePopup>(seal, [self](int chosen, int choice, int price) {
      if (self) self->confirm(chosen, choice, price);
    });
  }

  void showInfo(int seal) {
    if (!subLayer_) subLayer_ = &show<InfoPopup>(seal);
  }

  void confirm(int seal, int choice, int price) {
    if (price > g_mainPlayer.gem_) {
      ui_factory_t::createIntoShopTips();
      return showColorTips(text("ui_buy_gem_tips_title"));
    }
    resmng::sendGsData(seal == kAllSeals ? gamesvr::packOneKeyOpenSeal(choice) : gamesvr::packOpenSeal(seal, choice));
  }

  void closePopup() {
    if (subLayer_) subLayer_->close();
    subLayer_ = nullptr;
  }

  void checkSealCount() {
    const int open = static_cast<int>(std::ranges::count_if(
        seals::g_tOpenSealTime, [](const auto& seal) { return seal.first > 0 && seal.second > 0; }));
    if (open == 0) {
      for (Sprite* picture : pictures_) picture->setVisible(true);
    }
    const bool allOpen = open == sealCount();
    if (allOpen) {
      for (Sprite* picture : pictures_) picture->setVisible(false);
    }
    openAll_->setVisible(!allOpen);
    chain_->setVisible(!allOpen);
  }

  // Opening (visible false): grey and back three times, then the seal's picture goes. Returning (visible true): the
  // picture runs its fade and three darkenings while still hidden, and shows only when they end, 1.4 s on.
  void showSealAni(int seal, bool visible) {
    if (seal < 1 || seal > kMostSeals) return;
    Sprite& picture = *pictures_[seal - 1];
    picture.stopActions();
    if (!visible) {
      picture.run(sequence(repeat(sequence(tintTo(kBlink, kGrey), tintTo(kBlink, COLOR_WHITE)), kBlinks),
                           call([this, &picture] {
                             picture.setVisible(false);
                             checkSealCount();
                           })));
      return;
    }
    picture.run(sequence(fadeIn(kBlink),
                         repeat(sequence(tintTo(kBlink, COLOR_BLACK), tintTo(kBlink, COLOR_WHITE)), kBlinks),
                         call([this, &picture] {
                           picture.setVisible(true);
                           checkSealCount();
                         })));
  }

  void onSealTimes() override { updateSealBatchSpriteStatus(); }

  // The row tells the new time from the next tick on, which writes it.
  void onSealOpened(int seal) override {
    closePopup();
    showSealAni(seal, false);
  }

  void onAllSealsOpened() override { closePopup(); }

  void onSealTick(int seal, int secondsLeft) override {
    if (const auto found = rows_.find(seal); found != rows_.end()) found->second->refresh();
    if (secondsLeft == 0) showSealAni(seal, true);
  }

  void onCleanup() override {
    if (g_layer.get() == this) g_layer = {};
    closePopup();
    rows_.clear();
    for (const std::string_view sheet : kSheets) resmng::unloadPlistRes(sheetPath(sheet));
    ui_layer_base_t::onCleanup();
  }

  Window* window_ = nullptr;
  TableView* list_ = nullptr;
  std::array<Sprite*, kMostSeals> pictures_{};
  Node* chain_ = nullptr;
  Node* openAll_ = nullptr;
  std::map<int, Ref<SealRowDisplay>> rows_;
  int oldIndex_ = 0;
  Weak<ui_layer_base_t> subLayer_;
};

const Route<to::Altar> kAltar([](const to::Altar&) { return make<ui_redemption_t>(); });

}  // namespace
}  // namespace stockade
