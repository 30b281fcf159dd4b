/*
 * Runs the baker from catalog to files: a test describes frames in code or as SVG, bakes them
 * under a temporary folder, then reads the sheet's JSON and its PNG pages back to check places and
 * pixels. Bakes within one test share a cache and may share an output folder, so the order of the
 * calls decides what counts as baked, unchanged or taken from the cache. The last test bakes
 * nothing and compares digests of source files instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "baker/code_digest.h"
#include "baker/files.h"
#include "baker/oven.h"
#include "baker/svg_source.h"

namespace stockade::art {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

class BakerTest : public testing::Test {
 protected:
  // Tests run in one process share the same path, so the tree has to go after each one, or the
  // next would find its output and cache.
  ~BakerTest() override { fs::remove_all(root_); }

  // The cache lies beside the output folders, so a bake into a second folder can reuse what the
  // first one made.
  BakeReport bakeInto(const std::string& folder, const Catalog& catalog) {
    return bake(catalog, {root_ / folder, root_ / "cache", "", {}, 2});
  }

  Catalog svgCatalog(const std::string& shared, const std::string& frames) {
    writeBytes(root_ / "svg/shared/a.svg", "<svg>" + shared + "</svg>");
    writeBytes(root_ / "svg/b.svg", "<svg size='4 4'>\n" + frames + "</svg>");
    Catalog catalog(root_);
    addSvgFrames(catalog, root_ / "svg");
    return catalog;
  }

  nlohmann::json frameOf(const std::string& sheet, const std::string& frame) {
    return nlohmann::json::parse(readBytes(root_ / "res" / (sheet + ".json")))["frames"][frame];
  }

  // As stored, counted from the corner of the frame's rectangle.
  uint32_t pixelOf(const std::string& sheet, const std::string& frame, int x, int y) {
    const auto entry = frameOf(sheet, frame);
    png_image image{.version = PNG_IMAGE_VERSION};
    // The page number is part of the file name: page 0 of "ui/x" is ui/x_0.png.
    png_image_begin_read_from_file(&image, (root_ / "res" / (sheet + "_" + entry["page"].dump() + ".png")).c_str());
    // On a little-endian machine the bytes B, G, R, A read as one number 0xAARRGGBB, the form of
    // the expected values.
    image.format = PNG_FORMAT_BGRA;
    Bitmap page(image.width, image.height);
    png_image_finish_read(&image, nullptr, page.pixels.data(), 0, nullptr);
    return page.at(entry["rect"][0].get<int>() + x, entry["rect"][1].get<int>() + y);
  }

  // The process id keeps test processes that run at the same time out of each other's files.
  const fs::path root_ = fs::temp_directory_path() / ("stockade-baker-" + std::to_string(getpid()));
};

TEST_F(BakerTest, TrimsFramesAndStoresStraightAlphaWithBledEdges) {
  Catalog catalog(root_);
  for (const char* name : {"a.png", "twin.png"}) {
    catalog.sheet("ui/x").draw(name, 20, 10, [](Canvas& c) { c.rect({5, 2}, 4, 3).fill(rgba(0xff0000, 0.5f)); });
  }
  bakeInto("res", catalog);

  // The sheet stores two pixels to a unit, so 20 by 10 becomes 40 by 20. The paint starts at pixel
  // (10, 4), and one pixel of margin moves the offset to (9, 3). The twin has equal pixels and is
  // expected to get the very same entry, rectangle included.
  const auto frame = frameOf("ui/x", "a.png");
  EXPECT_EQ(frame["size"].dump(), "[40,20]");
  EXPECT_EQ(frame["offset"].dump(), "[9,3]");
  EXPECT_EQ(frame, frameOf("ui/x", "twin.png"));
  // Half opacity is alpha 0x80 with the red still at 0xff, so the colour is not multiplied by it.
  // The margin pixel beside it has the same red at alpha 0, which keeps a smoothed edge from
  // darkening.
  EXPECT_EQ(pixelOf("ui/x", "a.png", 1, 1), 0x80ff0000);
  EXPECT_EQ(pixelOf("ui/x", "a.png", 0, 1), 0x00ff0000);
}

TEST_F(BakerTest, GroupsGetPagesOfTheirOwnAfterTheCommonOnes) {
  Catalog catalog(root_);
  int color = 0;
  for (const char* group : {"b", "", "a", "b"}) {
    ++color;
    catalog.sheet("x", 1).apart(group).draw(std::to_string(color), 4, 4,
                                            [color](Canvas& c) { c.rect({}, 4, 4).fill(color); });
  }
  bakeInto("res", catalog);

  EXPECT_EQ(nlohmann::json::parse(readBytes(root_ / "res/x.json"))["common"], 1);
  // Frame 2 has no group and takes page 0, the single common one. Group "a" gets page 1 and "b"
  // page 2, although "b" was named first; frames 1 and 4 share the page of "b".
  for (const auto& [frame, page] : {std::pair{1, 2}, {2, 0}, {3, 1}, {4, 2}}) {
    EXPECT_EQ(frameOf("x", std::to_string(frame))["page"], page);
    EXPECT_EQ(pixelOf("x", std::to_string(frame), 1, 1), 0xff000000 + frame);
  }
}

TEST_F(BakerTest, FramesKeepTheirOwnPixelsAcrossPages) {
  Catalog catalog(root_);
  for (int i = 0; i < 9; ++i) {
    // The nine widths run from 500 to 980 and add up to 6660 at a height of 1100, enough to spill
    // onto a second page. Colours start at 1, so no frame is plain black.
    catalog.sheet("big", 1).draw(numbered("f", i), 500 + 60 * i, 1100,
                                 [i](Canvas& c) { c.rect({}, c.width(), c.height()).fill(i + 1); });
  }
  bakeInto("res", catalog);

  EXPECT_TRUE(fs::exists(root_ / "res/big_1.png"));
  // This is the far corner of each frame, where a wrong place or a cut-off edge would show.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(pixelOf("big", numbered("f", i), 499 + 60 * i, 1099), 0xff000001 + i);
}

TEST_F(BakerTest, ACopyFitsItsSourceIntoItsSquareAndFollowsItsChanges) {
  const auto catalogWith = [&](uint32_t color) {
    Catalog catalog(root_);
    // The copy is asked for before its source is drawn, so it can be resolved only by settle, once
    // the whole catalog is known.
    catalog.sheet("small", 1).shrunk("copy.png", "big", "wide.png", 10);
    catalog.setOrigin(std::to_string(color));  // The source's own file, which has changed with its colour.
    catalog.sheet("big").draw("wide.png", 40, 20, [color](Canvas& c) { c.rect({}, 40, 20).fill(color); });
    catalog.settle();
    return catalog;
  };
  EXPECT_EQ(bakeInto("res", catalogWith(0x00ff00)).baked, 2);
  // Fitting 40 by 20 into a square of 10 scales both sides by a quarter.
  EXPECT_EQ(frameOf("small", "copy.png")["size"].dump(), "[10,5]");
  EXPECT_EQ(pixelOf("small", "copy.png", 5, 2), 0xff00ff00);

  // Both count as baked again: the copy's own request is the same as before, so only its source's
  // change can have reached it.
  EXPECT_EQ(bakeInto("res", catalogWith(0x0000ff)).baked, 2);
  EXPECT_EQ(pixelOf("small", "copy.png", 5, 2), 0xff0000ff);

  Catalog missing(root_);
  missing.sheet("small", 1).shrunk("copy.png", "big", "gone.png", 10);
  EXPECT_THAT([&] { missing.settle(); },
              testing::ThrowsMessage<std::runtime_error>(HasSubstr("\"copy.png\" copies \"gone.png\" of \"big\"")));
}

TEST_F(BakerTest, BakesOnlyWhatAChangeReaches) {
  const std::string frames = "<frame picture='{n}.png' each='n=a,b'><use href='#{n}'/></frame>";
  const auto shared = [](const std::string& color) {
    return "<colors c='" + color + "'/><rect id='a' width='4' height='4' fill='$c'/><circle id='b' r='2'/>";
  };
  EXPECT_EQ(bakeInto("res", svgCatalog(shared("#00ff00"), frames)).baked, 2);
  EXPECT_EQ(bakeInto("res", svgCatalog(shared("#00ff00"), frames)).unchanged, 2);
  // The new folder holds no output yet, but the cache already has both frames.
  EXPECT_EQ(bakeInto("clone", svgCatalog(shared("#00ff00"), frames)).fromCache, 2);
  // Only shape "a" is filled with $c, so the new colour leaves "b" as it was.
  EXPECT_EQ(bakeInto("res", svgCatalog(shared("#0000ff"), frames)).baked, 1);
  EXPECT_EQ(pixelOf("a", "a.png", 3, 3), 0xff0000ff);

  // With its page gone, "b" has to be written again, yet its content has not changed and comes
  // from the cache.
  fs::remove(root_ / "res/b_0.png");
  EXPECT_EQ(bakeInto("res", svgCatalog(shared("#0000ff"), frames)).fromCache, 1);
  // A catalog without frames must also clear away the sheets of earlier bakes.
  bakeInto("res", svgCatalog("", ""));
  EXPECT_FALSE(fs::exists(root_ / "res/a.json"));
}

// An SVG frame keeps its whole box, as a stretched panel must; an overlay that asks for it is cut down to its mark.
TEST_F(BakerTest, AnSvgFrameIsTrimmedOnlyWhenItAsksToBe) {
  const std::string frames =
      "<frame name='{n}.png' sheet='s' size='40 20' each='n=whole,mark; t=no,yes' trim='{t}'>"
      "<rect x='10' y='4' width='4' height='2' fill='#ff0000'/></frame>";
  bakeInto("res", svgCatalog("", frames));
  // All 40 units at two pixels each, with the empty part kept.
  EXPECT_EQ(frameOf("s", "whole.png")["rect"][2], 80);
  const auto mark = frameOf("s", "mark.png");
  EXPECT_EQ(mark["size"].dump(), "[80,40]");
  EXPECT_EQ(mark["offset"].dump(), "[19,7]");  // With a pixel of margin bled from its edge.
  // The mark is 4 units wide, so 8 pixels and one of margin on either side. Its offset follows
  // likewise: 10 units are 20 pixels, less 1 is 19.
  EXPECT_EQ(mark["rect"][2], 10);
  EXPECT_EQ(pixelOf("s", "mark.png", 1, 1), 0xffff0000);
}

TEST_F(BakerTest, NamesWhatFailsAndBakesTheRest) {
  Catalog catalog(root_);
  catalog.sheet("bad").add("x.png", []() -> Bitmap { throw std::runtime_error("no paint"); });
  catalog.sound("beep", [] { return Waveform{.samples = {0, 1}}; });
  // A frame that throws ends up in the report's errors instead of stopping the bake, so the sound
  // after it is still written.
  EXPECT_THAT(bakeInto("res", catalog).errors, ElementsAre("bad, x.png: no paint"));
  // A WAV header of 44 bytes and two samples of 2 bytes each.
  EXPECT_EQ(fs::file_size(root_ / "res/beep.wav"), 48U);

  // These fail while the SVG is being read, before any bake. In the third, the name lacks {n}, so
  // both rounds of "each" make the same a.png.
  const std::pair<std::string, std::string> mistakes[] = {
      {"<frame picture='a.png'><g></frame>", "b.svg: line 2: <g> is not closed"},
      {"<frame picture='a.png' fill='$puce'/>", "no colour $puce"},
      {"<frame picture='a.png' each='n=1..2'/>", "already in its sheet"},
      {"<frame name='a.png'/>", "needs a name, a sheet and a size"}};
  for (const auto& mistake : mistakes) {
    EXPECT_THAT([&] { svgCatalog("", mistake.first); },
                testing::ThrowsMessage<std::runtime_error>(HasSubstr(mistake.second)));
  }
}

TEST_F(BakerTest, ARecipeDependsOnTheCodeThatItReaches) {
  // The digests are built anew at each call, so that they see the files as they are on disk at
  // that moment.
  const auto digest = [&] { return CodeDigests(root_, {"a/one.cpp", "a/two.cpp"}).of("a/one.cpp"); };
  writeBytes(root_ / "a/one.cpp", "#include \"a/kit.h\"");
  writeBytes(root_ / "a/kit.h", "");
  // The recipe includes kit.h, and kit.cpp counts as that header's other half. A source without a
  // header, loose.cpp, counts too, but two.cpp is a listed recipe of its own. The order matters:
  // other.h is written before other.cpp, which therefore belongs to a header that the recipe does
  // not include.
  const std::pair<const char*, bool> changes[] = {{"a/kit.h", true},    {"a/kit.cpp", true},  {"a/loose.cpp", true},
                                                  {"a/two.cpp", false}, {"a/other.h", false}, {"a/other.cpp", false}};
  for (const auto& [file, matters] : changes) {
    const std::string before = digest();
    writeBytes(root_ / file, "changed");
    EXPECT_EQ(digest() != before, matters) << file;
  }
}

}  // namespace
}  // namespace stockade::art
