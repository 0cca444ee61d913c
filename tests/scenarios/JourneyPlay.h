// Chapter play with the level's own buttons and the "Show me" hint: taps on
// interface elements by name, and play along with the hint's ghost.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ChapterPlay.h"
#include "ShippedChapters.h"
#include "platform/ui/UiModule.h"
#include "ui/LevelHint.h"

namespace scenario {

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
