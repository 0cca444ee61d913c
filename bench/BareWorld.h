// A plain b2World holding the same bodies and shapes as a running game
// scene: the fair reference the frame benchmarks compare the game with. Like
// the game's world it never lets bodies sleep; colliders on one rigidbody
// share one body, placed at that body's pose.
#pragma once

#include <box2d/box2d.h>

#include <map>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace bench {

// Fills `world` from `engine`'s colliders; returns the body standing for
// `tracked` (null when it has none), so a benchmark can move it the way the
// game moves that body.
inline b2Body* BuildBareWorld(platform::Engine& engine, b2World& world,
                              const platform::Rigidbody2D* tracked = nullptr) {
    world.SetAllowSleeping(false);
    b2Body* found = nullptr;
    std::map<const platform::Rigidbody2D*, b2Body*> bodies;
    for (platform::Collider2D* col : engine.GetScene().FindAll<platform::Collider2D>()) {
        b2BodyDef def;
        platform::Rigidbody2D* rb = col->AttachedRigidbody();
        def.type = !rb || rb->BodyType() == platform::RigidbodyType2D::Static ? b2_staticBody
                   : rb->BodyType() == platform::RigidbodyType2D::Kinematic   ? b2_kinematicBody
                                                                              : b2_dynamicBody;
        def.fixedRotation = rb && rb->FreezeRotation();
        if (rb) {
            def.position.Set(rb->Position().x, rb->Position().y);
            def.angle = glm::radians(rb->Rotation());
        }
        b2Body*& shared = bodies[rb];
        b2Body* body = rb && shared ? shared : world.CreateBody(&def);
        if (rb) shared = body;
        if (rb && rb == tracked) found = body;
        const b2Transform at = body->GetTransform();
        auto local = [&](glm::vec2 p) { return b2MulT(at, b2Vec2(p.x, p.y)); };
        b2FixtureDef fd;
        fd.isSensor = col->IsTrigger();
        fd.density = 1.0f;
        std::vector<std::vector<glm::vec2>> pieces;
        if (auto* poly = dynamic_cast<platform::PolygonCollider2D*>(col))
            pieces = platform::PolygonCollider2D::ConvexPieces(poly->WorldPoints());
        else if (auto* box = dynamic_cast<platform::BoxCollider2D*>(col))
            pieces = {box->WorldCorners()};
        if (auto* circle = dynamic_cast<platform::CircleCollider2D*>(col)) {
            b2CircleShape s;
            s.m_p = local(circle->WorldCenter());
            s.m_radius = circle->WorldRadius();
            fd.shape = &s;
            body->CreateFixture(&fd);
        }
        for (auto& piece : pieces) {
            std::vector<b2Vec2> v;
            for (auto& p : piece) v.push_back(local(p));
            b2PolygonShape s;
            s.Set(v.data(), static_cast<int32>(v.size()));
            fd.shape = &s;
            body->CreateFixture(&fd);
        }
    }
    return found;
}

// The finger's small wiggle about `held` in step `i` of a frame benchmark:
// it keeps the hand moving without changing the arm's bends.
inline glm::vec2 Wiggle(glm::vec2 held, int i) {
    return held + glm::vec2((i & 1) ? 0.05f : -0.05f, 0.0f);
}

// One step of the bare world with `body` (kinematic) taken to `target` the
// way the game's MovePosition takes it: velocity towards the target for the
// step, then placed on it.
inline void StepMovingBody(b2World& world, b2Body* body, glm::vec2 target, float step) {
    b2Vec2 to(target.x, target.y);
    if (body) body->SetLinearVelocity((1.0f / step) * (to - body->GetPosition()));
    world.Step(step, 8, 3);
    if (body) {
        body->SetTransform(to, body->GetAngle());
        body->SetLinearVelocity(b2Vec2_zero);
    }
}

}  // namespace bench
