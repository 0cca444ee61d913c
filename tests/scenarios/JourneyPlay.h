// Chapter play with the level's own buttons and the "Show me" hint: taps on
// interface elements by name, and the chapter list of the game scene.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChapterPlay.h"
#include "core/Campaign.h"
#include "platform/JsonReader.h"
#include "platform/ui/UiModule.h"
#include "ui/LevelHint.h"

namespace scenario {

// The chapter names of LevelController.chapters in the game scene's file, in order.
inline std::vector<std::string> SceneChapters() {
    const nlohmann::json scene = platform::JsonReader::ParseFile(std::string(LONGREACH_SOURCE_DATA_DIR) +
                                                                 "/scenes/SampleScene.json");
    std::vector<std::string> out;
    std::vector<const nlohmann::json*> todo{&scene};
    while (!todo.empty()) {
        const nlohmann::json* j = todo.back();
        todo.pop_back();
        if (j->is_object()) {
            if (j->value("type", "") == "LevelController" && j->contains("chapters")) {
                for (const auto& c : (*j)["chapters"]) out.push_back(core::ChapterName(c.get<std::string>()));
                return out;
            }
            for (const auto& [k, v] : j->items()) todo.push_back(&v);
        } else if (j->is_array()) {
            for (const auto& v : *j) todo.push_back(&v);
        }
    }
    return out;
}

class JourneyPlay : public ChapterPlay {
  protected:
    // Presses and releases the interface element `name`; false when it does not show.
    bool Tap(const std::string& name) {
        glm::vec2 at{0.0f};
        if (!platform::UiModule::FindVisible(name, &at)) return false;
        platform::Input::Feed({platform::PointerType::Down, at, false});
        Frames(1);
        platform::Input::Feed({platform::PointerType::Up, at, false});
        Frames(1);
        return true;
    }
    LevelHint* Hint() { return engine->GetScene().FindFirst<LevelHint>(true); }

    // Plays along with the ghost: each frame, presses, drags and lets go
    // where it shows, until the level is won or lost or `frames` ran out.
    // Returns the frames played.
    int FollowGhost(int frames) {
        LevelHint* hint = Hint();
        int n = 0;
        for (; n < frames && !gc().isLevelComplete && !gc().isRestartLevel; ++n) {
            for (const auto& e : hint->GhostEvents()) platform::Input::Feed(e);
            Frames(1);
        }
        return n;
    }
};

}  // namespace scenario
