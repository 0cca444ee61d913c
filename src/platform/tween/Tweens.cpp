/*
 * Starts tweens that read and write a transform or a component's value through small lambdas, and
 * ties each one to the life of what it writes. A helper asks the shared manager for a tween with a
 * getter, a setter, an end value and a duration, then passes it through Bind, which sets the
 * GameObject as target and adds the alive check. KillTweens later finds the tweens by that same
 * target.
 */
#include "platform/tween/Tweens.h"

#include <cmath>
#include <memory>

namespace platform {

namespace {

// A requested destroy already counts as dead, so a tween stops before the object is really
// removed.
bool Alive(const Object* o) {
    return o && !o->IsDestroyRequested();
}

// Ties the tween to the transform's object.
Tween Bind(Tween tween, Transform& transform) {
    // The check runs long after this call, so it captures a handle by value and asks it again each
    // time.
    Ref<GameObject> ref(transform.gameObject);
    return tween.SetTarget(transform.gameObject).SetAlive([ref] { return Alive(ref.Get()); });
}

// Life follows the component but the target is its GameObject, so removing just the component ends
// the tween, while a kill by object still finds it.
Tween Bind(Tween tween, Component& owner) {
    Ref<Component> ref(&owner);
    return tween.SetTarget(owner.gameObject).SetAlive([ref] { return Alive(ref.Get()); });
}

}  // namespace

Tween DOMove(Transform& transform, glm::vec3 to, float duration) {
    // The lambdas hold a bare pointer that keeps nothing alive; the check added by Bind is what
    // ties their use to the object's life.
    Transform* t = &transform;
    return Bind(Tweens().To<glm::vec3>([t] { return t->Position(); },
                                       [t](const glm::vec3& p) { t->SetPosition(p); }, to, duration),
                transform);
}

Tween DOMoveX(Transform& transform, float x, float duration) {
    Transform* t = &transform;
    return Bind(Tweens().To<float>([t] { return t->Position().x; },
                                   [t](float v) {
                                       // The position is read afresh at each step and only x is
                                       // replaced, so a DOMoveY running at the same time keeps its
                                       // progress.
                                       glm::vec3 p = t->Position();
                                       p.x = v;
                                       t->SetPosition(p);
                                   },
                                   x, duration),
                transform);
}

Tween DOMoveY(Transform& transform, float y, float duration) {
    Transform* t = &transform;
    return Bind(Tweens().To<float>([t] { return t->Position().y; },
                                   [t](float v) {
                                       glm::vec3 p = t->Position();
                                       p.y = v;
                                       t->SetPosition(p);
                                   },
                                   y, duration),
                transform);
}

Tween DOLocalMove(Transform& transform, glm::vec3 to, float duration) {
    Transform* t = &transform;
    return Bind(Tweens().To<glm::vec3>([t] { return t->LocalPosition(); },
                                       [t](const glm::vec3& p) { t->SetLocalPosition(p); }, to, duration),
                transform);
}

Tween DOScale(Transform& transform, glm::vec3 to, float duration) {
    Transform* t = &transform;
    return Bind(Tweens().To<glm::vec3>([t] { return t->LocalScale(); },
                                       [t](const glm::vec3& s) { t->SetLocalScale(s); }, to, duration),
                transform);
}

Tween DOScale(Transform& transform, float to, float duration) {
    return DOScale(transform, glm::vec3(to), duration);
}

Tween DORotate(Transform& transform, float zDegrees, float duration) {
    // Tweens progress 0 -> 1; the start angle and the shortest turn are taken
    // when the tween starts (the getter runs exactly then).
    struct Turn {
        float from = 0.0f, delta = 0.0f;
    };
    // Getter and setter are stored separately, so they share one Turn on the heap: the first fills
    // it, the second reads it.
    auto turn = std::make_shared<Turn>();
    Transform* t = &transform;
    return Bind(Tweens().To<float>(
                    [t, turn, zDegrees] {
                        turn->from = t->Angle2D();
                        // fmod keeps the sign of its input, so d lies between -360 and 360 and one
                        // correction brings it into (-180, 180]. From 350 to 10 degrees gives
                        // -340, then 20; an exact half turn always goes the positive way.
                        float d = std::fmod(zDegrees - turn->from, 360.0f);
                        if (d > 180.0f) d -= 360.0f;
                        if (d <= -180.0f) d += 360.0f;
                        turn->delta = d;
                        return 0.0f;
                    },
                    [t, turn](float k) { t->SetAngle2D(turn->from + turn->delta * k); }, 1.0f, duration),
                transform);
}

Tween DOFloat(Component& owner, std::function<float()> getter, std::function<void(float)> setter, float to,
              float duration) {
    return Bind(Tweens().To<float>(
                    std::move(getter), [set = std::move(setter)](float v) { set(v); }, to, duration),
                owner);
}

Tween DOFade(Component& owner, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float to,
             float duration) {
    return DOFloat(owner, std::move(getAlpha), std::move(setAlpha), to, duration);
}

Tween DOFade(Component& owner, Color& color, float to, float duration) {
    // Only the owner's life is checked, so the colour must live as long as the owner does.
    Color* c = &color;
    return DOFloat(
        owner, [c] { return c->a; }, [c](float a) { c->a = a; }, to, duration);
}

int KillTweens(GameObject* object, bool complete) {
    if (!object || !Engine::HasCurrent()) return 0;
    // Asks for the module directly because Tweens() would add one just to find nothing to kill.
    TweenModule* module = Engine::Current().GetModule<TweenModule>();
    return module ? module->manager.KillTweensOf(object, complete) : 0;
}

}  // namespace platform
