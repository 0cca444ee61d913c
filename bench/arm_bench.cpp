// The busiest arm chapter (two bars, four bends) while the blue hand is held
// at the far end of its wrapped arm: one whole game frame (one physics step
// of 0.02 s, the arm geometry and hazard rays, every component) against a bare
// Box2D world holding the same bodies, stepped once. The bare world is a fair
// reference: like the game's it never lets bodies sleep, and its hand body is
// moved the way the game moves the hand (velocity towards the target, then
// placed on it). The parts below split the frame: the arm's rays through the
// game's physics and in the plain world, and the game's physics step without
// the components. bench/arm-ratio prints the ratios.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include "BareWorld.h"
#include "app/GameSession.h"
#include "arm/PlayerController.h"
#include "platform/Files.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/input/Replay.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace {

constexpr float kStep = 0.02f;

struct WrappedChapter {
    std::unique_ptr<platform::Engine> engine;
    PlayerController* blue = nullptr;
    glm::vec2 held{0.0f};

    WrappedChapter() {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / "longreach-arm-bench";
        fs::create_directories(dir);
        platform::Files::SetDataDir(dir.string());
        platform::Prefs::Load();
        platform::Log::SetQuiet(true);
        platform::Replay replay =
            platform::Replay::Load(platform::Files::AssetPath("replays/chapter03_win.json"));
        replay.events.pop_back();  // keep holding: no release
        engine = std::make_unique<platform::Engine>();
        platform::Input::Reset();
        auto* player = engine->AddModule<platform::ReplayPlayer>(replay);
        engine->AddModule<platform::InputModule>();
        engine->AddModule<platform::PhysicsWorld>();
        app::Options options;
        options.headless = true;
        options.chapter = replay.chapter;
        app::GameSession session;
        session.Start(options);
        for (PlayerController* pc : engine->GetScene().FindAll<PlayerController>())
            if (!pc->isRedHand) blue = pc;
        // The replay runs at 60 frames a second; let it finish and settle.
        for (int f = 0; f < 2000 && !(player->Finished() && f > 400); ++f) engine->Frame(1.0f / 60.0f);
        held = blue->HandPosition();
    }
};

void BM_GameFrameWrappedArm(benchmark::State& state) {
    WrappedChapter c;
    if (!c.blue || c.blue->wrapPoints.size() != 5) {
        state.SkipWithError("the arm is not wrapped around four corners");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // A small wiggle of the finger keeps the hand moving without changing the bends.
        glm::vec2 p = bench::Wiggle(c.held, i++);
        platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, p, true});
        c.engine->Frame(kStep);
    }
    state.counters["bends"] = static_cast<double>(c.blue->wrapPoints.size() - 1);
    state.counters["bodies"] = static_cast<double>(platform::PhysicsWorld::Current()->BodyCount());
    state.counters["colliders"] =
        static_cast<double>(c.engine->GetScene().FindAll<platform::Collider2D>(true).size());
    state.counters["components"] = static_cast<double>(c.engine->GetScene().ComponentList().size());
}
BENCHMARK(BM_GameFrameWrappedArm);

void BM_BareBox2DStep(benchmark::State& state) {
    WrappedChapter c;
    b2World world(b2Vec2(0.0f, -9.81f));
    b2Body* hand = bench::BuildBareWorld(*c.engine, world, c.blue->handRb.Get());
    if (!hand) {
        state.SkipWithError("no blue hand in the bare world");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The same wiggle as the game frame, moved the way MovePosition moves a kinematic body.
        glm::vec2 p = bench::Wiggle(c.held, i++);
        bench::StepMovingBody(world, hand, p, kStep);
    }
    state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
}
BENCHMARK(BM_BareBox2DStep);

// ---- the parts of the frame, for the report ----

struct Ray {
    glm::vec2 from, to;
    platform::LayerMask mask;
};

// The rays one dragging step of the wrapped arm casts: the bend search (one),
// the miss test (two) and, for saws and the monster each, the free segment
// plus every wrapped segment.
std::vector<Ray> ArmRays(const PlayerController& pc) {
    std::vector<Ray> rays;
    const auto& w = pc.wrapPoints;
    glm::vec2 h = pc.HandPosition();
    glm::vec2 cw = pc.currentWrapPoint;
    rays.push_back({cw + 0.1f * pc.normals.back(), h, pc.obstacleMask});
    rays.push_back({h, cw, pc.obstacleMask});
    rays.push_back({cw, h, pc.obstacleMask});
    for (platform::LayerMask mask : {pc.sawMask, pc.moggoMask}) {
        rays.push_back({h, w.back(), mask});
        for (size_t i = 0; i + 1 < w.size(); ++i) rays.push_back({w[i], w[i + 1], mask});
    }
    return rays;
}

// Those rays through the game's physics (origin test, sync, Box2D cast).
void BM_ArmRaysGame(benchmark::State& state) {
    WrappedChapter c;
    if (!c.blue || c.blue->wrapPoints.size() != 5) {
        state.SkipWithError("the arm is not wrapped around four corners");
        return;
    }
    std::vector<Ray> rays = ArmRays(*c.blue);
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : rays) {
            glm::vec2 d = r.to - r.from;
            hits += platform::Physics2D::Raycast(r.from, d, glm::length(d), r.mask).has_value();
        }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(rays.size());
}
BENCHMARK(BM_ArmRaysGame);

