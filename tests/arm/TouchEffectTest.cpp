// The finger trail: a touch spawns a trail under the effect, which then
// follows the pointer in world space until the finger lifts.
#include "ArmFixture.h"
#include "arm/TouchEffectController.h"
#include "platform/Camera.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "platform/templates/Template.h"

using armtest::ArmWorld;

// The test drives the whole life of one touch by feeding a pointer event and then running one
// frame, because the controller's state is read only after a frame has had the chance to handle
// the event.
TEST_F(ArmWorld, TouchSpawnsATrailThatFollowsThePointerUntilRelease) {
    engine->AddModule<platform::InputModule>();
    platform::GameObject* camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<platform::Camera>()->orthographicSize = 5.0f;
    platform::GameObject* fx = scene().CreateObject("TouchEffect");
    // The object stays inactive until its template is assigned, so activation finds trailRenderer
    // already set.
    fx->SetActive(false);
    auto* touch = fx->AddComponent<TouchEffectController>();
    touch->trailRenderer = platform::Template::FromJson(
        "trail", {{"name", "Trail"}, {"components", {{{"type", "TrailRenderer"}, {"time", 0.3}}}}});
    fx->SetActive(true);
    engine->Frame(1.0f / 60.0f);

    platform::Input::Feed({platform::PointerType::Down, {540, 960}, false});
    engine->Frame(1.0f / 60.0f);
    EXPECT_TRUE(touch->isTouching);
    ASSERT_TRUE(touch->trail);
    EXPECT_EQ(touch->trail->transform.Parent(), &fx->transform);
    // Screen y grows downwards, so taking 192 px off y should raise the effect in the world: 192 *
    // 10 / 1920 = 1 unit up, and likewise 1 unit right.
    platform::Input::Feed({platform::PointerType::Move, {540 + 192, 960 - 192}, false});
    engine->Frame(1.0f / 60.0f);
    glm::vec3 p = fx->transform.Position();
    EXPECT_NEAR(p.x, 1.0f, 1e-3f);  // 192 px of a 1920 px tall view of 10 units
    EXPECT_NEAR(p.y, 1.0f, 1e-3f);
    EXPECT_GE(touch->trail->GetComponent<platform::TrailRenderer>()->trail.size(), 1u);
    platform::Input::Feed({platform::PointerType::Up, {540 + 192, 960 - 192}, false});
    engine->Frame(1.0f / 60.0f);
    EXPECT_FALSE(touch->isTouching);
    // Had the effect still followed, x would have gone to -540 * 10 / 1920, about -2.8, far from
    // the 1.0 it must keep.
    platform::Input::Feed({platform::PointerType::Move, {0, 0}, false});
    engine->Frame(1.0f / 60.0f);
    EXPECT_NEAR(fx->transform.Position().x, 1.0f, 1e-3f);  // no longer follows
}

// Fifty-one touches of two frames each take 1.7 s. A trail lives 0.3 s, or 18 frames, so about
// nine can overlap, and the bound of 10 leaves little slack.
TEST_F(ArmWorld, FinishedTrailsAreLeftBehindAndDestroyedAfterTheirTime) {
    engine->AddModule<platform::InputModule>();
    platform::GameObject* camObj = scene().CreateObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->AddComponent<platform::Camera>()->orthographicSize = 5.0f;
    platform::GameObject* fx = scene().CreateObject("TouchEffect");
    fx->SetActive(false);
    auto* touch = fx->AddComponent<TouchEffectController>();
    touch->trailRenderer = platform::Template::FromJson(
        "trail", {{"name", "Trail"}, {"components", {{{"type", "TrailRenderer"}, {"time", 0.3}}}}});
    fx->SetActive(true);
    engine->Frame(1.0f / 60.0f);
    auto trails = [&] { return scene().FindAll<platform::TrailRenderer>().size(); };
    for (int i = 0; i < 51; ++i) {
        platform::Input::Feed({platform::PointerType::Down, {540.0f + i, 960}, false});
        engine->Frame(1.0f / 60.0f);
        platform::Input::Feed({platform::PointerType::Up, {540.0f + i, 960}, false});
        engine->Frame(1.0f / 60.0f);
    }
    // At most the trails of the last 0.3 s are still fading, none under the effect.
    EXPECT_LE(trails(), 10u);
    // Released trails must be detached from the effect, or the next touch would drag them along.
    EXPECT_TRUE(fx->transform.Children().empty());
    engine->RunFor(0.5f);
    EXPECT_EQ(trails(), 0u);
}
