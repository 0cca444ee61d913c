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

struct ReplayEvent {
    uint64_t frame = 0;
    PointerEvent pointer;
    std::string tap;          // the element to press (a "tap" event), else empty
    std::string where;        // "events[i]", for messages
    bool tapRelease = false;  // the release half of a tap
};

struct Replay {
    // The last frame an event may be on (the command line's --frames cap).
    static constexpr int64_t kMaxFrame = 100000000;
    // Drags are expanded into moves when read; together they stay below this.
    static constexpr size_t kMaxEvents = 1000000;

    std::optional<ChapterPick> chapter;  // none: the whole game from the splash
    std::string expect;                  // "complete", "failed", "playing" (neither) or "" (nothing)
    std::vector<ReplayEvent> events;     // sorted by frame, holds expanded

    // Throws ReplayError naming `file` and the faulty entry.
    static Replay Parse(const nlohmann::json& root, const std::string& file);
    static Replay Load(const std::string& path);  // reads and parses a file
    uint64_t LastFrame() const { return events.empty() ? 0 : events.back().frame; }
};

// Feeds a replay's events of frame N through Input::Feed at the start of
// frame N (add it before the InputModule, or anywhere: Feed acts at once).
class ReplayPlayer : public EngineModule {
  public:
    explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
    void FrameBegin() override;
    // True once every event was fed.
    bool Finished() const { return next_ >= replay_.events.size(); }
    // Set when a tap found nothing to press; the run stops with it.
    const std::string& Error() const { return error_; }
    uint64_t Frame() const { return frame_; }  // frames seen so far
    const Replay& GetReplay() const { return replay_; }

  private:
    Replay replay_;
    size_t next_ = 0;
    uint64_t frame_ = 0;
    std::string error_;
    glm::vec2 tapAt_{0.0f};
};

}  // namespace platform
