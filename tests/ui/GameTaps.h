// What a finger can press in the whole game, found the way the screen shows
// it: every enabled, visible button or slider whose centre the press would
// really reach (not one under an overlay). Shared by the seeded whole-game
// runs (ScreenChaosTest, LedgerTest).
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/scene/Engine.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/Widgets.h"

namespace testing_support {

struct Tappable {
    platform::GameObject* object;  // valid only in the frame it was found
    std::string name;
    glm::vec2 at;  // screen pixels of a 1080 x 1920 screen
};

inline std::vector<Tappable> TappableButtons(platform::Scene& scene) {
    std::vector<Tappable> out;
    platform::ui::WalkCanvases(scene, platform::ui::CurrentCanvasSize(), [&](const platform::ui::Element& e) {
        auto* b = e.object->GetComponent<platform::Button>();
        auto* s = e.object->GetComponent<platform::Slider>();
        if (!(b && b->enabled && b->interactable) && !(s && s->enabled && s->interactable)) return;
        if (!e.interactable || !e.blocksRaycasts || e.alpha <= 0.0f) return;
        glm::vec2 px;
        if (platform::UiModule::FindVisible(e.object->name, &px) != e.object) {
            // A second element of the same name: its own centre.
            glm::vec2 c = e.toCanvas.Apply(e.rect.Center());
            px = {c.x * 1080.0f / platform::ui::CurrentCanvasSize().x,
                  1920.0f - c.y * 1920.0f / platform::ui::CurrentCanvasSize().y};
        }
        if (px.x < 0 || px.y < 0 || px.x > 1080 || px.y > 1920) return;
        if (platform::UiModule::PickAt(px) != e.object) return;
        out.push_back({e.object, e.object->name, px});
    });
    return out;
}

// The dims, backdrops and the banner strip: they only stop a press.
inline bool IsBlocker(const platform::GameObject* o) {
    return o->name == "Dim" || o->name == "Backdrop" || o->name == "Strip";
}

}  // namespace testing_support
