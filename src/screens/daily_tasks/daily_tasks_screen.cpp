// The day's tasks with their counts and points, the rewards that the points unlock, and the ways to where each task is
// done.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "config/tables/achievements.h"
#include "config/tables/chatter.h"
#include "config/tables/goods.h"
#include "foundation/random.h"
#include "platform/settings.h"
#include "protocol/chat/chat_packets.h"
#include "session/activities/daily_tasks.h"
#include "session/friends/friends.h"
#include "session/listeners/tutorial.h"
#include "session/player/player.h"
#include "session/village/home.h"
#include "village/land/land.h"
#include "village/land/obj.h"
#include "village/view_model/army_buildings.h"
#include "widgets/dialogs/goods_detail.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_rewards.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

using global::g_mainPlayer;

constexpr Size kSize{970, 765};
constexpr double kTabsBorder = 115;
constexpr Size kTab{220, 50};
constexpr double kWellsBottom = 8;  // Of the body.
// The rows and the task list's view are parts of the whole window's height: a little over eight rows are in view.
constexpr double kTaskRow = kSize.height * 0.085;
constexpr double kTaskView = kSize.height * 0.7 - 10;
constexpr double kRewardRow = kSize.height * 0.1;
constexpr Size kTasksPanel{500, kTaskView + 10};
constexpr Size kRewardsPanel{400, kTaskView + 10};
// A name that is too long for one line wraps onto a second before it shrinks, short of the count.
constexpr double kTaskNameWidth = 205;
constexpr double kCountX = 258;
constexpr double kPointsX = 318;
constexpr Size kBar{455, 25};
constexpr double kGoodsGap = 75;
// Two of our sheets that the screen asks for draw the goods' frame and the claimed mark under one name each, and the
// cache serves whichever was read first: the reward sheet's frame is 72 by 72 and the milestones' 80 by 80; its mark is
// 110 by 50 and the activity sheet's 56 by 56. The frame is set to the reward sheet's 72 either way, which leaves 3
// between frames 75 apart and keeps them inside a row of 76.5; the mark is fitted into its 110 by 50.
constexpr double kGoodsFrame = 72;
constexpr Size kClaimed{110, 50};
constexpr Size kGoButton{110, 46};
constexpr int kRowsInFirstView = 8;
constexpr Color kGreen{60, 200, 40};
constexpr Color kGrey{150, 150, 150};
constexpr int kHeroStationGuide = 18;  // The target guide that leads to the hero's station.
constexpr int kTrainingTask = 10;      // The table has no such task; the developer's door shows its go-to.

constexpr std::array kSheets{"ui/reward/reward.plist",        "ui/activity/activity.plist", "ui/backpack/goods.plist",
                             "ui/achieve/achieve.plist",      "ui/loading/loading.plist",   "ui/search/search.plist",
                             "ui/milestones/milestones.plist"};

// The tasks that are done where the player is anyway.
constexpr int kWithoutGoTo[] = {1, 6, 16};

// Both in ascending id, and empty until the server has told the day; row n of a list shows entry n.
template <class Row>
std::span<const Row> toldRows(const Table<Row>& table) {
  if (!daily_tasks::isDayTold) return {};
  return {&*table.begin(), static_cast<std::size_t>(table.size())};
}
std::span<const DailyTaskRow> taskData() { return toldRows(config::active_value_config()); }
std::span<const DailyAwardRow> rewardData() { return toldRows(config::active_award_config()); }
int taskCount() { return static_cast<int>(taskData().size()); }
int rewardCount() { return static_cast<int>(rewardData().size()); }

int countOf(const DailyTaskRow& task) {
  const auto found = daily_tasks::completeTask.find(task.id);
  return found == daily_tasks::completeTask.end() ? 0 : found->second;
}

bool isComplete(const DailyTaskRow& task) { return countOf(task) == task.num; }

int totalPoints() {
  int total = 0;
  for (const DailyTaskRow& task : taskData()) total += task.value;
  return total;
}

