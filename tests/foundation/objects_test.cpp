/*
 * Checks the order in which components, managed objects, property watchers and sorted helpers act,
 * above all when a callback changes the collection being walked. The helper types write each call
 * into a string or vector that the test owns, so one comparison shows both which calls came and in
 * what order. The manager tests share a fixture whose pass() ticks all objects once and hands back
 * the ids ticked in that pass alone.
 */
#include <gmock/gmock.h>

#include "foundation/objects/attribute.h"
#include "foundation/objects/object_manager.h"
#include "foundation/objects/property.h"
#include "foundation/sorted.h"
#include "tests/support/foundation/captured_log.h"

namespace stockade {
namespace {

using testing::ElementsAre;

struct Knock {
  std::function<void()> then;
};
struct Echo {};

// Writes a letter for the kind of call and its own id into a string shared by all ears, so the
// text shows how calls to different components interleave. The ear with id 3 also runs the knock's
// callback, in the middle of the dispatch.
template <int Id>
struct Ear : CComponent {
  explicit Ear(std::string& heard) : CComponent(Id), heard(heard) {
    RegisterMessage(&Ear::onKnock);
    RegisterMessage<Echo>([this](const Echo&) { this->heard += fmt::format("e{} ", Id); });
  }
  void onKnock(const Knock& knock) {
    heard += fmt::format("k{} ", Id);
    if (Id == 3) knock.then();
  }
  void Tick() override { heard += fmt::format("t{} ", Id); }

  std::string& heard;
};

TEST(Components, TickInAddingOrderAndHearMessagesDepthFirstInIdOrder) {
  std::string heard;
  CBaseObject object;
  EXPECT_FALSE(object.IsNeedTick());
  object.AddComponent<Ear<8>>(heard);
  object.AddComponent<Ear<3>>(heard);
  object.Tick(0);
  // The exchange empties the string, so the next comparison sees just the later calls.
  EXPECT_EQ(std::exchange(heard, ""), "t8 t3 ");

  object.GetComponent<Ear<8>>()->SetEnable(false);
  object.Tick(0);
  // Disabled, 8 skips its tick but still hears messages. k3 runs the callback, which adds 5 and
  // sends an Echo; that inner message reaches 3, 5 and 8 before the outer Knock goes on to 8. Ear
  // 5 hears the Echo but not the Knock, which was already under way when it was added.
  object.SendSyncMessage(Knock{[&] {
    object.AddComponent<Ear<5>>(heard);
    object.SendSyncMessage(Echo{});
  }});
  EXPECT_EQ(std::exchange(heard, ""), "t3 k3 e3 e5 e8 k8 ");

  object.RemovePort(*object.GetComponent<Ear<5>>());
  object.SendSyncMessage(Echo{});
  EXPECT_EQ(heard, "e3 e8 ");
  // Lookup goes by the exact class: asking for the base finds nothing, though ears 3 and 8 are
  // still there.
  EXPECT_EQ(object.GetComponent<CComponent>(), nullptr);
}

// Notes its id at each tick and then runs an optional callback, through which a test changes the
// manager in the middle of a pass.
struct Walker : CBaseObject {
  Walker(int id, std::vector<int>& ticked) : CBaseObject(id), ticked(ticked) {}
  bool IsNeedTick() const override { return true; }
  void Tick(double) override {
    ticked.push_back(GetId());
    // The callback is taken out before it runs, so later ticks do not repeat it.
    if (once) std::exchange(once, nullptr)();
  }
  // Just takes note, so that a test can tell a released object from one that merely expired.
  void Release() override { released = true; }

  std::vector<int>& ticked;
  std::function<void()> once;
  bool released = false;
};

class ObjectManager : public testing::Test {
 protected:
  Walker& make(int id) { return objects.CreateObject<Walker>(id, ticked); }
  std::vector<int> pass() {
    objects.Tick();
    return std::exchange(ticked, {});
  }

