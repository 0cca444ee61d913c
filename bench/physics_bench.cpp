// One fixed step of a chapter-sized scene (~30 bodies): bare Box2D against
// the PhysicsWorld module (transform sync, step, pose pull, contact delivery).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

using namespace platform;

namespace {

// Builds one layout twice, straight in a b2World and as scene objects, then times 0.02 s steps of
// each to show what the module adds. The counts are shared but the position formulas are written
// out in both functions, so change them together or the comparison stops being fair.
constexpr int kStatics = 12;   // walls and obstacles
constexpr int kDynamics = 14;  // monsters, bombs, crates
constexpr int kTriggers = 4;   // pins and targets

void BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    // Bodies at rest would otherwise fall asleep and drop out of the solver, making later steps
    // cheaper.
    world.SetAllowSleeping(false);
    for (int i = 0; i < kStatics; ++i) {
        b2BodyDef def;
        // Four columns, with integer division picking the row: i = 6 is column 2, row 1, so (1,
        // -3).
        def.position = {static_cast<float>(i % 4) * 2.5f - 4, static_cast<float>(i / 4) * 5 - 8};
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        // SetAsBox takes half extents, so this is the 2 x 0.5 wall of the other benchmark.
        shape.SetAsBox(1, 0.25f);
        b->CreateFixture(&shape, 0);
    }
    for (int i = 0; i < kTriggers; ++i) {
        b2BodyDef def;
        def.position = {static_cast<float>(i) * 2 - 3, 0};
        b2Body* b = world.CreateBody(&def);
        b2PolygonShape shape;
        shape.SetAsBox(0.3f, 0.3f);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.isSensor = true;
        b->CreateFixture(&fd);
    }
    for (int i = 0; i < kDynamics; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        // Rows of seven: i = 9 gives (-1, 5).
        def.position = {static_cast<float>(i % 7) - 3, static_cast<float>(i / 7) * 3 + 2};
        b2Body* b = world.CreateBody(&def);
        b2CircleShape shape;
        shape.m_radius = 0.3f;
        b->CreateFixture(&shape, 1);
    }
    // The world is not rebuilt between iterations; each step carries on from the last.
    for (auto _ : state) world.Step(0.02f, 8, 3);
}
BENCHMARK(BareBox2D);

void OurPhysicsWorld(benchmark::State& state) {
    Engine engine;
    auto* world = engine.AddModule<PhysicsWorld>();
    Scene& scene = engine.GetScene();
    for (int i = 0; i < kStatics; ++i) {
        GameObject* o = scene.CreateObject("wall");
        o->transform.SetLocalPosition(
            {static_cast<float>(i % 4) * 2.5f - 4, static_cast<float>(i / 4) * 5 - 8, 0});
        o->AddComponent<BoxCollider2D>()->SetSize({2, 0.5f});
    }
    for (int i = 0; i < kTriggers; ++i) {
        GameObject* o = scene.CreateObject("pin");
        o->transform.SetLocalPosition({static_cast<float>(i) * 2 - 3, 0, 0});
        auto* b = o->AddComponent<BoxCollider2D>();
        b->SetSize({0.6f, 0.6f});
        b->SetIsTrigger(true);
    }
    for (int i = 0; i < kDynamics; ++i) {
        GameObject* o = scene.CreateObject("ball");
        o->transform.SetLocalPosition({static_cast<float>(i % 7) - 3, static_cast<float>(i / 7) * 3 + 2, 0});
        // Only the balls get a Rigidbody2D; walls and pins are colliders alone, matching the
        // static bodies above.
        o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    }
    // Steps the module directly, leaving the rest of Engine::Frame out of the time.
    for (auto _ : state) world->FixedStep(0.02f);
}
BENCHMARK(OurPhysicsWorld);

}  // namespace

BENCHMARK_MAIN();
