// Sheets, particles and sounds from files, and what reaches the pixels.
#include <SDL.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "engine/device/drawing_warm_up.h"
#include "engine/device/event_pump.h"
#include "engine/device/game_window.h"
#include "engine/graphics/canvas.h"
#include "engine/graphics/image.h"
#include "engine/graphics/picture_marks.h"
#include "engine/graphics/read_ahead.h"
#include "engine/graphics/texture.h"
#include "foundation/diagnostics/log.h"
#include "platform/device/window_services.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/foundation/temp_folder.h"

namespace stockade {
namespace {

class PictureTest : public EngineTest {
 protected:
  // The page is red on the left and blue on the right, with a green top.
  PictureTest() {
    Image page(80, 80);
    for (int y = 0; y < 80; ++y) {
      for (int x = 0; x < 80; ++x) page.at(x, y) = y < 20 ? COLOR_GREEN : x < 40 ? COLOR_RED : COLOR_BLUE;
    }
    write("res/ui/kit.json", R"({"scale": 2, "pages": ["page.png"], "frames": {
        "whole one.png": {"page": 0, "rect": [0, 0, 80, 80], "offset": [0, 0], "size": [80, 80]},
        "trimmed.png": {"page": 0, "rect": [0, 40, 40, 40], "offset": [0, 0], "size": [80, 80]},
        "spin_10.png": {"rect": [0, 0, 2, 2]}, "spin_2.png": {"rect": [0, 0, 4, 4]}}})");
    writeImageFile(page, folder / "res/ui/page.png");
    engine().setResourceRoots({folder / "update", folder / "res"});
  }

  void write(const std::string& name, std::string_view text) {
    std::filesystem::create_directories((folder / name).parent_path());
    std::ofstream(folder / name) << text;
  }

  TempFolder folder;
  FrameCache& cache = engine().frames();
};

TEST_F(PictureTest, FindsFramesBySheetByFileAndInTheFirstRootThatHasThem) {
  EXPECT_FALSE(cache.has("whole one.png"));
  EXPECT_TRUE(cache.loadSheet("res/ui/kit.plist"));
  EXPECT_TRUE(cache.has("whole one.png"));
  EXPECT_EQ(cache.get("trimmed.png")->size, (Size{40, 40}));

  write("res/sign.json", R"({"pages": ["a.png"], "frames": {"sign.png": {"rect": [0, 0, 1, 1]}}})");
  write("update/sign.json", R"({"pages": ["a.png"], "frames": {"sign.png": {"rect": [0, 0, 7, 7]}}})");
  EXPECT_EQ(Picture("res/sign.pvr").size(), (Size{7, 7}));

  cache.clear();
  EXPECT_TRUE(cache.find("trimmed.png")) << "its sheet is loaded on demand";
}

TEST_F(PictureTest, ReportsAndSurvivesWhatIsMissingBrokenOrOutsideTheRoots) {
  write("res/broken.json", R"({"pages": [], "frames": {"a.png": {"rect": [0, 0, 1, 1]}}})");
  write("res/sparks.json", R"({"life": "long"})");
  write("secret.wav", "");
  cache.loadSheet("broken.plist");
  scene().add<Sprite>("a.png").run(animate("dance"));
  scene().add<ParticleEmitter>("sparks.plist");
  EXPECT_EQ(engine().audio().playEffect("../secret.mp3"), 0);
  frames(1);
  Canvas canvas;
  engine().paint(canvas);
  EXPECT_THAT(takeMissing(), testing::UnorderedElementsAre("sheet broken.plist", "frame a.png", "animation dance",
                                                           "particles sparks.plist", "sound ../secret.mp3"));
}

TEST_F(PictureTest, AnimationsFollowTheirNumbersAndOutliveTheOldScenesUnload) {
  cache.loadAnimations("ui/kit.plist");
  cache.loadAnimations("ui/kit.plist");
  cache.unloadAnimations("ui/kit.plist");
  ASSERT_TRUE(cache.animation("spin"));
  EXPECT_EQ(cache.animation("spin")->frames.front()->name, "spin_2.png");
  cache.unloadAnimations("ui/kit.plist");
  EXPECT_FALSE(cache.animation("spin"));
}

TEST_F(PictureTest, ABurstThrowsItsCountOfAnimatedParticlesAndGoes) {
  write("res/burst.json", R"({"duration": 0.2, "life": [0.5, 0.6], "speed": 40, "color": [255, 0, 0]})");
  cache.loadAnimations("ui/kit.plist");
  const Weak<ParticleEmitter> burst =
      scene().add<ParticleEmitter>("burst.plist", 7, std::vector<std::string>{"spin"}).setRemovesWhenDone(true);
  burst->setPosition(kBoard.center());
  play(0.3);
  Canvas canvas;
  engine().paint(canvas);
  ASSERT_EQ(canvas.batches().size(), 1U);
  EXPECT_EQ(canvas.vertices().size(), 7U * 4);
  play(1);
  EXPECT_FALSE(burst);
}

