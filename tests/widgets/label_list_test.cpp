/*
 * Checks that createLabelList sets labels of different sizes in one line inside a single node. The
 * returned list keeps each label's place and size beside the node, and the tests hold these
 * records against the labels themselves.
 */
#include "widgets/text/label_list.h"

#include <gmock/gmock.h>

#include "tests/support/widgets/test_stage.h"

namespace stockade {
namespace {

class LabelLists : public testing::Test, protected TestStage {};

TEST_F(LabelLists, LabelsFollowOneAnotherOnHalfTheTallestHeight) {
  const LabelList list = createLabelList({{.str = "Rank ", .fontSize = 20, .strokeColor = COLOR_BLACK},
                                          {.str = "12", .fontSize = 30, .fontColor = COLOR_GREEN, .isIBMLable = true},
                                          {.str = "th", .fontSize = 20}});
  // ASSERT, because the three references below index into the list.
  ASSERT_EQ(list.labels.size(), 3u);
  const PlacedLabel& small = list.labels[0];
  const PlacedLabel& tall = list.labels[1];
  const PlacedLabel& last = list.labels[2];
  EXPECT_GT(tall.size.height, small.size.height);
  EXPECT_EQ(small.posX, 0);
  EXPECT_EQ(tall.posX, small.size.width);
  // Each label starts where the one before ends: widths of 40, 30 and 20 would give places 0, 40
  // and 70 and a list 90 wide.
  EXPECT_EQ(last.posX, small.size.width + tall.size.width);
  EXPECT_EQ(list.size, (Size{last.posX + last.size.width, tall.size.height}));
  EXPECT_EQ(list.node->size(), list.size);
  for (const PlacedLabel& placed : list.labels) {
    EXPECT_EQ(placed.posY, tall.size.height / 2);
    EXPECT_EQ(placed.label->position(), (Point{placed.posX, placed.posY}));
    EXPECT_EQ(placed.label->anchor(), anchor::kLeft);
    EXPECT_EQ(placed.label->parent(), list.node.get());
  }
  EXPECT_EQ(small.label->style().outline, COLOR_BLACK);
  // A label given no strokeColor has no outline at all, not one in a default colour.
  EXPECT_EQ(last.label->style().outline, std::nullopt);
  EXPECT_EQ(tall.label->text(), "12");
  // Without this, fading the list's node would leave its labels fully visible.
  EXPECT_TRUE(list.node->cascadesOpacity());
}

TEST_F(LabelLists, AnEmptyListIsAnEmptyNode) {
  const LabelList list = createLabelList({});
  EXPECT_TRUE(list.labels.empty());
  EXPECT_EQ(list.size, (Size{0, 0}));
}

}  // namespace
}  // namespace stockade
