/*
 * Steps a tween manager by hand and checks what tweens, their handles and sequences do at each
 * point in time. A tween waits out its delay, reads its start value, writes eased values on each
 * update, and then completes, loops or is killed; the callbacks record which of these happened.
 * Sequences place tweens, gaps and callbacks on one timeline and drive them from there. Most tests
 * use quarter-second updates, so expected values follow from counting updates. Values at the end
 * are mostly compared exactly, because a finished tween has to sit on its end value.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/tween/Tween.h"

using namespace platform;

namespace {

// Has its own manager, so nothing advances until a test calls Run or Update. The default step of
// 0.25 is exact in binary, so four updates add up to exactly one second and tests can rely on the
// update in which a tween ends.
class TweenTest : public testing_support::EngineTest {
  protected:
    // Runs `frames` updates of dt seconds.
    void Run(int frames, float dt = 0.25f) {
        for (int i = 0; i < frames; ++i) tweens.Update(dt);
    }
    TweenManager tweens;
    float x = 0.0f;
};

}  // namespace

TEST_F(TweenTest, LinearTweenHitsEndExactlyAndCompletesOnce) {
    int completed = 0, updates = 0;
    x = 0.1f;
    Tween t = tweens.To(&x, 0.3f, 1.0f).Ease(Ease::Linear).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completed;
    });
    Run(2);
    EXPECT_NEAR(x, 0.2f, 1e-6f);
    EXPECT_TRUE(t.IsActive());
    Run(2);
    EXPECT_EQ(x, 0.3f);  // exactly, not 0.1 + 0.2
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    Run(3);
    EXPECT_EQ(completed, 1);
    // One call for each of the four updates that moved x, the finishing one included, and none
    // afterwards.
    EXPECT_EQ(updates, 4);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    tweens.To(&x, 10.0f, 1.0f);
    Run(2);
    // Out-quad at half time gives 0.75, so 7.5 of 10; linear would give 5.
    EXPECT_FLOAT_EQ(x, 7.5f);
}

TEST_F(TweenTest, StartValueIsReadWhenTheDelayRunsOut) {
    int started = 0;
    tweens.To(&x, 10.0f, 1.0f).Ease(Ease::Linear).Delay(0.5f).OnStart([&] { ++started; });
    Run(1);
    EXPECT_EQ(started, 0);
    x = 2.0f;  // moved by someone else during the delay
    Run(1);    // delay exactly reached: starts at fraction 0
    EXPECT_EQ(started, 1);
    EXPECT_EQ(x, 2.0f);
    // Another 0.5 s is half the duration: 2 + 0.5 * (10 - 2) = 6. The start value is the 2 read
    // when the delay ended, not the 0 from creation.
    Run(2);
    EXPECT_FLOAT_EQ(x, 6.0f);
    Run(2);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(started, 1);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    x = 3.0f;
    tweens.To(&x, 2.0f, 0.5f).Relative();
    Run(2);
    EXPECT_EQ(x, 5.0f);
}

TEST_F(TweenTest, LoopTypes) {
    struct Case {
        const char* name;
        LoopType type;
        int loops;
        std::vector<float> expected;  // x after each 0.25 s frame, 1 s per loop, 0 -> 10 linear
        int steps;
    };
    // On a loop boundary x shows the end of the loop just finished, not the start of the next.
    // Yoyo with an even count ends at the start value, with an odd count at the end value.
    // Incremental starts its second loop from 10. The repeated last entry is one extra frame,
    // showing that x stays put after completion.
    const Case cases[] = {
        {"restart", LoopType::Restart, 2, {2.5f, 5, 7.5f, 10, 2.5f, 5, 7.5f, 10, 10}, 2},
        {"yoyo", LoopType::Yoyo, 2, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 0}, 2},
        {"yoyo odd", LoopType::Yoyo, 3, {2.5f, 5, 7.5f, 10, 7.5f, 5, 2.5f, 0, 2.5f, 5, 7.5f, 10, 10}, 3},
        {"incremental", LoopType::Incremental, 2, {2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 20}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh manager and value per case keep one loop type from affecting the next.
        TweenManager m;
        float v = 0.0f;
        int steps = 0, completed = 0;
        m.To(&v, 10.0f, 1.0f)
            .Ease(Ease::Linear)
            .Loops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        for (size_t i = 0; i < c.expected.size(); ++i) {
            m.Update(0.25f);
            EXPECT_FLOAT_EQ(v, c.expected[i]) << "frame " << i;
        }
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, OneLongFrameFinishesEveryLoopItPasses) {
    int steps = 0;
    tweens.To(&x, 10.0f, 0.5f).Ease(Ease::Linear).Loops(3).OnStepComplete([&] { ++steps; });
    // 1.2 s covers two loops of 0.5 s and leaves 0.2 s in the third: 0.2 / 0.5 * 10 = 4.
    tweens.Update(1.2f);
    EXPECT_EQ(steps, 2);
    EXPECT_FLOAT_EQ(x, 4.0f);
}

TEST_F(TweenTest, EndlessLoopsRunUntilKilled) {
    int completed = 0;
    Tween t = tweens.To(&x, 1.0f, 0.5f).Ease(Ease::Linear).Loops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    // 40 updates are 10 s, or 20 loops of 0.5 s. That is an even count, so x is back at 0 and the
    // next update takes it half way up.
    Run(40);
    EXPECT_TRUE(t.IsPlaying());
    t.Complete();  // no end to jump to
    EXPECT_TRUE(t.IsActive());
    Run(1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    t.Kill();
    Run(1);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenTest, KillFromItsOwnCallback) {
    int completed = 0;
    // Declared before the chain because the callback captures it by reference. The callback first
    // runs inside Update, when the handle has already been assigned.
    Tween t;
    t = tweens.To(&x, 10.0f, 1.0f).Ease(Ease::Linear).OnUpdate([&] { t.Kill(); }).OnComplete([&] {
        ++completed;
    });
    Run(4);
    // The first update wrote its value before the callback killed the tween, so x keeps 2.5.
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_EQ(completed, 0);
    EXPECT_FALSE(t.IsActive());

    // Kill(true) from inside: jumps to the end, completes once.
    float y = 0.0f;
    Tween u;
    u = tweens.To(&y, 10.0f, 1.0f).OnUpdate([&] { u.Kill(true); }).OnComplete([&] { ++completed; });
    Run(3);
    EXPECT_EQ(y, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(u.IsActive());
}

TEST_F(TweenTest, DeadTargetKillsSilently) {
    auto alive = std::make_shared<bool>(true);
    int reads = 0, writes = 0, callbacks = 0;
    // Builds the same counted tween with a given delay. The alive check holds its own shared
    // pointer to the flag, and the counters show each access to the target.
    auto start = [&](float delay) {
        return tweens.To<float>([&] { return ++reads, 0.0f; }, [&](float) { ++writes; }, 1.0f, 1.0f)
            .Delay(delay)
            .SetAlive([alive] { return *alive; })
            .OnStart([&] { ++callbacks; })
            .OnUpdate([&] { ++callbacks; })
            .OnComplete([&] { ++callbacks; });
    };
    Tween running = start(0.0f);
    Tween waiting = start(1.0f);
    Run(1);
    // The getter runs once, at the start; later updates work from the stored start value.
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(writes, 1);
    *alive = false;
    // The running tween has already fired its start and update callbacks, so the count restarts
    // here to catch only calls made after the target died.
    callbacks = 0;
    // Two seconds, long enough for the second tween's delay to run out as well.
    Run(8);
    EXPECT_EQ(reads, 1);  // the delayed one never read its target
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(running.IsActive());
    EXPECT_FALSE(waiting.IsActive());
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndOnItsFirstUpdate) {
    int completed = 0;
    tweens.To(&x, 4.0f, 0.0f).OnComplete([&] { ++completed; });
    // Creating the tween writes nothing; even a zero duration waits for an update.
    EXPECT_EQ(x, 0.0f);
    tweens.Update(1.0f / 60.0f);
    EXPECT_EQ(x, 4.0f);
    EXPECT_EQ(completed, 1);

    float y = 0.0f;
    // The delay still counts: nothing happens at 0.25 s, and at 0.5 s the tween starts and lands
    // on its end in the same update.
    tweens.To(&y, 4.0f, 0.0f).Delay(0.5f);
    Run(1);
    EXPECT_EQ(y, 0.0f);
    Run(1);
    EXPECT_EQ(y, 4.0f);
}

TEST_F(TweenTest, TweensStartedFromCallbacksWaitForTheNextUpdate) {
    float y = 0.0f;
    Tween second;
    // The new tween has zero duration, so if it were advanced in the update that created it, y
    // would already be 8 after the first Run.
    tweens.To(&x, 1.0f, 0.25f).OnComplete([&] { second = tweens.To(&y, 8.0f, 0.0f); });
    Run(1);
    EXPECT_EQ(x, 1.0f);
    EXPECT_TRUE(second.IsActive());
    EXPECT_EQ(y, 0.0f);
    Run(1);
    EXPECT_EQ(y, 8.0f);
}

TEST_F(TweenTest, CompleteAndKillTweensOf) {
    int a = 0, b = 0, completed = 0;
    float y = 0.0f, z = 0.0f;
    Tween delayed = tweens.To(&x, 3.0f, 1.0f).Delay(2.0f).OnComplete([&] { ++completed; });
    // Skips both the two-second delay and the duration: x gets its end value at once and the
    // completion callback fires without an update.
    delayed.Complete();
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(delayed.IsActive());

    // The ints serve only as addresses to group tweens by; their values play no part.
    tweens.To(&y, 1.0f, 1.0f).SetTarget(&a);
    tweens.To(&z, 1.0f, 1.0f).SetTarget(&a).OnComplete([&] { ++completed; });
    Tween other = tweens.To(&x, 0.0f, 1.0f).SetTarget(&b);
    EXPECT_TRUE(tweens.IsTweening(&a));
    // Passing true moves each tween to its end and fires its completion callback before removing
    // it, which raises completed from 1 to 2. The return value counts the tweens hit.
    EXPECT_EQ(tweens.KillTweensOf(&a, true), 2);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 1.0f);
    EXPECT_EQ(completed, 2);
    EXPECT_FALSE(tweens.IsTweening(&a));
    EXPECT_TRUE(other.IsActive());
    EXPECT_EQ(tweens.KillTweensOf(&a), 0);
}

TEST_F(TweenTest, PauseStopsTime) {
    Tween t = tweens.To(&x, 10.0f, 1.0f).Ease(Ease::Linear);
    Run(1);
    t.Pause();
    Run(4);
    EXPECT_FLOAT_EQ(x, 2.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // One update before the pause and three after make the full second; the four in between add
    // nothing.
    Run(3);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenTest, HandlesOutliveTweensAndTheManager) {
    Tween t;
    {
        TweenManager local;
        t = local.To(&x, 1.0f, 0.1f);
        local.Update(1.0f);
        local.Update(1.0f);
        EXPECT_FALSE(t.IsActive());
        // The tween has finished, so further settings and kills through its handle must do
        // nothing.
        t.Ease(Ease::InBack).Delay(1.0f).Kill(true);
    }
    // The manager is gone by now, yet the handle can still be used and reports an inactive tween.
    // A default-made handle behaves the same.
    t.Complete();
    t.Kill();
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(Tween().IsPlaying());
}

TEST_F(TweenTest, VectorsAndCurveEase) {
    glm::vec2 p{0.0f, 0.0f};
    glm::vec4 colour{1.0f, 1.0f, 1.0f, 1.0f};
    tweens.To<glm::vec2>([&] { return p; }, [&](const glm::vec2& v) { p = v; }, glm::vec2(4.0f, -2.0f), 1.0f)
        .Ease(AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f));
    tweens.To(&colour, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 1.0f).Ease(Ease::Linear);
    Run(1);
    // At a quarter of the time the curve gives 3 * 0.25^2 - 2 * 0.25^3 = 0.15625, which scales the
    // whole vector; at half time it gives 0.5.
    EXPECT_FLOAT_EQ(p.x, 4.0f * 0.15625f);
    EXPECT_FLOAT_EQ(colour.a, 0.75f);
    Run(1);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_FLOAT_EQ(p.y, -1.0f);
    Run(2);
    EXPECT_EQ(p, glm::vec2(4.0f, -2.0f));
    EXPECT_EQ(colour.a, 0.0f);
}

// ---- sequences ---------------------------------------------------------------

TEST_F(TweenTest, SequenceLaysOutAppendJoinInsertAndCallbacks) {
    float y = 0.0f, z = 0.0f, now = 0.0f;
    std::vector<std::pair<std::string, float>> log;
    // Returns a callback that logs its label with the clock at the moment it fires. The label is
    // captured by value because the parameter is gone once note returns; the log and the clock are
    // shared by reference.
    auto note = [&](const char* what) { return [&, what] { log.emplace_back(what, now); }; };
    TweenSequence s = tweens.Sequence();
    // Resulting timeline: x runs 0 to 1, a gap follows to 1.5, y runs 1.5 to 2.5, and z, joined to
    // y, starts with it and ends at 2.0. AppendCallback lands on the end at 2.5, while
    // InsertCallback takes an absolute time and leaves the length alone.
    s.Append(tweens.To(&x, 1.0f, 1.0f).Ease(Ease::Linear))
        .AppendInterval(0.5f)
        .Append(tweens.To(&y, 1.0f, 1.0f).Ease(Ease::Linear).OnStart(note("y start")))
        .Join(tweens.To(&z, 1.0f, 0.5f).Ease(Ease::Linear))
        .InsertCallback(0.25f, note("cb 0.25"))
        .AppendCallback(note("cb end"))
        .OnComplete(note("done"));
    EXPECT_FLOAT_EQ(s.TimelineDuration(), 2.5f);
    for (int i = 0; i < 12; ++i) {
        // Advanced before Update so that logged times match the time the sequence has reached.
        now += 0.25f;
        if (now == 1.25f) y = 5.0f;  // moved before its tween starts: the tween starts from here
        tweens.Update(0.25f);
        if (now == 1.0f) {
            EXPECT_EQ(x, 1.0f);
            EXPECT_EQ(z, 0.0f);
        }
        if (now == 1.75f) {
            // y starts from the 5 set above and is a quarter through: 5 + 0.25 * (1 - 5) = 4. z
            // lasts only 0.5 s, so it is half way.
            EXPECT_FLOAT_EQ(y, 4.0f);
            EXPECT_FLOAT_EQ(z, 0.5f);
        }
    }
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(z, 1.0f);
    // At 2.5 s the callback on the timeline comes before the sequence's own completion.
    const std::vector<std::pair<std::string, float>> expected = {
        {"cb 0.25", 0.25f}, {"y start", 1.5f}, {"cb end", 2.5f}, {"done", 2.5f}};
    EXPECT_EQ(log, expected);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequencePrependShiftsTheTimeline) {
    float y = 0.0f;
    TweenSequence s = tweens.Sequence();
    // Each prepend goes to the very front, so the last one plays first: gap 0 to 0.5, y 0.5 to 1,
    // x 1 to 2.
    s.Append(tweens.To(&x, 1.0f, 1.0f).Ease(Ease::Linear))
        .Prepend(tweens.To(&y, 1.0f, 0.5f))
        .PrependInterval(0.5f);
    EXPECT_FLOAT_EQ(s.TimelineDuration(), 2.0f);
    Run(4);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(x, 0.0f);
    Run(2);
    EXPECT_FLOAT_EQ(x, 0.5f);
}

TEST_F(TweenTest, SequenceLoopsReplayChildrenFromTheirStart) {
    int ticks = 0, completed = 0;
    TweenSequence s = tweens.Sequence();
    // Both tweens drive x, so the second reads its start value only when its turn comes. The
    // callback at time 0 has to fire once in each loop.
    s.Append(tweens.To(&x, 4.0f, 1.0f).Ease(Ease::Linear))
        .Append(tweens.To(&x, 2.0f, 1.0f).Ease(Ease::Linear))
        .InsertCallback(0.0f, [&] { ++ticks; })
        .Loops(2)
        .OnComplete([&] { ++completed; });
    Run(6);
    EXPECT_FLOAT_EQ(x, 3.0f);  // second tween starts from 4, where the first ended
    Run(3);                    // 2.25 s: second loop, rewound to 0 first
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(ticks, 2);
    Run(20);
    EXPECT_EQ(x, 2.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TweenTest, SequenceYoyoPlaysBack) {
    TweenSequence s = tweens.Sequence();
    // One pass takes 2 s, and the second loop runs the same timeline backwards, so x has to return
    // to its start value at 4 s.
    s.Append(tweens.To(&x, 4.0f, 1.0f).Ease(Ease::Linear)).AppendInterval(1.0f).Loops(2, LoopType::Yoyo);
    Run(8);
    EXPECT_EQ(x, 4.0f);
    Run(6);  // 3.5 s: back through the interval, halfway down the tween
    EXPECT_FLOAT_EQ(x, 2.0f);
    Run(2);
    EXPECT_EQ(x, 0.0f);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceKillAndDeadChildren) {
    float y = 0.0f;
    bool yAlive = true;
    int completed = 0;
    Tween child = tweens.To(&x, 1.0f, 1.0f);
    TweenSequence s = tweens.Sequence();
    // Both children run side by side. The alive check reads yAlive by reference, so clearing the
    // flag later kills only the y tween.
    s.Append(child).Join(tweens.To(&y, 1.0f, 1.0f).SetAlive([&] { return yAlive; })).OnComplete([&] {
        ++completed;
    });
    Run(1);
    const float yBefore = y;
    yAlive = false;
    Run(4);
    EXPECT_EQ(y, yBefore);  // the dead child stopped, the sequence went on
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(completed, 1);

    TweenSequence t = tweens.Sequence();
    Tween inner = tweens.To(&x, 0.0f, 1.0f);
    t.Append(inner);
    Run(1);
    // Killing a sequence takes its children with it: x stops where it is and inner becomes
    // inactive.
    t.Kill();
    const float xAtKill = x;
    Run(4);
    EXPECT_EQ(x, xAtKill);
    EXPECT_FALSE(inner.IsActive());
    EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenTest, SequenceRefusesLateEdits) {
    // Has to exist before the edits below, whose warnings it collects.
    LogCapture log;
    TweenSequence s = tweens.Sequence();
    s.AppendInterval(1.0f);
    Tween running = tweens.To(&x, 1.0f, 1.0f);
    // Starts both the sequence and the loose tween, so that each is too late for the edits that
    // follow.
    Run(1);
    float y = 0.0f;
    s.Append(tweens.To(&y, 5.0f, 0.5f));
    EXPECT_TRUE(log.ContainsSubstring("already started"));
    TweenSequence fresh = tweens.Sequence();
    // The opposite case: the sequence is new but the tween has already run. It is refused and the
    // timeline stays empty.
    fresh.Append(running);
    EXPECT_TRUE(log.ContainsSubstring("has started"));
    EXPECT_FLOAT_EQ(fresh.TimelineDuration(), 0.0f);
    // x had 0.25 s before and gets 0.75 s more, exactly its full second; y needs only 0.5 s.
    Run(3);
    EXPECT_EQ(x, 1.0f);  // refused tweens keep running on their own
    EXPECT_EQ(y, 5.0f);
}