TEST_F(PictureTest, DrawsEachKindOfPicture) {
  cache.loadSheet("ui/kit.plist");
  static constexpr const char* kWhole = "whole one.png";
  constexpr Color kGround = COLOR_BLACK;
  struct Case {
    const char* name;
    std::function<Node&()> add;
    // Near the corners of the square from (0, 0) to (40, 40).
    std::array<Color, 4> topLeftTopRightBottomLeftBottomRight;
  };
  const auto sprite = [this](const char* name = "whole one.png") -> Sprite& { return scene().add<Sprite>(name); };
  const auto progress = [this](ProgressSprite::Fill fill, double percent) -> Node& {
    return scene().add<ProgressSprite>(kWhole, fill, percent);
  };
  const Color r = COLOR_RED, g = COLOR_GREEN, b = COLOR_BLUE, o = kGround;
  const Case cases[] = {
      {"plain", [&]() -> Node& { return sprite(); }, {g, g, r, b}},
      {"trimmed and flipped", [&]() -> Node& { return sprite("trimmed.png").setFlipX(true); }, {o, r, o, o}},
      {"turned", [&]() -> Node& { return sprite().setRotation(90); }, {r, g, b, g}},
      {"grey", [&]() -> Node& { return sprite("trimmed.png").setGrey(true); }, {Color{76, 76, 76}, o, o, o}},
      {"bar", [&]() -> Node& { return progress(ProgressSprite::Fill::FromRight, 50); }, {o, g, o, b}},
      {"sector", [&]() -> Node& { return progress(ProgressSprite::Fill::Clockwise, 70); }, {o, g, r, b}},
      {"9-slice",
       [&]() -> Node& {
         return scene().add<NineSlice>(kWhole, Rect{1, 1, 2, 2}, Size{400, 400});
       },
       {g, g, g, g}},
      {"clipped",
       [&]() -> Node& {
         Node& window = scene().add<Node>(Size{10, 40}, Point{2, 0.5}).setClips(true);
         window.add(make<Sprite>(kWhole), {20, 20});
         return window;
       },
       {g, o, r, o}},
      {"tint cascades over a child behind",
       [&]() -> Node& {
         Node& front = sprite("trimmed.png").setColor(COLOR_YELLOW).setCascadeColor(true);
         front.add(make<Sprite>(kWhole), {20, 20}, -1);
         return front;
       },
       {r, g, r, o}},
  };
  for (const Case& each : cases) {
    each.add().setPosition(20, 20);
    const Image shot = engine().shot();
    const int bottom = shot.height - 1;
    EXPECT_EQ((std::array{shot.at(4, bottom - 35), shot.at(35, bottom - 35), shot.at(4, bottom - 4),
                          shot.at(35, bottom - 4)}),
              each.topLeftTopRightBottomLeftBottomRight)
        << each.name;
    scene().removeChildren();
    cache.releaseTextures();
  }
}

// Where a window reads pages ahead: on another thread, and not the ones in memory, dropped, or drawn before their turn.
TEST_F(PictureTest, PagesReadAheadAreDrawnAsTheirFilesAndAMissingOneIsReportedWhereDrawn) {
  write("res/lost.json", R"({"pages": ["lost.png"], "frames": {"lost.png": {"rect": [0, 0, 4, 4]}}})");
  const std::vector<std::string> sheets{"ui/kit", "lost"};
  Texture& page = *cache.framesOf("ui/kit").front()->texture;
  EXPECT_THAT(cache.readAhead(sheets), testing::IsEmpty()) << "only where textures are preloaded";

  cache.setPreloads(true);
  FrameCache::PagesAhead ahead = cache.readAhead(sheets);
  EXPECT_EQ(ahead.size(), 2U);
  EXPECT_TRUE(page.isRead());
  while (cache.isReadingAhead()) std::this_thread::yield();
  EXPECT_THAT(takeMissing(), testing::IsEmpty()) << "reported by the frame that draws it, not the thread";
  scene().add<Sprite>("whole one.png").setPosition(20, 20);
  scene().add<Sprite>("trimmed.png").setGrey(true).setPosition(60, 20);
  scene().add<Sprite>("lost.png");
  const Image shot = engine().shot();
  const int bottom = shot.height - 1;
  EXPECT_EQ((std::array{shot.at(4, bottom - 35), shot.at(35, bottom - 4), shot.at(44, bottom - 35)}),
            (std::array{COLOR_GREEN, COLOR_BLUE, Color{76, 76, 76}}));
  EXPECT_THAT(takeMissing(), testing::ElementsAre(testing::StartsWith("texture ")));

  cache.releaseTextures();
  ahead = cache.readAhead(sheets);
  EXPECT_TRUE(page.isRead());
  ahead.clear();
  EXPECT_FALSE(page.isRead()) << "what is not drawn yet goes with its holder";
  EXPECT_EQ(engine().shot().at(35, bottom - 4), COLOR_BLUE);
  takeMissing();

  ReadAhead::Pending notBegun(folder / "res/ui/page.png");
  EXPECT_EQ(notBegun.take()->width, 80) << "the frame that cannot wait reads it itself";
}

