#include "platform/input/Replay.h"

#include <algorithm>
#include <cmath>

#include "platform/Files.h"

namespace platform {
namespace {

[[noreturn]] void Fail(const std::string& file, const std::string& where, const std::string& what) {
    throw ReplayError((file.empty() ? std::string("replay") : file) + ": " + where +
                      (where.empty() ? "" : ": ") + what);
}

float Number(const nlohmann::json& e, const char* key, const std::string& file, const std::string& where) {
    const auto& v = e[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        Fail(file, where, std::string("\"") + key + "\" must be a number");
    return v.get<float>();
}

}  // namespace

Replay Replay::Parse(const nlohmann::json& root, const std::string& file) {
    if (!root.is_object()) Fail(file, "", "a replay must be a JSON object");
    Replay r;
    if (!root.contains("chapter") || !root["chapter"].is_number_integer() ||
        root["chapter"].get<int64_t>() < 0)
        Fail(file, "", "\"chapter\" must be a whole number >= 0");
    r.chapter = root["chapter"].get<int>();
    if (!root.contains("expect") || !root["expect"].is_string() ||
        (root["expect"] != "complete" && root["expect"] != "failed" && root["expect"] != "playing"))
        Fail(file, "", "\"expect\" must be \"complete\", \"failed\" or \"playing\"");
    r.expect = root["expect"].get<std::string>();
    if (!root.contains("events") || !root["events"].is_array()) Fail(file, "", "\"events\" must be a list");
    const auto& list = root["events"];
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& e = list[i];
        std::string where = "events[" + std::to_string(i) + "]";
        if (!e.is_object()) Fail(file, where, "an event must be a JSON object");
        if (!e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<int64_t>() < 0)
            Fail(file, where, "\"frame\" must be a whole number >= 0");
        ReplayEvent ev;
        ev.frame = e["frame"].get<uint64_t>();
        std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "";
        if (type == "down")
            ev.pointer.type = PointerType::Down;
        else if (type == "move")
            ev.pointer.type = PointerType::Move;
        else if (type == "up")
            ev.pointer.type = PointerType::Up;
        else
            Fail(file, where, "\"type\" must be \"down\", \"move\" or \"up\"");
        bool screen = e.contains("x") || e.contains("y");
        bool world = e.contains("wx") || e.contains("wy");
        if (screen == world) Fail(file, where, "give either screen \"x\"/\"y\" or world \"wx\"/\"wy\"");
        ev.pointer.world = world;
        ev.pointer.position = world ? glm::vec2(Number(e, "wx", file, where), Number(e, "wy", file, where))
                                    : glm::vec2(Number(e, "x", file, where), Number(e, "y", file, where));
        r.events.push_back(ev);
        bool hasTo = e.contains("to"), hasFrames = e.contains("frames");
        if (hasTo != hasFrames) Fail(file, where, "\"to\" and \"frames\" go together");
        if (!hasTo) continue;
        if (ev.pointer.type == PointerType::Up) Fail(file, where, "an \"up\" cannot drag (\"to\")");
        const auto& to = e["to"];
        if (!to.is_array() || to.size() != 2 || !to[0].is_number() || !to[1].is_number())
            Fail(file, where, "\"to\" must be [a, b]");
        if (!e["frames"].is_number_integer() || e["frames"].get<int64_t>() < 1 ||
            e["frames"].get<int64_t>() > 100000)
            Fail(file, where, "\"frames\" must be a whole number from 1 to 100000");
        int n = e["frames"].get<int>();
        glm::vec2 from = ev.pointer.position, target(to[0].get<float>(), to[1].get<float>());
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
    auto text = Files::ReadAll(path);
    if (!text) throw ReplayError(path + ": cannot read the file");
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(*text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ReplayError(path + ": not valid JSON: " + e.what());
    }
    return Parse(root, path);
}

void ReplayPlayer::FrameBegin() {
    while (next_ < replay_.events.size() && replay_.events[next_].frame <= frame_)
        Input::Feed(replay_.events[next_++].pointer);
    ++frame_;
}

}  // namespace platform
