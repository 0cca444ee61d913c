// Small helpers shared by the chapter objects (pins, the monster, hazards):
// the level's blackboard, effects that live and die with their chapter, and
// the one way a chapter object completes a level.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "core/GameController.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "platform/tween/Easing.h"
#include "ui/SFXManager.h"

// Easing names are read by the engine's own field reader (platform/templates/Registry.h).

namespace platform {
struct DrawContext;
}

namespace level_objects {

inline GameController& GC() {
    return *GameController::Instance();
}
inline SFXManager& SFX() {
    return *SFXManager::Instance();
}
inline platform::Scene& CurrentScene() {
    return platform::Engine::Current().GetScene();
}
// Either of the player's hands.
inline bool IsHand(const platform::GameObject& o) {
    return o.CompareTag("Red Hand") || o.CompareTag("Blue Hand");
}

// The top object of the chapter `t` belongs to.
platform::Transform* ChapterRoot(platform::Transform& t);

// A copy of an effect template at `at`, `scale` times the template's own
// scale, under the chapter of `owner` (so it never outlives the chapter),
// destroyed after `lifetime` seconds. Null when there is no template.
platform::GameObject* SpawnEffect(const platform::TemplateRef& effect, glm::vec2 at, float scale,
                                  float lifetime, platform::Transform& owner);

// Completes the level unless the attempt's outcome is already decided (a
// failed level is never completed later): GameController::Decide. Returns
// whether it did.
bool CompleteLevel();

// The pointer in world coordinates (the main camera's view).
glm::vec2 TouchPoint();

// v / |v|, or the zero vector when |v| is 0.00001 or less.
glm::vec2 Normalised(glm::vec2 v);

// Moves `from` straight towards `to` by at most `step`, landing on `to`.
glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float step);

// The cable that ties a device to the door it opens, so the two read as one
// however far apart they stand: down from the device's foot, across above
// the door and down into the door's lamp, behind everything the room holds;
// ink with a core of `core` ("#rrggbb": the hand that works it, green once
// it has opened the door).
void DrawDoorCable(platform::DrawContext& ctx, glm::vec2 foot, const platform::GameObject& door,
                   const char* core);

// The look of a hazard about to strike: while on, the object's own sprite is
// swapped for its "<sprite>_warn" look (when the sprite library has one),
// blinking about four times a second by `clock` (seconds), or steady for a
// player who asked for reduced motion; off, the own sprite comes back.
class WarningLook {
  public:
    void Show(platform::GameObject& o, bool on, float clock);
    bool Showing() const { return !sprite_.empty(); }

  private:
    std::string sprite_;  // the object's own sprite while the warning shows
};

}  // namespace level_objects
