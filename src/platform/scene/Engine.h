// The engine: owns the scene, runs the frame in its fixed order, and keeps
// the timed sequences, the named-method timer and the engine modules
// (physics, input, rendering, audio) that plug into the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/Sequence.h"

namespace platform {

// Frame time values, as the components read them.
struct Time {
    static float deltaTime;       // the frame's time; 0.02 inside PhysicsStep
    static double time;           // game time at the start of this frame
    static uint64_t frameCount;   // frames started so far
    static float fixedDeltaTime;  // 0.02
    static bool inPhysicsStep;
};

// A piece of the platform that takes part in the frame.
class EngineModule {
  public:
    virtual ~EngineModule() = default;
    virtual void FrameBegin() {}
    virtual void FixedStep(float dt) {}  // after the components' PhysicsStep
    virtual void Touch() {}
    virtual void AfterUpdate(float dt) {}  // after sequences (tweens)
    virtual void Draw() {}
    virtual void FrameEnd(float dt) {}
};

class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    Scene& GetScene() { return *scene_; }

    // One frame, in the documented order (see Engine.cpp).
    void Frame(float dt);
    // Runs frames of `dt` until `seconds` of game time have passed.
    void RunFor(float seconds, float dt = 1.0f / 60.0f);

    // Modules are owned by the engine and run in the order added.
    template <class M, class... Args>
    M* AddModule(Args&&... args) {
        auto m = std::make_unique<M>(std::forward<Args>(args)...);
        M* raw = m.get();
        modules_.push_back(std::move(m));
        return raw;
    }
    template <class M>
    M* GetModule() const {
        for (auto& m : modules_)
            if (auto* t = dynamic_cast<M*>(m.get())) return t;
        return nullptr;
    }

    // Timed sequences.
    SequenceHandle StartSequence(Component* owner, Sequence sequence);
    void StopSequence(SequenceHandle h);
    void StopSequencesOf(const Component* owner);
    bool IsRunning(SequenceHandle h) const;
    size_t RunningSequenceCount() const;
    void StartChildSequence(Sequence::Handle parent, Sequence child);

    // Named-method timer.
    void Invoke(Component* owner, const std::string& name, float delay, float period, bool repeat);
    void CancelInvoke(const Component* owner, const std::string* name);
    bool IsInvoking(const Component* owner, const std::string& name) const;

    // Applied at the start of the next frame (scene switches).
    void AtNextFrameStart(std::function<void()> action) { nextFrame_.push_back(std::move(action)); }

    float maxStepTime = 0.3333f;
    // How far the frame's time has run past the last physics step, in steps
    // (0..1): drawing places bodies that far between their last two poses.
    float StepFraction() const;

    // True while the frame iterates the components' hooks (physics steps and their
    // contacts, touch, OnStart/Update, sequences, LateUpdate, drawing); false only
    // at the frame's destroy point and between frames.
    bool InHookIteration() const { return hookIteration_ > 0; }

  private:
    struct Running;
    struct Invocation;
    void RunPhysics(float dt);
    void RunSequences(bool endOfFrame);
    void RunInvokes();
    void Compact();

    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<std::unique_ptr<Running>> running_;
    std::vector<Invocation> invokes_;
    std::vector<std::function<void()>> nextFrame_;
    Running* current_ = nullptr;
    uint64_t nextSequenceId_ = 1;
    double accumulator_ = 0.0;
    int hookIteration_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace platform
