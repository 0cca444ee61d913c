// Tweens on scene objects. Each helper starts a tween on the engine's manager
// (see TweenModule.h) whose life is tied to a handle of its object: once the
// object (or the component, for field tweens) is destroyed the tween dies
// silently, without touching it. Every tween is targeted at the GameObject,
// so KillTweens(object) stops all of them, field tweens included.
//
//   DOMoveX(camera->transform(), 5.5f, 1.0f);                 // default ease (out-quad)
//   DOFade(*image, image->color, 0.0f, 0.5f).OnComplete(...);  // a colour field of a component
//   DOFloat(*group, [g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 1.0f, 0.3f);
#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "platform/Color.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenModule.h"

namespace platform {

// World position.
Tween DOMove(Transform& transform, glm::vec3 to, float duration);
Tween DOMoveX(Transform& transform, float x, float duration);
Tween DOMoveY(Transform& transform, float y, float duration);
Tween DOLocalMove(Transform& transform, glm::vec3 to, float duration);
// Local scale.
Tween DOScale(Transform& transform, glm::vec3 to, float duration);
Tween DOScale(Transform& transform, float to, float duration);
// World angle about z in degrees, the short way round.
Tween DORotate(Transform& transform, float zDegrees, float duration);

// A float reached through a getter/setter on `owner`; dies with the component.
Tween DOFloat(Component& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
              float duration);
// Alpha through a getter/setter (text, image, canvas group, skeleton tint...).
Tween DOFade(Component& owner, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float to,
             float duration);
// Alpha of a colour field that lives in `owner`.
Tween DOFade(Component& owner, Color& color, float to, float duration);

// Kills every tween started by these helpers on `object`; returns how many.
int KillTweens(GameObject* object, bool complete = false);

}  // namespace platform
