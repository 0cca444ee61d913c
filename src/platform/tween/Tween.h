// Tweens: values animated over time between a start and an end, read and
// written through a getter/setter pair, plus sequences that lay tweens,
// intervals and callbacks out on one timeline.
//
// The engine owns one TweenManager and calls Update(dt) once per frame. Code
// that starts a tween keeps a Tween (or TweenSequence) handle: a weak handle
// that turns inert once the tween is over, so keeping it is always safe.
//
//   float x = 0;
//   Tween t = tweens.To<float>([&] { return x; }, [&](float v) { x = v; }, 5.0f, 1.0f)
//                 .Ease(Ease::OutBack).Delay(0.5f).OnComplete([] { ... });
//   TweenSequence s = tweens.Sequence();
//   s.Append(moveUp).AppendInterval(1.0f).Append(moveDown).Join(fade).Loops(-1, LoopType::Yoyo);
//
// Timing rules:
// - A tween reads its start value from the getter when its delay has run out
//   (so `Relative()` and chained tweens start from wherever the value is then).
// - Tweens started before Update advance in that Update; tweens started from a
//   callback during Update advance from the next Update on.
// - A zero-duration tween jumps to its end on its first update and completes.
// - When the liveness predicate (SetAlive) returns false the tween is killed
//   silently (no callbacks) before it would read or write its target.
// - Callbacks may start, kill or complete tweens, including the calling one.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/tween/AnimationCurve.h"
#include "platform/tween/Easing.h"

namespace platform {

enum class LoopType {
    Restart,      // every loop plays start -> end
    Yoyo,         // odd loops play back from end to start
    Incremental,  // every loop continues from where the last one ended (sequences: as Restart)
};

class TweenManager;
class TweenSequence;

namespace detail {

// Shared state of one tween or sequence; owned by the manager (top level) or by
// the sequence holding it. Times are in seconds since the tween was started,
// delay included.
class TweenCore {
  public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    std::variant<Ease, AnimationCurve> ease = DEFAULT_EASE;
    bool relative = false;
    const void* target = nullptr;
    std::function<bool()> alive;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;

    // State.
    double elapsed = 0.0;  // advanced by the manager for top-level tweens
    double lastT = -1.0;   // time of the last Goto
    int cycle = 0;         // loop being played
    int stepsFired = 0;    // loops whose OnStepComplete has fired
    bool paused = false, started = false, killed = false, finished = false, inSequence = false;
    bool completeFired = false, inGoto = false, completeRequested = false, killRequested = false;

    bool Infinite() const { return loops < 0; }
    double CycleDuration() const { return TimelineDuration(); }
    // Delay plus all loops; infinity for endless loops.
    double FullDuration() const;
    float EaseAt(float x) const;

    void Goto(double t);
    void Complete();
    void Kill(bool complete);
    void MarkKilled();
    // Back to the start values of the first loop, without callbacks.
    virtual void Rewind();

  protected:
    virtual double TimelineDuration() const { return duration; }
    virtual void Begin() {}
    virtual void Apply(int cycleIndex, float fraction) = 0;
    virtual void OnKilled() {}
    bool CheckAlive();

  private:
    void Step(double t);
};

template <class T>
class ValueTween final : public TweenCore {
  public:
    ValueTween(std::function<T()> getter, std::function<void(const T&)> setter, const T& end, float dur)
        : getter_(std::move(getter)), setter_(std::move(setter)), endInput_(end) {
        duration = dur;
    }

  protected:
    void Begin() override {
        start_ = getter_ ? getter_() : T{};
        end_ = relative ? start_ + endInput_ : endInput_;
    }
    void Apply(int cycleIndex, float fraction) override {
        const bool backwards = loopType == LoopType::Yoyo && cycleIndex % 2 == 1;
        const float e = EaseAt(backwards ? 1.0f - fraction : fraction);
        T from = start_;
        T to = end_;
        if (loopType == LoopType::Incremental && cycleIndex > 0) {
            const T step = end_ - start_;
            from = start_ + step * static_cast<float>(cycleIndex);
            to = from + step;
        }
        // Exact ends; overshooting eases (back, elastic) still extrapolate.
        const T value = e == 1.0f ? to : e == 0.0f ? from : from + (to - from) * e;
        if (setter_) setter_(value);
    }

  private:
    std::function<T()> getter_;
    std::function<void(const T&)> setter_;
    T endInput_;
    T start_{};
    T end_{};
};

template <class T>
inline constexpr bool IS_TWEENABLE = std::is_same_v<T, float> || std::is_same_v<T, glm::vec2> ||
                                     std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;

}  // namespace detail

// Controls shared by Tween and TweenSequence. Every call on a handle whose
// tween has ended (or never existed) does nothing.
template <class Self>
class TweenControl {
  public:
    bool IsActive() const {
        auto c = core_.lock();
        return c && !c->killed && !c->finished;
    }
    bool IsPlaying() const {
        auto c = core_.lock();
        return c && !c->killed && !c->finished && !c->paused;
    }

