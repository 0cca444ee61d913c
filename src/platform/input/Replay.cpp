#include "platform/input/Replay.h"

#include <algorithm>

#include "platform/Files.h"
#include "platform/ui/UiModule.h"

namespace platform {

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
            r.chapter = root.Int("chapter", std::nullopt, 0);
        }
    }
    if (root.Has("expect") || r.chapter) {
        r.expect = root.Choice("expect", {"complete", "failed", "playing"});
        if (!root.Has("expect")) root.FailField("expect", "is missing (complete, failed or playing)");
    }
    for (const JsonReader& e : root.List("events")) {
        e.RequireObject();
        ReplayEvent ev;
        ev.frame = static_cast<uint64_t>(e.Int64("frame", std::nullopt, 0, kMaxFrame));
        ev.where = e.Path();
        if (e.Has("tap")) {
            ev.tap = e.String("tap");
            if (ev.tap.empty()) e.FailField("tap", "must name a UI element");
            if (e.Has("type") || e.Has("x") || e.Has("y") || e.Has("wx") || e.Has("wy") || e.Has("to"))
                e.Fail("a \"tap\" takes no \"type\", position or \"to\"");
            if (r.events.size() + 2 > kMaxEvents)
                e.Fail("the replay holds more than " + std::to_string(kMaxEvents) + " events");
            r.events.push_back(ev);
            ev.frame += 1;
            ev.tapRelease = true;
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
        if (screen == world) e.Fail("give either screen \"x\"/\"y\" or world \"wx\"/\"wy\"");
        ev.pointer.world = world;
        ev.pointer.position =
            world ? glm::vec2(e.Float("wx"), e.Float("wy")) : glm::vec2(e.Float("x"), e.Float("y"));
        if (r.events.size() >= kMaxEvents)
            e.Fail("the replay holds more than " + std::to_string(kMaxEvents) + " events");
        r.events.push_back(ev);
        bool hasTo = e.Has("to"), hasFrames = e.Has("frames");
        if (hasTo != hasFrames) e.Fail("\"to\" and \"frames\" go together");
        if (!hasTo) continue;
        if (ev.pointer.type == PointerType::Up) e.FailField("to", "an \"up\" cannot drag");
        const glm::vec2 target = e.Vec2("to");
        const int n = e.Int("frames", std::nullopt, 1, 100000);
        if (ev.frame + static_cast<uint64_t>(n) > static_cast<uint64_t>(kMaxFrame))
            e.FailField("frames", "the drag ends past frame " + std::to_string(kMaxFrame));
        if (r.events.size() + static_cast<size_t>(n) > kMaxEvents)
            e.FailField("frames",
                        "the replay's drags add up to more than " + std::to_string(kMaxEvents) + " moves");
        const glm::vec2 from = ev.pointer.position;
        for (int k = 1; k <= n; ++k) {
            ReplayEvent m;
            m.frame = ev.frame + static_cast<uint64_t>(k);
            m.pointer.type = PointerType::Move;
            m.pointer.world = world;
            m.pointer.position =
                k == n ? target : from + (target - from) * (static_cast<float>(k) / static_cast<float>(n));
            r.events.push_back(m);
        }
    }
    std::stable_sort(r.events.begin(), r.events.end(),
                     [](const ReplayEvent& a, const ReplayEvent& b) { return a.frame < b.frame; });
    return r;
}

Replay Replay::Load(const std::string& path) {
    return Parse(JsonReader::ParseFile(path, {}, FileLimit::kReplay), path);
}

void ReplayPlayer::FrameBegin() {
    while (error_.empty() && next_ < replay_.events.size() && replay_.events[next_].frame <= frame_) {
        const ReplayEvent& ev = replay_.events[next_++];
        if (ev.tap.empty()) {
            Input::Feed(ev.pointer);
        } else if (ev.tapRelease) {
            Input::Feed({PointerType::Up, tapAt_, false});
        } else if (UiModule::FindVisible(ev.tap, &tapAt_)) {
            Input::Feed({PointerType::Down, tapAt_, false});
        } else {
            error_ = "replay " + ev.where + ": frame " + std::to_string(frame_) + ": no UI element named \"" +
                     ev.tap + "\" shows (it is missing, inactive or faded out)";
        }
    }
    ++frame_;
}

}  // namespace platform
