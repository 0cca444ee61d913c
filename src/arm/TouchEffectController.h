// A trail that follows the finger anywhere on the screen: each touch spawns a
// fresh trail copy under this object, which then follows the pointer; when
// the finger lifts, that copy is left behind to fade and is destroyed.
#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/templates/Registry.h"

namespace platform {
class Camera;
class Rigidbody2D;
}  // namespace platform

class TouchEffectController : public platform::Component {
    LR_COMPONENT(TouchEffectController)
  public:
    platform::TemplateRef trailRenderer;  // the trail template
    bool isTouching = false;
    platform::Ref<platform::Camera> cam;
    platform::Ref<platform::Rigidbody2D> rb;
    platform::Ref<platform::GameObject> trail;

    void OnStart() override;
    void Update() override;

  private:
    // Detaches the current trail and destroys it once it has faded.
    void FinishTrail();
};
