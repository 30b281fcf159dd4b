// The small panels at the side, each with a button that leads somewhere. They let touches through, and stay until
// they are closed.
#include <algorithm>

#include "config/pictures.h"
#include "config/tables/army.h"
#include "config/tables/levels.h"
#include "engine/engine.h"
#include "foundation/diagnostics/log.h"
#include "foundation/diagnostics/script_error.h"
#include "screens/hud/hud_frame.h"
#include "screens/hud/shows/info_panel.h"
#include "screens/hud/shows/research_ids.h"
#include "session/player/player.h"
#include "village/ai/ai_base.h"
#include "village/land/land.h"
#include "village/view_model/vm_building.h"
#include "widgets/guides/guide_pointers.h"
#include "widgets/kit.h"
#include "widgets/navigation/over_home.h"
#include "widgets/navigation/to_battle.h"
#include "widgets/navigation/to_social.h"
#include "widgets/navigation/to_village.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// A finished research is the taller, for its unit's frame. The box's right end stands beyond the screen's, so that only
// its left part shows, at the edge: the content stands at 0.15 of the width from its left end, and the close button at
// the screen's edge.
constexpr double kSideWidth = 423;
constexpr Size kReminderBox{kSideWidth, 229};
constexpr Size kResearchBox{kSideWidth, 270};
constexpr Point kSideAt{1.2 * kBoard.width, 0.4 * kBoard.height};
constexpr double kContentAcross = 0.15;
constexpr double kTitleEnd = 2.2;  // Of the content's distance from the box's left end.
// The box's left part that the screen shows.
constexpr double kShownWidth = kBoard.width - (kSideAt.x - kSideWidth);
constexpr double kResearchScale = 0.6;
// The title's words stand on a ribbon, which reaches left beyond the box's shown part as a long title would.
constexpr double kTitleWidth = 280;
constexpr std::string_view kIconFrame = "home_icon_2/smallItemGround.png";

enum ReminderPrompt : int {
  PROMPT_ID_BLESSING = 21,
  PROMPT_ID_STAR_HOLE = 22,
  PROMPT_ID_CLAN_HERO = 23,
  PROMPT_ID_TRAINING = 25,
  PROMPT_ID_ARENA_ATTACK = 27,
};

struct Reminder {
  std::string title;
  Ref<Node> face;
  std::string line;
  std::function<void()> follow;
  bool asksTutorial = false;
  double scale = 1;  // Of the icon on its frame.
  bool holdsClanIcons = false;
};

class ReminderPanel final : public ui_info_panel_t {
 public:
  ReminderPanel(PanelKind kind, const Reminder& reminder)
      : ui_info_panel_t(kind, Touches::None, kind == PanelKind::kResearch ? kResearchBox : kReminderBox, kSideAt,
                        anchor::kRight) {
    if (reminder.holdsClanIcons) resmng::holdPlistRes(*this, {"ui/clanIcon/clanIcon.plist"});
    // Only its buttons take touches: a drag that begins on its box or its title moves the map.
    setLetsTouchesThrough(true);
    const Size size = box().size();
    const double middle = size.width * kContentAcross;
    const auto press = [this, follow = reminder.follow, asks = reminder.asksTutorial] {
      if (asks && !reportClick("INFO_PANEL")) return;
      follow();
      showInfoEndAction();
    };
    // Inside the frame's border, which is 12 points deep, for a line of two rows under the icon.
    constexpr double kFootBottom = 12;
    constexpr double kFootRoom = 58;
    constexpr double kUnderIcon = 1;
    constexpr double kFootMargin = 12;
    constexpr Point kCloseInset{30, 56};
    addBackground(true);
    addTitle(reminder.title, kTitleWidth, kTitleEnd * middle);
    const Ref<Node> go = make<Button>(reminder.face, press);
    go->setScale(reminder.scale);
    // The line keeps under the icon, so that a line of two rows is not covered by it.
    const double iconBottom = size.height * kIconHeight - go->height() * reminder.scale / 2;
    addFootLine(reminder.line,
                {kShownWidth - 2 * kFootMargin, std::min(kFootRoom, iconBottom - kUnderIcon - kFootBottom)}, 17,
                kFootBottom, kShownWidth / 2);
    const Point iconAt{middle, size.height * kIconHeight};
    moveIn(go, iconAt, fromScreenRight(iconAt));
    box()
        .add(createCloseBtn([this] { showInfoEndAction(); }), Point{kShownWidth, size.height} - kCloseInset, 2)
        .setScale(0.7);
    // Neither the answer buttons of a building being placed nor a guide's arrow and what it points at are covered
    // (docs/hud.md, "A side reminder steps aside").
    everyFrame([this] { setVisible(!coversPlacement() && !coversGuidePointer(box().worldBounds(), *this)); });
  }

