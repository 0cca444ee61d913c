// One engine frame of a scene of 1,000 objects with three components each.
#include <benchmark/benchmark.h>

#include "platform/scene/Engine.h"

namespace {

// Times Engine::Frame over components whose own work is tiny: an addition, a transform write or a
// hierarchy check, spread over the Update, LateUpdate and PhysicsStep callbacks.
struct Spinner : platform::Component {
    float angle = 0;
    void Update() override { angle += platform::Time::deltaTime; }
};
struct Mover : platform::Component {
    void Update() override {
        transform().SetLocalPosition(transform().LocalPosition() + glm::vec3(0.001f, 0, 0));
    }
};
struct Watcher : platform::Component {
    int seen = 0;
    void LateUpdate() override { seen += gameObject->ActiveInHierarchy() ? 1 : 0; }
    void PhysicsStep() override { ++seen; }
};

void BM_Frame1000Objects(benchmark::State& state) {
    platform::Engine engine;
    auto& scene = engine.GetScene();
    for (int i = 0; i < 1000; ++i) {
        auto* o = scene.CreateObject("o" + std::to_string(i));
        o->AddComponent<Spinner>();
        o->AddComponent<Mover>();
        o->AddComponent<Watcher>();
    }
    // One frame runs untimed, so work the engine does just once for new objects stays out of the
    // figure.
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
    // Items are components, not objects: 1000 objects x 3 = 3000 a frame.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_Frame1000Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
