// Timed sequences: C++20 coroutines run by the engine's frame.
//
//   Sequence Blink() { co_await Seconds(0.5f); ...; co_await NextFrame(); }
//   auto h = StartSequence(Blink());
//
// A sequence runs at once until its first wait. It resumes in the frame's
// sequence phase when its wait has ended (seconds of game time, the next
// frame, a condition), or after the draw for EndOfFrame. It stops when
// stopped by handle, or when its owner is deactivated or destroyed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace platform {

enum class WaitKind { None, Seconds, NextFrame, EndOfFrame, Until };

struct SequenceState {
    bool done = false;
    bool stopped = false;
};

struct WaitRequest {
    WaitKind kind = WaitKind::None;
    double untilTime = 0.0;
    uint64_t frame = 0;  // the frame the wait was set in
    std::function<bool()> condition;
};

class Sequence {
  public:
    struct promise_type {
        WaitRequest wait;
        std::shared_ptr<SequenceState> state = std::make_shared<SequenceState>();
        std::exception_ptr error;
        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : h_(h) {}
    Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Sequence() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(h_); }

    // Awaiting another sequence runs it as a child (same owner) until it ends.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Handle parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

// Identifies a started sequence; stays valid (and harmless) after it ended.
struct SequenceHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const SequenceHandle&) const = default;
};

struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

struct Until {
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace platform
