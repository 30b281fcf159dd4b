/*
 * Lays out sprites, texts, controls, lists and moving things on one screen, so that drawing and
 * input can be looked at side by side. The constructor first paints two tiles in code, because
 * nearly all the samples are drawn from them, then adds the ground, the status line and the
 * samples group by group. Places are fixed points with y running upwards. Touches, typing and
 * scrolling report through `say`, in words that differ from sample to sample, so that a script can
 * tell which of them answered.
 */
#include "tools/drive/gallery.h"

#include <algorithm>
#include <cmath>

#include "engine/graphics/texture.h"
#include "foundation/platform_facts.h"

namespace stockade {
namespace {

constexpr int kSide = 128;  // Pixels, two to the point.
// The panel's corners curve within 26 pixels, which is 13 points, so a cap of 14 holds the whole
// curve and stretching a nine-slice does not distort it.
constexpr double kCap = 14;
constexpr Color kInk = Color::hex(0x30241a);

// A rounded square with a dark rim, coloured by `colorAt`.
FrameRef paintTile(std::string name, double corner, const std::function<Color(int x, int y)>& colorAt) {
  constexpr double kHalf = kSide / 2.0;
  constexpr double kRim = 6;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // How far a pixel's centre lies outside the inner square, on one axis; 0 within it. With a
      // corner of 26 that square reaches 38 from the middle, so column 0 gives 63.5 - 38 = 25.5.
      const auto beyond = [&](int place) { return std::max(0.0, std::abs(place + 0.5 - kHalf) - (kHalf - corner)); };
      const double depth = corner - std::hypot(beyond(x), beyond(y));
      // Depth is the distance in from the rounded edge. Halfway down column 0 it is 26 - 25.5 =
      // 0.5, so the edge gets alpha 127 and looks smooth. At the very corner it is about -10, and
      // in the middle 26, so the product runs far past both ends of 0 to 255 and `withAlpha` has
      // to limit it.
      image.at(x, y) = (depth < kRim ? kInk : colorAt(x, y)).withAlpha(static_cast<int>(depth * 255));
    }
  }
  return makeFrame(std::move(name), std::move(image), 2);
}

Ref<Label> caption(std::string_view text, double size = 20) {
  return make<Label>(text, TextStyle{.size = size, .outline = COLOR_BLACK});
}

}  // namespace

Gallery::Gallery()
    : panel_(paintTile("panel.png", 26,
                       [](int, int y) {
                         // From top to bottom this goes from 250, 235, 200 to 219, 193, 137. A
                         // much taller tile would take blue below zero.
                         return Color{250 - y / 4, 235 - y / 3, 200 - y / 2};
                       })),
      // Red is at the top left, so that flips and turns show.
      badge_(paintTile("badge.png", 40, [](int x, int y) {
        return Color::hex(y < kSide / 2 ? (x < kSide / 2 ? 0xe04030 : 0xf0c030)
                                        : (x < kSide / 2 ? 0x40b050 : 0x3080e0));
      })) {
  // Added before the rest, so that it lies behind them.
  add<ColorRect>(Color::hex(0x4a6b52));
  status_ = &add(caption("Ready", 26), {512, 30});
  addPictures();
  addTexts();
  addControls();
  addLists();
  addMovingThings();
  // Wheel and back answer true after reporting, and neither opens or closes anything: this is the
  // kind of scene that the driver's `allowDeadEnds` is for.
  onTouches(
      {.ended = [this](auto touches) { say(fmt::format("Ground {:.0f} {:.0f}", touches[0].at.x, touches[0].at.y)); },
       .wheel = [this](const Wheel& wheel) { return say(fmt::format("Wheel {}", wheel.steps)), true; },
       .back = [this] { return say("Back"), true; }});
}

