/*
 * Converts between screen pixels and world units for an orthographic view and picks the camera in
 * use. The member conversions pass their position and size to the static ones, so both give the
 * same results. The pixel size is shared by all cameras through Screen.
 */
#include "platform/Camera.h"

#include <vector>

#include "platform/Screen.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace platform {

void Camera::SetScreenSize(int w, int h) {
    // Each side is checked alone: (0, 800) changes only the height.
    if (w > 0) Screen::width = w;
    if (h > 0) Screen::height = h;
}
int Camera::ScreenWidth() {
    return Screen::width;
}
int Camera::ScreenHeight() {
    return Screen::height;
}
float Camera::Aspect() const {
    return static_cast<float>(Screen::width) / static_cast<float>(Screen::ViewHeight());
}

glm::vec3 Camera::ScreenToWorld(glm::vec2 px, glm::vec2 center, float ortho) {
    // With size 5 and a view 1920 pixels high, a pixel is 10 / 1920 units. The top centre pixel
    // maps to 5 units above the camera, as y is flipped.
    float unitsPerPx = 2.0f * ortho / static_cast<float>(Screen::ViewHeight());
    return {center.x + (px.x - 0.5f * static_cast<float>(Screen::width)) * unitsPerPx,
            center.y + (0.5f * static_cast<float>(Screen::ViewHeight()) - px.y) * unitsPerPx, 0.0f};
}

glm::vec2 Camera::WorldToScreen(glm::vec3 w, glm::vec2 center, float ortho) {
    // The inverse of the scale in ScreenToWorld; change both together.
    float pxPerUnit = static_cast<float>(Screen::ViewHeight()) / (2.0f * ortho);
    return {0.5f * static_cast<float>(Screen::width) + (w.x - center.x) * pxPerUnit,
            0.5f * static_cast<float>(Screen::ViewHeight()) - (w.y - center.y) * pxPerUnit};
}

glm::vec3 Camera::ScreenToWorld(glm::vec2 px) const {
    glm::vec3 p = transform().Position();
    return ScreenToWorld(px, {p.x, p.y}, orthographicSize);
}

glm::vec2 Camera::WorldToScreen(glm::vec3 w) const {
    glm::vec3 p = transform().Position();
    return WorldToScreen(w, {p.x, p.y}, orthographicSize);
}

glm::vec2 Camera::ViewMin() const {
    glm::vec3 p = transform().Position();
    // At 1080 by 1920 and size 5 the half extents are 2.8125 and 5.
    return glm::vec2(p.x, p.y) - glm::vec2(orthographicSize * Aspect(), orthographicSize);
}
glm::vec2 Camera::ViewMax() const {
    glm::vec3 p = transform().Position();
    return glm::vec2(p.x, p.y) + glm::vec2(orthographicSize * Aspect(), orthographicSize);
}

Camera* Camera::Main() {
    if (!Engine::HasCurrent()) return nullptr;
    // The scene's cameras, active or not, found again only when a component
    // came or went (HierarchyVersion); which of them counts is decided anew
    // each call, as a search of the whole scene would.
    struct Cameras {
        const Scene* scene = nullptr;
        uint64_t version = 0;
        std::vector<Camera*> all;
    };
    static thread_local Cameras cache;
    const Scene& scene = Engine::Current().GetScene();
    // The cached pointers hold only for this scene and version, so both are compared before use.
    if (cache.scene != &scene || cache.version != HierarchyVersion::Current()) {
        cache.all = scene.FindAll<Camera>(true);
        cache.scene = &scene;
        cache.version = HierarchyVersion::Current();
    }
    auto counts = [](const Camera* c) {
        // A camera marked for destruction can still be in the list.
        return c->enabled && !c->IsDestroyRequested() && c->gameObject->ActiveInHierarchy();
    };
    // Two passes, so a tagged camera wins over an untagged one found earlier.
    for (Camera* c : cache.all)
        if (counts(c) && c->gameObject->CompareTag("MainCamera")) return c;
    for (Camera* c : cache.all)
        if (counts(c)) return c;
    return nullptr;
}

}  // namespace platform

using platform::Camera;
LR_REGISTER(Camera, f("orthographicSize", &Camera::orthographicSize);
            f("backgroundColor", &Camera::backgroundColor);)
