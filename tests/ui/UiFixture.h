// A portrait 1080 x 1920 screen (canvas pixels = screen pixels, y flipped),
// an engine with input, physics and the UI module, and helpers to build
// canvases and elements.
#pragma once

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Widgets.h"

namespace ui_test {

using namespace platform;

class UiFixture : public testing_support::EngineTest {
  protected:
    PhysicsWorld* world = engine->AddModule<PhysicsWorld>();
    InputModule* input = engine->AddModule<InputModule>();
    UiModule* ui = engine->AddModule<UiModule>();

    UiFixture() { Camera::SetScreenSize(1080, 1920); }

    GameObject* MakeCanvas(int sortingOrder = 0) {
        GameObject* o = scene().CreateObject("Canvas");
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // An element of `size` with its centre `center` canvas pixels (y up) from its parent's bottom-left
    // corner.
    RectTransform* Element(GameObject* parent, const std::string& name, glm::vec2 center, glm::vec2 size) {
        GameObject* o = scene().CreateObject(name, &parent->transform);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        return rt;
    }
    Button* MakeButton(GameObject* parent, const std::string& name, glm::vec2 center, glm::vec2 size,
                       int* clicks) {
        auto* b = Element(parent, name, center, size)->gameObject->AddComponent<Button>();
        if (clicks) b->AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Pointer events at canvas points (y up), one frame each.
    static glm::vec2 Screen(glm::vec2 canvas) { return {canvas.x, 1920.0f - canvas.y}; }
    void Down(glm::vec2 canvas) { Step(PointerType::Down, canvas); }
    void Move(glm::vec2 canvas) { Step(PointerType::Move, canvas); }
    void Up(glm::vec2 canvas) { Step(PointerType::Up, canvas); }
    void Tap(glm::vec2 canvas) {
        Down(canvas);
        Up(canvas);
    }
    void Step(PointerType type, glm::vec2 canvas) {
        Input::Feed(type, Screen(canvas));
        engine->Frame(1.0f / 60.0f);
    }
};

}  // namespace ui_test
