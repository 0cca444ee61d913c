// A small real physics world for the arm's tests: static boxes and circles
// on the arm's layers and a hand whose path can be set up by hand.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "arm/PlayerController.h"
#include "core/GameController.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "ui/SFXManager.h"

namespace armtest {

// The arm's layers, by their names in layers.json.
inline int Obstacle() {
    return platform::Layers::Require("Obstacle");
}
inline int Saw() {
    return platform::Layers::Require("Saw");
}
inline int MoveTarget() {
    return platform::Layers::Require("MoveTarget");
}
inline int Moggo() {
    return platform::Layers::Require("Moggo");
}
inline int Goal() {
    return platform::Layers::Require("Goal");
}

// Tests build their scene from these helpers, then either call the hand's methods directly or let
// engine->Frame drive them.
class ArmWorld : public testing_support::EngineTest {
  protected:
    platform::PhysicsWorld* physics = nullptr;
    platform::LogCapture log;

    ArmWorld() {
        physics = engine->AddModule<platform::PhysicsWorld>();
        SFXManager* sfx = SFXManager::Instance();
        // Each sound's clip list holds just the sound's own name, so a test can look for "tick" or
        // "tack" in playedLog.
        sfx->pickUp = {"pickUp"};
        sfx->tick = {"tick"};
        sfx->tack = {"tack"};
        sfx->femaleOuch = {"femaleOuch"};
    }
    GameController& gc() { return *GameController::Instance(); }

    // A static box outline, clockwise: top-left, top-right, bottom-right, bottom-left.
    platform::GameObject* Box(float x0, float y0, float x1, float y1, int layer = Obstacle(),
                              const std::string& tag = "Untagged") {
        auto* o = scene().CreateObject("Box");
        o->layer = layer;
        o->tag = tag;
        auto* poly = o->AddComponent<platform::PolygonCollider2D>();
        // The corners serve as world coordinates because the object itself is never moved; its
        // transform does not give the box's place. The clockwise order holds only for x0 < x1 and
        // y0 < y1.
        poly->SetPoints({{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
        return o;
    }
    platform::GameObject* Circle(glm::vec2 at, float r, int layer, const std::string& tag = "Untagged",
                                 bool trigger = true) {
        auto* o = scene().CreateObject("Circle");
        o->layer = layer;
        o->tag = tag;
        // Unlike a box, a circle is placed by its transform, so a test can read from there where
        // it was pushed to.
        o->transform.SetPosition({at, 0.0f});
        auto* c = o->AddComponent<platform::CircleCollider2D>();
        c->SetRadius(r);
        c->SetIsTrigger(trigger);
        return o;
    }
    PlayerController* Hand(glm::vec2 at, bool red = false, const std::string& name = "Hand") {
        auto* o = scene().CreateObject(name);
        o->tag = red ? "Red Hand" : "Blue Hand";
        o->transform.SetPosition({at, 0.0f});
        auto* rb = o->AddComponent<platform::Rigidbody2D>();
        rb->SetGravityScale(0.0f);
        // Kinematic and without gravity, the hand stays where a test puts it. It gets no collider,
        // partner hand or line here; tests that need them add them.
        rb->SetBodyType(platform::RigidbodyType2D::Kinematic);
        auto* pc = o->AddComponent<PlayerController>();
        pc->isRedHand = red;
        pc->obstacleMask = platform::LayerMask::Of(Obstacle());
        pc->sawMask = platform::LayerMask::Of(Saw());
        pc->moveMask = platform::LayerMask::Of(MoveTarget());
        pc->moggoMask = platform::LayerMask::Of(Moggo());
        return pc;
    }
    // A drag in progress whose path holds only the rest position.
    static void StartPath(PlayerController* pc, glm::vec2 rest) {
        // Points and normals run in parallel, while arrPoly has one entry fewer, as the rest
        // position has no polygon: three points go with three normals and two polygons.
        // currentWrapPoint repeats the last point.
        pc->wrapPoints = {rest};
        pc->normals = {{0.0f, 0.0f}};
        pc->arrPoly.clear();
        pc->currentWrapPoint = rest;
        // isOriginPos is left as it was, so a test that depends on it sets it itself.
        pc->isDraging = true;
    }
    // Writing the transform skips the drawSpeed limit, so the hand can jump from (4, 0) to (4, 1)
    // in one step.
    static void PutHand(PlayerController* pc, glm::vec2 p) { pc->transform().SetPosition({p, 0.0f}); }
};

}  // namespace armtest
