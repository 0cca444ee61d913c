// Recorded pointer input for headless runs.
//
//   {"chapter": "shock1", "expect": "complete" | "failed" | "playing",
//    "events": [{"frame": 12, "type": "down", "x": 540, "y": 960},
//               {"frame": 13, "type": "move", "wx": 1.5, "wy": -2},
//               {"frame": 14, "type": "move", "wx": 1.5, "wy": -2, "to": [3, 4], "frames": 10},
//               {"frame": 30, "type": "up", "wx": 3, "wy": 4}]}
//
// "chapter" names the chapter by its file in data/chapters ("shock1" plays
// chapters/shock1.json wherever the game scene lists it); a whole number is
// the chapter's index in that list (older replays).
//
// An event has "frame" (whole number >= 0, counted from the first frame the
// player runs, which is frame 0), "type" and either screen pixels "x"/"y"
// (y down) or world units "wx"/"wy". A "down" or "move" may add "to": [a, b]
// (same kind of coordinates as the event) and "frames": n >= 1: a straight
// drag of n move events on the n following frames, the last one on "to".
// Events of one frame are fed in file order.
//
// {"frame": n, "tap": "PlayButton"} presses the centre of the UI element of
// that name at frame n and releases it at frame n + 1; the run fails with a
// clear message when no such element shows at frame n. Without "chapter" the
// replay plays the whole game from the splash; "expect" may then be left out.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/JsonReader.h"
#include "platform/input/ChapterPick.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace platform {

using ReplayError = DataError;

// One entry of the file's "events", kept as written: a pointer event with
// the straight drag that may follow it ("to", "frames"), or a tap. Drags and
// taps are expanded into their moves and releases only as they play
// (ReplayCursor), so a long replay holds about what its file says.
struct ReplayEvent {
    uint64_t frame = 0;
    PointerEvent pointer;  // a drag's first event
    glm::vec2 to{0.0f};    // where the drag ends
    uint32_t frames = 0;   // steps after the first, one a frame: a drag's moves, a tap's release
    uint32_t index = 0;    // its place in "events", for messages
    int32_t tap = -1;      // a tap: the element's name in Replay::taps
    // "events[i]", for messages.
    std::string Where() const { return "events[" + std::to_string(index) + "]"; }
};

// One thing a replay feeds on one frame.
struct ReplayStep {
    uint64_t frame = 0;
    PointerEvent pointer;               // a pointer event (not a tap's)
    const ReplayEvent* from = nullptr;  // the entry it comes from
    bool tapRelease = false;            // the release half of a tap
    bool IsTap() const { return from->tap >= 0; }
};

struct Replay {
    // The last frame an event may be on (the command line's --frames cap).
    static constexpr int64_t kMaxFrame = 100000000;
    // Drags count as the moves they make; together they stay below this.
    static constexpr size_t kMaxEvents = 1000000;

    std::optional<ChapterPick> chapter;  // none: the whole game from the splash
    std::string expect;                  // "complete", "failed", "playing" (neither) or "" (nothing)
    std::vector<ReplayEvent> events;     // in file order
    std::vector<std::string> taps;       // the elements the taps press

    // Throws ReplayError naming `file` and the faulty entry.
    static Replay Parse(const nlohmann::json& root, const std::string& file);
    static Replay Load(const std::string& path);  // reads and parses a file
    // The frame of the last step.
    uint64_t LastFrame() const;
    // Every step in the order it plays (for tests and tools: it holds them all).
    std::vector<ReplayStep> Expanded() const;
};

// Walks a replay's steps frame by frame: those of one frame come in the order
// of the entries they come from in the file (a drag's move before a later
// entry's event of the same frame), as if every drag were written out.
class ReplayCursor {
  public:
    explicit ReplayCursor(const Replay& replay);
    // Hands each step of frame `frame` to `take` (false: stop there, the
    // rest of the frame is not handed); frames are asked one after another.
    template <class F>
    void Frame(uint64_t frame, F&& take) {
        while (nextStart_ < starts_.size() && replay_->events[starts_[nextStart_]].frame <= frame)
            Begin(starts_[nextStart_++]);
        for (size_t i = 0; i < active_.size();) {
            Active& a = active_[i];
            const ReplayEvent& e = replay_->events[a.entry];
            if (e.frame + a.step > frame) {
                ++i;
                continue;
            }
            const ReplayStep step = Step(e, a.step);
            if (++a.step > e.frames)
                active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
            if (!take(step)) return;
        }
    }
    bool Finished() const { return nextStart_ >= starts_.size() && active_.empty(); }
    // The first frame with a step still to come (Finished: none).
    uint64_t NextFrame() const;

  private:
    struct Active {
        uint32_t entry;
        uint32_t step;  // the next step: 0 the entry's own event, k its k-th after
    };
    void Begin(uint32_t entry);
    ReplayStep Step(const ReplayEvent& e, uint32_t k) const;

    const Replay* replay_;
    std::vector<uint32_t> starts_;  // entries by their first frame (file order among equals)
    size_t nextStart_ = 0;
    std::vector<Active> active_;  // begun and not done, in file order
};

// Feeds a replay's events of frame N through Input::Feed at the start of
// frame N (add it before the InputModule, or anywhere: Feed acts at once).
class ReplayPlayer : public EngineModule {
  public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)), cursor_(replay_) {}
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;
    void FrameBegin() override;
    // True once every event was fed.
    bool Finished() const { return cursor_.Finished(); }
    // Set when a tap found nothing to press; the run stops with it.
    const std::string& Error() const { return error_; }
    uint64_t Frame() const { return frame_; }  // frames seen so far
    const Replay& GetReplay() const { return replay_; }

  private:
    Replay replay_;
    ReplayCursor cursor_;
    uint64_t frame_ = 0;
    std::string error_;
    glm::vec2 tapAt_{0.0f};
};

}  // namespace platform