    Self& Ease(platform::Ease e) {
        return Set([&](detail::TweenCore& c) { c.ease = e; });
    }
    // The curve maps normalised time [0, 1] to progress (0 = start, 1 = end).
    Self& Ease(const AnimationCurve& curve) {
        return Set([&](detail::TweenCore& c) { c.ease = curve; });
    }
    // Seconds before the tween starts (and reads its start value); set before it starts.
    Self& Delay(float seconds) {
        return Set([&](detail::TweenCore& c) {
            if (!c.started) c.delay = seconds > 0.0f ? seconds : 0.0f;
        });
    }
    // n = -1 loops forever; 0 counts as 1.
    Self& Loops(int n, LoopType type = LoopType::Restart) {
        return Set([&](detail::TweenCore& c) {
            c.loops = n < 0 ? -1 : (n == 0 ? 1 : n);
            c.loopType = type;
        });
    }
    Self& OnStart(std::function<void()> f) {
        return Set([&](detail::TweenCore& c) { c.onStart = std::move(f); });
    }
    Self& OnUpdate(std::function<void()> f) {
        return Set([&](detail::TweenCore& c) { c.onUpdate = std::move(f); });
    }
    // After each loop, the last one included.
    Self& OnStepComplete(std::function<void()> f) {
        return Set([&](detail::TweenCore& c) { c.onStepComplete = std::move(f); });
    }
    Self& OnComplete(std::function<void()> f) {
        return Set([&](detail::TweenCore& c) { c.onComplete = std::move(f); });
    }
    // Identity used by TweenManager::KillTweensOf.
    Self& SetTarget(const void* target) {
        return Set([&](detail::TweenCore& c) { c.target = target; });
    }
    // Checked before every read or write of the target; false kills the tween silently.
    Self& SetAlive(std::function<bool()> alive) {
        return Set([&](detail::TweenCore& c) { c.alive = std::move(alive); });
    }
    Self& Pause() {
        return Set([](detail::TweenCore& c) { c.paused = true; });
    }
    Self& Play() {
        return Set([](detail::TweenCore& c) { c.paused = false; });
    }

    // Stops the tween; with complete, jumps to the end first (callbacks included).
    void Kill(bool complete = false) {
        if (auto c = core_.lock()) c->Kill(complete);
    }
    // Jumps to the end and completes, callbacks included. No effect on endless
    // loops or on tweens held by a sequence (control the sequence instead).
    void Complete() {
        if (auto c = core_.lock()) c->Complete();
    }

  protected:
    friend class TweenSequence;
    friend class TweenManager;
    TweenControl() = default;
    explicit TweenControl(std::weak_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

    template <class F>
    Self& Set(F&& f) {
        if (auto c = core_.lock()) f(*c);
        return static_cast<Self&>(*this);
    }

    std::weak_ptr<detail::TweenCore> core_;
};

class Tween : public TweenControl<Tween> {
  public:
    Tween() = default;
    // The end value is an offset from the start value read when the tween starts.
    Tween& Relative(bool relative = true) {
        return Set([&](detail::TweenCore& c) {
            if (!c.started) c.relative = relative;
        });
    }

  private:
    friend class TweenManager;
    friend class TweenSequence;
    explicit Tween(std::weak_ptr<detail::TweenCore> core) : TweenControl(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks that plays as one tween (its
// default ease is Linear and applies to the whole timeline). Build it before
// it starts; a tween put into a sequence is driven by it from then on, and its
// settings (delay, loops) should be final when it is added. Callbacks fire when
// the timeline passes their time playing forwards.
class TweenSequence : public TweenControl<TweenSequence> {
  public:
    TweenSequence() = default;

    TweenSequence& Append(const Tween& tween);            // at the current end
    TweenSequence& Join(const Tween& tween);              // with the last added tween
    TweenSequence& Insert(float at, const Tween& tween);  // at a fixed time
    TweenSequence& Prepend(const Tween& tween);           // at 0, pushing everything later
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& PrependInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> callback);
    TweenSequence& InsertCallback(float at, std::function<void()> callback);

    // Length of one loop of the timeline, in seconds.
    float TimelineDuration() const;

    // For nesting a sequence into another one.
    operator Tween() const { return Tween(core_); }

  private:
    friend class TweenManager;
    explicit TweenSequence(std::weak_ptr<detail::TweenCore> core) : TweenControl(std::move(core)) {}
    TweenSequence& Place(double at, const Tween& tween, bool prepend, const char* what);
};

class TweenManager {
  public:
    TweenManager() = default;
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Tween a float, glm::vec2, glm::vec3 or glm::vec4 from the getter's value
    // (read when the tween starts) to `end` over `duration` seconds.
    template <class T>
    Tween To(std::type_identity_t<std::function<T()>> getter,
             std::type_identity_t<std::function<void(const T&)>> setter, const T& end, float duration) {
        static_assert(detail::IS_TWEENABLE<T>, "tweens animate float, glm::vec2, glm::vec3 or glm::vec4");
        return Add(std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), end,
                                                           duration > 0.0f ? duration : 0.0f));
    }
    // Tween a plain variable; the variable must outlive the tween (or use SetAlive).
    template <class T>
    Tween To(T* value, const T& end, float duration) {
        return To<T>([value] { return *value; }, [value](const T& v) { *value = v; }, end, duration);
    }

    TweenSequence Sequence();

    // Advances every running tween by dt seconds; once per frame.
    void Update(float dt);

    // Kills every tween (sequences and tweens inside them included) whose target
    // is `target`; returns how many.
    int KillTweensOf(const void* target, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* target) const;
    // Tweens and sequences at the top level that have not ended.
    size_t ActiveCount() const;

  private:
    Tween Add(std::shared_ptr<detail::TweenCore> core);

    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    bool updating_ = false;
};

}  // namespace platform
