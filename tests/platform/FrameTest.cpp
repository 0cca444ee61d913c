// The frame order, timed sequences, the timer and deferred destruction.
#include <gtest/gtest.h>

#include <functional>

#include "TestSupport.h"
#include "platform/Event.h"
#include "platform/scene/Singleton.h"

using namespace platform;

namespace {

// Collects component hooks, module calls and sequence stages as strings in the order they run, so
// a test can compare whole frames with an expected list. The recorders below append to this one
// log, and tests clear it once their setup frames are done. The log is global and outlives a test,
// which is why the fixture empties it too.
std::vector<std::string> g_log;

// Tags its entries so that several recorders can share the log. The physics entry also holds
// Time::deltaTime, which reads the fixed 0.02 during PhysicsStep even when the frame itself lasts
// 1/60 s; std::to_string prints it with six decimals.
class Recorder : public Component {
  public:
    explicit Recorder(std::string t = "") : tag(std::move(t)) {}
    std::string tag;
    void OnCreate() override { g_log.push_back(tag + ":create"); }
    void OnEnable() override { g_log.push_back(tag + ":enable"); }
    void OnStart() override { g_log.push_back(tag + ":start"); }
    void PhysicsStep() override { g_log.push_back(tag + ":physics dt=" + std::to_string(Time::deltaTime)); }
    void Update() override { g_log.push_back(tag + ":update"); }
    void LateUpdate() override { g_log.push_back(tag + ":late"); }
    void OnDisable() override { g_log.push_back(tag + ":disable"); }
    void OnDestroy() override { g_log.push_back(tag + ":destroy"); }
};

// Its entries carry no tag: they mark where the engine calls its modules between the component
// hooks.
class StepModule : public EngineModule {
  public:
    void FixedStep(float) override { g_log.push_back("world-step"); }
    void Touch() override { g_log.push_back("touch"); }
    void AfterUpdate(float) override { g_log.push_back("tweens"); }
    void Draw() override { g_log.push_back("draw"); }
};

class FrameTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
    }
    // Uses the tag as object name and log prefix. Create and enable are already logged when this
    // returns, so a test that cares about later entries clears the log after it.
    Recorder* Make(const std::string& tag) { return scene().CreateObject(tag)->AddComponent<Recorder>(tag); }
};

// Takes the name by value because the coroutine keeps its own copy of it; a reference to the
// caller's temporary would dangle after the first wait.
Sequence Waiter(std::string name) {
    g_log.push_back(name + ":begin");
    co_await NextFrame();
    g_log.push_back(name + ":next-frame");
    co_await EndOfFrame();
    g_log.push_back(name + ":end-of-frame");
}

}  // namespace

TEST_F(FrameTest, RunsEveryMomentInTheDocumentedOrder) {
    engine->AddModule<StepModule>();
    Recorder* a = Make("a");
    Frames(1, 0.02f);  // first frame: one physics step before the component has started
    g_log.clear();
    // Runs the sequence up to its first wait at once, so "seq:begin" comes before any entry of the
    // next frame.
    a->StartSequence(Waiter("seq"));
    Frames(2, 0.02f);
    std::vector<std::string> expected = {"seq:begin",
                                         // frame 2
                                         "a:physics dt=0.020000", "world-step", "touch", "a:update",
                                         "seq:next-frame", "tweens", "a:late", "draw", "seq:end-of-frame",
                                         // frame 3
                                         "a:physics dt=0.020000", "world-step", "touch", "a:update", "tweens",
                                         "a:late", "draw"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(FrameTest, PhysicsStepsFollowTheAccumulatorAndAreCapped) {
    engine->AddModule<StepModule>();
    Make("a");
    // Uses up exactly one step, so the accumulator is empty when the counting starts.
    Frames(1, 0.02f);
    // Clears the log first, so it returns the steps of this frame alone. Time left over carries
    // into the next call, so the order of the checks below matters.
    auto steps = [&](float dt) {
        g_log.clear();
        engine->Frame(dt);
        return std::count(g_log.begin(), g_log.end(), "world-step");
    };
    EXPECT_EQ(steps(0.01f), 0);
    EXPECT_EQ(steps(0.01f), 1);  // 0.02 accumulated
    EXPECT_EQ(steps(0.05f), 2);  // 0.05: two steps, 0.01 left
    EXPECT_EQ(steps(0.01f), 1);
    // 0.333 / 0.02 is 16.65, which gives 16 whole steps instead of the 250 that 5 s would need.
    EXPECT_EQ(steps(5.0f), 16);  // at most 0.333 s of steps in one frame
}

TEST_F(FrameTest, StartRunsOnceBeforeTheFirstUpdateAndHooksOnCreation) {
    Make("a");
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:create", "a:enable"}));
    Frames(2);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:start"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a:update"), 2);
}

