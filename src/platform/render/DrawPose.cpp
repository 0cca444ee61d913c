/*
 * Works out, for one drawing pass, how far enabled rigid bodies are drawn from their true poses,
 * and applies that offset for callers. Constructing a Frame rebuilds the shared list behind
 * Current; ObjectAffine, Correction and WorldPoint then read it until the Frame ends. With no
 * Frame, or with an empty list, they give back true poses.
 */
#include "platform/render/DrawPose.h"

#include <glm/glm.hpp>

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace platform {
namespace {
DrawPose::Frame* g_frame = nullptr;  // drawing runs on the main thread only
}  // namespace

std::vector<DrawPose::Moved>& DrawPose::Current() {
    static std::vector<Moved> moved;
    return moved;
}

DrawPose::Frame::Frame(Scene& scene, float fraction) : outer_(g_frame) {
    g_frame = this;
    auto& moved = Current();
    moved.clear();
    for (Component* c : scene.ComponentList()) {
        auto* rb = dynamic_cast<Rigidbody2D*>(c);
        if (!rb || !rb->IsActiveAndEnabled()) continue;
        glm::vec2 at;
        float degrees = 0;
        if (!rb->StepPose(fraction, at, degrees)) continue;
        const Transform& t = rb->transform();
        glm::vec3 p = t.Position();
        float turn = degrees - t.Angle2D();
        // Bodies whose drawn pose equals the true one are left out, so a still scene keeps the
        // list empty and Active false.
        if (at == glm::vec2(p.x, p.y) && turn == 0.0f) continue;
        // Applied right to left: a body truly at (3, 0) and drawn at (2, 0) takes a child at (4,
        // 1) to (1, 1), then to (3, 1).
        Affine2 correction =
            Affine2::Translate(at) * Affine2::Rotate(glm::radians(turn)) * Affine2::Translate({-p.x, -p.y});
        moved.push_back({rb->gameObject, {p.x, p.y}, at, correction});
    }
}

DrawPose::Frame::~Frame() {
    g_frame = outer_;
    if (!g_frame) Current().clear();
}

bool DrawPose::Active() {
    return g_frame && !Current().empty();
}

Affine2 DrawPose::Correction(const GameObject& o) {
    if (!Active()) return {};
    // The nearest recorded body up the parent chain wins, the object's own first.
    for (const Transform* t = &o.transform; t; t = t->Parent())
        for (const Moved& m : Current())
            if (m.object == t->gameObject) return m.correction;
    return {};
}

Affine2 DrawPose::ObjectAffine(const GameObject& o) {
    const Transform& t = o.transform;
    glm::vec3 p = t.Position();
    glm::vec3 s = t.LossyScale();
    Affine2 pose = Affine2::TRS({p.x, p.y}, glm::radians(t.Angle2D()), {t.Mirrored() ? -s.x : s.x, s.y});
    return Active() ? Correction(o) * pose : pose;
}

glm::vec2 DrawPose::WorldPoint(glm::vec2 p) {
    if (!Active()) return p;
    for (const Moved& m : Current())
        if (m.truePosition == p) return m.drawnPosition;
    return p;
}

}  // namespace platform
