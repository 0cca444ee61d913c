// Seeded random play on every shipped chapter, the way an impatient player
// plays: grab either hand (also while it draws back), drag it along a random
// path, hurry, tap anywhere, release anywhere. Nothing may crash, no dragged
// hand's centre may sit inside a solid (walls, floor, shelves, pins, stones),
// and each run must end in a sound state: still playing with the hands at
// rest, or won or failed with that panel shown.
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <stdexcept>

#include "ChapterPlay.h"
#include "ShippedChapters.h"
#include "arm/ArmMath.h"
#include "core/GameController.h"
#include "core/LevelController.h"
#include "platform/Random.h"
#include "platform/physics/Physics.h"
#include "ui/UIController.h"

using glm::vec2;
using scenario::ChapterPlay;

namespace {

constexpr int kFramesPerRun = 2000;
constexpr unsigned kSeedsPerChapter = 2;
// The play area inside the room's walls, below the in-level buttons.
constexpr float kLeft = -4.9f, kRight = 4.9f, kBottom = -7.3f, kTop = 6.5f;

struct PlayRun {
    std::string chapter;  // its file name in data/chapters
    unsigned seed;
};

class RandomPlay : public ChapterPlay, public ::testing::WithParamInterface<PlayRun> {
  protected:
    std::mt19937 rng;
    std::ostringstream story;  // what the run did, for a failure message

    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    int Int(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); }
    vec2 Anywhere() { return {Uniform(kLeft, kRight), Uniform(kBottom, kTop)}; }
    bool Over() { return gc().isLevelComplete || gc().isRestartLevel || gc().isLevelFalse; }

    // A solid the hand collides with (the walls, the floor, shelves, pins,
    // stones: whatever a dragged hand is kept out of) holding `p` well inside it.
    std::string SolidAt(vec2 p, const PlayerController& hand) {
        const platform::LayerMask solids = platform::Physics2D::GetLayerCollisionMask(hand.gameObject->layer);
        for (platform::Collider2D* c : platform::Physics2D::OverlapPointAll(p, solids)) {
            platform::GameObject* o = c->gameObject;
            if (c->IsTrigger() || o->CompareTag("Red Hand") || o->CompareTag("Blue Hand") ||
                o->CompareTag("Player"))
                continue;
            const float m = 0.05f;  // on or next to an edge is not inside
            bool deep = true;
            for (vec2 d : {vec2(m, 0), vec2(-m, 0), vec2(0, m), vec2(0, -m)}) deep &= c->OverlapPoint(p + d);
            if (deep) return o->name;
        }
        return {};
    }

    // One frame, then the invariant on every dragged hand.
    void Step() {
        Frames(1);
        for (PlayerController* hand : {Red(), Blue()}) {
            if (!hand || !hand->isDraging || !hand->gameObject->ActiveInHierarchy()) continue;
            std::string solid = SolidAt(hand->HandPosition(), *hand);
            ASSERT_TRUE(solid.empty())
                << (hand->isRedHand ? "red" : "blue") << " hand at (" << hand->HandPosition().x << ", "
                << hand->HandPosition().y << ") is inside \"" << solid << "\" at frame "
                << platform::Time::frameCount << "\n"
                << story.str();
        }
    }
    void Wait(int frames) {
        for (int i = 0; i < frames && !HasFatalFailure(); ++i) Step();
    }
    void DragAlong(int waypoints) {
        for (int w = 0; w < waypoints && !HasFatalFailure(); ++w) {
            vec2 from = Pointer(), to = Anywhere();
            int frames = Int(1, 40);
            for (int i = 1; i <= frames && !HasFatalFailure(); ++i) {
                Move(from + (to - from) * (static_cast<float>(i) / frames));
                Step();
            }
        }
    }

    bool CompletePanelShown() {
        UIController* ui = UIController::Instance();
        return ui->completeLevelUI && ui->completeLevelUI->ActiveInHierarchy();
    }