TEST_F(FrameTest, InactiveObjectsWaitForActivationBeforeCreation) {
    GameObject* parent = scene().CreateObject("p");
    parent->SetActive(false);
    // Created under an inactive parent, so its component gets no OnCreate until the parent is
    // switched on.
    GameObject* child = scene().CreateObject("c", &parent->transform);
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_log.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c:create", "c:enable"}));
    parent->SetActive(false);
    EXPECT_EQ(g_log.back(), "c:disable");
}

TEST_F(FrameTest, DestructionIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    Recorder* a = Make("a");
    // Never destroyed by name: it has to go along with its parent.
    GameObject* child = scene().CreateObject("child", &a->transform());
    Ref<GameObject> obj = a->gameObject;
    Ref<GameObject> childRef = child;
    // The handles are read after the objects are gone, when the raw pointers `a` and `child` may
    // no longer be used.
    Ref<Recorder> comp = a;
    Frames(1);
    scene().Destroy(a->gameObject);
    EXPECT_TRUE(obj);  // still there until the frame ends
    EXPECT_TRUE(obj->IsDestroyRequested());
    g_log.clear();
    // The first frame gathered 1/60 s, too little for a step; this one brings it to 0.033 s, hence
    // the single physics entry.
    Frames(1);
    EXPECT_FALSE(obj);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(comp);
    // It still takes part in the frame, and goes at its end.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:physics dt=0.020000", "a:update", "a:late", "a:disable",
                                               "a:destroy"}));
}

TEST_F(FrameTest, DelayedDestructionHappensAtTheFirstFrameEndPastTheDelay) {
    Recorder* a = Make("a");
    Ref<GameObject> obj = a->gameObject;
    scene().Destroy(a->gameObject, 0.5f);
    Frames(29);  // 0.483 s
    EXPECT_TRUE(obj);
    Frames(1);  // 0.5 s
    EXPECT_FALSE(obj);
}

TEST_F(FrameTest, HandleOfAReusedSlotStaysNull) {
    Ref<GameObject> old = scene().CreateObject("old");
    // Destroys without waiting for the end of a frame, so the next object can take the slot while
    // `old` still refers to it.
    scene().DestroyImmediate(old.Get());
    GameObject* fresh = scene().CreateObject("fresh");
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<GameObject>(fresh)->name, "fresh");
}

namespace {
// The counter belongs to the test and is reached by pointer, so it must outlive the last frame
// that can resume the sequence.
Sequence WaitSeconds(float s, int* done) {
    co_await Seconds(s);
    ++*done;
}
Sequence WaitUntil(bool* flag, int* done) {
    co_await Until([flag] { return *flag; });
    ++*done;
}
// Ticks before its first wait, so it stands at 1 when StartSequence returns and at n + 1 after n
// frames.
Sequence Forever(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame();
    }
}
// The stage shows how far the pair has come: 1 while the child waits, 2 when the child ends, 3
// once the parent goes on.
Sequence Parent(int* stage) {
    *stage = 1;
    // The pointer is passed as a parameter, which the coroutine copies into its frame; a capture
    // would stay in the lambda object and tie the child to its lifetime.
    co_await [](int* s) -> Sequence {
        co_await Seconds(0.1f);
        *s = 2;
    }(stage);
    *stage = 3;
}
}  // namespace

TEST_F(FrameTest, SecondsWaitEndsInTheFrameThatReachesIt) {
    Recorder* a = Make("a");
    int done = 0;
    a->StartSequence(WaitSeconds(1.5f, &done));
    Frames(89);
    EXPECT_EQ(done, 0);
    Frames(1);  // 90 frames of 1/60 s = 1.5 s
    EXPECT_EQ(done, 1);
}