// The same rays in the plain b2World: a nearest-hit cast and the AABB query
// at the origin that finds a shape holding it (no layers, no point test).
void BM_ArmRaysBareBox2D(benchmark::State& state) {
    WrappedChapter c;
    if (!c.blue || c.blue->wrapPoints.size() != 5) {
        state.SkipWithError("the arm is not wrapped around four corners");
        return;
    }
    b2World world(b2Vec2(0.0f, -9.81f));
    bench::BuildBareWorld(*c.engine, world);
    world.Step(kStep, 8, 3);
    std::vector<Ray> rays = ArmRays(*c.blue);
    struct Nearest : b2RayCastCallback {
        float best = 2.0f;
        float ReportFixture(b2Fixture*, const b2Vec2&, const b2Vec2&, float f) override {
            best = std::min(best, f);
            return f;
        }
    };
    struct Any : b2QueryCallback {
        int found = 0;
        bool ReportFixture(b2Fixture*) override {
            ++found;
            return false;
        }
    };
    int hits = 0;
    for (auto _ : state)
        for (const Ray& r : rays) {
            Any any;
            b2AABB box;
            box.lowerBound = {r.from.x - 1e-4f, r.from.y - 1e-4f};
            box.upperBound = {r.from.x + 1e-4f, r.from.y + 1e-4f};
            world.QueryAABB(&any, box);
            Nearest n;
            world.RayCast(&n, {r.from.x, r.from.y}, {r.to.x, r.to.y});
            hits += any.found + (n.best <= 1.0f);
        }
    benchmark::DoNotOptimize(hits);
    state.counters["rays"] = static_cast<double>(rays.size());
}
BENCHMARK(BM_ArmRaysBareBox2D);

// The game's physics step alone (sync, Box2D step, pose pull-back, contact
// delivery) with the hand moved by MovePosition as the arm does, no components.
void BM_GamePhysicsStepOnly(benchmark::State& state) {
    WrappedChapter c;
    if (!c.blue || !c.blue->handRb) {
        state.SkipWithError("no blue hand");
        return;
    }
    platform::PhysicsWorld* world = platform::PhysicsWorld::Current();
    glm::vec2 hand = c.blue->HandPosition();
    int i = 0;
    for (auto _ : state) {
        c.blue->handRb->MovePosition(bench::Wiggle(hand, i++));
        world->FixedStep(kStep);
    }
    state.counters["bodies"] = static_cast<double>(world->BodyCount());
}
BENCHMARK(BM_GamePhysicsStepOnly);

// One dragging step of an arm wound round a box: the bends grow by four a
// lap and the step walks them all (sticky-bend test, a saw and a monster ray
// per segment), up to the bound of PlayerController::kMaxBends.
void BM_ArmStepWound(benchmark::State& state) {
    const size_t bends = static_cast<size_t>(state.range(0));
    platform::Log::SetQuiet(true);
    platform::Engine engine;
    engine.AddModule<platform::PhysicsWorld>();
    auto* box = engine.GetScene().CreateObject("Box");
    box->layer = platform::Layers::Require("Obstacle");
    box->AddComponent<platform::PolygonCollider2D>()->SetPoints({{0, 1}, {2, 1}, {2, 0}, {0, 0}});
    auto* saw = engine.GetScene().CreateObject("Saw");
    saw->layer = platform::Layers::Require("Saw");
    saw->transform.SetPosition({6, 6, 0});
    saw->AddComponent<platform::CircleCollider2D>()->SetRadius(0.3f);
    auto* hand = engine.GetScene().CreateObject("Hand");
    hand->transform.SetPosition({1, -2.5f, 0});
    auto* pc = hand->AddComponent<PlayerController>();
    pc->obstacleMask = platform::LayerMask::Of(platform::Layers::Require("Obstacle"));
    pc->sawMask = platform::LayerMask::Of(platform::Layers::Require("Saw"));
    pc->moggoMask = platform::LayerMask::Of(platform::Layers::Require("Moggo"));
    pc->wrapPoints = {{1, -2}};
    pc->normals = {{0, 0}};
    pc->currentWrapPoint = {1, -2};
    pc->isDraging = true;
    const glm::vec2 centre{1, 0.5f};
    auto at = [&](int step) {
        float a = -1.5707964f + 6.2831853f * static_cast<float>(step) / 40.0f;
        return centre + 2.5f * glm::vec2(std::cos(a), std::sin(a));
    };
    int step = 0;
    while (pc->isDraging && pc->wrapPoints.size() < bends + 1) {
        hand->transform.SetPosition({at(step++), 0});
        pc->FindDrawPoint();
    }
    if (!pc->isDraging || pc->wrapPoints.size() != bends + 1) {
        state.SkipWithError("the arm did not reach the wanted bends");
        return;
    }
    // Hold the hand still at the winding's end, wiggling it along the arm.
    const glm::vec2 held = at(step - 1);
    int i = 0;
    for (auto _ : state) {
        hand->transform.SetPosition({held + glm::vec2(0, (i++ & 1) ? 0.01f : -0.01f), 0});
        pc->FindDrawPoint();
    }
    state.counters["bends"] = static_cast<double>(pc->wrapPoints.size() - 1);
    platform::Log::SetQuiet(false);
}
BENCHMARK(BM_ArmStepWound)->Arg(4)->Arg(64)->Arg(PlayerController::kMaxBends);

}  // namespace

BENCHMARK_MAIN();
