/*
 * Checks a replay's JSON in full, then plays it back as pointer input without writing out its
 * drags and taps. Parse counts what every entry will expand to and rejects the file if the sum is
 * too large. ReplayCursor orders entries by start frame and makes their steps on demand, and both
 * Expanded and ReplayPlayer draw from it, so they see the same order. ReplayPlayer asks for one
 * frame per FrameBegin and stops feeding at the first tap that finds no element.
 */
#include "platform/input/Replay.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/ui/UiModule.h"

namespace platform {

// The ranges are spelled out, so the result does not depend on the locale. Dots and slashes are
// refused, which keeps a name from being a path: "shock1" passes, "1shock" and "a/b" do not.
bool ChapterPick::IsName(const std::string& s) {
    if (s.empty() || s.size() > 64 || !((s[0] >= 'a' && s[0] <= 'z') || (s[0] >= 'A' && s[0] <= 'Z')))
        return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

Replay Replay::Parse(const nlohmann::json& json, const std::string& file) {
    JsonReader root(json, file.empty() ? std::string("replay") : file);
    root.RequireObject();
    Replay r;
    // Without a chapter the replay plays the whole game from the splash and may expect nothing.
    if (root.Has("chapter")) {
        if (root.Json().at("chapter").is_string()) {
            std::string name = root.String("chapter");
            if (!ChapterPick::IsName(name))
                root.FailField(
                    "chapter",
                    "must be a whole number (an index) or a chapter file name (a letter, then letters, "
                    "digits, '_' or '-'), got \"" +
                        name.substr(0, 64) + "\"");
            r.chapter = ChapterPick(std::move(name));
        } else {
            // The number converts to a ChapterPick with an empty name, which is what marks it as
            // an index.
            r.chapter = root.Int("chapter", std::nullopt, 0);
        }
    }
    if (root.Has("expect") || r.chapter) {
        r.expect = root.Choice("expect", {"complete", "failed", "playing"});
        if (!root.Has("expect")) root.FailField("expect", "is missing (complete, failed or playing)");
    }
    // A plain event costs 1, a tap 2, and a drag 1 plus its frames, so "frames": 10 costs 11. Each
    // limit is tested before its cost is added.
    size_t steps = 0;  // with every drag's moves
    const auto list = root.List("events");
    r.events.reserve(list.size());
    for (const JsonReader& e : list) {
        e.RequireObject();
        ReplayEvent ev;
        ev.frame = static_cast<uint64_t>(e.Int64("frame", std::nullopt, 0, kMaxFrame));
        // Every entry pushes exactly one event, so this equals its position in both the file and
        // the vector.
        ev.index = static_cast<uint32_t>(r.events.size());
        if (e.Has("tap")) {
            std::string tap = e.String("tap");
            if (tap.empty()) e.FailField("tap", "must name a UI element");
            if (e.Has("type") || e.Has("x") || e.Has("y") || e.Has("wx") || e.Has("wy") || e.Has("to"))
                e.Fail("a \"tap\" takes no \"type\", position or \"to\"");
            if (steps + 2 > kMaxEvents)
                e.Fail("the replay holds more than " + std::to_string(kMaxEvents) + " events");
            steps += 2;
            ev.tap = static_cast<int32_t>(r.taps.size());
            ev.frames = 1;  // the release, on the next frame
            r.taps.push_back(std::move(tap));
            r.events.push_back(ev);
            continue;
        }
        const std::string type = e.Choice("type", {"down", "move", "up"});
        if (!e.Has("type")) e.FailField("type", "is missing (down, move or up)");
        ev.pointer.type = type == "down"   ? PointerType::Down
                          : type == "move" ? PointerType::Move
                                           : PointerType::Up;
        bool screen = e.Has("x") || e.Has("y");
        bool world = e.Has("wx") || e.Has("wy");
        // Equal flags mean both kinds or neither: "x" with "wy" sets both, and an event with no
        // position sets none.
        if (screen == world) e.Fail("give either screen \"x\"/\"y\" or world \"wx\"/\"wy\"");
        ev.pointer.world = world;
        ev.pointer.position =
            world ? glm::vec2(e.Float("wx"), e.Float("wy")) : glm::vec2(e.Float("x"), e.Float("y"));
        if (steps >= kMaxEvents)
            e.Fail("the replay holds more than " + std::to_string(kMaxEvents) + " events");
        ++steps;
        bool hasTo = e.Has("to"), hasFrames = e.Has("frames");
        if (hasTo != hasFrames) e.Fail("\"to\" and \"frames\" go together");
        if (hasTo) {
            if (ev.pointer.type == PointerType::Up) e.FailField("to", "an \"up\" cannot drag");
            ev.to = e.Vec2("to");
            const int n = e.Int("frames", std::nullopt, 1, 100000);
            // Frame 99999995 with 10 frames would end at 100000005 and is refused. The sum is made
            // in 64 bits.
            if (ev.frame + static_cast<uint64_t>(n) > static_cast<uint64_t>(kMaxFrame))
                e.FailField("frames", "the drag ends past frame " + std::to_string(kMaxFrame));
            if (steps + static_cast<size_t>(n) > kMaxEvents)
                e.FailField("frames", "the replay's drags add up to more than " + std::to_string(kMaxEvents) +
                                          " moves");
            steps += static_cast<size_t>(n);
            ev.frames = static_cast<uint32_t>(n);
        }
        r.events.push_back(ev);
    }
    return r;
}

// Entries need not be in frame order, so all are looked at. A drag from frame 14 over 10 frames
// ends at 24; an empty replay gives 0.
uint64_t Replay::LastFrame() const {
    uint64_t last = 0;
    for (const ReplayEvent& e : events) last = std::max(last, e.frame + e.frames);
    return last;
}

std::vector<ReplayStep> Replay::Expanded() const {
    std::vector<ReplayStep> out;
    ReplayCursor cursor(*this);
    // Jumping to the next busy frame skips the gaps, so one event at a very high frame costs a
    // single pass.
    while (!cursor.Finished())
        cursor.Frame(cursor.NextFrame(), [&](const ReplayStep& s) {
            out.push_back(s);
            return true;
        });
    return out;
}

// Only indices are sorted, since the events must keep their file order for messages and ties. The
// cursor keeps a pointer to the replay, which must outlive it and stay put.
ReplayCursor::ReplayCursor(const Replay& replay) : replay_(&replay) {
    starts_.resize(replay.events.size());
    for (uint32_t i = 0; i < starts_.size(); ++i) starts_[i] = i;
    std::stable_sort(starts_.begin(), starts_.end(),
                     [&](uint32_t a, uint32_t b) { return replay.events[a].frame < replay.events[b].frame; });
}

// Kept sorted by entry, not by start. If entry 1 drags from frame 14 to 24 and entry 0 starts at
// 20, entry 0 is inserted in front and plays first on frame 20.
void ReplayCursor::Begin(uint32_t entry) {
    auto at = std::lower_bound(active_.begin(), active_.end(), entry,
                               [](const Active& a, uint32_t e) { return a.entry < e; });
    active_.insert(at, Active{entry, 0});
}

uint64_t ReplayCursor::NextFrame() const {
    // This value is returned when nothing is left, so check Finished before using the result as a
    // frame.
    uint64_t next = UINT64_MAX;
    if (nextStart_ < starts_.size()) next = replay_->events[starts_[nextStart_]].frame;
    for (const Active& a : active_) next = std::min(next, replay_->events[a.entry].frame + a.step);
    return next;
}

ReplayStep ReplayCursor::Step(const ReplayEvent& e, uint32_t k) const {
    ReplayStep s;
    s.frame = e.frame + k;
    s.from = &e;
    if (e.tap >= 0) {
        s.tapRelease = k > 0;
        return s;
    }
    if (k == 0) {
        s.pointer = e.pointer;
        return s;
    }
    s.pointer.type = PointerType::Move;
    s.pointer.world = e.pointer.world;
    const glm::vec2 from = e.pointer.position;
    // The last step takes the end point itself, free of rounding. From (1.5, -2) to (3, 4) in 10
    // frames, step 5 gives (2.25, 1). World drags stay in world units here, so each move is
    // converted by the camera of its own frame.
    s.pointer.position =
        k == e.frames ? e.to : from + (e.to - from) * (static_cast<float>(k) / static_cast<float>(e.frames));
    return s;
}

Replay Replay::Load(const std::string& path) {
    return Parse(JsonReader::ParseFile(path, {}, FileLimit::kReplay), path);
}

void ReplayPlayer::FrameBegin() {
    // After an error the cursor stands still with the failed tap's release pending, so Finished
    // stays false while the frame count goes on.
    if (error_.empty())
        cursor_.Frame(frame_, [&](const ReplayStep& step) {
            if (!step.IsTap()) {
                Input::Feed(step.pointer);
            } else if (step.tapRelease) {
                // Releases where the press went down, even if the element has since moved or
                // vanished.
                Input::Feed({PointerType::Up, tapAt_, false});
            } else if (const std::string& name = replay_.taps[static_cast<size_t>(step.from->tap)];
                       UiModule::FindVisible(name, &tapAt_)) {
                Input::Feed({PointerType::Down, tapAt_, false});
            } else {
                error_ = "replay " + step.from->Where() + ": frame " + std::to_string(frame_) +
                         ": no UI element named \"" + name +
                         "\" shows (it is missing, inactive or faded out)";
                // Stops the rest of this frame's steps from being fed.
                return false;
            }
            return true;
        });
    ++frame_;
}

}  // namespace platform