void Gallery::addPictures() {
  double x = -24;
  // Each call moves one column of 82 points to the right, from 58 to 960 for the twelve pictures.
  // It returns the added node, so that a call can go on to change it.
  const auto show = [&]<typename T>(std::string_view name, Ref<T> node) -> T& {
    x += 82;
    add(caption(name, 14), {x, 662});
    return add(node, {x, 716});
  };
  using Fill = ProgressSprite::Fill;
  show("plain", make<Sprite>(badge_));
  show("flip x", make<Sprite>(badge_)).setFlipX(true);
  show("flip y", make<Sprite>(badge_)).setFlipY(true);
  show("turn 30", make<Sprite>(badge_)).setRotation(30);
  show("grey", make<Sprite>(badge_)).setGrey(true);
  show("tint", make<Sprite>(panel_)).setColor(COLOR_RED).setOpacity(128);
  show("opaque", make<Sprite>(badge_)).setBlend(Blend::Opaque);
  show("bar 60", make<ProgressSprite>(badge_, Fill::FromLeft, 60));
  show("up 30", make<ProgressSprite>(badge_, Fill::FromBottom, 30));
  show("sector 70", make<ProgressSprite>(badge_, Fill::Clockwise, 70));
  // The badge is 64 points wide and sits off centre, so the box cuts it at the top, right and
  // bottom.
  show("clipped", make<Node>(Size{64, 36}, anchor::kCenter)).setClips(true).add(make<Sprite>(badge_), {44, 10});
  // Order -1 draws the child behind its own parent; only the part that sticks out past the panel
  // shows.
  show("behind", make<Sprite>(panel_)).setScale(0.7).add(make<Sprite>(badge_), {52, 52}, -1);
}

void Gallery::addTexts() {
  auto& page = add(make<NineSlice>(panel_, kCap, Size{620, 230}), {24, 640}, anchor::kTopLeft);
  const auto put = [&](std::string_view text, Point at, TextStyle style) {
    page.add(make<Label>(text, std::move(style)), at, anchor::kTopLeft);
  };
  put("Stockade 木栅村 Pháo đài Việt ỆẪ", {16, 220}, {.size = 32, .outline = COLOR_BLACK});
  put("Walls keep the raiders out, and towers make them sorry that they came.", {16, 170},
      {.color = kInk, .box = {190, 0}});
  put("城墙挡住入侵者，箭塔让他们后悔来过。升级大本营可以解锁新的建筑！", {220, 170},
      {.color = kInk, .box = {180, 0}, .align = Align::Center});
  put("Tường thành ngăn kẻ cướp, còn tháp canh khiến chúng phải hối hận.", {420, 170},
      {.color = kInk, .box = {180, 0}, .align = Align::Right});
  // The same 240 by 40 area as the box of the text below, whose top left is at 16, 56, so any text
  // that spills over is plain to see.
  page.add(make<ColorRect>(COLOR_WHITE, Size{240, 40}), {16, 16});
  put("This long text was made smaller until all of it fitted into its white box.", {16, 56},
      {.size = 30, .color = COLOR_BLUE, .box = {240, 40}, .verticalAlign = VerticalAlign::Middle, .shrinks = true});
  page.add(make<BitmapLabel>("1,234,567 / 89%", IBMFONT_DAHEI_30_FILE), {600, 36}, anchor::kRight)
      .setColor(COLOR_YELLOW);
}

void Gallery::addControls() {
  const auto button = [this](std::string_view text, std::function<void()> onTap) {
    auto made = make<Button>(make<NineSlice>(panel_, kCap, Size{104, 48}), std::move(onTap));
    made->add(caption(text), made->size().center());
    return made;
  };
  add(button("Tap", [this] { say("Tapped"); }), {716, 614});
  // The count is shared, so copies of the handler go on counting together.
  add<Menu>(RepeatPress{})
      .add(button("Hold", [this, count = std::make_shared<int>()] { say(fmt::format("Held {}", ++*count)); }),
           {830, 614});
  auto greyFace = make<NineSlice>(panel_, kCap, Size{104, 48});
  greyFace->setGrey(true);
  add(button("Off", {}), {944, 614}).setDisabledFace(greyFace).setEnabled(false);

  const auto field = [this](double y, double height, EditOptions options) -> EditBox& {
    return add(make<EditBox>(Size{332, height}, std::move(options), make<NineSlice>(panel_, kCap)), {830, y});
  };
  // The driver's `fill` numbers boxes in drawing order: these are 1, 2 and 3, and a box added
  // before them would shift the scripts.
  field(560, 44, {.placeholder = "Name", .maxLength = 12}).onChanged([this](const auto& text) {
    say("Typed " + text);
  });
  field(512, 44, {.masked = true}).setText("secret");
  field(448, 76, {.multiLine = true}).setText("A note that is long enough to run on to a second line.");
}

