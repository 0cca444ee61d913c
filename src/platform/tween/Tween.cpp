/*
 * Plays tweens and sequences by seeking to absolute times. The manager adds dt to each top-level
 * core's elapsed time and passes the total to Goto; Step turns it into a loop number and a
 * fraction, and Apply turns those into a written value. A sequence is a core whose Apply moves a
 * playhead and calls Goto on its children, so sequences nest. Handles are weak; the manager's list
 * and the sequence items own the cores. Ended or adopted cores are only flagged, and leave the
 * list at the end of an Update.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "platform/Log.h"

namespace platform {
namespace detail {

double TweenCore::FullDuration() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    // The delay counts once, not per loop: a 0.5 s delay and three 2 s loops give 6.5.
    return static_cast<double>(delay) + CycleDuration() * loops;
}

float TweenCore::EaseAt(float x) const {
    if (const auto* e = std::get_if<Ease>(&ease)) return Evaluate(*e, x);
    return std::get<AnimationCurve>(ease).Evaluate(x);
}

// Asked again after each callback in Step, because a callback may have killed this tween or ended
// its target.
bool TweenCore::CheckAlive() {
    if (killed) return false;
    if (alive && !alive()) {
        MarkKilled();
        return false;
    }
    return true;
}

void TweenCore::MarkKilled() {
    if (killed) return;
    // Set before OnKilled, so a nested call returns at once.
    killed = true;
    OnKilled();
}

// A call made from one of this core's own callbacks is ignored through inGoto; Complete and Kill
// leave request flags instead, which are served once Step has returned.
void TweenCore::Goto(double t) {
    if (killed || inGoto) return;
    inGoto = true;
    Step(t);
    lastT = t;
    inGoto = false;
    // Complete()/Kill(true) called from one of our own callbacks: finish now.
    if (completeRequested) {
        // Both flags are cleared first, so the nested Goto below does not serve the same request
        // again.
        completeRequested = false;
        const bool thenKill = killRequested;
        killRequested = false;
        // Endless loops have no end to jump to, and a step that has just completed must not
        // complete twice. A requested kill still follows in both cases.
        if (!killed && !completeFired && !Infinite()) {
            elapsed = FullDuration();
            Goto(elapsed);
        }
        if (thenKill) MarkKilled();
    }
}

void TweenCore::Step(double t) {
    if (!CheckAlive()) return;
    if (!started) {
        if (t < delay) return;
        started = true;
        cycle = 0;
        // Begin captures the start value before onStart runs, so changes made by that callback do
        // not affect it.
        Begin();
        if (onStart) onStart();
        if (!CheckAlive()) return;
    }

    // A loop boundary belongs to the loop that ends there: at exactly 1 s of a
    // 1 s loop the value is the end value, the next loop shows from then on.
    const double local = std::max(0.0, t - delay);
    const double cd = CycleDuration();
    int target = 0;
    float fraction = 1.0f;
    bool done = false;
    // Zero-length loops would divide by zero below, so they go straight to the end; an endless one
    // completes after a single pass.
    if (cd <= 0.0) {
        target = Infinite() ? 0 : loops - 1;
        done = true;
    } else if (!Infinite() && local >= cd * loops) {
        target = loops - 1;
        done = true;
    } else if (local <= 0.0) {
        fraction = 0.0f;
    } else {
        // With 1 s loops, 2.0 s gives ceil(2.0) - 1 = loop 1 at fraction 1, and 2.5 s gives loop 2
        // at 0.5. The cap keeps the cast to int, and the later cycle + 1, in range.
        const double index = std::min(std::ceil(local / cd) - 1.0, static_cast<double>(INT_MAX - 1));
        target = static_cast<int>(index);
        fraction = static_cast<float>(std::clamp((local - index * cd) / cd, 0.0, 1.0));
    }

    // Finish every loop passed over since the last update.
    while (cycle < target) {
        // A long frame still lands on each loop end: going from 0.4 s to 2.5 s with 1 s loops
        // applies loops 0 and 1 at fraction 1, then loop 2 at 0.5.
        Apply(cycle, 1.0f);
        ++cycle;
        // If the previous update stopped exactly on the loop's end, its callback has already fired
        // and is not repeated here.
        if (stepsFired < cycle) {
            stepsFired = cycle;
            if (onStepComplete) onStepComplete();
            if (!CheckAlive()) return;
        }
    }
    if (target < cycle) cycle = target;  // moved backwards (a sequence playing back)

    Apply(cycle, fraction);
    if (onUpdate) onUpdate();
    if (!CheckAlive()) return;

    const int loopsDone = cycle + (fraction >= 1.0f ? 1 : 0);
    // Moving backwards lowers the count, so those loops report again when replayed.
    if (stepsFired > loopsDone) stepsFired = loopsDone;
    if (stepsFired < loopsDone) {
        stepsFired = loopsDone;
        if (onStepComplete) onStepComplete();
        if (!CheckAlive()) return;
    }

    if (!done) {
        // Re-arms onComplete for a child that its sequence has moved back from the end.
        completeFired = false;
        return;
    }
    if (completeFired) return;
    completeFired = true;
    // Children are never marked finished, since their sequence may play them again in its next
    // loop.
    if (!inSequence) finished = true;
    if (onComplete) onComplete();
}

void TweenCore::Complete() {
    if (killed || finished || inSequence || Infinite()) return;
    if (inGoto) {
        // Goto would ignore a nested call, so the jump waits until the running step ends.
        completeRequested = true;
        return;
    }
    elapsed = FullDuration();
    Goto(elapsed);
}

// Inside a sequence the complete flag has no effect and the child is just killed. An endless tween
// is also killed without completing, as Complete returns early for it.
void TweenCore::Kill(bool complete) {
    if (killed) return;
    if (complete && !finished && !inSequence) {
        if (inGoto) {
            completeRequested = true;
            killRequested = true;
            return;
        }
        Complete();
    }
    MarkKilled();
}

// Leaves started set, so Begin does not run again and later loops reuse the start value captured
// the first time.
void TweenCore::Rewind() {
    if (!started || !CheckAlive()) return;
    cycle = 0;
    stepsFired = 0;
    Apply(0, 0.0f);
    lastT = 0.0;
    completeFired = false;
}

// A timeline of child tweens and callbacks.
class SequenceCore final : public TweenCore {
  public:
    // One entry on the timeline, holding either a child or a callback; at is in seconds from the
    // timeline's start. Entries stay in the order they were added, which need not be time order.
    struct Item {
        double at = 0.0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };

    // The general default ease would bend the playback speed of the whole timeline.
    SequenceCore() { ease = Ease::Linear; }

    std::vector<Item> items;
    double length = 0.0;
    // Start time of the last placed tween, which Join reuses; callbacks and appended intervals
    // leave it alone.
    double lastStart = 0.0;

    void Rewind() override {
        if (!started || !CheckAlive()) return;
        RewindChildren();
        seqCycle_ = -1;
        prevPos_ = -1.0;
        cycle = 0;
        stepsFired = 0;
        lastT = 0.0;
        completeFired = false;
    }

    template <class F>
    void ForEachChild(F&& f) {
        for (auto& item : items) {
            if (!item.tween) continue;
            f(*item.tween);
            if (auto* seq = dynamic_cast<SequenceCore*>(item.tween.get())) seq->ForEachChild(f);
        }
    }

  protected:
    double TimelineDuration() const override { return length; }

    void Begin() override {
        seqCycle_ = -1;
        prevPos_ = -1.0;
    }

    void Apply(int cycleIndex, float fraction) override {
        const bool backwards = loopType == LoopType::Yoyo && cycleIndex % 2 == 1;
        // On a 4 s linear timeline, fraction 0.25 of an odd Yoyo loop becomes 0.75, so the
        // playhead is at 3 s.
        const double pos = static_cast<double>(EaseAt(backwards ? 1.0f - fraction : fraction)) * length;
        if (cycleIndex != seqCycle_) {
            // Restarting loops put the children back at their start first. Yoyo must not, because
            // the returning loop plays back from where they stand.
            if (seqCycle_ >= 0 && loopType != LoopType::Yoyo) RewindChildren();
            if (!backwards) prevPos_ = -1.0;  // callbacks at time 0 fire again
            seqCycle_ = cycleIndex;
        }
        Drive(prevPos_, pos);
        prevPos_ = pos;
    }

    void OnKilled() override {
        for (auto& item : items)
            if (item.tween) item.tween->MarkKilled();
    }

  private:
    void Drive(double from, double to) {
        if (to >= from) {
            for (size_t i = 0; i < items.size() && !killed; ++i) {
                Item& item = items[i];
                if (!item.tween) {
                    // The window excludes from and includes to, so a callback at 1.0 fires on the
                    // move 0.5 to 1.0 and not on 1.0 to 1.5. Starting from -1 lets one at 0 fire.
                    if (item.callback && from < item.at && item.at <= to) item.callback();
                    continue;
                }
                const double local = to - item.at;
                if (local < 0.0) continue;
                // Capped, so a child the playhead has jumped past still lands on its end and
                // completes.
                const double t = std::min(local, item.tween->FullDuration());
                // A child resting at its end is not written again, which leaves the value free for
                // a later child that animates the same thing.
                if (item.tween->lastT != t) item.tween->Goto(t);
            }
        } else {
            // Reverse order undoes later children first. Those that never started have no start
            // value to return to, and callbacks do not fire in this direction.
            for (size_t i = items.size(); i-- > 0 && !killed;) {
                Item& item = items[i];
                if (!item.tween || !item.tween->started) continue;
                const double t = std::clamp(to - item.at, 0.0, item.tween->FullDuration());
                if (item.tween->lastT != t) item.tween->Goto(t);
            }
        }
    }

    // Last to first, so the earliest child has the final word: after moves 0 to 5 and 5 to 9, the
    // second writes 5 and then the first writes 0.
    void RewindChildren() {
        for (size_t i = items.size(); i-- > 0;)
            if (items[i].tween) items[i].tween->Rewind();
    }

    int seqCycle_ = -1;
    double prevPos_ = -1.0;
};

}  // namespace detail

using detail::SequenceCore;
using detail::TweenCore;

namespace {

SequenceCore* EditableSequence(const std::weak_ptr<TweenCore>& core, const char* what) {
    auto c = core.lock();
    if (!c) return nullptr;
    // The elapsed test also locks a sequence that is still waiting out its delay.
    if (c->started || c->elapsed > 0.0 || c->killed) {
        Log::Warning(std::string("TweenSequence::") + what + ": the sequence has already started; ignored");
        return nullptr;
    }
    return static_cast<SequenceCore*>(c.get());
}

}  // namespace

// ---- TweenSequence -------------------------------------------------------------

TweenSequence& TweenSequence::Place(double at, const Tween& tween, bool prepend, const char* what) {
    SequenceCore* seq = EditableSequence(core_, what);
    if (!seq) return *this;
    auto child = tween.core_.lock();
    // A sequence placed in itself would own itself and recurse without end, hence the last test.
    if (!child || child->killed || child->finished || child->inSequence || child->started ||
        child->elapsed > 0.0 || child.get() == seq) {
        Log::Warning(std::string("TweenSequence::") + what +
                     ": the tween has ended, has started or belongs to a sequence; ignored");
        return *this;
    }
    if (child->Infinite()) {
        Log::Warning(std::string("TweenSequence::") + what + ": endless loops inside a sequence play once");
        // An infinite span would make the timeline's length infinite too.
        child->loops = 1;
    }
    // From here the item keeps the child alive; the manager skips it and drops its own reference
    // in the next Update.
    child->inSequence = true;
    child->paused = false;
    // Includes the child's delay and loops as they are now; later changes to them do not move the
    // timeline.
    const double span = child->FullDuration();
    if (prepend) {
        for (auto& item : seq->items) item.at += span;
        seq->length += span;
        at = 0.0;
    }
    seq->items.push_back({at, child, {}});
    seq->lastStart = at;
    // Inserting a 2.5 s span at 2 s stretches a 3 s timeline to 4.5 s; one that fits inside
    // changes nothing.
    seq->length = std::max(seq->length, at + span);
    return *this;
}

TweenSequence& TweenSequence::Append(const Tween& tween) {
    const SequenceCore* seq = EditableSequence(core_, "Append");
    return seq ? Place(seq->length, tween, false, "Append") : *this;
}

TweenSequence& TweenSequence::Join(const Tween& tween) {
    const SequenceCore* seq = EditableSequence(core_, "Join");
    return seq ? Place(seq->lastStart, tween, false, "Join") : *this;
}

TweenSequence& TweenSequence::Insert(float at, const Tween& tween) {
    return Place(std::max(0.0f, at), tween, false, "Insert");
}

TweenSequence& TweenSequence::Prepend(const Tween& tween) {
    return Place(0.0, tween, true, "Prepend");
}

TweenSequence& TweenSequence::AppendInterval(float seconds) {
    // No item is stored, so a trailing interval simply lengthens each loop.
    if (SequenceCore* seq = EditableSequence(core_, "AppendInterval")) seq->length += std::max(0.0f, seconds);
    return *this;
}

TweenSequence& TweenSequence::PrependInterval(float seconds) {
    if (SequenceCore* seq = EditableSequence(core_, "PrependInterval")) {
        const double d = std::max(0.0f, seconds);
        for (auto& item : seq->items) item.at += d;
        seq->length += d;
        seq->lastStart += d;
    }
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> callback) {
    if (SequenceCore* seq = EditableSequence(core_, "AppendCallback"))
        seq->items.push_back({seq->length, nullptr, std::move(callback)});
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float at, std::function<void()> callback) {
    if (SequenceCore* seq = EditableSequence(core_, "InsertCallback")) {
        const double t = std::max(0.0f, at);
        seq->items.push_back({t, nullptr, std::move(callback)});
        // Without this the playhead could stop short of the callback's time.
        seq->length = std::max(seq->length, t);
    }
    return *this;
}

float TweenSequence::TimelineDuration() const {
    auto c = core_.lock();
    return c ? static_cast<float>(static_cast<SequenceCore*>(c.get())->length) : 0.0f;
}

// ---- TweenManager --------------------------------------------------------------

TweenManager::~TweenManager() = default;

Tween TweenManager::Add(std::shared_ptr<TweenCore> core) {
    Tween handle{std::weak_ptr<TweenCore>(core)};
    tweens_.push_back(std::move(core));
    return handle;
}

TweenSequence TweenManager::Sequence() {
    auto core = std::make_shared<SequenceCore>();
    TweenSequence handle{std::weak_ptr<TweenCore>(core)};
    tweens_.push_back(std::move(core));
    return handle;
}

void TweenManager::Update(float dt) {
    if (updating_) return;
    updating_ = true;
    // A zero step still calls Goto, so zero-duration tweens complete even when dt is 0 or
    // negative.
    const double step = dt > 0.0f ? dt : 0.0f;
    // Only the tweens that exist now; the ones started by callbacks wait a frame.
    const size_t count = tweens_.size();
    // Indexed because a callback may start a tween and reallocate the vector; nothing is erased
    // until the loop is over.
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<TweenCore> core = tweens_[i];  // keeps it alive through its callbacks
        if (core->killed || core->finished || core->inSequence || core->paused) continue;
        core->elapsed += step;
        core->Goto(core->elapsed);
    }
    updating_ = false;
    std::erase_if(tweens_, [](const auto& c) { return c->killed || c->finished || c->inSequence; });
}

namespace {
template <class F>
void ForEachCore(std::vector<std::shared_ptr<TweenCore>> snapshot, F&& f) {
    for (auto& core : snapshot) {
        // Adopted children can stay listed until the next Update; they are reached through their
        // sequence instead, so none is visited twice.
        if (core->inSequence) continue;
        f(*core);
        if (auto* seq = dynamic_cast<SequenceCore*>(core.get())) seq->ForEachChild(f);
    }
}
}  // namespace

int TweenManager::KillTweensOf(const void* target, bool complete) {
    // Null is the default target, so it would match every tween that has none set.
    if (!target) return 0;
    int n = 0;
    // A snapshot: completing a tween may run callbacks that start new ones.
    ForEachCore(tweens_, [&](TweenCore& c) {
        if (c.target == target && !c.killed && !c.finished) {
            c.Kill(complete);
            ++n;
        }
    });
    return n;
}

void TweenManager::KillAll(bool complete) {
    ForEachCore(tweens_, [&](TweenCore& c) {
        // Killing a sequence kills its children, so only top-level cores need the call.
        if (!c.inSequence) c.Kill(complete);
    });
}

bool TweenManager::IsTweening(const void* target) const {
    bool found = false;
    ForEachCore(tweens_, [&](TweenCore& c) {
        if (target && c.target == target && !c.killed && !c.finished) found = true;
    });
    return found;
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& c) {
        // Ended tweens stay listed until the next Update, so the flags decide, not the list's
        // size.
        return !c->killed && !c->finished && !c->inSequence;
    }));
}

}  // namespace platform