  std::vector<int> ticked;
  CGameObjectManager<CBaseObject, int> objects;
};

TEST_F(ObjectManager, TicksBySignedIdAndLetsNewObjectsWaitForTheNextPass) {
  // Object 9 can be found as soon as it is made, but waits for the next pass, though its id lies
  // between 7 and the 12 still to come. Id -3 goes first, where an unsigned order would put it
  // last.
  make(7).once = [&] {
    const Walker& made = make(9);
    EXPECT_EQ(objects.GetObjectById(9), &made);
  };
  make(-3);
  make(12);
  EXPECT_THAT(pass(), ElementsAre(-3, 7, 12));
  EXPECT_THAT(pass(), ElementsAre(-3, 7, 9, 12));
}

TEST_F(ObjectManager, SkipsExpiredAndDeletedObjectsAndFindsTheExpiredUntilThePassEnds) {
  Walker& victim = make(2);
  // 2 expires before its turn and is skipped, yet 3 still finds it by id. 3 then deletes 4, whose
  // turn is still to come, and 1, whose turn has passed, which leaves 1, 3 and 5 as the ids
  // ticked.
  make(1).once = [&] { victim.SetExpired(); };
  make(3).once = [&] {
    EXPECT_EQ(objects.GetObjectById(2), &victim);
    objects.DeleteObject(4);
    objects.DeleteObject(1);
  };
  make(4);
  make(5);
  EXPECT_THAT(pass(), ElementsAre(1, 3, 5));
  // The end of the pass dropped the expired object from the lookup.
  EXPECT_EQ(objects.GetObjectById(2), nullptr);
  EXPECT_TRUE(victim.IsExpired());  // Still safe to read.
}

TEST_F(ObjectManager, ANewObjectTakesOverAnExpiredId) {
  Walker& fallen = make(5);
  fallen.SetExpired();
  // The id is free again once its holder has expired, without a pass in between. Only the new
  // object is ticked.
  Walker& revived = make(5);
  EXPECT_THAT(pass(), ElementsAre(5));
  EXPECT_EQ(objects.GetObjectById(5), &revived);

  objects.DeleteAllObjects();
  EXPECT_TRUE(revived.released);
  // The expired object had already given up its place, so deleting everything releases the new one
  // and not this one.
  EXPECT_FALSE(fallen.released);
}

// Like a presentation object, which expires when it is asked after its view has gone.
struct Viewed : CBaseObject {
  Viewed(int id, bool ticks = false) : CBaseObject(id), ticks(ticks) {}
  bool IsNeedTick() const override { return ticks; }
  bool ExpiresWhenAsked() const override { return true; }
  // Counts how often the manager asks. The inner calls go to the base class by name, so they do
  // not add to the count.
  bool IsExpired() override {
    ++asks;
    if (viewGone && !CBaseObject::IsExpired()) SetExpired();
    return CBaseObject::IsExpired();
  }

