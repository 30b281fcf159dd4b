#include "screens/tutorial/dialogue_scene.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "foundation/platform_facts.h"
#include "foundation/text/text_tools.h"
#include "screens/home/home_listeners.h"
#include "session/listeners/tutorial.h"
#include "widgets/bases/home_hud.h"
#include "widgets/kit.h"
#include "widgets/navigation/navigator.h"
#include "widgets/resources/sheets.h"

namespace stockade {
namespace {

// The scene's frames and characters; it holds the sheet while it is up, whoever opened it.
constexpr std::string_view kGuideSheet = "ui/guide/new_guide.plist";
constexpr int kDim = 128;
constexpr Size kBoxSize{446, 189};
// Our speech frames are 120 by 90, with corners that round off within 19 of each edge: a cap of 60 across would take
// the whole width and leave nothing to stretch, so both caps are 30, which keep the corners whole.
constexpr double kFrameCap = 30;
constexpr double kTextWidth = 366;
constexpr double kWrapWidth = 356;
constexpr double kNameSize = 24;
constexpr double kTextSize = 22;
constexpr double kLineHeight = 1.2 * kTextSize;
constexpr double kShortestBox = 100;
constexpr double kRowHeight = 30;
constexpr double kBoxPadding = 32;
constexpr double kSecondFrameShift = 50;
constexpr double kLabelShift = 20;
constexpr double kRightWordsShare = 0.4;
constexpr double kRightWordsInset = 15;
constexpr double kNameBelowTop = 30;
constexpr double kTextBelowTop = 50;
constexpr double kBoxBelowCentre = 20;
constexpr double kLeftBoxShift = 100;
constexpr double kActionPause = 0.1;
constexpr double kTintTime = 0.2;
constexpr Color kDarkened{100, 100, 100};
// The conversation that shows where the elixir is kept.
constexpr int kElixirDialogue = 1019;
constexpr double kFlashTime = 0.3;

enum ActorSide { kLeft = 1, kRight = 2, kMiddle = 3 };

struct Place {
  Point rest;
  double startShift;  // Where the picture comes from, to the right of its resting place.
  double boxShare;    // Of the window's width.
};

Place placeOf(int side) {
  switch (side) {
    case kRight:
      return {{850, 220}, 600, 0.6};
    case kMiddle:
      return {{512, 170}, 500, 0.5};
    default:
      return {{170, 170}, -500, 0.4};
  }
}

const Route<to::Dialogue> kDialogue([](const to::Dialogue& to) {
  auto scene = make<DialogueScene>(to.dialogueId);
  // The caller's end may open the next screen: the dialogue goes first.
  scene->setEndDialogueCallBack([weak = Weak<Node>(scene.get()), ended = to.ended] {
    if (weak) weak->remove();
    if (ended) ended();
  });
  return scene;
});

}  // namespace

DialogueScene::DialogueScene(int dialogueId) : DialogueScene(config::guide_dialogue_config().at(dialogueId)) {}

DialogueScene::DialogueScene(const DialogueRow& row) : layer_base_t(Touches::MaxAuthority), row_(row) {
  g_layer = this;
  resmng::holdPlistRes(*this, {kGuideSheet});
  backdrop_ = &add(make<ColorRect>(COLOR_BLACK));
  backdrop_->setOpacity(kDim);
  CreateActors();

  frame2_ = &add(nineSlice("guide_dialogue_frame2.png", kBoxSize, kFrameCap), kBoard.center());
  frame_ = &add(nineSlice("guide_dialogue_frame.png", kBoxSize, kFrameCap), kBoard.center());
  name_ = &frame_->add(make<Label>("", TextStyle{.size = kNameSize, .color = COLOR_BLACK}), {}, anchor::kLeft);
  text_ = &frame_->add(make<Label>("", TextStyle{.size = kTextSize, .color = COLOR_BLACK, .box = {kTextWidth, 0}}), {},
                       anchor::kTop);
  frame_->setVisible(false);
  frame2_->setVisible(false);

  NextDialogue();
  if (row_.id == kElixirDialogue) createFlash();
}

const std::string& DialogueScene::shownText() const { return text_->text(); }

const DialogueActor* DialogueScene::actorOf(int actorId) const {
  const auto found = std::ranges::find(row_.actor, actorId, &DialogueActor::id);
  return found == row_.actor.end() ? nullptr : &*found;
}

// A character whose picture is missing is, like every missing resource of the game (docs/engine.md, Resources),
// reported and left out: the log shows "missing frame " and its name, and the dialogue plays on without that picture,
// as after its "out".
void DialogueScene::CreateActors() {
  for (const DialogueActor& actor : row_.actor) {
    Picture picture(actor.res);
    if (!picture.frame) continue;
    const Place place = placeOf(actor.actor_pos);
    actors_[actor.id] = &add(sprite(std::move(picture)), place.rest + Point{place.startShift, 0});
  }
}

void DialogueScene::NextDialogue() {
  typewriter_.cancel();
  frame_->setVisible(false);
  frame2_->setVisible(false);
  lineComplete_ = false;
  ++index_;
  if (index_ < std::ssize(row_.camera)) {
    ExecuteCamera();
  } else {
    FinishAll();
  }
}

void DialogueScene::ExecuteCamera() {
  const DialogueLine& line = row_.camera[index_];
  const DialogueAction& begin = line.begin_action;
  const bool anyOnScreen = std::ranges::any_of(begin.actor_id, [this](int id) { return actors_.contains(id); });
  // A begin action that finds none of its actors would leave the line unseen: it shows at once instead.
  if (begin.type.empty() || !anyOnScreen) return showLine();
  for (const int actorId : begin.actor_id)
    RunAction(
        begin, actorId, [this] { showLine(); }, true);
}

void DialogueScene::showLine() {
  const DialogueLine& line = row_.camera[index_];
  lineComplete_ = false;
  step_ = kSlowStep;
  gathered_ = 0;
  position_ = 0;

  // Lines break between words, which can take a row more than the width of the whole text says.
  const double byWidth = std::ceil(measureText(line.dialogue, {.size = kTextSize}).width / kWrapWidth);
  const double wrapped =
      std::ceil(measureText(line.dialogue, {.size = kTextSize, .box = {kTextWidth, 0}}).height / kLineHeight);
  const double rows = std::max(byWidth, wrapped) + 1;
  const Size box{kBoxSize.width, std::max(kShortestBox, kBoxPadding + kRowHeight * rows)};
  frame_->setSize(box);
  frame2_->setSize(box);

  const DialogueActor* speaker = actorOf(line.actor_id);
  const int side = speaker ? speaker->actor_pos : kLeft;
  const bool right = side == kRight;
  frame2_->setOpacity(right ? 255 : 0);
  frame_->setOpacity(right ? 0 : 255);
  frame_->setCascadeOpacity(false);
  // The words keep clear of the speaker's side. A right speaker's box is the second frame, drawn a shift to the left
  // of the first that holds the words, so they stand at 0.4 of the width less 15, well inside it. A left speaker's
  // words stand 20 right of the middle: our frame's parchment ends 8 inside its edge (the caps keep that border
  // unscaled), at 438 of the 446-wide box, and words 366 wide centred at 0.6 of the width less 15 (252.6) would reach
  // 435.6, on the border's inner line; centred at 243 they end at 426, 12 clear of it.
  const double labelCentre = right ? box.width * kRightWordsShare - kRightWordsInset : box.width / 2 + kLabelShift;
  name_->setPosition({labelCentre - kTextWidth / 2, box.height - kNameBelowTop});
  text_->setPosition({labelCentre, box.height - kTextBelowTop});

  const Place place = placeOf(side);
  const double centreX = kBoard.width * place.boxShare + (side == kLeft ? kLeftBoxShift : 0);
  frame_->setPosition({centreX, kBoard.height / 2 - kBoxBelowCentre});
  frame2_->setPosition({centreX - kSecondFrameShift, kBoard.height / 2 - kBoxBelowCentre});

  frame_->setVisible(true);
  frame2_->setVisible(true);
  name_->setText("");
  text_->setText("");
  if (!typewriter_) typewriter_ = everyFrame([this](double elapsed) { ScheduleDialogue(elapsed); });
}

void DialogueScene::ScheduleDialogue(double elapsed) {
  gathered_ += elapsed;
  if (gathered_ < step_) return;
  gathered_ -= step_;

  const DialogueLine& line = row_.camera[index_];
  const std::string_view rest = std::string_view(line.dialogue).substr(position_);
  const std::vector<std::string_view> characters = tools::utf8Characters(rest);
  const int walk = step_ > 0 ? 1 : kFastCharacters;
  int walked = 0;
  for (const std::string_view character : characters) {
    if (walked == walk) break;
    position_ += character.size();
    ++walked;
  }
  if (walked < walk) lineComplete_ = true;
  position_ = std::min(position_, line.dialogue.size());
  if (lineComplete_) typewriter_.cancel();

  const DialogueActor* speaker = actorOf(line.actor_id);
  name_->setText(speaker ? speaker->name + ":" : "");
  text_->setText(line.dialogue.substr(0, position_));
}

void DialogueScene::touchEnded(const Touch&) {
  if (hasEnded_) return;
  step_ = 0;
  if (!lineComplete_) return;
  lineComplete_ = false;
  const DialogueAction& end = row_.camera[index_].end_action;
  if (!end.type.empty()) {
    for (const int actorId : end.actor_id) RunAction(end, actorId, {}, false);
  }
  NextDialogue();
}

void DialogueScene::RunAction(const DialogueAction& action, int actorId, std::function<void()> done, bool begin) {
  const auto found = actors_.find(actorId);
  if (action.type.empty() || found == actors_.end()) return;
  Node& picture = *found->second;
  const DialogueActor* actor = actorOf(actorId);
  const double tint = begin && action.time > 0 ? action.time : kTintTime;

  std::vector<Action> steps;
  if (action.type == "in") {
    steps.push_back(moveTo(action.time, placeOf(actor ? actor->actor_pos : kLeft).rest));
  } else if (action.type == "dark") {
    steps.push_back(tintTo(tint, kDarkened));
  } else if (action.type == "light") {
    steps.push_back(tintTo(tint, COLOR_WHITE));
  } else if (action.type == "out" || action.type == "hide") {
    actors_.erase(found);
    picture.remove();
    return;
  }
  if (done) {
    steps.push_back(delay(kActionPause));
    steps.push_back(call(std::function<void()>(guard(std::move(done)))));
  }
  if (!steps.empty()) picture.run(sequence(std::move(steps)));
}

void DialogueScene::FinishAll() {
  if (hasEnded_) return;
  // What follows may remove this layer: it is marked first, and freed only after the frame.
  hasEnded_ = true;
  const int id = row_.id;
  const std::function<void()> ended = ended_;
  guide::Achieve(GUIDE_DIALOGUE, id);
  guide::AchieveTargetGuide(TARGET_GUIDE_DIALOGUE, id);
  if (ended) ended();
}

void DialogueScene::createFlash() {
  HomeHud* hud = homeHud();
  const std::vector<Node*> bars = hud ? hud->buttonsOf("ELIXIR") : std::vector<Node*>{};
  if (bars.empty() || !bars.front()) return;
  backdrop_->setOpacity(0);
  resmng::loadPlistRes(g_res_prefix + "ui/photo/photo.plist");
  // The frame goes round the bar with what stands over it, its "Max:" caption and capacity. Our bar spans 808 to 1008
  // by 642 to 679, and its words stand over its top edge up to 699: a frame 30 wider and 20 taller than the bar with
  // its top right at the window's top right lowered by 80 spans 631 to 688, which circles the bar but runs through
  // those words 11 below their top. So the frame is centred on the bar and its words, 30 wider and 20 taller.
  Rect box = bars.front()->worldBounds();
  for (const Ref<Node>& part : bars.front()->children()) {
    if (!part->visible()) continue;
    const Rect drawn = part->worldBounds();
    const double right = std::max(box.right(), drawn.right());
    const double top = std::max(box.top(), drawn.top());
    box.x = std::min(box.x, drawn.x);
    box.y = std::min(box.y, drawn.y);
    box.width = right - box.x;
    box.height = top - box.y;
  }
  auto& flash = add(nineSlice("photo/photo.png", {box.width + 30, box.height + 20}, 15),
                    Point{box.x + box.width / 2, box.y + box.height / 2});
  flash.run(forever(sequence(fadeOut(kFlashTime), fadeIn(kFlashTime))));
  flash_ = &flash;
  Sprite& arrow =
      add(sprite("home_icon_2/guide_arrow_down.png"), Point{kBoard.width - 275, kBoard.height - 135}, anchor::kRight);
  arrow.setRotation(225);
  arrow_ = &arrow;
}

}  // namespace stockade
