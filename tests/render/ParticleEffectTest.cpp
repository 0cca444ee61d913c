// Particle bursts: lifetime, and particles that hit colliders report it to both sides.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleEffect.h"

using namespace platform;

namespace {
struct HitLog : Component {
    std::vector<std::string> hits;
    // Keeps one entry per call, repeats included, so a log shows both how many hits arrived and
    // which object was on the other side.
    void OnParticleHit(GameObject& other) override { hits.push_back(other.name); }
};
}  // namespace

class ParticleTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine->AddModule<PhysicsWorld>();
    }
};

TEST_F(ParticleTest, BurstLivesForItsLifetime) {
    GameObject* o = scene().CreateObject("fx");
    // The object stays inactive while the effect is configured, so the burst that starts on
    // activation already uses this count and lifetime.
    o->SetActive(false);
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->count = 5;
    fx->lifetime = 0.5f;
    o->SetActive(true);
    EXPECT_EQ(fx->particles.size(), 5u);
    EXPECT_TRUE(fx->IsPlaying());
    engine->RunFor(0.45f);
    EXPECT_TRUE(fx->IsPlaying());
    // Brings the total to 0.55 s, just past the 0.5 s lifetime; the earlier check at 0.45 s fell
    // just short of it.
    engine->RunFor(0.1f);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->playCount, 1);
}

TEST_F(ParticleTest, ParticlesThatHitACollideReportToBothSides) {
    GameObject* wall = scene().CreateObject("Hand");
    wall->transform.SetLocalPosition({0, 2, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
    auto* wallLog = wall->AddComponent<HitLog>();
    Frames(2);

    GameObject* o = scene().CreateObject("Flame");
    o->SetActive(false);
    auto* fx = o->AddComponent<ParticleEffect>();
    fx->count = 3;
    fx->spread = 0;  // straight up
    fx->speed = 10;
    // Longer than the 0.5 s run below, so the burst can't have ended by age when the last check
    // finds it stopped.
    fx->lifetime = 1;
    fx->collide = true;
    auto* fxLog = o->AddComponent<HitLog>();
    o->SetActive(true);
    engine->RunFor(0.5f);
    // Three particles give three reports, one for each particle rather than one for the pair of
    // objects.
    EXPECT_EQ(fxLog->hits, (std::vector<std::string>{"Hand", "Hand", "Hand"}));
    EXPECT_EQ(wallLog->hits.size(), 3u);
    EXPECT_EQ(wallLog->hits[0], "Flame");
    EXPECT_FALSE(fx->IsPlaying());  // every particle ended on the wall
}
