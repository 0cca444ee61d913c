#include "arm/TouchEffectController.h"

#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/LineRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"

void TouchEffectController::OnStart() {
    cam = platform::Camera::Main();
    rb = gameObject->GetComponent<platform::Rigidbody2D>();
}

void TouchEffectController::Update() {
    using platform::Input;
    if (Input::GetMouseButtonDown(0) && !Input::PressCovered()) {
        FinishTrail();
        if (trailRenderer)
            trail = platform::Instantiate(trailRenderer, transform().Position(), std::nullopt, &transform());
        isTouching = true;
    } else if (Input::GetMouseButtonUp(0)) {
        isTouching = false;
        FinishTrail();
    }
    if (!isTouching) return;
    glm::vec3 w = cam ? cam->ScreenToWorld(Input::MousePosition())
                      : platform::Camera::ScreenToWorld(Input::MousePosition(), {0, 0}, 5.0f);
    glm::vec3 p = transform().Position();
    // The body's pose; the physics pushes the moved transform at the next step.
    transform().SetPosition({w.x, w.y, p.z});
    if (platform::Rigidbody2D* body = rb.Get()) body->WakeUp();
}

void TouchEffectController::FinishTrail() {
    platform::GameObject* old = trail.Get();
    trail.Reset();
    if (!old) return;
    // The finished trail stays where the finger left it and fades over its
    // trail time, then goes; only the current one follows the finger.
    old->transform.SetParent(nullptr, true);
    float time = 0.0f;
    if (auto* t = old->GetComponent<platform::TrailRenderer>()) time = t->time;
    platform::Engine::Current().GetScene().Destroy(old, time);
}

LR_REGISTER(TouchEffectController, f("trailRenderer", &TouchEffectController::trailRenderer);)