std::string encouragement(int points, int total) {
  const double share = total > 0 ? static_cast<double>(points) / total : 0;
  const int line = share >= 1 ? 4 : share >= 2.0 / 3 ? 3 : share >= 1.0 / 3 ? 2 : 1;
  return text(formatText("ui_reward_warmming%d", line));
}

// The goods' icon in its frame, and how many at the frame's lower right, where the icon leaves room for them.
Ref<Node> goodsInFrame(tGoods goods) {
  constexpr double kIconShare = 0.66;
  constexpr double kCountSize = 16;
  const Size box{kGoodsFrame, kGoodsFrame};
  const Ref<Node> tile = make<Node>(box);
  tile->setCascadeOpacity(true);
  tile->add(stretched("milestones/milestones_icon_bg.png", box), box.center());
  tile->add(icon(goodsIconFrame(goods.GoodsId), kGoodsFrame * kIconShare), box.at(0.42, 0.58));
  tile->add(createIBMLable("X" + std::to_string(goods.GoodsNum), kCountSize), {kGoodsFrame - 2, 1},
            anchor::kBottomRight);
  return tile;
}

bool anyoneToHelp() {
  return std::ranges::any_of(global::playerFriendsData.data,
                             [](const friendData& friendRow) { return friendRow.isCanHelp != 0; });
}

// The building where the hero stands, or the town hall where that building is not on the map.
int stationOf(const tHero& hero) {
  land_t* home = land_t::homeLand();
  const obj_t* station = home ? home->objects().getBuildingById(hero.HeroBuildingId) : nullptr;
  if (!station && home) station = home->objects().getTownHall();
  return station ? station->id() : hero.HeroBuildingId;
}

std::string randomChatLine() {
  const auto& lines = config::randomChatContent();
  return (lines.begin() + sharedRandom().between(0, lines.size() - 1))->tip;
}

// One task: its name, its count against its target, its points, and either the word that it is done or the way to
// where it is done.
class ui_reward_left_node_t final : public Node {
 public:
  ui_reward_left_node_t(const DailyTaskRow& task, int rowNumber, Size size, std::function<void()> close);

  // Leads to where the task is done; `close` takes the day's tasks away where the way leaves them.
  static void handlerGoto(int taskId, const std::function<void()>& close);

 private:
  static void goToTraining(const std::function<void()>& close);
  static void goToFriends(bool helpFirst, const std::function<void()>& close);
  static void goToHero(const std::function<void()>& close);
};

// One reward: its goods and resources, and whether it is claimed, out of reach or to be claimed.
class ui_reward_right_node_t final : public Node {
 public:
  ui_reward_right_node_t(const DailyAwardRow& reward, int rowNumber, Size size, int points);
};

class ui_reward_t final : public ui_layer_base_t, private DailyTaskListener {
 public:
  static inline Weak<ui_reward_t> g_layer;
  // The lowest row of an incomplete task among the rows built since the screen opened.
  static inline std::optional<int> firstNoncomplete;

  ui_reward_t() {
    for (const char* sheet : kSheets) resmng::loadPlistRes(g_res_prefix + sheet);
    g_layer = this;
    // The day's tasks are the one page: its tab stands selected.
    window_ = &addWindow(kSize, {}, {.border = kTabsBorder});
    window_->add(make<TabBar>(
                     std::vector<std::string>{text("ui_reward_tittle")}, [](int) {}, kTab),
                 window_->tabsAt());
    const Rect body = window_->body();
    window_->add(well(kTasksPanel), {body.x + 20, body.y + kWellsBottom}, anchor::kBottomLeft);
    window_->add(well(kRewardsPanel), {body.right() - 20 - kRewardsPanel.width, body.y + kWellsBottom},
                 anchor::kBottomLeft);
    buildHeader();
    buildTasks();
    buildRewards();
    becomeSubScreen();
    keep(Listeners<DailyTaskListener>::add(*this));
  }

  void updateLeftTableview() {
    if (tasks_) tasks_->refresh();
    completed_->setText(text("ui_reward_complete", completedCount(), taskCount()));
    point_ = daily_tasks::points();
    totalPoint_ = totalPoints();
    points_->setText(text("ui_reward_value", point_));
    updateBar();
  }

