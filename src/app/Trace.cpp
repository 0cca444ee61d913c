/*
 * Gathers log text through a listener and, at each fixed step, writes it out with the state of
 * each dragged hand. The listener holds a pointer to the module, so the destructor unhooks it.
 * Text logged between two steps goes with the later one.
 */
#include "app/Trace.h"

#include <nlohmann/json.hpp>

#include "arm/PlayerController.h"
#include "platform/Log.h"

namespace app {

TraceModule::TraceModule(const std::string& path) : out_(path, std::ios::trunc) {
    platform::Log::SetListener([this](const platform::LogLine& line) { pendingLog_.push_back(line.text); });
}

TraceModule::~TraceModule() {
    platform::Log::SetListener(nullptr);
}

void TraceModule::FixedStep(float) {
    // Taken before the early return and the drag test, so text from steps that write nothing is
    // dropped rather than piling up or showing in a later step.
    auto log = std::move(pendingLog_);
    pendingLog_.clear();
    if (!out_) return;
    auto points = [](const std::vector<glm::vec2>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& p : v) a.push_back({p.x, p.y});
        return a;
    };
    for (PlayerController* hand : platform::Engine::Current().GetScene().FindAll<PlayerController>()) {
        if (!hand->isDraging) continue;
        glm::vec3 p = hand->transform().Position();
        const glm::vec2 before = hand->handAtDrawPoint;
        // The path was computed from the hand before this step moved it.
        nlohmann::json line = {{"frame", platform::Time::frameCount},
                               {"hand", hand->isRedHand ? "red" : "blue"},
                               {"handBeforeStep", {before.x, before.y}},
                               {"handAfterStep", {p.x, p.y}},
                               {"wrapPoints", points(hand->wrapPoints)},
                               {"normals", points(hand->normals)},
                               {"centerOfObs", {hand->centerOfObs.x, hand->centerOfObs.y}},
                               {"log", log}};
        out_ << line.dump() << "\n";
        ++lines_;
    }
    // Flushed every step, so the lines already written survive a crash.
    out_.flush();
}

}  // namespace app
