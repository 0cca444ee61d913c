#include "level_objects/LevelObjects.h"

#include "arm/ArmPhysics.h"
#include "platform/scene/Engine.h"

namespace level_objects {

platform::Transform* ChapterRoot(platform::Transform& t) {
    return t.Root();
}

platform::GameObject* SpawnEffect(const platform::TemplateRef& effect, glm::vec2 at, float scale,
                                  float lifetime, platform::Transform& owner) {
    if (!effect) return nullptr;
    platform::GameObject* copy =
        platform::Instantiate(effect, glm::vec3(at, 0.0f), glm::quat(1, 0, 0, 0), ChapterRoot(owner));
    if (!copy) return nullptr;
    copy->transform.SetLocalScale(copy->transform.LocalScale() * scale);
    platform::Engine::Current().GetScene().Destroy(copy, lifetime);
    return copy;
}

bool CompleteLevel() {
    return GC().Decide(GameController::Result::Won);
}

glm::vec2 TouchPoint() {
    return arm::PointerWorld();
}

glm::vec2 Normalised(glm::vec2 v) {
    float len = glm::length(v);
    return len > 0.00001f ? v / len : glm::vec2(0.0f);
}

glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float step) {
    glm::vec2 d = to - from;
    float len = glm::length(d);
    if (len <= step || len < 0.00001f) return to;
    return from + d / len * step;
}

}  // namespace level_objects