// A page read ahead goes to the card after the next picture, so that the screen that shows it first does not upload it.
TEST_F(PictureTest, PagesReadAheadAreSentToTheCardAfterAPictureUnlessTheirHolderLetThemGo) {
  cache.setPreloads(true);
  const std::vector<std::string> sheets{"ui/kit"};
  Texture& page = *cache.framesOf("ui/kit").front()->texture;
  FrameCache::PagesAhead ahead = cache.readAhead(sheets);
  while (cache.isReadingAhead()) std::this_thread::yield();
  EXPECT_TRUE(cache.isSendingAhead());
  engine().draw();
  EXPECT_FALSE(cache.isSendingAhead());
  EXPECT_FALSE(page.isReadAhead()) << "on the card";
  scene().add<Sprite>("whole one.png").setPosition(20, 20);
  const Image shot = engine().shot();
  EXPECT_EQ(shot.at(35, shot.height - 4), COLOR_BLUE);

  cache.releaseTextures();
  ahead = cache.readAhead(sheets);
  while (cache.isReadingAhead()) std::this_thread::yield();
  ahead.clear();
  EXPECT_FALSE(cache.isSendingAhead()) << "nobody waits for it any more";
}

// A screen that cannot wait for the reader reads the pages in line itself, one a call, whatever the reader has done by
// then: each is read as the reader would have left it, and still goes to the card after a picture. One that cannot be
// read counts as read, and is reported where it is sent.
TEST_F(PictureTest, PagesInLineAreReadHereInTheReadersPlaceAndStillSent) {
  write("res/lost.json", R"({"pages": ["lost.png"], "frames": {"lost.png": {"rect": [0, 0, 4, 4]}}})");
  cache.setPreloads(true);
  const std::vector<std::string> sheets{"ui/kit", "lost"};
  const FrameCache::PagesAhead ahead = cache.readAhead(sheets);
  ASSERT_EQ(ahead.size(), 2U);
  int readHere = 0;
  for (; cache.hasPagesToRead() && readHere < 3; ++readHere) cache.readNextHere();
  EXPECT_LE(readHere, 2);
  EXPECT_FALSE(cache.hasPagesToRead());
  EXPECT_TRUE(ahead.front()->isRead() && ahead.back()->isRead());
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
  EXPECT_TRUE(cache.isSendingAhead());
  engine().draw();
  engine().draw();
  EXPECT_FALSE(cache.isSendingAhead());
  EXPECT_THAT(takeMissing(), testing::ElementsAre(testing::StartsWith("texture ")));
  scene().add<Sprite>("whole one.png").setPosition(20, 20);
  const Image shot = engine().shot();
  EXPECT_EQ(shot.at(35, shot.height - 4), COLOR_BLUE);
}

