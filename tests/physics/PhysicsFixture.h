// A small engine with a physics world, and helpers to build colliders.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

namespace physics_test {

using namespace platform;

// Writes every contact callback it gets as "<kind> <other object's name>".
struct Recorder : Component {
    std::vector<std::string> log;
    // Holds the contact of each ContactBegin line, in the same order; end and trigger callbacks
    // add nothing here, so its indices don't match those of log.
    std::vector<Contact2D> contacts;
    void OnTriggerBegin(Collider2D& o) override { log.push_back("TriggerBegin " + o.gameObject->name); }
    void OnTriggerStay(Collider2D& o) override { log.push_back("TriggerStay " + o.gameObject->name); }
    void OnTriggerEnd(Collider2D& o) override { log.push_back("TriggerEnd " + o.gameObject->name); }
    void OnContactBegin(const Contact2D& c) override {
        log.push_back("ContactBegin " + c.collider->gameObject->name);
        contacts.push_back(c);
    }
    void OnContactEnd(const Contact2D& c) override {
        log.push_back("ContactEnd " + c.collider->gameObject->name);
    }
    // Compares whole entries, so "TriggerBegin wall" does not count "TriggerBegin wall2".
    size_t Count(const std::string& entry) const {
        size_t n = 0;
        for (auto& e : log) n += e == entry;
        return n;
    }
};

// No gravity unless a test sets it; the base fixture restores the defaults.
class PhysicsTest : public testing_support::EngineTest {
  protected:
    // Initialised while the fixture is constructed, so the module is in the engine before SetUp or
    // a test body runs.
    PhysicsWorld* world = engine->AddModule<PhysicsWorld>();

    // A fixture that overrides this has to call it, as RaycastTest does, or gravity is not zeroed.
    void SetUp() override { Physics2D::SetGravity({0.0f, 0.0f}); }

    GameObject* Object(const std::string& name, glm::vec2 pos, int layer = 0) {
        GameObject* o = engine->GetScene().CreateObject(name);
        o->transform.SetLocalPosition(glm::vec3(pos, 0.0f));
        o->layer = layer;
        return o;
    }
    // `size` is the full width and height: a box at y = 5 with height 1 has its lower edge at 4.5.
    // No Rigidbody2D is added; a test that wants one adds it or parents the box to a body.
    BoxCollider2D* Box(const std::string& name, glm::vec2 pos, glm::vec2 size, int layer = 0) {
        auto* b = Object(name, pos, layer)->AddComponent<BoxCollider2D>();
        b->SetSize(size);
        return b;
    }
    CircleCollider2D* Ball(const std::string& name, glm::vec2 pos, float r, RigidbodyType2D type,
                           int layer = 0) {
        GameObject* o = Object(name, pos, layer);
        o->AddComponent<Rigidbody2D>()->SetBodyType(type);
        auto* c = o->AddComponent<CircleCollider2D>();
        c->SetRadius(r);
        return c;
    }
    // Frames last 0.02 s, the length of one physics step, so n frames advance the world by n
    // steps.
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Frame(0.02f);
    }
};

}  // namespace physics_test