  void updateRightTableview() {
    if (rewards_) rewards_->refresh();
    updateBar();
  }

 private:
  static int completedCount() { return static_cast<int>(std::ranges::count_if(taskData(), isComplete)); }

  void buildHeader() {
    const Rect body = window_->body();
    const double top = body.top() - 20;
    point_ = daily_tasks::points();
    totalPoint_ = totalPoints();
    completed_ =
        &window_->add(inkLabel(text("ui_reward_complete", completedCount(), taskCount()), 22, theme::kInk, 220),
                      {body.x + 30, top}, anchor::kLeft);
    bar_ = &window_->add(progressBar(kBar, {.fill = "loading/loading_01.png", .background = "loading/loading_02.png"}),
                         {body.x + 270 + kBar.width / 2, top});
    points_ = &window_->add(label(text("ui_reward_value", point_), 24, kGreen, 80), {body.right() - 60, top});
    window_->add(icon("reward/huoyuedu_word.png", 34), {body.right() - 110, top});
    window_->add(inkLabel(encouragement(point_, totalPoint_), 20, theme::kBlueInk, body.width - 60),
                 {body.center().x, top - 34});
    updateBar();
  }

  void updateBar() { bar_->updateProgress(point_, totalPoint_); }

  void buildTasks() {
    const Rect body = window_->body();
    const int count = taskCount() + (settings().g_vipDoors ? 1 : 0);
    const Size view{kTasksPanel.width - 20, kTaskView};
    tasks_ = &window_->add(
        make<TableView>(view, TableOptions{.count = count,
                                           .cellSize = {view.width, kTaskRow},
                                           .fill = [this](Node& cell, int index) { fillTask(cell, index); }}),
        {body.x + 30, body.y + kWellsBottom + (kTasksPanel.height - view.height) / 2});
    // The rows keep the order of the day's table, done or not, and the count above counts the whole list: a task done
    // below the rows in view, such as the login of a VIP, is reached by dragging it. Only when every row in view is
    // done does the list open at its end, where the rest are.
    tasks_->setDragEnabled(count >= 9);
    if (firstNoncomplete && *firstNoncomplete > kRowsInFirstView) tasks_->scrollToCell(count - 1);
  }

  // A closed screen is freed only after the frame, so a go-to goes on after closing it.
  std::function<void()> closer() {
    return [screen = Weak<ui_reward_t>(this)] {
      if (ui_reward_t* open = screen.get()) open->close();
    };
  }

  void fillTask(Node& cell, int index) {
    if (index == taskCount() && settings().g_vipDoors) return fillTrainingDoor(cell);
    if (index >= taskCount()) return;
    cell.add(make<ui_reward_left_node_t>(taskData()[index], index + 1, cell.size(), closer()), Point{},
             anchor::kBottomLeft);
  }

  void fillTrainingDoor(Node& cell) {
    const double middle = cell.height() / 2;
    cell.add(label(text("ui_reward_task_ten"), 20, COLOR_WHITE, 200), {12, middle}, anchor::kLeft);
    cell.add(
        button(text("ui_reward_goto"), [close = closer()] { ui_reward_left_node_t::handlerGoto(kTrainingTask, close); },
               {.size = kGoButton, .fontSize = 20}),
        {cell.width() - 66, middle});
  }

  void buildRewards() {
    const Rect body = window_->body();
    const int count = rewardCount();
    const Size view{kRewardsPanel.width - 20, kRewardsPanel.height - 20};
    rewards_ = &window_->add(
        make<TableView>(view, TableOptions{.count = count,
                                           .cellSize = {view.width, kRewardRow},
                                           .fill = [this](Node& cell, int index) { fillReward(cell, index); }}),
        {body.right() - 10 - kRewardsPanel.width, body.y + kWellsBottom + 10});
    // Only a list with fewer rows than fit whole in the view stands still.
    rewards_->setDragEnabled(count >= static_cast<int>(view.height / kRewardRow));
  }

