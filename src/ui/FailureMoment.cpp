/*
 * Plays the sound, flash and camera shake of a lost level. Play builds a full-screen canvas object
 * that carries this component, or rewinds the one already running. Each frame Update takes the
 * last offset off the camera and advances the time, then LateUpdate fades the flash and adds a new
 * offset. applied_ holds what is on the camera now, so the same amount comes off again.
 */
#include "ui/FailureMoment.h"

#include <cmath>

#include "platform/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/Accessibility.h"
#include "ui/SFXManager.h"

void FailureMoment::Play() {
    if (SFXManager* sfx = SFXManager::Instance()) sfx->PlayOneTime(sfx->failHit);
    if (Accessibility::ReducedMotion() || !platform::Engine::HasCurrent()) return;
    platform::Scene& scene = platform::Engine::Current().GetScene();
    if (FailureMoment* running = scene.FindFirst<FailureMoment>()) {
        running->elapsed_ = 0.0f;
        return;
    }
    platform::GameObject* root = scene.CreateObject("FailureMoment");
    root->AddComponent<platform::Canvas>()->sortingOrder = 100;
    platform::GameObject* flash = scene.CreateObject("Flash", &root->transform);
    auto* rect = flash->AddComponent<platform::RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->sizeDelta = {0, 0};
    auto* image = flash->AddComponent<platform::Image>();
    // Starts fully transparent; LateUpdate sets the alpha.
    image->color = {1.0f, 0.96f, 0.93f, 0.0f};
    auto* moment = root->AddComponent<FailureMoment>();
    moment->flash_ = image;
    if (platform::Camera* cam = platform::Camera::Main()) moment->camera_ = cam->gameObject;
}

void FailureMoment::TakeBackShake() {
    if (platform::GameObject* cam = camera_.Get())
        cam->transform.SetPosition(cam->transform.Position() - applied_);
    // Zeroed so that a second call, as from OnDestroy after Update, moves nothing.
    applied_ = glm::vec3(0.0f);
}

// The shake is put on after every other step of the frame and taken back at
// the start of the next, so camera moves of the game stay as they are.
void FailureMoment::Update() {
    TakeBackShake();
    elapsed_ += platform::Time::deltaTime;
    if (elapsed_ >= duration) gameObject->GetScene()->Destroy(gameObject);
}

void FailureMoment::LateUpdate() {
    // Runs from 1 down to 0. Halfway, at 0.175 of 0.35 seconds, the flash alpha is 0.55 * 0.25,
    // about 0.14, and the shake reaches 0.06.
    const float left = duration > 0.0f ? std::max(0.0f, 1.0f - elapsed_ / duration) : 0.0f;
    if (platform::Image* image = flash_.Get()) image->color.a = flashAlpha * left * left;
    platform::GameObject* cam = camera_.Get();
    if (!cam || left <= 0.0f) return;
    // A few quick swings, fading out.
    const float phase = elapsed_ * 55.0f;
    applied_ = glm::vec3(std::sin(phase), std::cos(phase * 1.3f) * 0.6f, 0.0f) * (shake * left);
    cam->transform.SetPosition(cam->transform.Position() + applied_);
}

// The camera can outlive this object, so an offset still on it must come off here.
void FailureMoment::OnDestroy() {
    TakeBackShake();
}

LR_REGISTER(FailureMoment, f("duration", &FailureMoment::duration); f("shake", &FailureMoment::shake);
            f("flashAlpha", &FailureMoment::flashAlpha);)
