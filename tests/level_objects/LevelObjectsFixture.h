// A real physics world for the chapter objects' tests: the level's
// blackboard, the sound manager with named clips, templates from data/ and
// a few static boxes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestSupport.h"
#include "core/GameController.h"
#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/templates/Template.h"
#include "ui/SFXManager.h"

namespace objtest {

using nlohmann::json;

class ObjectsWorld : public testing_support::EngineTest {
  protected:
    platform::PhysicsWorld* physics = nullptr;
    platform::LogCapture log;

    ObjectsWorld() {
        physics = engine->AddModule<platform::PhysicsWorld>();
        SFXManager* sfx = SFXManager::Instance();
        sfx->pinBlocked = {"pinBlocked"};
        sfx->pinMove = {{"pinMove"}};
        sfx->monsterLaugh = {{"monsterLaugh"}};
        sfx->monsterHit = {{"monsterHit"}};
        sfx->explosion = {"explosion"};
        sfx->femaleOuch = {"femaleOuch"};
    }
    GameController& gc() { return *GameController::Instance(); }
    std::vector<std::string>& played() { return SFXManager::Instance()->playedLog; }
    int Played(const std::string& clip) {
        return static_cast<int>(std::count(played().begin(), played().end(), clip));
    }

    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    // A chapter built from inline JSON (instances of data/templates welcome).
    platform::GameObject* Chapter(const char* text, const std::string& file = "chapters/test.json") {
        return platform::Instantiate(*platform::Template::FromJson(file, json::parse(text)));
    }
    // A static box from (x0, y0) to (x1, y1).
    platform::GameObject* Box(float x0, float y0, float x1, float y1, const std::string& layer,
                              const std::string& tag = "Untagged") {
        auto* o = scene().CreateObject("Box");
        o->layer = platform::Layers::NameToLayer(layer);
        o->tag = tag;
        auto* b = o->AddComponent<platform::BoxCollider2D>();
        o->transform.SetPosition({(x0 + x1) / 2, (y0 + y1) / 2, 0});
        b->SetSize({x1 - x0, y1 - y0});
        return o;
    }
    static glm::vec2 Pos(const platform::GameObject* o) { return glm::vec2(o->transform.Position()); }
};

}  // namespace objtest