  void fillReward(Node& cell, int index) {
    if (index >= rewardCount()) return;
    cell.add(make<ui_reward_right_node_t>(rewardData()[index], index + 1, cell.size(), point_), Point{},
             anchor::kBottomLeft);
  }

  void onTasksChanged() override { updateLeftTableview(); }
  void onTaskRewardsChanged() override { updateRightTableview(); }

  void onCleanup() override {
    firstNoncomplete.reset();
    for (const char* sheet : kSheets) resmng::unloadPlistRes(g_res_prefix + sheet);
    ui_layer_base_t::onCleanup();
  }

  Window* window_ = nullptr;
  TableView* tasks_ = nullptr;
  TableView* rewards_ = nullptr;
  Label* completed_ = nullptr;
  Label* points_ = nullptr;
  ProgressBar* bar_ = nullptr;
  int point_ = 0;
  int totalPoint_ = 0;
};

ui_reward_left_node_t::ui_reward_left_node_t(const DailyTaskRow& task, int rowNumber, Size size,
                                             std::function<void()> close)
    : Node(size) {
  const double middle = size.height / 2;
  const Ref<Node> stripe = stretched("activity/box_bg3.png", size);
  if (rowNumber % 2 == 0) stripe->setOpacity(0);
  add(stripe, size.center());
  const bool complete = isComplete(task);
  const Color words = complete ? kGrey : COLOR_WHITE;
  // A long task wraps onto a second line before it shrinks.
  add(paragraph(task.taskContent, {kTaskNameWidth, kTaskRow - 4},
                {.size = 20, .color = words, .align = Align::Left, .outlined = true}),
      {12, middle}, anchor::kLeft);
  add(label(formatText("%d/%d", countOf(task), task.num), 20, words, 60), {kCountX, middle});
  add(label("+" + std::to_string(task.value), 20, complete ? kGrey : kGreen, 50), {kPointsX, middle});
  if (complete) {
    add(label(text("ui_reward_already_complete"), 20, kGrey, 110), {size.width - 66, middle});
    return;
  }
  std::optional<int>& first = ui_reward_t::firstNoncomplete;
  if (!first || *first > rowNumber) first = rowNumber;
  if (std::ranges::count(kWithoutGoTo, task.id) > 0) return;
  add(button(text("ui_reward_goto"), [id = task.id, close = std::move(close)] { handlerGoto(id, close); },
             {.size = kGoButton, .fontSize = 20}),
      {size.width - 66, middle});
}

void ui_reward_left_node_t::handlerGoto(int id, const std::function<void()>& close) {
  const DailyTaskRow* task = config::active_value_config().find(id);
  if (task && task->need_lv > g_mainPlayer.getPlayerLevel()) return showColorTips(task->tips);
  if (!homeHud() || (!task && id != kTrainingTask)) return;
  switch (id) {
    case 2:
      close();
      setObjAttrBtnHide(true);
      openScreen(to::StarEquipment{.actionBar = true, .gotoAstrology = true});
      return;
    case 3:
    case 18:
      close();
      openScreen(to::TargetGuide{5});
      return;
    case 4:
      close();
      openScreen(to::TargetGuide{1});
      return;
    case 5:
      close();
      openOverBar(to::Blessing{});
      return;
    case 7:
      if (g_mainPlayer.clanId_ == 0) return showColorTips(text("noClanJoinFirst"));
      close();
      openScreen(to::Clan{.actionBar = true, .heroTab = true});
      return;
    case 8:
      return goToFriends(true, close);
    case 9:
      return goToFriends(false, close);
    case kTrainingTask:
      return goToTraining(close);
    case 11:
    case 19:
      if (!isCanClick()) return;
      close();
      setObjAttrBtnHide(true);
      openScreen(to::Chat{.channel = GLOBAL_CHAT, .presetText = id == 11 ? randomChatLine() : ""});
      return;
    case 12:
      return goToHero(close);
    case 13:
      close();
      setObjAttrBtnHide(true);
      openScreen(to::Chat{.channel = CLAN_CHAT});
      return;
    case 14:
      if (!isCanClick() || !guide::Achieve(GUIDE_CLICKBUTTON, "Mars")) return;
      close();
      openOverBar(to::VipPractice{});
      return;
    case 15:
      close();
      openScreen(to::BattleEntryGuide{});
      return;
    case 17:
      // The arena takes the day's tasks' place through the HUD.
      if (!guide::Achieve(GUIDE_CLICKBUTTON, "ARENA") || !isCanClick()) return;
      setObjAttrBtnHide(true);
      openScreen(to::Arena{.actionBar = true});
      return;
    default:
      return;
  }
}

