// Sliding pins in a real world: tap and drag decisions, the direction test,
// the block test's bump, the level-state guards, MovePin's following and
// the load-time check of the pull axis.
#include <cmath>

#include "LevelObjectsFixture.h"
#include "app/App.h"
#include "level_objects/Pins.h"
#include "platform/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"

using level_objects::MoveOut;
using level_objects::MovePin;

namespace objtest {

namespace {
// The shared pin, pulled towards its head on the left (axis (-1, 0)), 4 units in 1 s.
const char* kOnePin = R"({"id": "chapter", "children": [{"template": "#templates/pin", "id": "pin"}]})";
}  // namespace

class PinTest : public ObjectsWorld {
  protected:
    MoveOut* pin = nullptr;
    platform::GameObject* bar = nullptr;
    void SetUp() override {
        platform::GameObject* chapter = Chapter(kOnePin);
        bar = chapter->transform.Find("Pin")->gameObject;
        pin = bar->GetComponent<MoveOut>();
        ASSERT_TRUE(pin);
        Frames(1);
    }
    // A drag from the origin to `to` in `steps` frames, one drag per frame.
    void DragTo(glm::vec2 to, int steps = 10) {
        for (int i = 1; i <= steps; ++i) {
            pin->Drag(to * (float(i) / steps));
            Frames(1);
        }
    }
};

TEST_F(PinTest, ATapPullsOnReleaseWithSoundEffectAndHint) {
    pin->Press({0.3f, 0.1f});
    pin->Drag({0.33f, 0.12f});  // within 0.05 of the touch-down: still a tap
    EXPECT_TRUE(pin->isTap);
    EXPECT_FALSE(pin->letMove);
    pin->Release();
    EXPECT_TRUE(pin->letMove);
    EXPECT_TRUE(gc().nextHint);
    EXPECT_EQ(Played("pinMove"), 1);
    // The touch effect shows at the touch-down point, under the chapter.
    platform::Transform* touch = bar->transform.Root()->Find("Touch");
    ASSERT_TRUE(touch);
    EXPECT_NEAR(touch->Position().x, 0.3f, 1e-5f);
    Seconds(1.1f);
    EXPECT_NEAR(Pos(bar).x, -4.0f, 1e-4f);
    // Pulled is final: a later tap does nothing.
    pin->Press({-4, 0});
    pin->Release();
    EXPECT_EQ(Played("pinMove"), 1);
}

TEST_F(PinTest, ADragAlongTheAxisPullsOncePastThreeQuartersOfAUnit) {
    pin->Press({0, 0});
    pin->Drag({-0.75f, 0});
    EXPECT_FALSE(pin->letMove);              // exactly 0.75: nothing decided yet
    EXPECT_NEAR(Pos(bar).x, -0.75f, 1e-5f);  // the bar follows the finger, without a jump
    pin->Drag({-0.76f, 0});
    EXPECT_TRUE(pin->letMove);  // before the release
    pin->Release();
    Seconds(1.1f);
    EXPECT_NEAR(Pos(bar).x, -4.0f, 1e-4f);
}

TEST_F(PinTest, TheDirectionTestDecidesBetweenPullAndReturn) {
    struct Case {
        glm::vec2 drag;
        bool pulled;
    } cases[] = {
        {{-1, 0}, true},                              // on the axis: 0, never NaN
        {{-1, std::tan(glm::radians(44.0f))}, true},  // 44 degrees
        {{-1, 1}, false},                             // exactly 45 degrees
        {{1, 0}, false},                              // backwards
        {{0, -1}, false},                             // across
    };
    EXPECT_EQ(MoveOut::DirectionAngle({-3, 0}, {-1, 0}), 0.0f);
    EXPECT_EQ(MoveOut::DirectionAngle({0, 0}, {1, 1}), 0.0f);
    for (const auto& c : cases) {
        pin->letMove = false;
        pin->checkMove = true;
        platform::KillTweens(bar);
        bar->transform.SetPosition({0, 0, 0});
        pin->Press({0, 0});
        pin->Drag(c.drag);
        EXPECT_EQ(pin->letMove, c.pulled) << c.drag.x << ", " << c.drag.y;
        pin->Release();
        Seconds(1.1f);
        EXPECT_NEAR(Pos(bar).x, c.pulled ? -4.0f : 0.0f, 1e-4f) << c.drag.x << ", " << c.drag.y;
        EXPECT_TRUE(pin->checkMove || c.pulled);
    }
}

TEST_F(PinTest, AWrongWayDragReturnsTheBarOnceAndTheFingerMayReAimWhileItReturns) {
    // Backwards, well past 0.75, for a few frames: one return tween, not one
    // per drag event, and the finger does not place the bar while it returns.
    pin->Press({0, 0});
    for (int i = 8; i <= 12; ++i) {
        pin->Drag({0.1f * i, 0.0f});
        Frames(1);
    }
    EXPECT_FALSE(pin->letMove);
    EXPECT_GT(Pos(bar).x, 0.0f);  // on its way home from where the finger left it
    const float returning = Pos(bar).x;
    pin->Drag({1.5f, 0.0f});
    EXPECT_NEAR(Pos(bar).x, returning, 1e-5f);
    // Re-aimed along the axis before the return ends: the pin is pulled.
    pin->Drag({-1.0f, 0.1f});
    EXPECT_TRUE(pin->letMove);
    pin->Release();
    Seconds(2.1f);
    EXPECT_NEAR(Pos(bar).x, -4.0f, 1e-4f);
    EXPECT_EQ(Played("pinMove"), 1);
}

TEST_F(PinTest, AReAimAfterTheReturnEndedDoesNotPull) {
    pin->Press({0, 0});
    pin->Drag({1.0f, 0.0f});  // wrong way: the bar goes home in 0.5 s
    Seconds(0.6f);
    EXPECT_TRUE(pin->checkMove);
    EXPECT_NEAR(Pos(bar).x, 0.0f, 1e-4f);
    pin->Drag({-1.0f, 0.0f});
    pin->Release();
    EXPECT_FALSE(pin->letMove);
    EXPECT_EQ(Played("pinMove"), 0);
}

TEST_F(PinTest, ABlockedPinBumpsSparksAndComesBackWithoutBeingPulled) {
    Box(-2.6f, -1, -2.22f, 1, "Obstacle");  // 0.6 ahead of the tip at -1.62
    Frames(1);
    pin->Press({0, 0});
    EXPECT_FALSE(pin->CanMove);
    pin->Drag({-2, 0});  // neither a drag...
    pin->Release();
    pin->Press({0, 0});  // ...nor a tap in a gesture started during the bump pulls it
    pin->Release();
    EXPECT_FALSE(pin->letMove);
    Seconds(0.5f);
    EXPECT_NEAR(Pos(bar).x, -0.6f, 0.02f);  // bumped by the free distance
    Frames(2);
    EXPECT_EQ(Played("pinBlocked"), 1);
    EXPECT_TRUE(bar->transform.Root()->Find("Spark"));
    Seconds(0.3f);
    EXPECT_NEAR(Pos(bar).x, 0.0f, 1e-4f);
    EXPECT_TRUE(pin->checkMove);
    EXPECT_EQ(Played("pinMove"), 0);
}

TEST_F(PinTest, TouchesAreIgnoredWhileTheLevelIsOverOrTheSettingsAreOpen) {
    bool GameController::*flags[] = {&GameController::isLevelComplete, &GameController::isLevelFalse,
                                     &GameController::isRestartLevel, &GameController::isSettingOpen};
    for (auto flag : flags) {
        gc().ResetDataLevel();
        gc().isSettingOpen = false;
        gc().*flag = true;
        pin->Press({0, 0});
        pin->Release();
        pin->Press({0, 0});
        pin->Drag({-2, 0});
        pin->Release();
        EXPECT_FALSE(pin->letMove);
    }
    gc().*flags[3] = false;
    gc().ResetDataLevel();
    Seconds(0.6f);
    EXPECT_NEAR(Pos(bar).x, 0.0f, 1e-4f);
}

TEST_F(PinTest, MovePinFollowsForwardsOnlyAndIsPulledOnRelease) {
    platform::GameObject* chapter = Chapter(R"({"id": "c", "children": [
        {"template": "#templates/pin", "id": "slider", "name": "Slider", "position": [0, 3],
         "components": [{"type": "MovePin", "ironBar": "@slider", "pinHead": "@slider/head",
                         "pinBody": "@slider/tail", "checkMovePoint": "@slider/tip", "moveTime": 1}],
         "overrides": {"pin:MoveOut": {"enabled": false}}}]})");
    platform::GameObject* slider = chapter->transform.Find("Slider")->gameObject;
    MovePin* mp = slider->GetComponent<MovePin>();
    ASSERT_TRUE(mp);
    Frames(1);
    mp->Press({0, 3});
    mp->Drag({-1, 3.5f});  // forwards (27 degrees): the bar follows along the axis only
    EXPECT_NEAR(Pos(slider).x, -1.0f, 1e-5f);
    EXPECT_NEAR(Pos(slider).y, 3.0f, 1e-5f);
    mp->Drag({1, 3});  // backwards: it stays
    EXPECT_NEAR(Pos(slider).x, -1.0f, 1e-5f);
    mp->Release();
    EXPECT_TRUE(mp->isMoving);
    EXPECT_TRUE(gc().nextHint);
    Seconds(1.1f);
    EXPECT_NEAR(Pos(slider).x, -10.0f, 1e-3f);  // MovePin's own distance, from the rest position
}

