// The chapters of level objects while the blue hand is dragged: one whole
// game frame (a physics step of 0.02 s, the arm, pins, the monster, the
// hazards and their timers, beams, buttons, carried keys, every component)
// against a bare Box2D world holding the same bodies (never sleeping, the
// hand moved the same way), stepped once.
// Arg 0: chapter19, the busiest hazard chapter (a sliding bar, the poison
// burner and its cloud, the cannon and its shots); 1: chapter 15, the most
// moving bodies (two pins, the monster, a stone and the doll); 2: "Beams3"
// two beams on (one switched, one blinking) with their button;
// 3: "Key1", a beam, the key and the warning; 4: chapter 3, the
// arm's own reference; 5: "Shock3", a blinking beam, the monster
// under its shock beam, the red hand's wall button and the hint bubble.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <filesystem>
#include <memory>

#include "BareWorld.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "arm/PlayerController.h"
#include "core/GameController.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"

namespace {

constexpr float kStep = 0.02f;

struct DraggedChapter {
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<app::GameSession> session;
    PlayerController* blue = nullptr;
    glm::vec2 held{0.0f};

    // Plays the chapter and holds the blue hand at `hold`, away from every hazard.
    DraggedChapter(const char* chapter, glm::vec2 hold) {
        namespace fs = std::filesystem;
        fs::path dir = fs::temp_directory_path() / "longreach-objects-bench";
        fs::create_directories(dir);
        platform::Files::SetDataDir(dir.string());
        platform::Prefs::Load();
        platform::Log::SetQuiet(true);
        engine = std::make_unique<platform::Engine>();
        platform::Input::Reset();
        engine->AddModule<platform::InputModule>();
        platform::Input::SetSortingOrderProvider(app::PressOrder);
        engine->AddModule<platform::PhysicsWorld>();
        app::Options options;
        options.headless = true;
        options.chapter = platform::ChapterPick(chapter);
        session = std::make_unique<app::GameSession>();
        session->Start(options);
        for (int f = 0; f < 240; ++f) engine->Frame(1.0f / 60.0f);
        for (PlayerController* pc : engine->GetScene().FindAll<PlayerController>())
            if (!pc->isRedHand) blue = pc;
        if (!blue) return;
        glm::vec2 from = blue->HandPosition();
        platform::Input::Feed(platform::PointerEvent{platform::PointerType::Down, from, true});
        engine->Frame(1.0f / 60.0f);
        for (int i = 1; i <= 60; ++i) {
            glm::vec2 p = from + (hold - from) * (i / 60.0f);
            platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, p, true});
            engine->Frame(1.0f / 60.0f);
        }
        held = hold;
    }
};

struct Setup {
    const char* chapter;  // its file name in data/chapters
    glm::vec2 hold;
};
const Setup kSetups[] = {{"chapter19", {-3.0f, -2.0f}}, {"chapter15", {-2.0f, -4.5f}},
                         {"beams3", {-2.0f, -4.5f}},    {"key1", {2.0f, -4.5f}},
                         {"chapter03", {-2.0f, -4.5f}}, {"shock3", {-2.0f, -4.5f}}};

void BM_ObjectsGameFrame(benchmark::State& state) {
    const Setup& s = kSetups[state.range(0)];
    DraggedChapter c(s.chapter, s.hold);
    if (!c.blue || !c.blue->isDraging) {
        GameController* gc = GameController::Instance();
        state.SkipWithError(
            ("the blue hand is not held (failed " + std::to_string(gc->isRestartLevel) + ", blue " +
             std::to_string(c.blue != nullptr) + ", captured " +
             (platform::Input::CapturedCollider() ? platform::Input::CapturedCollider()->gameObject->name
                                                  : std::string("none")) +
             ")")
                .c_str());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        glm::vec2 p = bench::Wiggle(c.held, i++);
        platform::Input::Feed(platform::PointerEvent{platform::PointerType::Move, p, true});
        c.engine->Frame(kStep);
    }
    state.SetLabel(s.chapter);
    state.counters["bodies"] = static_cast<double>(platform::PhysicsWorld::Current()->BodyCount());
    state.counters["components"] = static_cast<double>(c.engine->GetScene().ComponentList().size());
}
BENCHMARK(BM_ObjectsGameFrame)->DenseRange(0, 5);

void BM_ObjectsBareBox2DStep(benchmark::State& state) {
    const Setup& s = kSetups[state.range(0)];
    DraggedChapter c(s.chapter, s.hold);
    b2World world(b2Vec2(0.0f, -9.81f));
    b2Body* hand = bench::BuildBareWorld(*c.engine, world, c.blue ? c.blue->handRb.Get() : nullptr);
    int i = 0;
    for (auto _ : state) {
        // The same wiggle as the game frame.
        glm::vec2 p = bench::Wiggle(c.held, i++);
        bench::StepMovingBody(world, hand, p, kStep);
    }
    state.SetLabel(s.chapter);
    state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
}
BENCHMARK(BM_ObjectsBareBox2DStep)->DenseRange(0, 5);

}  // namespace

BENCHMARK_MAIN();