// At one of the camps, drawn at random.
void ui_reward_left_node_t::goToTraining(const std::function<void()>& close) {
  const std::vector<int>& camps = army_buildings::soldiersBuildingId;
  if (camps.empty()) return;
  const int camp = camps[sharedRandom().between(0, static_cast<int>(camps.size()) - 1)];
  close();
  openScreen(to::Training{.buildingId = camp});
  setObjAttrBtnHide(true);
}

// To clear a friend's obstacles, a friend who can be helped now comes first.
void ui_reward_left_node_t::goToFriends(bool helpFirst, const std::function<void()>& close) {
  if (!guide::Achieve(GUIDE_CLICKBUTTON, "FRIEND") || !isCanClick()) return;
  const bool helps = anyoneToHelp();
  close();
  setObjAttrBtnHide(true);
  openScreen(to::Friends{.actionBar = true, .helpFirst = helpFirst});
  if (!helps) showColorTips(text("ui_reward_no_friend"));
}

// The hero must be at home before the screen goes.
void ui_reward_left_node_t::goToHero(const std::function<void()>& close) {
  const auto& heroes = global::homeData.tHeros;
  const auto own = std::ranges::find(heroes, HERO_SELF, &tHero::BelongType);
  if (own == heroes.end()) return showColorTips(text("ui_reward_no_hero"));
  close();
  guide::StartTargetGuide(kHeroStationGuide, stationOf(*own), kNoGuideParent, true);
}

ui_reward_right_node_t::ui_reward_right_node_t(const DailyAwardRow& reward, int /*rowNumber*/, Size size, int points)
    : Node(size) {
  const double middle = size.height / 2;
  double x = 10 + kGoodsFrame / 2;
  for (const tGoods goods : reward.goods_list) {
    const Ref<Button> tile = make<Button>(goodsInFrame(goods));
    tile->onTap([goods, &icon = *tile] { showGoodsDetail(goods, icon); });
    add(tile, {x, middle});
    x += kGoodsGap;
  }
  x += 10 - kGoodsFrame / 2;
  for (const CostType resource : {COST_GOLD, COST_ELIXIR}) {
    if (const std::optional<int> amount = reward.award.amountOf(resource)) {
      const Ref<Node> pair = row({createIBMLable(std::int64_t{*amount}, 22),
                                  icon(resource == COST_GOLD ? "home_icon_2/gold.png" : "home_icon_2/elixir.png", 30)},
                                 4);
      add(pair, {x + pair->width() / 2, middle});
      x += pair->width() + 10;
    }
  }
  const Point claimAt{size.width - 62, middle};
  if (daily_tasks::rewardID.contains(reward.id)) {
    add(fitted("activity/getgift_2.png", kClaimed), claimAt);
  } else if (points < reward.need_num) {
    add(label(text("ui_reward_value_reach", reward.need_num), 17, COLOR_WHITE, 115), claimAt);
  } else {
    add(button(text("ui_reward_get_reward"), [id = reward.id] { gamesvr::getReward(id); },
               {.size = kGoButton, .face = "search/button.png"}),
        claimAt);
  }
  add(stretched("reward/huoyuedu_line.png", {size.width, 3}), {size.width / 2, 1});
}

const Route<to::DailyTasks> kDailyTasks([](const to::DailyTasks&) { return make<ui_reward_t>(); });

}  // namespace
}  // namespace stockade
