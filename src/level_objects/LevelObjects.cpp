/*
 * Gives chapter objects shared ways to spawn effects, finish a level, step towards a point, draw a
 * door's cable and flash a warning. The functions keep no state of their own; WarningLook does,
 * remembering the replaced sprite name between the calls its owner makes each frame.
 */
#include "level_objects/LevelObjects.h"

#include <cmath>

#include "arm/ArmPhysics.h"
#include "platform/Color.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Engine.h"
#include "ui/Accessibility.h"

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
    // Removal is scheduled here, so a caller must not keep the returned pointer beyond `lifetime`
    // seconds.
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
    // Returning `to` itself makes arrival exact, which callers test for: from 0 to 10 in steps of
    // 3 gives 3, 6, 9, 10.
    if (len <= step || len < 0.00001f) return to;
    return from + d / len * step;
}

void DrawDoorCable(platform::DrawContext& ctx, glm::vec2 foot, const platform::GameObject& door,
                   const char* core) {
    constexpr float kDoorHeight = 2.45f;  // the door's lamp over its foot
    const glm::vec3 d = door.transform.Position();
    const glm::vec2 lamp{d.x, d.y + kDoorHeight};
    // The level stretch never runs above the foot. With the lamp at 2.45 the limit is 2.8: a foot
    // at 5 crosses at 2.8, a foot at 1 crosses at 1 and the cable then climbs to the lamp.
    const float across = std::min(foot.y, lamp.y + 0.35f);
    platform::PolylineShape cable;
    cable.points = {foot, {foot.x, across}, {lamp.x, across}, lamp};
    cable.cornerVertices = 4;
    cable.width = 0.16f;
    platform::Color ink, inner;
    platform::Color::ParseHex("#3b3049", ink);
    platform::Color::ParseHex(core, inner);
    ctx.list.Polyline(platform::Space::World, cable, ink, {}, 0, -2);
    cable.width = 0.07f;
    ctx.list.Polyline(platform::Space::World, std::move(cable), inner, {}, 0, -2);
}

void WarningLook::Show(platform::GameObject& o, bool on, float clock) {
    auto* sr = o.GetComponent<platform::SpriteRenderer>();
    if (!sr) return;
    if (sprite_.empty()) {
        if (!on || !platform::SpriteLibrary::Shared().Find(sr->sprite + "_warn")) return;
        sprite_ = sr->sprite;
    }
    // Lit for 0.15 s of each 0.25 s: a clock of 2.30 leaves 0.05 and is lit, 2.42 leaves 0.17 and
    // is not.
    const bool lit =
        on && (Accessibility::ReducedMotion() || std::fmod(std::max(clock, 0.0f), 0.25f) < 0.15f);
    // Built from the remembered name, because sr->sprite may already carry the suffix.
    sr->sprite = lit ? sprite_ + "_warn" : sprite_;
    if (!on) sprite_.clear();
}

}  // namespace level_objects