TEST_F(FrameTest, SequencesStopByHandleDeactivationAndDestruction) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    Recorder* c = Make("c");
    int ta = 0, tb = 0, tc = 0;
    SequenceHandle ha = a->StartSequence(Forever(&ta));
    b->StartSequence(Forever(&tb));
    c->StartSequence(Forever(&tc));
    Frames(2);
    // One tick at the start plus one for each of the two frames.
    EXPECT_EQ(ta, 3);
    a->StopSequence(ha);
    // Ends b's sequence at once, so tb stays at 3, while c below gets one more tick before it is
    // destroyed.
    b->gameObject->SetActive(false);
    scene().Destroy(c->gameObject);
    Frames(3);
    b->gameObject->SetActive(true);  // a stopped sequence does not come back
    Frames(2);
    EXPECT_EQ(ta, 3);
    EXPECT_EQ(tb, 3);
    EXPECT_EQ(tc, 4);  // the destroy happens at the end of the frame, after sequences ran
    EXPECT_FALSE(engine->IsRunning(ha));
}

TEST_F(FrameTest, UntilAndChildSequences) {
    Recorder* a = Make("a");
    bool flag = false;
    int done = 0, stage = 0;
    a->StartSequence(WaitUntil(&flag, &done));
    a->StartSequence(Parent(&stage));
    Frames(3);
    EXPECT_EQ(done, 0);
    // Set between frames, so the next frame's check of the condition lets the sequence go on.
    flag = true;
    Frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(stage, 1);
    Frames(2);  // frame 6: 0.1 s
    EXPECT_EQ(stage, 2);
    // The parent resumes one frame after its child ended, not in the same one.
    Frames(1);
    EXPECT_EQ(stage, 3);
}

TEST_F(FrameTest, NamedTimerOnceAndRepeating) {
    Recorder* a = Make("a");
    int once = 0, rep = 0;
    // Invoke finds the callback by this name, so a method has to be registered before its timer
    // can run it.
    a->RegisterMethod("Once", [&] { ++once; });
    a->RegisterMethod("Rep", [&] { ++rep; });
    a->Invoke("Once", 0.5f);
    a->InvokeRepeating("Rep", 0.1f, 0.25f);
    Frames(60);  // 1 s: Rep at 0.1, 0.35, 0.6, 0.85
    EXPECT_EQ(once, 1);
    EXPECT_EQ(rep, 4);
    EXPECT_TRUE(a->IsInvoking("Rep"));
    a->CancelInvoke("Rep");
    Frames(60);
    EXPECT_EQ(rep, 4);
    LogCapture cap;
    // No method has this name; the timer reports it in the log, and the capture must exist by then
    // to see it.
    a->Invoke("Missing", 0);
    Frames(1);
    EXPECT_TRUE(cap.ContainsSubstring("Missing"));
}