void Gallery::addLists() {
  // `kind` is kept as a view, so it must outlive the list; the literals passed below do. The same
  // holds for `tell`.
  const auto fill = [this](std::string_view kind) {
    return [this, kind](Node& cell, int index) {
      cell.add(make<NineSlice>(panel_, kCap, Size{cell.width(), cell.height() - 4}), cell.size().center());
      cell.add(caption(fmt::format("{} {}", kind, index)), cell.size().at(0.4, 0.5));
      cell.add(make<Button>(badge_, [this, index] { say(fmt::format("Badge {}", index)); }), cell.size().at(0.85, 0.5))
          .setScale(0.5);
    };
  };
  const auto tell = [this](std::string_view what) {
    return [this, what](int index) { say(fmt::format("{} {}", what, index)); };
  };
  constexpr Size kList{230, 220};
  add(make<TableView>(
          kList, TableOptions{.count = 100, .cellSize = {230, 50}, .fill = fill("Row"), .tapped = tell("Tapped row")}),
      {24, 170});
  add(make<TableView>(kList, TableOptions{.order = FillOrder::BottomUp,
                                          .count = 6,
                                          .sizeAt =
                                              [](int index) {
                                                // Heights run from 96 down to 46 for the six cells.
                                                // From index 10 on they would be negative.
                                                return Size{230, 96.0 - 10 * index};
                                              },
                                          .fill = fill("Up")}),
      {272, 170});
  add(make<TableView>(kList, TableOptions{.axis = Axis::Horizontal,
                                          .count = 4,
                                          .cellSize = kList,
                                          .fill = fill("Page"),
                                          .paged = true,
                                          .settled = tell("On page")}),
      {520, 170});
  auto& view = add(make<ScrollView>(kList, Size{384, 384}, Axis::Both), {768, 170});
  // Six times 64 points is 384, so the badge exactly fills the content.
  view.content().add(make<Sprite>(badge_), {192, 192}).setScale(6);
}

void Gallery::addMovingThings() {
  // The moves and scalings below come back to where they began, so that repeating them forever
  // does not drift.
  add(make<Sprite>(badge_), {70, 110}).run(forever(rotateBy(4, 360)));
  add(make<Sprite>(badge_), {170, 90})
      .setScale(0.5)
      .run(forever(sequence(jumpBy(1, {120, 0}, 50, 2), elasticOut(moveBy(1, {-120, 0})))));
  add(make<Sprite>(badge_), {380, 110}).run(forever(animate({{badge_, panel_}, 0.5})));
  add(caption("Pulse", 24), {500, 110}).run(forever(sequence(sineInOut(scaleTo(1, 1.6)), sineInOut(scaleTo(1, 1)))));

  auto& batch = add<SpriteBatch>("effects/sleep.plist");
  for (const double x : {770.0, 810.0}) batch.add(make<Sprite>("sleep_00005.png"), {x, 110});

  const ParticleDescription fire{.count = 60,
                                 .life = {0.5, 0.9},
                                 .speed = {5, 25},
                                 .gravity = {0, 120},
                                 .size = {24, 36},
                                 .endScale = 0.3,
                                 .color = {255, 170, 50},
                                 .endColor = {200, 30, 0, 0},
                                 .additive = true};
  // The emitter itself travels, 160 points out and back, to show how its particles behave while it
  // moves.
  add(make<ParticleEmitter>(fire), {620, 90}).run(forever(sequence(moveBy(1.5, {160, 0}), moveBy(1.5, {-160, 0}))));
  add(make<ProgressSprite>(badge_, ProgressSprite::Fill::CounterClockwise), {940, 110})
      .run(forever(progressFromTo(3, 0, 100)));
}

}  // namespace stockade