TEST_F(PinTest, AChapterReplacedDuringAPullOrABumpLeavesNothingRunning) {
    pin->Press({0, 0});
    pin->Release();  // pulling
    platform::GameObject* other = Chapter(kOnePin);
    auto* blocked = other->transform.Find("Pin")->gameObject->GetComponent<MoveOut>();
    Box(-2.6f, -1, -2.22f, 1, "Obstacle");
    Frames(1);
    blocked->Press({0, 0});  // bumping
    scene().DestroyImmediate(bar->transform.Root()->gameObject);
    scene().DestroyImmediate(other);
    Seconds(1.5f);  // the tweens and their callbacks died with their bars
    EXPECT_EQ(Played("pinBlocked"), 0);
}

TEST_F(PinTest, APinWithoutAnAxisFailsItsChapterNamingTheFileAndThePin) {
    try {
        Chapter(R"({"id": "c", "children": [{"template": "#templates/pin", "id": "stuck",
                    "overrides": {"head": {"position": [1.5, 0]}}}]})",
                "chapters/chapter99.json");
        ADD_FAILURE() << "a pin without an axis loaded";
    } catch (const platform::TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("chapters/chapter99.json: object \"stuck\""), std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("no axis"), std::string::npos) << e.what();
    }
}

TEST_F(PinTest, APressOnAHandOverAPinTakesTheHandAndOneBesideItTakesThePin) {
    engine->AddModule<platform::InputModule>();
    platform::Input::SetSortingOrderProvider(app::PressOrder);
    // A hand lying over the right half of the bar, drawn above it.
    platform::GameObject* hand = scene().CreateObject("Hand");
    hand->transform.SetPosition({0.8f, 0.1f, 0});
    hand->layer = platform::Layers::NameToLayer("Hand");
    hand->AddComponent<platform::CircleCollider2D>()->SetRadius(0.4f);
    hand->AddComponent<platform::SpriteRenderer>()->sortingOrder = 5;
    Frames(1);
    auto pressAt = [&](glm::vec2 w) {
        glm::vec2 px = platform::Camera::WorldToScreen(glm::vec3(w, 0), {0, 0}, 5.0f);
        platform::Input::Feed(platform::PointerType::Down, px);
        Frames(1);
        platform::Collider2D* c = platform::Input::CapturedCollider();
        platform::GameObject* got = c ? c->gameObject : nullptr;
        platform::Input::Feed(platform::PointerType::Up, px);
        Frames(1);
        return got;
    };
    EXPECT_EQ(pressAt({0.8f, 0.1f}), hand);
    EXPECT_FALSE(pin->letMove);
    EXPECT_EQ(pressAt({-0.8f, 0.3f}), bar);  // the wide grip, away from the hand
    EXPECT_TRUE(pin->letMove);               // a tap: pulled on release
}

}  // namespace objtest
