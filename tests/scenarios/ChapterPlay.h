// A shipped chapter in the game scene, played headless at 60 frames a second
// with pointer input in world units, the way a finger plays it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "app/App.h"
#include "app/GameSession.h"
#include "arm/PlayerController.h"
#include "core/GameController.h"
#include "platform/Camera.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Prefs.h"
#include "platform/input/Input.h"
#include "platform/scene/Engine.h"

namespace scenario {

class ChapterPlay : public testing_support::EngineTest {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    app::GameSession session;

    void SetUp() override { platform::Prefs::Load(); }

    // Spawns a chapter (by its file name in data/chapters, or its 0-based
    // index in the game scene's list) and lets the body land (one second).
    void Start(platform::ChapterPick chapter, int settleFrames = 60) {
        engine.reset();  // one engine at a time: the old one hands the current slot back first
        session = app::GameSession();
        engine = std::make_unique<platform::Engine>();
        app::AddGameModules(*engine, true, nullptr);
        app::Options options;
        options.headless = true;
        options.chapter = chapter;
        auto err = session.Start(options);
        ASSERT_FALSE(err) << *err;
        Frames(settleFrames);
    }

    void Start(const char* name, int settleFrames = 60) { Start(platform::ChapterPick(name), settleFrames); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Frame(kFrame);
    }
    void Down(glm::vec2 w) { platform::Input::Feed({platform::PointerType::Down, w, true}); }
    void Move(glm::vec2 w) { platform::Input::Feed({platform::PointerType::Move, w, true}); }
    void Up() { platform::Input::Feed({platform::PointerType::Up, Pointer(), true}); }
    // Moves the finger in a straight line to `to` over `frames` frames.
    void DragTo(glm::vec2 to, int frames) {
        glm::vec2 from = Pointer();
        for (int i = 1; i <= frames; ++i) {
            Move(from + (to - from) * (static_cast<float>(i) / frames));
            Frames(1);
        }
    }
    glm::vec2 Pointer() const {
        glm::vec3 w = platform::Camera::Main()->ScreenToWorld(platform::Input::MousePosition());
        return {w.x, w.y};
    }

    PlayerController* Hand(bool red) {
        for (PlayerController* pc : engine->GetScene().FindAll<PlayerController>(true))
            if (pc->isRedHand == red) return pc;
        return nullptr;
    }
    PlayerController* Red() { return Hand(true); }
    PlayerController* Blue() { return Hand(false); }
    platform::GameObject* Find(const std::string& name) { return engine->GetScene().FindByName(name); }
    GameController& gc() { return *GameController::Instance(); }
};

}  // namespace scenario