TEST_F(FrameTest, ObjectsAddedDuringUpdateWaitForTheNextFrame) {
    struct Spawner : Component {
        int spawned = 0;
        void Update() override {
            // The post-increment makes the first Update alone spawn an object.
            if (spawned++ == 0) {
                gameObject->GetScene()->CreateObject("late")->AddComponent<Recorder>("late");
            }
        }
    };
    scene().CreateObject("s")->AddComponent<Spawner>();
    Frames(1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:update"), 0);
    Frames(1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:start"), 1);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "late:update"), 1);
}

namespace {
// Logs its Update and LateUpdate; `onUpdate` runs inside its Update.
class Toggler : public Component {
  public:
    explicit Toggler(std::string t) : tag(std::move(t)) {}
    std::string tag;
    std::function<void()> onUpdate;
    void Update() override {
        g_log.push_back(tag + ":update");
        // Calling an empty std::function would throw, and most of these components have none set.
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { g_log.push_back(tag + ":late"); }
};
// Has no hook of the frame but LateUpdate.
class LateOnly : public Component {
    LR_COMPONENT(LateOnly)
  public:
    void LateUpdate() override { g_log.push_back("lateOnly:late"); }
};
}  // namespace

TEST_F(FrameTest, HooksSeeChangesMadeDuringTheFrameInCreationOrder) {
    auto make = [&](const std::string& tag) { return scene().CreateObject(tag)->AddComponent<Toggler>(tag); };
    // The names are out of alphabetical order on purpose of the check: z comes first in the lists
    // below because it was created first.
    Toggler* z = make("z");
    Toggler* a = make("a");
    make("b");
    Toggler* c = make("c");
    Toggler* d = make("d");
    scene().CreateObject("l")->AddComponent<LateOnly>();
    Frames(1);
    EXPECT_EQ(scene().HookListSize(Scene::kUpdateHook), 5u);  // LateOnly is not walked for Update
    EXPECT_EQ(scene().HookListSize(Scene::kLateUpdateHook), 6u);
    // z goes off by its own flag and d through its object, so a's Update brings back one of each
    // kind.
    z->SetEnabled(false);
    d->gameObject->SetActive(false);
    Frames(1);
    g_log.clear();
    // a, in its Update: an earlier component comes back (its Update has
    // passed, its LateUpdate has not), a later one goes, a later inactive one
    // comes back, a new one waits for the next frame.
    a->onUpdate = [&] {
        z->SetEnabled(true);
        c->SetEnabled(false);
        d->gameObject->SetActive(true);
        make("new");
        a->onUpdate = nullptr;
    };
    Frames(1);
    // z was passed before a ran, so it has a late entry but no update; c was switched off before
    // its turn and has neither; "new" has no entry at all, not even a late one.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a:update", "b:update", "d:update", "z:late", "a:late",
                                               "b:late", "d:late", "lateOnly:late"}));
    g_log.clear();
    scene().Destroy(a->gameObject);
    Frames(1);
    // z is back at the front, so coming back does not move it behind the others, and "new" stands
    // last, even after lateOnly.
    EXPECT_EQ(g_log, (std::vector<std::string>{"z:update", "a:update", "b:update", "d:update", "new:update",
                                               "z:late", "a:late", "b:late", "d:late", "lateOnly:late",
                                               "new:late"}));
    g_log.clear();
    Frames(1);  // a is gone
    EXPECT_EQ(g_log, (std::vector<std::string>{"z:update", "b:update", "d:update", "new:update", "z:late",
                                               "b:late", "d:late", "lateOnly:late", "new:late"}));
}

namespace {
class Solo : public Singleton<Solo> {
  public:
    static constexpr const char* kTypeName = "Solo";
};
class Registered : public Component, public StaticInstance<Registered> {
  public:
    // The first claim holds; a later claimant gets its whole object destroyed by the end of the
    // frame.
    void OnCreate() override { ClaimInstance(this); }
};
}  // namespace

TEST_F(FrameTest, SingletonFindsOrCreatesAndStaticInstanceFirstWins) {
    // The instance is static and can carry over from elsewhere, so the test forgets it before it
    // checks the empty state.
    Solo::Reset();
    EXPECT_FALSE(Solo::Exists());
    LogCapture log;
    Solo* s = Solo::Instance();
    EXPECT_EQ(s->gameObject->name, "Solo");
    EXPECT_TRUE(Solo::Exists());
    EXPECT_EQ(Solo::Instance(), s);
    // Created implicitly once: that means the scene lacks one, so it says so.
    EXPECT_EQ(log.Count("Singleton Solo was created implicitly: the scene holds no Solo"), 1u);
    // Forgets the instance but leaves its object in the scene, so the next lookup has to search
    // and finds the same one.
    Solo::Reset();
    EXPECT_EQ(Solo::Instance(), s);  // found in the scene: no warning
    EXPECT_EQ(log.Lines().size(), 1u);

    auto* first = scene().CreateObject("r1")->AddComponent<Registered>();
    auto* second = scene().CreateObject("r2")->AddComponent<Registered>();
    Ref<GameObject> secondObj = second->gameObject;
    EXPECT_EQ(Registered::Instance(), first);
    Frames(1);
    EXPECT_FALSE(secondObj);  // the duplicate destroyed its own object
}

TEST(EventTest, HandlersAddRemoveAndRaiseSafely) {
    Event<int> e;
    e.Invoke(1);  // no handler: nothing happens
    int sum = 0;
    // Declared before the first handler, which captures it by reference, and filled in once the
    // second handler is added.
    Event<int>::Token t2 = 0;
    auto t1 = e.Add([&](int v) {
        sum += v;
        e.Remove(t2);
    });
    t2 = e.Add([&](int v) { sum += 100 * v; });
    // Had the second handler still run, the sum would be 2 + 200 = 202.
    e.Invoke(2);  // the first removes the second before it runs
    EXPECT_EQ(sum, 2);
    e.Remove(t1);
    e.Invoke(5);
    EXPECT_EQ(sum, 2);
}