// A page let go and read ahead again takes its new turn on the reader, behind a page large enough to fill the reader's
// room alone: that one goes to the card first, and the reader goes on.
TEST_F(PictureTest, APageReadAheadAgainDoesNotHoldUpTheLargePageReadBeforeIt) {
  constexpr int kSide = 1100;  // 4.6 MB of pixels, more than the reader keeps waiting.
  static_assert(std::size_t{kSide} * kSide * sizeof(Color) > ReadAhead::kMostWaiting);
  writeImageFile(Image(kSide, kSide, COLOR_GREEN), folder / "res/big_0.png");
  write("res/big.json", R"({"pages": ["big_0.png"], "frames": {"big.png": {"rect": [0, 0, 4, 4]}}})");
  cache.setPreloads(true);
  const std::vector<std::string> small{"ui/kit"}, large{"big"};
  FrameCache::PagesAhead dropped = cache.readAhead(small);
  while (cache.isReadingAhead()) std::this_thread::yield();
  dropped.clear();

  const FrameCache::PagesAhead big = cache.readAhead(large);
  const FrameCache::PagesAhead again = cache.readAhead(small);
  ASSERT_EQ(big.size() + again.size(), 2U);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  const auto waitFor = [&](const auto& done) {
    while (!done() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  };
  waitFor([&] { return big.front()->isRead(); });
  for (int frame = 0; frame < 2; ++frame) {
    engine().draw();
    waitFor([&] { return !cache.isReadingAhead(); });
  }
  EXPECT_FALSE(cache.isReadingAhead());
  EXPECT_FALSE(cache.isSendingAhead());
}

// A greyed frame is copied alone from its page, which after its first drawing is only on the card: the file is not read
// again, and only the frame's own pixels, with one around them, are copied.
TEST_F(PictureTest, AGreyFrameIsCutFromItsPageOnTheCardWithoutReadingTheFileAgain) {
  scene().add<Sprite>("whole one.png").setPosition(20, 20);
  engine().shot();  // The page is on the card, and its pixels are gone from memory.
  scene().removeChildren();
  std::filesystem::remove(folder / "res/ui/page.png");

  Sprite& trimmed = scene().add<Sprite>("trimmed.png").setGrey(true);
  trimmed.setPosition(20, 20);
  scene().add<Sprite>("whole one.png").setGrey(true).setPosition(80, 20);
  const Image shot = engine().shot();
  const int bottom = shot.height - 1;
  constexpr Color kGreyRed{76, 76, 76}, kGreyGreen{149, 149, 149}, kGreyBlue{28, 28, 28};
  EXPECT_EQ((std::array{shot.at(4, bottom - 35), shot.at(35, bottom - 35), shot.at(64, bottom - 4),
                        shot.at(64, bottom - 35), shot.at(95, bottom - 4)}),
            (std::array{kGreyRed, COLOR_BLACK, kGreyRed, kGreyGreen, kGreyBlue}));
  EXPECT_THAT(takeMissing(), testing::IsEmpty());
  // The 40 by 40 pixels of the frame and one around them, past the page's foot too.
  const auto [part, within] = trimmed.frame()->texture->greyPart(trimmed.frame()->pixels);
  EXPECT_EQ(part->size(), (Size{41, 42}));
  EXPECT_EQ(within, (Rect{0, 1, 40, 40}));
  EXPECT_EQ(trimmed.frame()->texture->greyPart(trimmed.frame()->pixels).first, part) << "made once";
}

// A screen that shows one page of a figure's many has it read ahead as it would a common page.
TEST_F(PictureTest, APageOfOneLevelIsReadAheadInPlaceOfTheCommonOnes) {
  cache.setPreloads(true);
  Image level(4, 4, COLOR_GREEN);
  writeImageFile(level, folder / "res/figure_0.png");
  writeImageFile(level, folder / "res/figure_1.png");
  write("res/figure.json", R"({"pages": ["figure_0.png", "figure_1.png"], "common": 0,
      "frames": {"one.png": {"page": 0, "rect": [0, 0, 4, 4]}, "two.png": {"page": 1, "rect": [0, 0, 4, 4]}}})");
  EXPECT_THAT(cache.readAhead(std::vector<std::string>{"figure"}), testing::IsEmpty()) << "no page is common";
  FrameCache::PagesAhead ahead =
      cache.readAhead(std::vector<FrameCache::SheetAhead>{{.sheet = "figure", .pages = {1, 7}}});
  EXPECT_EQ(ahead.size(), 1U) << "a page it does not have is passed over";
  const std::vector<FrameRef>& levels = cache.framesOf("figure");
  EXPECT_FALSE(levels.at(0)->texture->isRead());
  EXPECT_TRUE(levels.at(1)->texture->isRead());

  // A figure about to show names its pictures instead, of a loaded sheet.
  const std::vector<std::string> pictures{"one.png", "two.png", "two.png", "nowhere.png"};
  EXPECT_THAT(cache.readAheadPagesOf(pictures), testing::IsEmpty()) << "the sheet is not loaded";
  ASSERT_TRUE(cache.loadSheet("figure"));
  const FrameCache::PagesAhead first = cache.readAheadPagesOf(pictures);
  EXPECT_EQ(first.size(), 2U) << "each page once, the one on its way already too";
  EXPECT_TRUE(levels.at(0)->texture->isRead());
  // The loading scene that asked first for the second page lets its pages go as the village opens; the figure still
  // wants it.
  ahead.clear();
  EXPECT_TRUE(levels.at(1)->texture->isRead()) << "dropped with the first who asked";

  // A level is found by the names of its frames; one read ahead to be kept outlasts the release of the others.
  EXPECT_EQ(cache.pagesOf("figure", "tw"), (std::vector<std::size_t>{1}));
  EXPECT_THAT(cache.pagesOf("figure", "three"), testing::IsEmpty());
  const FrameCache::PagesAhead kept =
      cache.readAhead(std::vector<FrameCache::SheetAhead>{{.sheet = "figure", .pages = {0}, .kept = true}});
  cache.releaseTextures();
  EXPECT_TRUE(levels.at(0)->texture->isRead());
  EXPECT_FALSE(levels.at(1)->texture->isRead());
}

