#include "arm/TouchEffectController.h"

#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/templates/Template.h"

void TouchEffectController::OnStart() {
    cam = platform::Camera::Main();
    rb = gameObject->GetComponent<platform::Rigidbody2D>();
}

void TouchEffectController::Update() {
    using platform::Input;
    if (Input::GetMouseButtonDown(0)) {
        // Earlier trails stay under this object and fade out on their own.
        if (trailRenderer)
            trail = platform::Instantiate(trailRenderer, transform().Position(), std::nullopt, &transform());
        isTouching = true;
    } else if (Input::GetMouseButtonUp(0)) {
        isTouching = false;
    }
    if (!isTouching) return;
    glm::vec3 w = cam ? cam->ScreenToWorld(Input::MousePosition())
                      : platform::Camera::ScreenToWorld(Input::MousePosition(), {0, 0}, 5.0f);
    glm::vec3 p = transform().Position();
    // The body's pose; the physics pushes the moved transform at the next step.
    transform().SetPosition({w.x, w.y, p.z});
    if (platform::Rigidbody2D* body = rb.Get()) body->WakeUp();
}

LR_REGISTER(TouchEffectController, f("trailRenderer", &TouchEffectController::trailRenderer);)
