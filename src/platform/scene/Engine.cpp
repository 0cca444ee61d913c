/*
 * Runs the game one frame at a time and owns the scene, the modules, the timed sequences and the
 * delayed named calls. Each frame moves the global clock, runs physics in fixed steps from
 * saved-up time, then walks the component hooks with timers and sequences resumed between them.
 * Stopping a sequence or cancelling a call only sets a flag, and the entries are erased at the end
 * of the frame, so the index loops over those lists stay valid while callbacks add to them.
 * Engines can nest: the newest is the current one until it is destroyed, so they must be destroyed
 * in reverse order.
 */
#include "platform/scene/Engine.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/Log.h"
#include "platform/services/MainThread.h"

namespace platform {

float Time::deltaTime = 1.0f / 60.0f;
double Time::time = 0.0;
uint64_t Time::frameCount = 0;
float Time::fixedDeltaTime = 0.02f;
bool Time::inPhysicsStep = false;

namespace {
Engine* g_current = nullptr;
// Slack for comparing summed times, so that rounding in repeated additions does not push a due
// moment one frame later.
constexpr double kTimeEpsilon = 1e-6;

// A sequence that threw ends; the frame goes on and the error is logged.
void ReportFailure(const std::exception_ptr& err) {
    // A sequence that ended normally has a null pointer here, and rethrowing null is not allowed.
    if (!err) return;
    try {
        std::rethrow_exception(err);
    } catch (const std::exception& e) {
        Log::Error(std::string("A timed sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("A timed sequence failed.");
    }
}
}  // namespace

// One started sequence. The state is shared because a parent waiting on this sequence still reads
// it after the entry is gone. busy is true while the coroutine is being resumed, when it must be
// neither resumed again nor destroyed.
struct Engine::Running {
    uint64_t id;
    Ref<Component> owner;
    Sequence::Handle handle;
    std::shared_ptr<SequenceState> state;
    bool busy = false;
};

struct Engine::Invocation {
    Ref<Component> owner;
    std::string name;
    double due;
    float period;
    bool repeat;
    bool cancelled = false;
};

Engine::Engine() : previous_(g_current) {
    g_current = this;
    Time::deltaTime = 1.0f / 60.0f;
    Time::time = 0.0;
    Time::frameCount = 0;
    Time::inPhysicsStep = false;
    scene_ = std::make_unique<Scene>();
}

// Teardown runs while this engine is still the current one, so code called from it can use
// Current(). The previous engine comes back last.
Engine::~Engine() {
    MainThread::Clear();
    scene_->ClearAll();
    for (auto& r : running_)
        if (r->handle && !r->busy) r->handle.destroy();
    running_.clear();
    modules_.clear();
    scene_.reset();
    g_current = previous_;
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// The frame, in its fixed order (modules are walked by index: one may be
// added from inside a module hook, e.g. the first tween started by a touch):
//  0. work handed over by other threads and due service callbacks;
//  1. physics steps of 0.02 s (components' PhysicsStep, then the physics module,
//     which steps the world and delivers that step's contacts);
//  2. touch events; 3. OnStart of new components, then Update;
//  4. the named-method timer, sequences whose wait ended, tweens;
//  5. LateUpdate; 6. draw; 7. sequences waiting for the end of the frame,
//     then the destroy queue.
void Engine::Frame(float dt) {
    // Results of other threads and due service callbacks, between frames.
    MainThread::Drain();
    // The list is moved out first, so anything added to nextFrame_ while these actions run waits
    // for the next frame instead of growing the list being walked.
    auto pending = std::move(nextFrame_);
    nextFrame_.clear();
    for (auto& action : pending) action();

    ++Time::frameCount;
    Time::time += dt;
    Time::deltaTime = dt;
    struct Iterating {
        int& depth;
        explicit Iterating(int& d) : depth(d) { ++depth; }
        ~Iterating() { --depth; }
    };
    // Held in an optional so that the count can drop before the destroy queue runs, and it also
    // drops if a hook throws.
    std::optional<Iterating> iterating(std::in_place, hookIteration_);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FrameBegin();

    RunPhysics(dt);
    // The physics steps leave deltaTime at the fixed step, so the frame's own value is put back
    // for the hooks that follow.
    Time::deltaTime = dt;

    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Touch();

    // Each hook walks the components that have it, in creation order, up
    // to the last one made before the walk (see Scene::Walk); Update sees
    // those made before the start walk.
    Scene& scene = *scene_;
    const uint64_t before = scene.NextOrder();
    scene.Walk(Scene::kStartHook, before, [&scene](Component* c) {
        if (!c->started_ && c->IsActiveAndEnabled() && !c->IsDestroyRequested()) {
            // Set before OnStart so that it counts as started even during that call. An inactive
            // component stays unstarted, and the other hooks skip it.
            c->started_ = true;
            scene.Started(c);
            c->OnStart();
        }
    });
    scene.Walk(Scene::kUpdateHook, before, [](Component* c) {
        if (c->started_ && c->IsActiveAndEnabled()) c->Update();
    });

    RunInvokes();
    RunSequences(false);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterUpdate(dt);

    // The limit is read afresh here, but a component made during Update is still passed over
    // because it has not been started.
    scene.Walk(Scene::kLateUpdateHook, scene.NextOrder(), [](Component* c) {
        if (c->started_ && c->IsActiveAndEnabled()) c->LateUpdate();
    });

    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Draw();

    RunSequences(true);
    iterating.reset();
    scene_->ProcessDestroyQueue(Time::time + kTimeEpsilon);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FrameEnd(dt);
    Compact();
}

void Engine::RunFor(float seconds, float dt) {
    // Without the slack, rounding could add a frame: 1 second at 0.25 gives 4 frames. A length
    // that is no multiple of dt overshoots, as 0.05 at 0.02 runs 3 frames. dt must be above zero
    // for the loop to end.
    double end = Time::time + seconds - kTimeEpsilon;
    while (Time::time < end) Frame(dt);
}

void Engine::RunPhysics(float dt) {
    // The cap limits how many steps one long frame can cause. Time beyond it is dropped for
    // physics, although Time::time has moved by the full dt.
    accumulator_ += std::min(dt, maxStepTime);
    const float step = Time::fixedDeltaTime;
    // With steps of 0.02 and nothing saved up, 0.05 of added time gives two steps and leaves 0.01
    // for the next frame.
    while (accumulator_ >= step - kTimeEpsilon) {
        accumulator_ -= step;
        Time::inPhysicsStep = true;
        Time::deltaTime = step;
        scene_->Walk(Scene::kPhysicsStepHook, scene_->NextOrder(), [](Component* c) {
            if (c->started_ && c->IsActiveAndEnabled()) c->PhysicsStep();
        });
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(step);
        Time::inPhysicsStep = false;
    }
    // The tolerance above can let a step run slightly early and leave a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
}

float Engine::StepFraction() const {
    // How far the saved-up time reaches into the next step: 0.01 left of a 0.02 step gives 0.5.
    return static_cast<float>(std::clamp(accumulator_ / Time::fixedDeltaTime, 0.0, 1.0));
}

SequenceHandle Engine::StartSequence(Component* owner, Sequence sequence) {
    if (!sequence.Valid()) return {};
    auto r = std::make_unique<Running>();
    r->id = nextSequenceId_++;
    r->owner = owner;
    r->handle = sequence.Release();
    r->state = r->handle.promise().state;
    Running* raw = r.get();
    // Listed before its first resume, so a stop request made from inside that run finds it. The
    // raw pointer stays good when nested starts grow the vector, since the entries are held by
    // unique_ptr.
    running_.push_back(std::move(r));
    // Runs at once until its first wait.
    Running* outer = current_;
    current_ = raw;
    raw->busy = true;
    raw->handle.resume();
    raw->busy = false;
    current_ = outer;
    // A sequence that finished or was stopped in its first run is freed here, and its empty entry
    // stays until Compact. done is set in both cases, which releases a waiting parent.
    if (raw->handle.done() || raw->state->stopped) {
        ReportFailure(raw->handle.promise().error);
        raw->state->done = true;
        raw->handle.destroy();
        raw->handle = {};
    }
    return {raw->id};
}

void Engine::StartChildSequence(Sequence::Handle parent, Sequence child) {
    // The child takes the owner of the sequence now being resumed, so StopSequencesOf on that
    // owner stops parent and child together.
    Component* owner = current_ ? current_->owner.Get() : nullptr;
    SequenceHandle h = StartSequence(owner, std::move(child));
    std::shared_ptr<SequenceState> childState;
    for (auto& r : running_)
        if (r->id == h.id) childState = r->state;
    auto& wait = parent.promise().wait;
    wait.kind = WaitKind::Until;
    wait.frame = Time::frameCount;
    // Holds once the child has finished or been stopped, and also when no child entry was found. A
    // child that finishes in its first run still leaves the parent suspended until RunSequences
    // checks this.
    wait.condition = [childState] { return !childState || childState->done || childState->stopped; };
}

void Engine::StopSequence(SequenceHandle h) {
    // Only flags it: a sequence that stops itself keeps running up to its next wait or its end.
    for (auto& r : running_)
        if (r->id == h.id) r->state->stopped = true;
}

void Engine::StopSequencesOf(const Component* owner) {
    for (auto& r : running_)
        if (r->owner.Get() == owner) r->state->stopped = true;
}

bool Engine::IsRunning(SequenceHandle h) const {
    for (auto& r : running_)
        if (r->id == h.id) return r->handle && !r->state->stopped && !r->state->done;
    return false;
}

size_t Engine::RunningSequenceCount() const {
    size_t n = 0;
    for (auto& r : running_)
        if (r->handle && !r->state->stopped && !r->state->done) ++n;
    return n;
}

// Called twice a frame: the first pass serves every wait except EndOfFrame, the second only
// EndOfFrame. Sequences started during a pass lie beyond n and are first looked at in a later
// pass.
void Engine::RunSequences(bool endOfFrame) {
    size_t n = running_.size();
    for (size_t i = 0; i < n; ++i) {
        Running* r = running_[i].get();
        if (!r->handle || r->state->stopped || r->busy) continue;
        Component* owner = r->owner.Get();
        // An inactive object ends its sequences for good rather than pausing them. The component's
        // own enabled flag is not consulted.
        if (!owner || !owner->gameObject->ActiveInHierarchy()) {
            r->state->stopped = true;
            continue;
        }
        WaitRequest& w = r->handle.promise().wait;
        bool due = false;
        switch (w.kind) {
            case WaitKind::EndOfFrame:
                due = endOfFrame;
                break;
            case WaitKind::Seconds:
                // The frame test makes even a zero-second wait last until a later frame.
                due = !endOfFrame && Time::frameCount > w.frame && Time::time + kTimeEpsilon >= w.untilTime;
                break;
            case WaitKind::NextFrame:
                due = !endOfFrame && Time::frameCount > w.frame;
                break;
            case WaitKind::Until:
                // Has no frame test, so a condition that already holds can resume the sequence in
                // the same frame. An empty condition counts as met.
                due = !endOfFrame && (!w.condition || w.condition());
                break;
            case WaitKind::None:
                due = !endOfFrame;
                break;
        }
        if (!due) continue;
        // Cleared before resuming, because the next co_await writes its new request into this same
        // slot during the resume.
        w = WaitRequest{};
        Running* outer = current_;
        current_ = r;
        r->busy = true;
        r->handle.resume();
        r->busy = false;
        current_ = outer;
        if (r->handle.done()) {
            ReportFailure(r->handle.promise().error);
            r->state->done = true;
        }
    }
}

void Engine::Invoke(Component* owner, const std::string& name, float delay, float period, bool repeat) {
    invokes_.push_back({Ref<Component>(owner), name, Time::time + std::max(0.0f, delay), period, repeat});
}

// A null name cancels every call of the owner.
void Engine::CancelInvoke(const Component* owner, const std::string* name) {
    for (auto& inv : invokes_)
        if (inv.owner.Get() == owner && (!name || inv.name == *name)) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, const std::string& name) const {
    for (auto& inv : invokes_)
        if (!inv.cancelled && inv.owner.Get() == owner && inv.name == name) return true;
    return false;
}

void Engine::RunInvokes() {
    size_t n = invokes_.size();
    // Entries are reached by index and the name is copied, because the called method may add
    // invokes and reallocate the vector.
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || Time::time + kTimeEpsilon < invokes_[i].due) continue;
        Component* owner = invokes_[i].owner.Get();
        if (!owner) {
            invokes_[i].cancelled = true;
            continue;
        }
        std::string name = invokes_[i].name;
        if (invokes_[i].repeat) {
            // Counted from the due time, not from now, so lateness does not build up: due 1.0 with
            // period 0.5 becomes 1.5 even if it ran at 1.01. An entry runs at most once per frame,
            // however short its period.
            invokes_[i].due += std::max(invokes_[i].period, 1e-4f);
        } else {
            // Marked before the call, so the method can invoke itself again by name without this
            // entry being mistaken for the new one.
            invokes_[i].cancelled = true;
        }
        if (const auto* m = owner->FindMethod(name)) {
            auto call = *m;  // the method may unregister itself
            call();
        } else {
            Log::Warning("Trying to Invoke method: " + std::string(owner->TypeName()) + "." + name +
                         " couldn't be called.");
        }
    }
}

// Frees the coroutines of ended sequences, then drops the empty entries and the cancelled calls.
// Busy ones are kept for a later frame.
void Engine::Compact() {
    for (auto& r : running_) {
        if (r->handle && !r->busy && (r->state->stopped || r->state->done)) {
            r->handle.destroy();
            r->handle = {};
        }
    }
    running_.erase(
        std::remove_if(running_.begin(), running_.end(), [](auto& r) { return !r->handle && !r->busy; }),
        running_.end());
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](auto& i) { return i.cancelled; }),
                   invokes_.end());
}

// Awaitables.
void Seconds::await_suspend(Sequence::Handle h) const {
    h.promise().wait = {WaitKind::Seconds, Time::time + seconds, Time::frameCount, {}};
}
void NextFrame::await_suspend(Sequence::Handle h) const {
    h.promise().wait = {WaitKind::NextFrame, 0.0, Time::frameCount, {}};
}
void EndOfFrame::await_suspend(Sequence::Handle h) const {
    h.promise().wait = {WaitKind::EndOfFrame, 0.0, Time::frameCount, {}};
}
void Until::await_suspend(Sequence::Handle h) const {
    h.promise().wait = {WaitKind::Until, 0.0, Time::frameCount, condition};
}
void Sequence::await_suspend(Handle parent) {
    // The parent is already suspended here, so the engine can write its wait request and resume it
    // later.
    Engine::Current().StartChildSequence(parent, std::move(*this));
}

}  // namespace platform