 private:
  // A building being placed near the right edge keeps its answer buttons in sight and in reach: the panel steps aside
  // until the building is settled or given up.
  bool coversPlacement() const {
    land_t* land = land_t::homeLand();
    const obj_t* placed = land && land->selection().isBuying() ? land->selection().selectedObj() : nullptr;
    const Node* buttons = placed ? placed->buildingView().buyOrNotButtons() : nullptr;
    if (!buttons) return false;
    const Rect panel = box().worldBounds();
    return std::ranges::any_of(buttons->children(),
                               [&](const Ref<Node>& button) { return button->worldBounds().intersects(panel); });
  }
};

std::vector<obj_t*> ownBuildings(int subType) {
  return land_t::homeLand() ? land_t::homeLand()->objects().getBuildingsByType(subType) : std::vector<obj_t*>();
}

void openIdleBarracks() {
  const std::vector<obj_t*> barracks = ownBuildings(BARRACKS_TYPE);
  if (barracks.empty()) return;
  const auto idle =
      std::ranges::find_if(barracks, [](obj_t* one) { return one->ai() && one->ai()->state_ == STATE_NORMAL; });
  openOverBar(to::Training{(idle == barracks.end() ? barracks.front() : *idle)->id()});
}

void openLaboratory() {
  const std::vector<obj_t*> laboratories = ownBuildings(LABORATORY_TYPE);
  if (laboratories.empty())
    return cclog("error:ui_info_panel_t not found LABORATORY_TYPE, count:{}", laboratories.size());
  openOverBar(to::Laboratory{laboratories.front()->id()});
}

Reminder researchReminder(const ArmyRow& unit) {
  const std::string_view picture = global::soldierRes(unit.type_id);
  require(!picture.empty(), "armyConfigId:{}, type_id:{}", unit.id, static_cast<int>(unit.type_id));
  return {text("info_title_research"),
          unitOnFrame(unit.id >= kFirstSpellResearchId, picture),
          formatText("%s(LV%d)%s", unit.name, unit.lv, text("ui_new_clan_t_browse")),
          openLaboratory,
          true,
          kResearchScale};
}

// The clan's own icon has no frame: it stands in a square of half the box's height.
Ref<Node> clanIconAlone(int number) {
  constexpr double kClanIconScale = 0.7;
  const double side = kReminderBox.height / 2;
  const Ref<Node> square = make<Node>(Size{side, side}, anchor::kCenter);
  square->add(sprite(formatText("clanIcon/clanIcon%d.png", number)), square->size().center()).setScale(kClanIconScale);
  return square;
}

std::optional<Reminder> reminderOf(const PromptRow& row) {
  const auto round = [&row](std::string_view title, std::string_view picture, std::function<void()> follow) {
    // The training reminder's troops stand low in their frame, with their heads in the middle.
    const bool training = row.id == PROMPT_ID_TRAINING;
    return Reminder{text(title), iconOnFrame(kIconFrame, picture, training ? 0.4 : 0.5), row.prompt, std::move(follow),
                    training};
  };
  switch (row.id) {
    case PROMPT_ID_BLESSING:
      return round("info_title_blessing", "home_icon_2/goddess_icon.png", [] { openOverBar(to::Blessing{}); });
    case PROMPT_ID_STAR_HOLE:
      return round("info_title_star_hole", "home_icon_2/astrology.png", [] { openOverBar(to::StarEquipment{true}); });
    case PROMPT_ID_TRAINING:
      return round("info_title_training", "home_icon_2/trainTroops.png", openIdleBarracks);
    case PROMPT_ID_ARENA_ATTACK:
      return round("info_title_warning", "home_icon_2/arena.png", [] { openOverBar(to::Arena{true}); });
    case PROMPT_ID_CLAN_HERO: {
      // The clan icons' sheet is the panel's to give back only when nothing else had it loaded.
      const bool holdsClanIcons = !engine().frames().has("clanIcon/clanIcon1.png");
      return Reminder{.title = row.content,
                      .face = clanIconAlone(std::max(global::g_mainPlayer.clanIcon_, 1)),
                      .line = row.prompt,
                      .follow = [] { openOverBar(to::Clan{.actionBar = true, .heroTab = true}); },
                      .holdsClanIcons = holdsClanIcons};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace

Ref<Node> makeReminderPanel(const PromptData& prompt) {
  if (prompt.level >= kFirstResearchId)
    return make<ReminderPanel>(PanelKind::kResearch, researchReminder(config::army_config().at(prompt.level)));
  const PromptRow* row = config::game_prompt().find(prompt.gamePromptId.value_or(0));
  const std::optional<Reminder> reminder = row ? reminderOf(*row) : std::nullopt;
  if (!reminder) return nullptr;
  return make<ReminderPanel>(PanelKind::kReminder, *reminder);
}

}  // namespace stockade
