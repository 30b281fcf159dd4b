/*
 * Checks nodes from their coordinates and drawing order to their removal at awkward moments. Nodes
 * made by watched log their Enter, Exit and Cleanup events, and the tests compare that log after
 * each step. Removal has two stages: the events come at once and weak handles go empty, but the
 * memory is freed only after the frame, so a callback may remove the very node it runs on.
 * Detaching only takes a node out of the scene, without the cleanup that ends its timers and
 * actions.
 */
#include <algorithm>
#include <numeric>

#include "tests/engine/engine_fixture.h"

namespace stockade {
namespace {

class NodeTest : public EngineTest {
 protected:
  static Ref<Node> watched(const std::string& name) {
    auto node = make<Node>();
    node->on(NodeEvent::Enter, note("enter " + name)).on(NodeEvent::Exit, note("exit " + name));
    node->on(NodeEvent::Cleanup, note("cleanup " + name));
    return node;
  }
};

TEST_F(NodeTest, ConvertsThroughAnchorScaleAndClockwiseRotation) {
  auto& parent = scene().add(make<Node>(Size{100, 40}, anchor::kCenter), {200, 300});
  parent.setScale(2, 3).setRotation(90);
  auto& child = parent.add(make<Node>(), {60, 20});

  // The child is 10 to the right of the parent's anchor (50, 20). Doubled and turned 90 degrees
  // clockwise, that is 20 downwards from (200, 300).
  EXPECT_THAT(child.toWorld({}), IsAt(200, 280));
  EXPECT_THAT(child.toWorld({0, 10}), IsAt(230, 280));
  EXPECT_THAT(child.toLocal({230, 280}), IsAt(0, 10));
  // Scaled to 200 by 120 and turned, the parent is 120 wide and 200 high around (200, 300).
  EXPECT_THAT(parent.bounds().origin(), IsAt(140, 200));

  // With the anchor ignored, the position is the lower left corner.
  parent.setRotation(0).setScale(1).setAnchorIgnored(true);
  EXPECT_THAT(parent.bounds().origin(), IsAt(200, 300));
  // At scale 0 no point can be converted back into the node, and contains must answer false.
  EXPECT_FALSE(parent.setScale(0).contains({250, 320}));
}

TEST_F(NodeTest, OrdersChildrenByZAndThenByArrival) {
  for (const auto& [z, tag] : {std::pair{1, 1}, {0, 2}, {-1, 3}, {0, 4}}) scene().add(make<Node>(), z, tag);
  // Given z 0 last, tag 3 goes behind 2 and 4, although it arrived before 4.
  scene().child(3)->setZ(0);
  std::vector<int> tags;
  for (const auto& child : scene().children()) tags.push_back(child->tag());
  EXPECT_EQ(tags, (std::vector{2, 4, 3, 1}));
}

// Figures that walk change their depth a few at a time, and a new layer changes all at once: either way the order is
// by z, and among equals the one given its z last comes last.
TEST_F(NodeTest, KeepsTheOrderWhenAFewChildrenOrManyMoveForwardOrBack) {
  constexpr int kChildren = 60;
  std::vector<Node*> nodes;
  std::vector<std::pair<int, int>> given;  // Each one's z, and when it was given.
  int now = 0;
  std::uint32_t seed = 7;
  // The fixed seed gives the same moves in each run. The shift drops the lowest bits, which repeat
  // soonest in such a generator, and leaves a number that fits an int.
  const auto next = [&seed](int below) { return static_cast<int>((seed = seed * 1664525 + 1013904223) >> 8) % below; };
  for (int i = 0; i < kChildren; ++i) {
    const int z = next(20);
    nodes.push_back(&scene().add(make<Node>(), z, i));
    given.emplace_back(z, ++now);
  }
  // Batches run from one child to all of them, and end with a small one after the full reorder.
  for (const int moved : {1, 3, 8, 9, kChildren, 2}) {
    for (int i = 0; i < moved; ++i) {
      const int which = next(kChildren);
      const int z = next(20);
      // Giving a node the z it already has is no move: it keeps its place among equals.
      if (z != given[which].first) given[which] = {z, ++now};
      nodes[which]->setZ(z);
    }
    std::vector<int> expected(kChildren);
    std::iota(expected.begin(), expected.end(), 0);
    // Pairs compare by z and then by time, and no two times are equal, so only one order is right.
    std::ranges::sort(expected, {}, [&](int tag) { return given[tag]; });
    std::vector<int> tags;
    for (const auto& child : scene().children()) tags.push_back(child->tag());
    EXPECT_EQ(tags, expected) << moved << " moved";
  }
}

TEST_F(NodeTest, SendsLifeEventsAtOnceAndFreesAfterTheFrame) {
  auto parent = watched("parent");
  // Shared with a handler of the child, the token shows by its count whether the child still
  // exists: 2 while it does, 1 once it is freed.
  const auto token = std::make_shared<int>();
  parent->add(watched("child")).on(NodeEvent::Enter, [token] {});
  // The exchange gives up the test's own reference, so the scene alone keeps the branch alive.
  const Weak<Node> handle = scene().add(std::exchange(parent, {}));
  EXPECT_EQ(takeLog(), (Log{"enter child", "enter parent"}));

  Node& node = *handle;
  node.remove();
  // A second removal does nothing; the log below has each event once.
  node.remove();
  EXPECT_EQ(takeLog(), (Log{"exit parent", "exit child", "cleanup parent", "cleanup child"}));
  EXPECT_FALSE(handle);
  EXPECT_THROW(handle->remove(), ScriptError);
  // The handle is already empty, but the child lives until the frame ends.
  EXPECT_EQ(token.use_count(), 2);
  frames(1);
  EXPECT_EQ(token.use_count(), 1);
}

TEST_F(NodeTest, ADetachedNodeKeepsItsTimersAndResumesItsActions) {
  auto& node = scene().add(watched("row"));
  node.run(moveBy(1, {30, 0}));
  node.after(0.5, note("timer"));
  frames(10);
  // Detached after 10 of 30 frames, the move has covered 10 of its 30. It waits there while the
  // timer goes on, and does the rest when the node is back.
  const Ref<Node> kept = node.detach();
  play(1);
  EXPECT_THAT(kept->position(), IsAt(10, 0));

  scene().add(kept);
  play(1);
  EXPECT_THAT(kept->position(), IsAt(30, 0));
  EXPECT_EQ(takeLog(), (Log{"enter row", "exit row", "timer", "enter row"}));
}

TEST_F(NodeTest, CleanupEndsWhatTheBranchOwns) {
  // The reference held here lets the branch outlive its removal, so it can be added again below.
  const Ref<Node> parent = scene().add<Node>();
  auto& child = parent->add<Node>();
  child.everyFrame(note("timer"));
  child.run(call([] { log.push_back("action"); }));
  child.keep(Subscription(note("unsubscribed")));
  auto answer = child.guard(note("answer"));
  parent->remove();
  // The guarded callback is called after the cleanup and must do nothing.
  answer();
  scene().add(parent);
  frames(2);
  // Neither the timer nor the action had a frame to run in before the removal, and adding the
  // branch again does not revive them.
  EXPECT_EQ(takeLog(), Log{"unsubscribed"});
  EXPECT_TRUE(Weak<Node>(child));
}

TEST_F(NodeTest, ReplacesTheSceneAtTheEndOfTheFrame) {
  engine().replaceScene(watched("first"));
  frames(1);
  engine().replaceScene(watched("skipped"));
  engine().replaceScene(watched("second"));
  // The skipped scene was replaced before the frame ended, so it is cleaned up without ever having
  // entered.
  EXPECT_EQ(takeLog(), (Log{"enter first", "cleanup skipped"}));
  frames(1);
  // The old scene leaves and is cleaned up before the new one enters.
  EXPECT_EQ(takeLog(), (Log{"exit first", "cleanup first", "enter second"}));
}

TEST_F(NodeTest, MayRemoveItselfItsParentOrTheSceneInAnyCallback) {
  using Callback = std::function<void()>;
  // Each trigger arranges for the callback to run from a different place: an action, a timer, a
  // touch, a control or the Enter event.
  const std::vector<std::function<void(Node&, Callback)>> triggers{
      [](Node& node, Callback doom) {
        node.run(forever(sequence(call(doom), moveBy(0.01, {1, 1}))));
      },
      [](Node& node, Callback doom) { node.everyFrame(doom); },
      [](Node& node, Callback doom) { node.onTouch({.began = [doom](const Touch&) { return doom(), true; }}); },
      [](Node& node, Callback doom) { node.onTouches({.ended = [doom](auto) { doom(); }}); },
      [](Node& node, Callback doom) {
        node.add<Button>(Size{99, 99}, doom);
      },
      [](Node& node, Callback doom) {
        node.add<Menu>(RepeatPress{.delay = 0}).add<Button>(Size{99, 99}, doom);
      },
      [](Node& node, Callback doom) {
        node.add<TableView>(Size{99, 99},
                            TableOptions{.count = 1, .cellSize = {99, 99}, .tapped = [doom](int) { doom(); }});
      },
      [](Node& node, Callback doom) {
        node.add<EditBox>(Size{99, 99}).onBegan(doom);
      },
      [](Node& node, Callback doom) { node.add(Ref<Node>(make<Node>()->on(NodeEvent::Enter, doom))); },
  };
  const std::vector<std::function<void(Node&)>> dooms{
      [](Node& node) { node.remove(); },
      [](Node& node) { node.parent()->remove(); },
      [](Node&) { engine().scene().remove(); },
      [](Node&) { engine().scene().removeChildren(); },
  };
  for (const auto& trigger : triggers) {
    for (const auto& doom : dooms) {
      // The node gets a parent of its own, so removing the parent differs from removing the scene.
      Node& node = scene().add<Node>().add<Node>();
      const Weak<Node> handle = node;
      int calls = 0;
      trigger(node, [&] {
        doom(node);
        // Touches the node after its removal, so it must stay alive until the callback has
        // returned.
        node.setTag(++calls);
      });
      // Press, frame, release, frame, twice over: this reaches the triggers that fire on a press,
      // on a release or on a frame.
      for (int round = 0; round < 2; ++round) {
        input().press({10, 10});
        frames(1);
        input().release({10, 10});
        frames(1);
      }
      SCOPED_TRACE(fmt::format("trigger {}, doom {}", &trigger - triggers.data(), &doom - dooms.data()));
      EXPECT_GE(calls, 1);
      EXPECT_FALSE(handle);
    }
  }
}

TEST_F(NodeTest, HooksMayRemoveTheirNeighbours) {
  auto& parent = scene().add(watched("parent"));
  auto& first = parent.add(watched("first"));
  auto& second = parent.add(watched("second"));
  // The first hook removes the parent while its child is being removed, and the second removes a
  // sibling during the cleanup that follows.
  first.on(NodeEvent::Exit, [&] { parent.remove(); }).on(NodeEvent::Cleanup, [&] { second.remove(); });
  takeLog();
  first.remove();
  frames(1);
  // The order is left open, but each event must come exactly once for each node.
  EXPECT_THAT(log, testing::UnorderedElementsAre("exit parent", "exit first", "exit second", "cleanup parent",
                                                 "cleanup first", "cleanup second"));
  EXPECT_TRUE(scene().children().empty());
}

TEST_F(NodeTest, AConstructorThatThrowsLeavesNothingBehind) {
  struct Broken : Node {
    Broken() {
      add<Button>(kBoard, note("tap")).everyFrame(note("timer"));
      // The unfinished node is already in the scene when the constructor throws, so it must be
      // taken out again, or the scene would hold a destroyed object.
      engine().scene().add(Ref<Node>(this));
      fail("broken");
    }
  };
  EXPECT_THROW(make<Broken>(), ScriptError);
  // Neither the button across the board nor its timer may answer any more.
  input().tap({1, 1});
  frames(2);
  EXPECT_TRUE(scene().children().empty());
  EXPECT_EQ(takeLog(), Log{});
}

}  // namespace
}  // namespace stockade
