#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"

namespace ui_test {

// Counts the presses that get past the interface to the collider's object.
struct PressLog : Component {
    int presses = 0;
    void OnPress() override { ++presses; }
};

TEST_F(UiFixture, AButtonOverAColliderTakesThePressAndTheWorldGetsTheRest) {
    GameObject* cam = scene().CreateObject("cam");
    cam->tag = "MainCamera";
    cam->transform.SetLocalPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* box = scene().CreateObject("box");
    box->AddComponent<BoxCollider2D>()->SetSize({20, 20});  // covers the whole view
    auto* log = box->AddComponent<PressLog>();
    int clicks = 0;
    MakeButton(MakeCanvas(), "button", {540, 960}, {200, 100}, &clicks);

    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log->presses, 0);
    Tap({100, 100});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(log->presses, 1);
}

TEST_F(UiFixture, ClickOnlyOnReleaseInsideTheSameButton) {
    GameObject* canvas = MakeCanvas();
    int a = 0, b = 0;
    Button* first = MakeButton(canvas, "a", {300, 300}, {200, 200}, &a);
    MakeButton(canvas, "b", {800, 300}, {200, 200}, &b);
    Down({300, 300});
    EXPECT_EQ(a, 0);  // nothing on the press itself
    EXPECT_TRUE(first->IsPressed());
    // Gives the press animation time to settle at pressScale.
    engine->RunFor(0.2f);
    EXPECT_NEAR(first->VisualScale(), first->pressScale, 1e-5f);
    Up({800, 300});  // released over another button
    EXPECT_EQ(a + b, 0);
    EXPECT_FALSE(first->IsPressed());
    Down({300, 300});
    // Leaving the button does not cancel the press for good. What counts is that the release is
    // inside it again.
    Move({700, 700});
    Move({310, 290});  // back inside before the release
    Up({310, 290});
    EXPECT_EQ(a, 1);
}

TEST_F(UiFixture, TopmostElementTakesThePress) {
    int low = 0, high = 0, under = 0, over = 0;
    GameObject* front = MakeCanvas(5);
    GameObject* back = MakeCanvas(1);  // created later but sorted below
    MakeButton(front, "front", {540, 960}, {200, 200}, &high);
    MakeButton(back, "back", {540, 960}, {200, 200}, &low);
    Tap({540, 960});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // Same canvas: a child is over its parent, a later sibling over both.
    Button* parent = MakeButton(back, "parent", {300, 300}, {200, 200}, &under);
    // The parent covers 200 to 400 on both axes, the child 275 to 325 and the later sibling 370 to
    // 410. So 300 hits parent and child, 220 the parent alone, and 385 the parent and the sibling.
    MakeButton(parent->gameObject, "child", {100, 100}, {50, 50}, &over);  // at the parent's centre
    int later = 0;
    MakeButton(back, "later", {390, 390}, {40, 40}, &later);
    Tap({300, 300});
    EXPECT_EQ(over, 1);
    Tap({220, 220});
    EXPECT_EQ(under, 1);
    Tap({385, 385});
    EXPECT_EQ(later, 1);
    EXPECT_EQ(under + over, 2);
}

// The last two fields say who gets the click. With both false the press is swallowed: the group
// stops it without passing it to a button.
struct GroupCase {
    const char* what;
    bool groupInteractable, blocksRaycasts, buttonInteractable;
    float alpha;
    bool topClicks, belowClicks;
};

// Case names in test listings (no spaces: ctest filters by them).
inline void PrintTo(const GroupCase& c, std::ostream* os) {
    testing_support::PrintCaseName(c.what, os);
}

class GroupRules : public UiFixture, public ::testing::WithParamInterface<GroupCase> {};

// The panel's bottom-left corner is at (340, 760), so its button at (200, 200) is centred on (540,
// 960), right over the button below. One tap therefore meets both, and the flags alone decide
// between them.
TEST_P(GroupRules, GroupsAndFlagsDecideWhoTakesThePress) {
    const GroupCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    int below = 0, top = 0;
    MakeButton(canvas, "below", {540, 960}, {300, 300}, &below);
    RectTransform* panel = Element(canvas, "panel", {540, 960}, {400, 400});
    auto* group = panel->gameObject->AddComponent<CanvasGroup>();
    group->interactable = c.groupInteractable;
    group->blocksRaycasts = c.blocksRaycasts;
    Button* b = MakeButton(panel->gameObject, "top", {200, 200}, {100, 100}, &top);  // the panel's centre
    b->interactable = c.buttonInteractable;
    group->alpha = c.alpha;
    Tap({540, 960});
    EXPECT_EQ(top, c.topClicks ? 1 : 0) << c.what;
    EXPECT_EQ(below, c.belowClicks ? 1 : 0) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Flags, GroupRules,
    ::testing::Values(GroupCase{"all on", true, true, true, 1.0f, true, false},
                      GroupCase{"group not interactable", false, true, true, 1.0f, false, true},
                      GroupCase{"group blocks no raycasts", true, false, true, 1.0f, false, true},
                      GroupCase{"button not interactable", true, true, false, 1.0f, false, true},
                      // A panel on the first frame of its fade-in: the press stops there.
                      GroupCase{"group fully transparent", true, true, true, 0.0f, false, false},
                      GroupCase{"group barely visible", true, true, true, 0.01f, true, false},
                      // A panel on its way out: not interactable, so the press passes.
                      GroupCase{"transparent and not interactable", false, true, true, 0.0f, false, true}));

TEST_F(UiFixture, InactiveOrDisabledButtonsAreNotHit) {
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(canvas, "b", {540, 960}, {200, 200}, &clicks);
    b->gameObject->SetActive(false);
    Tap({540, 960});
    // Switched on again so that the second tap tests the disabled component by itself.
    b->gameObject->SetActive(true);
    b->enabled = false;
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(UiModule::PickAt(Screen({540, 960})), nullptr);
}

// The slider spans x 140 to 940. A press at 340 is 200 / 800 = 0.25 along, which is 2.5 of 10, and
// a pointer beyond the right end is held at the maximum.
TEST_F(UiFixture, SliderFollowsThePointer) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Element(canvas, "slider", {540, 500}, {800, 60});
    auto* s = rt->gameObject->AddComponent<Slider>();
    s->maxValue = 10;
    std::vector<float> seen;
    s->AddListener([&](float v) { seen.push_back(v); });
    Down({340, 500});  // a quarter along
    EXPECT_NEAR(s->Value(), 2.5f, 1e-4f);
    Move({2000, 500});
    EXPECT_FLOAT_EQ(s->Value(), 10.0f);
    Up({2000, 500});
    // One call for the press and one for the move. The release at the same point changes nothing
    // and adds none.
    EXPECT_EQ(seen.size(), 2u);
}

// The scale is 1080 / 540 = 2, so (135, 240) becomes (270, 480) from the top, and y is then
// measured from the bottom: 1920 - 480 = 1440.
TEST(UiScreenMapping, ScreenPixelsReachCanvasPixelsThroughTheScaler) {
    Camera::SetScreenSize(540, 960);  // half size: the canvas stays 1080 x 1920
    glm::vec2 c = UiModule::ScreenToCanvas({135, 240});
    EXPECT_NEAR(c.x, 270, 1e-3f);
    EXPECT_NEAR(c.y, 1920 - 480, 1e-3f);
    // The screen size is static, so it is put back for the tests that follow.
    Camera::SetScreenSize(1080, 1920);
}

}  // namespace ui_test