TEST_F(PictureTest, ADiamondShowsThePictureBetweenTheMiddlesOfItsEdgesAndNothingOfItsCorners) {
  scene().add<Sprite>("whole one.png").setDiamond(true).setPosition(20, 20);
  const Image shot = engine().shot();
  const int bottom = shot.height - 1;
  // Near its top, left and right points, in the green band and the red and blue halves; then two corners.
  EXPECT_EQ((std::array{shot.at(20, bottom - 37), shot.at(3, bottom - 20), shot.at(37, bottom - 20),
                        shot.at(4, bottom - 35), shot.at(35, bottom - 4)}),
            (std::array{COLOR_GREEN, COLOR_RED, COLOR_BLUE, COLOR_BLACK, COLOR_BLACK}));
}

// A page of glyphs gains rows at a time, and only those go to the card again.
TEST_F(PictureTest, AnEditedPictureShowsTheRowsThatChangedAndKeepsTheOthers) {
  FrameRef frame = makeFrame("edited", Image(4, 4, COLOR_RED));
  scene().add<Sprite>(frame).setScale(20).setPosition(40, 40);
  const Image before = engine().shot();
  EXPECT_EQ(before.at(40, before.height - 50), COLOR_RED);
  Image& pixels = frame->texture->edit(1, 2);
  for (int y = 1; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) pixels.at(x, y) = COLOR_BLUE;
  }
  const Image shot = engine().shot();
  const int bottom = shot.height - 1;
  // Each row of the picture is 20 pixels high, from 80 above the bottom of the board down to it; smoothing tints them
  // a little at their edges.
  std::string rows;
  for (const int above : {70, 50, 30, 10}) rows += shot.at(40, bottom - above).r > 128 ? 'r' : 'b';
  EXPECT_EQ(rows, "rbbr");
}

TEST_F(PictureTest, AnOpaqueScreenOverTheWholePictureHidesWhatIsDrawnBeforeIt) {
  struct Case {
    const char* name;
    std::function<void(Node& cover)> change;
    std::size_t quads;  // Two behind the screen, its own, and one in front.
  };
  const Case cases[] = {
      {"as it stands", [](Node&) {}, 2},
      {"half see-through", [](Node& cover) { cover.setOpacity(128); }, 4},
      {"hidden", [](Node& cover) { cover.setVisible(false); }, 3},
      {"growing into place", [](Node& cover) { cover.setScale(0.5); }, 4},
      {"sliding in", [](Node& cover) { cover.setPosition(1, 0); }, 4},
      {"turned", [](Node& cover) { cover.setRotation(1); }, 4},
      {"not said to be opaque", [](Node& cover) { cover.setOpaque(false); }, 4},
  };
  for (const Case& each : cases) {
    scene().add<ColorRect>(COLOR_RED);
    const Node& behind = scene().add<ColorRect>(COLOR_GREEN, Size{10, 10}).add<Node>();
    Node& cover = scene().add<Node>(kBoard).setOpaque(true);
    cover.add<ColorRect>(COLOR_BLUE);
    const Node& inFront = scene().add<ColorRect>(COLOR_WHITE, Size{10, 10});
    each.change(cover);
    Canvas canvas;
    engine().paint(canvas);
    EXPECT_EQ(canvas.vertices().size() / 4, each.quads) << each.name;
    // What drawing leaves out is known without drawing, down to the children.
    EXPECT_EQ(behind.isCovered(), each.quads == 2) << each.name;
    EXPECT_FALSE(inFront.isCovered()) << each.name;
    scene().removeChildren();
  }

  // Behind its parent, the parent's own picture still shows over it.
  auto& parent = scene().add<ColorRect>(COLOR_RED);
  parent.add(make<ColorRect>(COLOR_GREEN, Size{10, 10}), Point{}, -2);
  parent.add(make<Node>(kBoard), Point{}, -1).setOpaque(true).add<ColorRect>(COLOR_BLUE);
  Canvas canvas;
  engine().paint(canvas);
  EXPECT_EQ(canvas.vertices().size() / 4, 2U);
  EXPECT_EQ(engine().shot().at(0, 767), COLOR_RED);
}