  bool ticks;
  int asks = 0;
  bool viewGone = false;
};

TEST_F(ObjectManager, AsksThoseThatExpireWhenAskedAfterEveryPass) {
  Viewed& viewed = objects.CreateObject<Viewed>(3);
  pass();
  EXPECT_EQ(viewed.asks, 1);
  viewed.viewGone = true;
  // This pass asks a second time, which makes the object expire, but leaves it to be found. The
  // pass after it removes the object without asking again, so the count stays at 2.
  pass();
  EXPECT_EQ(objects.GetObjectById(3), &viewed);
  pass();
  EXPECT_EQ(objects.GetObjectById(3), nullptr);
  EXPECT_EQ(viewed.asks, 2);
}

TEST_F(ObjectManager, AsksOneThatTicksBeforeItsTickAndAgainAfterThePass) {
  Viewed& viewed = objects.CreateObject<Viewed>(3, true);
  // 3 has its turn before 5, so its view is still there when it is asked ahead of its tick.
  make(5).once = [&] { viewed.viewGone = true; };
  pass();
  EXPECT_EQ(viewed.asks, 2);
  // Its view went after its turn: the ask after the pass noticed, and this pass removes it.
  EXPECT_TRUE(viewed.IsExpired());
  EXPECT_EQ(objects.GetObjectById(3), &viewed);
  pass();
  EXPECT_EQ(objects.GetObjectById(3), nullptr);
}

// Released objects are never ticked or asked again.
TEST_F(ObjectManager, APassAfterEverythingWasReleasedTouchesNothing) {
  Walker& walker = make(1);
  Viewed& viewed = objects.CreateObject<Viewed>(2);
  objects.DeleteAllObjects();
  EXPECT_TRUE(walker.released);
  // Read after the deletion, so that the comparison below measures the pass alone.
  const int asks = viewed.asks;
  EXPECT_THAT(pass(), ElementsAre());
  EXPECT_EQ(viewed.asks, asks);
  EXPECT_EQ(objects.GetObjectById(1), nullptr);
}

TEST_F(ObjectManager, AnObjectDeletedAndMadeAgainDuringAPassTicksFromTheNext) {
  make(1).once = [&] {
    objects.DeleteObject(2);
    // The new object has an id still ahead in this pass, but the pass does not take it for the old
    // one: 2 is missing from the first pass and ticks in the second.
    make(2);
  };
  make(2);
  make(3);
  EXPECT_THAT(pass(), ElementsAre(1, 3));
  EXPECT_THAT(pass(), ElementsAre(1, 2, 3));
}

TEST_F(ObjectManager, MakesObjectsByTypeNumber) {
  const CapturedLog log;
  objects.RegisterObjectCreateFunction(1, [&](int id) { return std::make_unique<Walker>(id, ticked); });
  EXPECT_TRUE(objects.CreateObject(1, 40)->IsClass<Walker>());
  // IsClass compares the exact class, so a Walker does not count as its base CBaseObject.
  EXPECT_FALSE(objects.GetObjectById(40)->IsClass<CBaseObject>());
  // No function is registered for type 2: the answer is null and the log names the type, not the
  // id 41.
  EXPECT_EQ(objects.CreateObject(2, 41), nullptr);
  EXPECT_THAT(log.lines, ElementsAre("Can't not found ObjCreateFun :2"));
}

TEST(Property, TellsWatchersOfChangesBeforeStoringThem) {
  Property<int> hp;
  std::vector<std::pair<int, int>> changes;
  // Get() inside the watcher still gives the old value, or nothing before the first Set, noted
  // here as -1. Setting 5, 5, 3 tells it twice, (-1, 5) and (5, 3), because the second 5 changes
  // nothing.
  const int watcher = hp.Watch([&](int value) { changes.emplace_back(hp.Get().value_or(-1), value); });
  for (const int value : {5, 5, 3}) hp.Set(value);
  hp.UnWatch(watcher);
  hp.Set(1);
  EXPECT_THAT(changes, ElementsAre(std::pair(-1, 5), std::pair(5, 3)));

  // Echo has no equality operator, so no Set can be recognised as a repeat and both are told.
  Property<Echo> incomparable;
  int calls = 0;
  incomparable.Watch([&](Echo) { ++calls; });
  incomparable.Set({});
  incomparable.Set({});
  EXPECT_EQ(calls, 2);
}

TEST(Property, AMethodWatchedTwiceOnOneObjectIsOneWatcher) {
  struct Figure {
    void moved(const int& value) { seen.push_back(value); }
    void hurt(const int& value) { seen.push_back(-value); }
    std::vector<int> seen;
  };
  Property<int> position;
  Figure one, other;
  const int first = position.Watch<&Figure::moved>(one);
  // A watcher is known by its object and method together: the same pair gets its first id back,
  // while another method or another object makes a new watcher.
  EXPECT_EQ(position.Watch<&Figure::moved>(one), first);
  position.Watch<&Figure::hurt>(one);
  position.Watch<&Figure::moved>(other);
  position.Set(4);
  // Compared without order, since the test does not rely on which of two watchers is told first.
  EXPECT_THAT(one.seen, testing::UnorderedElementsAre(4, -4));
  EXPECT_THAT(other.seen, ElementsAre(4));

  // Ended by its one id, it may be watched afresh.
  position.UnWatch(first);
  position.Set(5);
  EXPECT_THAT(one.seen, testing::UnorderedElementsAre(4, -4, -5));
  EXPECT_NE(position.Watch<&Figure::moved>(one), first);
  position.Set(6);
  // Watched afresh, the method is called once for 6; a leftover of the ended watcher would make it
  // two.
  EXPECT_EQ(std::ranges::count(one.seen, 6), 1);
}

TEST(Attribute, CountsTheStrongestIncreaseAndDecreaseAndEveryDirectMultiplier) {
  CObjAttribute attribute(100);
  for (const double multiplier : {0.1, 0.3, 0.2, -0.5, -0.2}) attribute.Increase_Mult(multiplier);
  // Only 0.3 and -0.5 count, the strongest each way: 100 * (1 + 0.3 - 0.5) = 80.
  EXPECT_DOUBLE_EQ(attribute.GetValue(), 80);
  attribute.Direct_Increase_Mult(-1.3);
  attribute.SetBase(40);
  // Direct multipliers are added to the same sum: 40 * (1 + 0.3 - 0.5 - 1.3) = -20. The value is
  // not held at 0.
  EXPECT_DOUBLE_EQ(attribute.GetValue(), -20);
}

TEST(Sorted, InsertsBehindEqualsAndWalksAChangingMap) {
  std::vector list{1, 5, 5, 9};
  // The answer is a position counted from 1: the new 5 goes behind both equals, to index 3, which
  // is position 4.
  EXPECT_EQ(bininsert(list, 5), 4U);
  EXPECT_THAT(list, ElementsAre(1, 5, 5, 5, 9));
  std::vector<int> empty;
  EXPECT_EQ(bininsert(empty, 5), 1U);

  std::unordered_map<int, char> map{{3, 'c'}, {1, 'a'}, {2, 'b'}};
  std::string visited;
  // The keys are fixed and sorted before the first call, the values looked up at each one. So 2,
  // erased during the first call, is visited with a null pointer, 3 shows its new value, and 4,
  // added on the way, is not visited.
  sortedpairs(map, [&](int key, char* value) {
    visited += fmt::format("{}{} ", key, value ? *value : '-');
    map.erase(2);
    map[3] = 'C';
    map[4] = 'd';
  });
  EXPECT_EQ(visited, "1a 2- 3C ");
  map.clear();
  sortedpairs(map, [&](int, char*) { ADD_FAILURE(); });
  // Another order.
  visited.clear();
  map = {{1, 'a'}, {2, 'b'}};
  sortedpairs(
      map, [&](int key, char*) { visited += std::to_string(key); }, std::greater<>());
  EXPECT_EQ(visited, "21");
}

}  // namespace
}  // namespace stockade
