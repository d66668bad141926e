/*
 * Pins down when the engine calls component hooks, system hooks, coroutines and scene changes.
 * Most tests build objects with Recorder components, run frames and compare the journal with the
 * exact sequence expected. Loading a scene at once wakes its objects after the builder returns,
 * whereas destruction and ordinary scene changes wait for the end of a frame. Weak Ref handles
 * show which objects are still alive without touching freed memory.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"

namespace tc::test {
namespace {

using ::testing::ElementsAre;

// Marks each engine phase in the journal, so that component calls can be placed between the
// phases.
struct FrameSpy : System {
  void beginFrame() override { journal().push_back("sys.beginFrame"); }
  void physicsStep(float) override { journal().push_back("sys.physics"); }
  void animate(float) override { journal().push_back("sys.animate"); }
  void tween(float) override { journal().push_back("sys.tween"); }
  void render() override { journal().push_back("sys.render"); }
  void endOfFrame() override { journal().push_back("sys.endOfFrame"); }
};

// Brings delayed calls and coroutines into the recorded order. The routine needs two frames: it is
// started in the first, resumes after update in the second, and then waits once more for that
// frame's end.
class Waiter : public Component {
 protected:
  void start() override {
    startRoutine(run());
    // A delay of 0 does not run the call on the spot: it comes after update in the same frame.
    invoke([] { journal().push_back("invoke"); }, 0);
  }
  Routine run() {
    co_await NextFrame{};
    journal().push_back("routine.nextFrame");
    co_await WaitForEndOfFrame{};
    journal().push_back("routine.endOfFrame");
  }
};

// Start comes before the first fixedUpdate, not just before the first update. The end-of-frame
// part of a routine runs after rendering but before the systems' own endOfFrame.
TEST_F(EngineTest, OneFrameRunsInTheDocumentedOrder) {
  FrameSpy spy;
  engine().addSystem(&spy);
  engine().registerScene("S", [] {
    // Matches the default length used by frames(), so each frame holds exactly one physics step.
    Time::setFixedDeltaTime(1.0f / 60.0f);  // one fixed step a frame
    auto* go = GameObject::create("a");
    go->addComponent<Recorder>("a");
    go->addComponent<Waiter>();
  });
  engine().loadSceneNow("S");
  frames(2);
  // The spy lives on the stack and has to be taken out before it goes out of scope.
  engine().removeSystem(&spy);
  EXPECT_THAT(journal(),
              ElementsAre(
                  // scene build wakes everything
                  "a.awake", "a.onEnable",
                  // frame 1: start before the first update of any kind
                  "sys.beginFrame", "a.start", "a.fixedUpdate", "sys.physics", "a.update", "invoke", "sys.animate",
                  "sys.tween", "a.lateUpdate", "sys.render", "sys.endOfFrame",
                  // frame 2
                  "sys.beginFrame", "a.fixedUpdate", "sys.physics", "a.update", "routine.nextFrame", "sys.animate",
                  "sys.tween", "a.lateUpdate", "sys.render", "routine.endOfFrame", "sys.endOfFrame"));
}

// Peer looks at its reference inside awake, so it sees the other object only if waking is held
// back until the whole builder has run. The "built" entry ahead of every awake shows the same.
TEST_F(EngineTest, BuilderWiresEverythingBeforeAnyAwake) {
  struct Peer : Component {
    Ref<GameObject> other;
    bool sawOther = false;
    void awake() override { sawOther = bool(other); }
  };
  Peer* first = nullptr;
  engine().registerScene("S", [&] {
    auto* a = GameObject::create("a");
    first = a->addComponent<Peer>();
    auto* b = GameObject::create("b");
    b->addComponent<Recorder>("b");
    first->other = b;  // set after creation, like a scene file's fields
    journal().push_back("built");
  });
  engine().loadSceneNow("S");
  EXPECT_TRUE(first->sawOther);
  EXPECT_THAT(journal(), ElementsAre("built", "b.awake", "b.onEnable"));
}

// Outside a scene builder there is no waiting: awake and onEnable happen inside addComponent, and
// start follows in the next frame.
TEST_F(EngineTest, ObjectsCreatedWhileRunningWakeAtOnceAndStartBeforeFirstUpdate) {
  engine().loadSceneNow("");  // no such scene: logs, stays empty
  auto* go = GameObject::create("late");
  go->addComponent<Recorder>("late");
  EXPECT_THAT(journal(), ElementsAre("late.awake", "late.onEnable"));
  frames(1);
  EXPECT_EQ(journal()[2], "late.start");
}

// An object that is inactive from the beginning gets no calls at all, not even awake. Awake and
// start happen once; later switches, whether on the component or on its object, give only
// onDisable and onEnable.
TEST_F(EngineTest, InactiveObjectsWakeWhenActivatedAndDisableEnableFollowsTheFlag) {
  auto* go = GameObject::create("g");
  go->setActive(false);
  auto* r = go->addComponent<Recorder>("g");
  frames(1);
  EXPECT_TRUE(journal().empty());
  go->setActive(true);
  frames(1);
  r->setEnabled(false);
  frames(1);
  r->setEnabled(true);
  go->setActive(false);
  EXPECT_THAT(journal(), ElementsAre("g.awake", "g.onEnable", "g.start", "g.fixedUpdate", "g.update", "g.lateUpdate",
                                     "g.onDisable", "g.onEnable", "g.onDisable"));
}

// Turning the parent off disables the child's components but leaves the child's own flag set, and
// that is why the child comes back with its parent.
TEST_F(EngineTest, ChildFollowsParentActivity) {
  auto* parent = GameObject::create("p");
  auto* child = GameObject::create("c", parent);
  child->addComponent<Recorder>("c");
  parent->setActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->setActive(true);
  EXPECT_THAT(journal(), ElementsAre("c.awake", "c.onEnable", "c.onDisable", "c.onEnable"));
}

// This Recorder passes its update hooks on to the Component versions. Five frames must therefore
// add nothing after start.
TEST_F(EngineTest, ComponentsWithoutUpdateHooksAreDroppedFromTheLoop) {
  auto* go = GameObject::create("g");
  auto* r = go->addComponent<Recorder>("quiet", false);
  frames(5);
  EXPECT_EQ(r->updates, 0);
  EXPECT_THAT(journal(), ElementsAre("quiet.awake", "quiet.onEnable", "quiet.start"));
}

// The victim is still there after two destroy calls in the same update, and is gone with its child
// when the frame ends. The second call must not lead to a second onDestroy.
TEST_F(EngineTest, DestructionHappensAtEndOfFrameAndTwiceIsHarmless) {
  struct Killer : Component {
    Ref<GameObject> victim;
    void update() override {
      destroy(victim.get());
      destroy(victim.get());
      journal().push_back(victim ? "still there" : "gone");
    }
  };
  auto* victim = GameObject::create("v");
  victim->addComponent<Recorder>("v");
  auto* child = GameObject::create("vc", victim);
  Ref<GameObject> childRef = child;
  auto* k = GameObject::create("k")->addComponent<Killer>();
  k->victim = victim;
  Ref<GameObject> ref = victim;
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "v.onDestroy"), 1);
  EXPECT_NE(std::find(journal().begin(), journal().end(), "still there"), journal().end());
  auto dis = std::find(journal().begin(), journal().end(), "v.onDisable");
  auto des = std::find(journal().begin(), journal().end(), "v.onDestroy");
  // A component that is still enabled is disabled first, then destroyed.
  EXPECT_LT(dis, des);
  frames(1);  // the killer now destroys null: harmless
}

// The component stays reachable until the end of the frame, then leaves both the object's lookup
// and its component list.
TEST_F(EngineTest, DestroyingOneComponentLeavesTheObject) {
  auto* go = GameObject::create("g");
  auto* r = go->addComponent<Recorder>("r");
  Ref<Recorder> ref = r;
  destroy(r);
  EXPECT_TRUE(ref);
  frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(go->getComponent<Recorder>(), nullptr);
  EXPECT_EQ(go->components().size(), 0u);
}

TEST_F(EngineTest, WeakReferenceReadsNullAfterItsSceneIsReplaced) {
  Ref<GameObject> keep;
  Ref<Recorder> comp;
  engine().registerScene("A", [&] {
    auto* go = GameObject::create("a");
    keep = go;
    comp = go->addComponent<Recorder>("a");
  });
  engine().registerScene("B", [] { GameObject::create("b"); });
  engine().loadSceneNow("A");
  ASSERT_TRUE(keep);
  // Unlike loadSceneNow, this only asks for the change; scene A stays alive until the frame ends.
  engine().loadScene("B");
  EXPECT_TRUE(keep);  // until the end of the frame
  frames(1);
  EXPECT_FALSE(keep);
  EXPECT_FALSE(comp);
  EXPECT_EQ(engine().activeSceneName(), "B");
  // A new object reusing the slot is not the old one.
  GameObject* fresh = GameObject::create("fresh");
  EXPECT_FALSE(keep);
  // Compares addresses as well, so that the old handle cannot pass for the new object.
  EXPECT_NE(keep.get(), fresh);
}

// The call is made on a child, yet the parent has to survive too, since the mark goes to the root.
// If either load destroyed the manager, its Recorder would leave an "m.onDestroy" in the journal.
TEST_F(EngineTest, PersistentObjectSurvivesTwoLoadsWithItsChildren) {
  Ref<GameObject> keeper, child;
  engine().registerScene("A", [&] {
    auto* go = GameObject::create("manager");
    keeper = go;
    child = GameObject::create("child", go);
    go->addComponent<Recorder>("m");
  });
  engine().registerScene("B", [] { GameObject::create("b"); });
  engine().loadSceneNow("A");
  dontDestroyOnLoad(child.get());  // marks its whole root
  engine().loadScene("B");
  frames(1);
  engine().loadScene("A");
  frames(1);
  ASSERT_TRUE(keeper);
  EXPECT_TRUE(child);
  EXPECT_EQ(child->transform().parent(), &keeper->transform());
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "m.onDestroy"), 0);
}

// Progress is sampled before each frame and must never fall. It stays at 0.9 or below while scene
// A is active, and reads 1 once B has taken over.
TEST_F(EngineTest, BackgroundLoadReportsProgressThenActivates) {
  engine().registerScene("A", [] { GameObject::create("a"); });
  engine().registerScene("B", [] { GameObject::create("b"); });
  engine().loadSceneNow("A");
  auto load = engine().loadSceneAsync("B");
  std::vector<float> seen;
  // The limit of ten frames makes a load that never finishes fail the check below instead of
  // hanging the test.
  for (int i = 0; i < 10 && !load->isDone(); ++i) {
    seen.push_back(load->progress());
    EXPECT_EQ(engine().activeSceneName(), "A");
    frames(1);
  }
  ASSERT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(engine().activeSceneName(), "B");
  EXPECT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  EXPECT_LE(seen.back(), 0.9f);
  EXPECT_NE(GameObject::find("b"), nullptr);
  EXPECT_EQ(GameObject::find("a"), nullptr);
}

// With activation held back, loading runs up to 0.9 and stays there for as many frames as it
// takes. Once it is allowed, a single frame completes the change.
TEST_F(EngineTest, BackgroundLoadWaitsForActivation) {
  engine().registerScene("A", [] {});
  engine().registerScene("B", [] {});
  engine().loadSceneNow("A");
  auto load = engine().loadSceneAsync("B");
  load->allowSceneActivation = false;
  frames(10);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_EQ(engine().activeSceneName(), "A");
  load->allowSceneActivation = true;
  frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(engine().activeSceneName(), "B");
}

// Pause and resume skip components on inactive objects, but quit reaches them as well.
TEST_F(EngineTest, PauseAndQuitReachActiveComponents) {
  GameObject::create("a")->addComponent<Recorder>("a");
  auto* off = GameObject::create("off");
  off->addComponent<Recorder>("off");
  off->setActive(false);
  // Drops the entries from creation and deactivation, so only the application calls are compared.
  journal().clear();
  engine().applicationPause(true);
  engine().applicationPause(false);
  engine().applicationQuit();
  EXPECT_THAT(journal(), ElementsAre("a.pause", "a.resume", "a.quit", "off.quit"));
}

}  // namespace
}  // namespace tc::test