// Drawing spares a branch that can show nothing, and only such a branch.
TEST_F(PictureTest, ABranchFadedOutOrSqueezedFlatDrawsNothingWhileAClearParentStillShowsItsChildren) {
  struct Case {
    const char* name;
    std::function<void(Node& parent, Node& child)> change;
    std::size_t quads;
  };
  const Case cases[] = {
      {"as it stands", [](Node&, Node&) {}, 2},
      {"faded out with its children", [](Node& parent, Node&) { parent.setOpacity(0).setCascadeOpacity(true); }, 0},
      {"clear, its children not", [](Node& parent, Node&) { parent.setOpacity(0); }, 1},
      {"squeezed flat", [](Node& parent, Node&) { parent.setScaleY(0); }, 0},
      {"a child squeezed flat", [](Node&, Node& child) { child.setScaleX(0); }, 1},
  };
  for (const Case& each : cases) {
    Node& parent = scene().add<ColorRect>(COLOR_RED, Size{100, 100});
    Node& child = parent.add<ColorRect>(COLOR_GREEN, Size{10, 10});
    each.change(parent, child);
    Canvas canvas;
    engine().paint(canvas);
    EXPECT_EQ(canvas.vertices().size() / 4, each.quads) << each.name;
    scene().removeChildren();
  }
}

// A bubble over a figure stands above the buildings in front of the figure: a lifted branch waits for the rest of the
// map, and where nothing gathers it, it is drawn in its place.
TEST_F(PictureTest, ALiftedBranchIsDrawnAfterTheRestOfWhatGathersIt) {
  const auto colours = [this] {
    Canvas canvas;
    engine().paint(canvas);
    std::vector<Color> drawn;
    for (std::size_t quad = 0; quad < canvas.vertices().size(); quad += 4)
      drawn.push_back(canvas.vertices()[quad].color);
    return drawn;
  };
  Node& map = scene().add<Node>();
  Node& figure = map.add<ColorRect>(COLOR_BLUE, Size{10, 10});
  figure.add<ColorRect>(COLOR_RED, Size{10, 10}).setLifted(true).add<ColorRect>(COLOR_WHITE, Size{5, 5});
  map.add<ColorRect>(COLOR_GREEN, Size{10, 10});
  EXPECT_EQ(colours(), (std::vector<Color>{COLOR_BLUE, COLOR_RED, COLOR_WHITE, COLOR_GREEN}));
  map.setGathersLifted(true);
  EXPECT_EQ(colours(), (std::vector<Color>{COLOR_BLUE, COLOR_GREEN, COLOR_RED, COLOR_WHITE}));
}

// The window draws a backdrop that stays the same from a picture of it, which must look as the backdrop drawn anew
// would, and follow it as soon as anything in it changes.
TEST_F(PictureTest, ABackdropKeptFromFrameToFrameLooksAsDrawnAndFollowsItsChanges) {
  FrameRef page = makeFrame("backdrop", Image(4, 4, COLOR_RED));
  scene().add<ColorRect>(COLOR_GREEN, Size{500, 500});
  Sprite& shade = scene().add<Sprite>(page);
  shade.setScale(50).setOpacity(128).setPosition(200, 200);
  scene().add<BackdropEnd>();
  scene().add<ColorRect>(COLOR_BLUE, Size{20, 20}).setPosition(190, 190);
  const auto at = [](const Image& shot, int x, int y) { return shot.at(x, shot.height - 1 - y); };

  // Drawn anew, the same again, then from the picture it made of it.
  const Image first = engine().shot();
  for (int frame = 0; frame < 2; ++frame) {
    const Image again = engine().shot();
    EXPECT_EQ(again.pixels, first.pixels) << "frame " << frame;
  }
  EXPECT_EQ(at(first, 195, 195), COLOR_BLUE) << "what follows the backdrop is drawn over it";
  EXPECT_EQ(at(first, 600, 600), COLOR_BLACK) << "what the backdrop leaves open is as the window is cleared";
  const Color blend = at(first, 250, 250);
  EXPECT_GT(blend.r, 100);
  EXPECT_GT(blend.g, 100);

  struct Change {
    const char* name;
    std::function<void()> change;
    Point at;
    std::function<bool(Color)> shows;
  };
  const Change changes[] = {
      {"moved", [&] { shade.setPosition(300, 300); }, {340, 340}, [](Color c) { return c.r > 100 && c.g > 100; }},
      {"hidden", [&] { shade.setVisible(false); }, {340, 340}, [](Color c) { return c == COLOR_GREEN; }},
      {"its picture edited",
       [&] {
         shade.setVisible(true);
         engine().shot();
         engine().shot();
         std::ranges::fill(page->texture->edit().pixels, COLOR_BLUE);
       },
       {340, 340},
       [](Color c) { return c.b > 100 && c.r < 50; }},
  };
  for (const Change& each : changes) {
    each.change();
    EXPECT_TRUE(each.shows(at(engine().shot(), each.at.x, each.at.y))) << each.name;
    EXPECT_TRUE(each.shows(at(engine().shot(), each.at.x, each.at.y))) << each.name << ", a frame later";
  }
}

