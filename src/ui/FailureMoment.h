// The moment a level is lost, as the player sees and hears it: a thud, a
// short shake of the view and a flash of the screen, at once; the failure
// panel keeps its own timing (it opens 1.5 seconds later).
//
// The player's reduced-motion setting turns the shake and the flash off (read
// each time a level is lost). The sound plays either way.
#pragma once

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/Object.h"
#include "platform/templates/Registry.h"

namespace platform {
class GameObject;
class Image;
}  // namespace platform

class FailureMoment : public platform::Component {
    LR_COMPONENT(FailureMoment)
  public:
    float duration = 0.35f;  // seconds the shake and the flash last
    float shake = 0.12f;     // world units the view moves at the start, fading to 0
    float flashAlpha = 0.55f;

    // Plays the moment in the current scene: the sound, and unless turned
    // off the shake and the flash (one at a time: a second loss restarts it).
    static void Play();

    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void TakeBackShake();
    float elapsed_ = 0.0f;
    platform::Ref<platform::GameObject> camera_;
    glm::vec3 applied_{0.0f};
    platform::Ref<platform::Image> flash_;
};