    // A sound end: won or failed with that panel shown, or still playing with
    // both hands back at rest.
    void CheckEnd(const std::string& what) {
        GameController& g = gc();
        UIController* ui = UIController::Instance();
        EXPECT_FALSE(g.isPlayerMoving) << what;
        EXPECT_FALSE(g.isMouseUp) << what;
        if (g.isLevelComplete) {
            EXPECT_FALSE(g.isRestartLevel) << what;
            EXPECT_TRUE(ui->completeLevelUI && ui->completeLevelUI->ActiveInHierarchy()) << what;
        } else if (g.isRestartLevel) {
            EXPECT_TRUE(ui->failLevelUI && ui->failLevelUI->ActiveInHierarchy()) << what;
        } else {
            for (PlayerController* hand : {Red(), Blue()}) {
                ASSERT_NE(hand, nullptr);
                EXPECT_TRUE(hand->gameObject->ActiveInHierarchy()) << what;
                EXPECT_FALSE(hand->isDraging) << what;
                EXPECT_TRUE(hand->lastWrapPoints.empty()) << what;
                EXPECT_LT(arm::Distance(hand->HandPosition(), hand->originalPoint), 1e-3f) << what;
            }
        }
    }

    void Gesture() {
        switch (Int(0, 5)) {
            case 0:
            case 1:
            case 2: {  // grab a hand where it is now (at rest, dragged or on its way back)
                PlayerController* hand = Int(0, 1) ? Red() : Blue();
                if (!hand || !hand->gameObject->ActiveInHierarchy()) return Wait(Int(1, 10));
                vec2 at = hand->HandPosition();
                story << "grab " << (hand->isRedHand ? "red" : "blue") << " at (" << at.x << ", " << at.y
                      << ") frame " << platform::Time::frameCount << "\n";
                Down(at);
                Step();
                DragAlong(Int(1, 4));
                Wait(Int(0, 20));
                Up();
                Wait(Int(0, 6));  // hurry: grab again before it is back
                return;
            }
            case 3: {  // a tap anywhere
                vec2 at = Anywhere();
                story << "tap (" << at.x << ", " << at.y << ") frame " << platform::Time::frameCount << "\n";
                Down(at);
                Wait(Int(0, 3));
                Up();
                Wait(Int(0, 10));
                return;
            }
            case 4: {  // press anywhere and drag
                Down(Anywhere());
                story << "press and drag, frame " << platform::Time::frameCount << "\n";
                Step();
                DragAlong(Int(1, 3));
                Up();
                return;
            }
            default:
                Wait(Int(1, 30));
        }
    }
};

TEST_P(RandomPlay, EndsSound) {
    const PlayRun& run = GetParam();
    rng.seed(run.seed * 7919u + static_cast<unsigned>(std::hash<std::string>{}(run.chapter)));
    platform::Random::Seed(run.seed);
    // Plays the chapter again after each win or failure until the frames are used up.
    int used = 0;
    for (int episode = 1; used < kFramesPerRun && !HasFatalFailure(); ++episode) {
        story.str("");
        Start(platform::ChapterPick(run.chapter), Int(0, 60));  // sometimes straight into the landing
        const uint64_t begin = platform::Time::frameCount;
        while (used + static_cast<int>(platform::Time::frameCount - begin) < kFramesPerRun && !Over() &&
               !HasFatalFailure())
            Gesture();
        used += static_cast<int>(platform::Time::frameCount - begin);
        if (HasFatalFailure()) return;
        if (platform::Input::GetMouseButton(0)) Up();
        Wait(420);  // the failure plays out, a pull arrives, the hands come home
        // A won chapter's story may run longer before its panel opens.
        for (int i = 0; i < 720 && gc().isLevelComplete && !CompletePanelShown() && !HasFatalFailure(); ++i)
            Step();
        if (HasFatalFailure()) return;
        CheckEnd("chapter " + run.chapter + ", seed " + std::to_string(run.seed) + ", episode " +
                 std::to_string(episode) + "\n" + story.str());
    }
}

unsigned SeedsPerChapter() {
    const char* n = std::getenv("LONGREACH_RANDOM_PLAY_SEEDS");
    return n && std::atoi(n) > 0 ? static_cast<unsigned>(std::atoi(n)) : kSeedsPerChapter;
}

std::vector<PlayRun> Runs() {
    std::vector<PlayRun> runs;
    for (const std::string& c : scenario::ShippedChapterNames())
        for (unsigned seed = 1; seed <= SeedsPerChapter(); ++seed) runs.push_back({c, seed});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(EveryChapter, RandomPlay, ::testing::ValuesIn(Runs()), [](const auto& info) {
    return info.param.chapter + "_seed" + std::to_string(info.param.seed);
});

}  // namespace