TEST_F(PictureTest, ThePictureLooksTheSameOnceTheRendererHasMetEveryWayOfDrawingBetweenFrames) {
  FrameRef page = makeFrame("odd sides", Image(2, 3, COLOR_RED));
  scene().add<ColorRect>(COLOR_GREEN, Size{500, 500});
  scene().add<Sprite>(page).setScale(40).setOpacity(128).setPosition(200, 200);
  scene().add<BackdropEnd>();
  scene().add<Sprite>(page).setBlend(Blend::Additive).setScale(30).setPosition(600, 300);
  Node& window = scene().add<Node>(Size{50, 50}, Point{700, 600}).setClips(true);
  window.add<ColorRect>(COLOR_BLUE, Size{200, 200});
  const Image before = engine().shot();
  engine().shot();  // The window keeps a picture of the backdrop from here on.

  // A window that is not drawn, as a minimised one, has nothing to wait for.
  for (int frame = 0; frame < 5; ++frame) engine().step();
  EXPECT_TRUE(engine().isDrawingPrepared());
  int pictures = 0;
  do {
    engine().prepareDrawing();
    engine().draw();
    engine().step();
  } while (!engine().isDrawingPrepared() && ++pictures <= static_cast<int>(DrawingWarmUp::wayCount()));
  EXPECT_TRUE(engine().isDrawingPrepared());
  EXPECT_FALSE(engine().isPreparingDrawing());
  EXPECT_EQ(engine().shot().pixels, before.pixels);
}

// Beneath a window that paints its middle opaque, the window draws what came before only around it.
TEST_F(PictureTest, WhatAnOpaqueWindowHidesIsDrawnOnlyAroundItAndLooksTheSame) {
  struct Case {
    const char* name;
    std::function<void(Node& window)> change;
    bool hides;
  };
  const Case cases[] = {
      {"as it stands", [](Node&) {}, true},
      {"growing into place", [](Node& window) { window.setScale(0.5); }, true},
      {"half see-through", [](Node& window) { window.setOpacity(128); }, false},
      {"fading in with its parent", [](Node& window) { window.parent()->setCascadeOpacity(true).setOpacity(128); },
       false},
      {"turned", [](Node& window) { window.setRotation(10); }, false},
  };
  for (const Case& each : cases) {
    const auto picture = [&](bool occludes) {
      scene().add<ColorRect>(COLOR_RED);
      scene().add<ColorRect>(COLOR_GREEN, Size{30, 30}).setPosition(365, 465);  // Beneath the window.
      scene().add<ColorRect>(COLOR_GREEN, Size{30, 30}).setPosition(10, 10);    // Beside it.
      Node& holder = scene().add<Node>(kBoard);
      Node& window = holder.add<ColorRect>(COLOR_BLUE, Size{400, 300}).setAnchor(anchor::kCenter);
      window.setPosition(380, 480);  // Off the middle, so that a mirrored area would show.
      if (occludes) window.add(make<Occluder>(10), Point{}, -1);
      window.add<ColorRect>(COLOR_WHITE, Size{20, 20});  // Its own picture over the hidden part.
      each.change(window);
      Canvas canvas;
      engine().paint(canvas);
      EXPECT_EQ(canvas.hidden().batches > 0, occludes && each.hides) << each.name;
      const Image shot = engine().shot();
      scene().removeChildren();
      return shot;
    };
    const Image plain = picture(false);
    EXPECT_EQ(picture(true).pixels, plain.pixels) << each.name;
  }
}

