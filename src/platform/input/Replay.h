// Recorded pointer input for headless runs.
//
//   {"chapter": 3, "expect": "complete" | "failed" | "playing",
//    "events": [{"frame": 12, "type": "down", "x": 540, "y": 960},
//               {"frame": 13, "type": "move", "wx": 1.5, "wy": -2},
//               {"frame": 14, "type": "move", "wx": 1.5, "wy": -2, "to": [3, 4], "frames": 10},
//               {"frame": 30, "type": "up", "wx": 3, "wy": 4}]}
//
// An event has "frame" (whole number >= 0, counted from the first frame the
// player runs, which is frame 0), "type" and either screen pixels "x"/"y"
// (y down) or world units "wx"/"wy". A "down" or "move" may add "to": [a, b]
// (same kind of coordinates as the event) and "frames": n >= 1: a straight
// drag of n move events on the n following frames, the last one on "to".
// Events of one frame are fed in file order.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/JsonReader.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace platform {

using ReplayError = DataError;

struct ReplayEvent {
    uint64_t frame = 0;
    PointerEvent pointer;
};

struct Replay {
    int chapter = 0;
    std::string expect;               // "complete", "failed" or "playing" (neither)
    std::vector<ReplayEvent> events;  // sorted by frame, holds expanded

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
    uint64_t Frame() const { return frame_; }  // frames seen so far
    const Replay& GetReplay() const { return replay_; }

  private:
    Replay replay_;
    size_t next_ = 0;
    uint64_t frame_ = 0;
};

}  // namespace platform