// What a window hid in one frame is not even turned into quads in the next, while it stays; where it moves, shrinks
// or goes, the frame is painted again in full, so that every picture is as if nothing had been left out.
TEST_F(PictureTest, WhatAWindowHidLastFrameIsLeftOutWhileItStaysAndDrawnAgainWhenItGoes) {
  struct Case {
    const char* name;
    std::function<void(Node& window)> change;
    bool leavesOut;  // The quads beneath the window, in the frame after the change.
  };
  const Case cases[] = {
      {"as it stands", [](Node&) {}, true},
      {"growing", [](Node& window) { window.setScale(1.2); }, true},
      {"moved aside", [](Node& window) { window.setPosition(700, 480); }, false},
      {"shrinking", [](Node& window) { window.setScale(0.5); }, false},
      {"gone", [](Node& window) { window.setVisible(false); }, false},
      {"fading", [](Node& window) { window.setOpacity(128); }, false},
  };
  // Only the corners of the two squares wholly beneath the window lie there.
  const auto beneath = [](const Canvas& canvas) {
    return std::ranges::count_if(canvas.vertices(), [](const Canvas::Vertex& at) { return at.x > 290 && at.x < 420; });
  };
  for (const Case& each : cases) {
    const auto picture = [&](bool occludes, Canvas& canvas) {
      scene().add<ColorRect>(COLOR_RED);
      // Beneath the window, on a half pixel's edge, and reaching out of it.
      scene().add<ColorRect>(COLOR_GREEN, Size{10, 10}).setPosition(400, 400);
      scene().add<ColorRect>(COLOR_GREEN, Size{10.5, 10.5}).setPosition(300.5, 340.5);
      scene().add<ColorRect>(COLOR_GREEN, Size{30, 30}).setPosition(560, 460);
      Node& window = scene().add<ColorRect>(COLOR_BLUE, Size{400, 300}).setAnchor(anchor::kCenter);
      window.setPosition(380, 480);
      if (occludes) window.add(make<Occluder>(10), Point{}, -1);
      window.add<ColorRect>(COLOR_WHITE, Size{20, 20});
      engine().paint(canvas);
      each.change(window);
      engine().paint(canvas);
      engine().window().draw(canvas);
      const Image shot = engine().window().readBoard();
      scene().removeChildren();
      return shot;
    };
    Canvas plain, occluded;
    const Image expected = picture(false, plain);
    EXPECT_EQ(picture(true, occluded).pixels, expected.pixels) << each.name;
    EXPECT_EQ(beneath(occluded) == 0, each.leavesOut) << each.name;
    EXPECT_FALSE(occluded.missedCover()) << each.name;
  }
}

TEST_F(PictureTest, ABitmapFontDrawsItsOwnFrames) {
  write("res/ui/digits.json", R"({"pages": ["page.png"], "frames": {"1": {"rect": [0, 40, 20, 36]}}})");
  auto& label = scene().add(make<BitmapLabel>("111", "ui/digits.fnt", 15), {100, 100});
  EXPECT_EQ(label.size(), (Size{30, 18}));
  EXPECT_EQ(engine().shot().at(100, 668), COLOR_RED);
}

TEST_F(PictureTest, CropsAPhotoForThePlatformAndRefusesOtherFiles) {
  WindowServices& services = *Listeners<WindowServices>::current();
  ASSERT_TRUE(services.saveSquarePicture(folder / "res/ui/page.png", folder / "small.jpg", 16));
  EXPECT_EQ(cache.readImage(folder / "small.jpg")->size, (Size{16, 16}));
  EXPECT_FALSE(services.saveSquarePicture(folder / "res/ui/kit.json", folder / "no.png", 16));
}

TEST_F(PictureTest, APictureTooLargeForATextureIsRefusedByItsHeader) {
  for (const char* name : {"strip.png", "strip.jpg"}) {
    for (const auto& [width, height, fits] : {std::tuple(8192, 1, true), {8193, 1, false}, {1, 8193, false}}) {
      ASSERT_TRUE(writeImageFile(Image(width, height), folder / name));
      EXPECT_EQ(readImageFile(folder / name).has_value(), fits) << name << ' ' << width << 'x' << height;
    }
    std::filesystem::resize_file(folder / name, 22);
    EXPECT_FALSE(readImageFile(folder / name));
  }
}

TEST(GameWindowTest, LetterboxesTheBoardAndKeepsAShakyClickATap) {
  Engine wide({.windowSize = {1000, 384}});
  std::vector<Point> touches;
  const auto record = [&](const Touch& touch) { return touches.push_back(touch.at), true; };
  wide.scene().onTouch({.began = record, .moved = record, .ended = record});
  wide.scene().add<ColorRect>(COLOR_RED, Size{10, 10});
  const Image shot = wide.shot();
  EXPECT_EQ(shot.width, 512);
  EXPECT_EQ(shot.at(2, 381), COLOR_RED);

  const auto click = [](Uint32 type, int x, int y) {
    SDL_Event event{.button = {.type = type, .button = SDL_BUTTON_LEFT, .x = x, .y = y}};
    SDL_PushEvent(&event);
  };
  click(SDL_MOUSEBUTTONDOWN, 100, 100);  // On the black bar.
  click(SDL_MOUSEBUTTONUP, 100, 100);
  click(SDL_MOUSEBUTTONDOWN, 294, 84);
  SDL_Event shake{.motion = {.type = SDL_MOUSEMOTION, .x = 296, .y = 86}};
  SDL_PushEvent(&shake);
  click(SDL_MOUSEBUTTONUP, 296, 86);
  EventPump(wide.window(), wide.input()).pump();
  EXPECT_THAT(touches, testing::ElementsAre(IsAt(100, 600), IsAt(100, 600)));
}

}  // namespace
}  // namespace stockade
