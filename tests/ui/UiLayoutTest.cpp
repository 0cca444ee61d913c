#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIAnimator.h"
#include "platform/ui/UiDraw.h"

namespace ui_test {

// The inputs are the five layout fields of a child, and `expected` is its rect in canvas pixels,
// not relative to the parent.
struct RectCase {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;  // in the 400 x 200 parent at (100, 300)
};

// Case names in test listings (no spaces: ctest filters by them).
inline void PrintTo(const RectCase& c, std::ostream* os) {
    testing_support::PrintCaseName(c.what, os);
}

class RectLayout : public UiFixture, public ::testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheRectInItsParent) {
    const RectCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    // Centred on (300, 400) with size 400 x 200, so the parent covers (100, 300) to (500, 500).
    // The expected values in the table rest on these numbers.
    RectTransform* parent = Element(canvas, "parent", {300, 400}, {400, 200});
    parent->pivot = {0.5f, 0.5f};
    GameObject* child = scene().CreateObject("child", &parent->transform());
    auto* rt = child->AddComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.anchoredPosition;
    rt->sizeDelta = c.sizeDelta;
    UiRect r = rt->Rect();
    EXPECT_NEAR(r.min.x, c.expected.min.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 1e-3f) << c.what;
}

// The anchor picks a point of the parent, the offset moves the pivot from there, and the size
// extends around the pivot. For the top-left case the anchor is (100, 500) and the pivot (110,
// 480), which gives x 110 to 210 and y 430 to 480. With stretched anchors sizeDelta is added to
// the parent's size: 400 - 20 = 380 wide and 200 - 40 = 160 high.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    ::testing::Values(
        RectCase{
            "centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {{250, 375}, {350, 425}}},
        RectCase{"top-left pivot at the top-left anchor",
                 {0, 1},
                 {0, 1},
                 {0, 1},
                 {10, -20},
                 {100, 50},
                 {{110, 430}, {210, 480}}},
        RectCase{"bottom-right pivot, offset",
                 {1, 0},
                 {1, 0},
                 {1, 0},
                 {-5, 5},
                 {60, 40},
                 {{435, 305}, {495, 345}}},
        RectCase{"stretched with a margin",
                 {0, 0},
                 {1, 1},
                 {0.5f, 0.5f},
                 {0, 0},
                 {-20, -40},
                 {{110, 320}, {490, 480}}},
        RectCase{"stretched width, top strip",
                 {0, 1},
                 {1, 1},
                 {0.5f, 1},
                 {0, 0},
                 {0, 30},
                 {{100, 470}, {500, 500}}}));

TEST_F(UiFixture, ScaleActsAboutThePivotOnTheSubtree) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel = Element(canvas, "panel", {540, 960}, {200, 200});
    panel->transform().SetLocalScale({2, 2, 1});
    RectTransform* child =
        Element(panel->gameObject, "child", {50, 50}, {20, 20});  // bottom-left area of the panel
    UiRect r = child->CanvasRect();
    // Child centre in the panel's layout space is (490, 910); doubling about (540, 960) gives (440, 860).
    EXPECT_NEAR(r.Center().x, 440, 1e-3f);
    EXPECT_NEAR(r.Center().y, 860, 1e-3f);
    EXPECT_NEAR(r.Size().x, 40, 1e-3f);
}

TEST_F(UiFixture, GridPlacesCellsInRowsAndFitsItsHeight) {
    GameObject* canvas = MakeCanvas();
    RectTransform* grid = Element(canvas, "grid", {540, 1500}, {700, 0});
    grid->anchorMin = grid->anchorMax = {0, 0};
    grid->pivot = {0.5f, 1.0f};  // grows downwards from its top edge at y 1500
    auto* layout = grid->gameObject->AddComponent<GridLayoutGroup>();
    layout->cellSize = {200, 100};
    layout->spacing = {10, 20};
    layout->columns = 3;
    layout->paddingLeft = 5;
    layout->paddingTop = 7;
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Element(grid->gameObject, "cell", {0, 0}, {1, 1}));
    cells[1]->gameObject->SetActive(false);  // inactive cells leave no gap
    // Called directly, so the result can be read without running a frame.
    layout->Layout();
    float left = 540 - 350, top = 1500;
    // Columns are 200 + 10 = 210 apart and rows 100 + 20 = 120. Cell 4 is the fourth active one,
    // so it opens the second row, with its left edge at 190 + 5 = 195 and its top at 1500 - 7 -
    // 120 = 1373.
    auto expectAt = [&](RectTransform* c, int row, int col) {
        UiRect r = c->Rect();
        EXPECT_NEAR(r.min.x, left + 5 + col * 210.0f, 1e-3f);
        EXPECT_NEAR(r.max.y, top - 7 - row * 120.0f, 1e-3f);
        EXPECT_NEAR(r.Size().x, 200, 1e-3f);
        EXPECT_NEAR(r.Size().y, 100, 1e-3f);
    };
    expectAt(cells[0], 0, 0);
    expectAt(cells[2], 0, 1);
    expectAt(cells[3], 0, 2);
    expectAt(cells[4], 1, 0);
    // The height was given as 0 and is set by the layout: top padding, two rows and the gap
    // between them, 227 in all. The pivot at the top keeps the upper edge in place while the grid
    // grows.
    EXPECT_NEAR(grid->Rect().Size().y, 7 + 100 + 20 + 100, 1e-3f);
    EXPECT_NEAR(grid->Rect().max.y, 1500, 1e-3f);
}

// A 600-high viewport at y 400..1000 over a grid of 4 rows of 200 (content 800 + gaps 3 x 50 = 950 high).
class ScrollFixture : public UiFixture {
  protected:
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> cells;
    int clicks = 0;
    // Builds a viewport with `count` cells in rows of four, 4 x 200 = 800 wide, which fills it
    // exactly. The cells share one click counter.
    void Build(int count) {
        GameObject* canvas = MakeCanvas();
        RectTransform* view = Element(canvas, "view", {540, 700}, {800, 600});
        scroll = view->gameObject->AddComponent<ScrollRect>();
        content = Element(view->gameObject, "content", {0, 0}, {800, 0});
        // Anchored along the viewport's top edge with the pivot at the top, so anchoredPosition.y
        // is the distance scrolled: 0 shows the first row, and larger values lift the content.
        content->anchorMin = {0, 1};
        content->anchorMax = {1, 1};
        content->pivot = {0.5f, 1};
        content->sizeDelta = {0, 0};
        auto* grid = content->gameObject->AddComponent<GridLayoutGroup>();
        grid->cellSize = {200, 200};
        grid->spacing = {0, 50};
        grid->columns = 4;
        for (int i = 0; i < count; ++i)
            cells.push_back(MakeButton(content->gameObject, "cell", {0, 0}, {1, 1}, &clicks));
        // Gives the content its height, from which the scroll range follows. Without it the
        // content would stay 0 high.
        grid->Layout();
        scroll->content = content;
    }
};

// The range is 950 - 600 = 350. Scrolling by 200 and then 1000 stops there, with the content's top
// at 1000 + 350 = 1350 and its bottom at 400, level with the viewport's. The normalized position
// runs the other way, from 1 at the top to 0 at the bottom.
TEST_F(ScrollFixture, ScrollingIsClampedToTheContent) {
    Build(16);
    ASSERT_NEAR(content->Rect().Size().y, 950, 1e-3f);
    scroll->ScrollBy(-100);  // pulling down past the top
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
    scroll->ScrollBy(200);
    EXPECT_NEAR(content->anchoredPosition.y, 200, 1e-3f);
    scroll->ScrollBy(1000);  // the bottom stops at the viewport's bottom
    EXPECT_NEAR(content->anchoredPosition.y, 350, 1e-3f);
    EXPECT_NEAR(content->Rect().min.y, 400, 1e-3f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollFixture, ShortContentStaysAtTheTop) {
    // A single row is 200 high in a viewport of 600, so there is nothing to scroll.
    Build(4);  // one row
    scroll->ScrollBy(300);
    EXPECT_NEAR(content->anchoredPosition.y, 0, 1e-3f);
}

TEST_F(ScrollFixture, DragOnACellScrollsAndDoesNotClick) {
    Build(16);
    glm::vec2 onCell = cells[0]->gameObject->GetComponent<RectTransform>()->Rect().Center();
    Down(onCell);
    Move(onCell + glm::vec2(0, 5));  // under the threshold: still a press
    EXPECT_TRUE(cells[0]->IsPressed());
    Move(onCell + glm::vec2(0, 150));
    // Past the threshold the gesture belongs to the scroll view and the cell loses its press,
    // which is why the release below does not click. The content moves by the finger's full 150,
    // including the part travelled under the threshold.
    EXPECT_FALSE(cells[0]->IsPressed());
    EXPECT_NEAR(content->anchoredPosition.y, 150, 1e-3f);
    Up(onCell + glm::vec2(0, 150));
    EXPECT_EQ(clicks, 0);
    // A tap on a cell still clicks it.
    Tap(cells[5]->gameObject->GetComponent<RectTransform>()->CanvasRect().Center());
    // The cell's position was read after the scroll. Its row lies 250 below the first and the
    // content is 150 up, so its centre is at (440, 800), still inside the viewport.
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiFixture, ImageNativeSizeAndDrawnItems) {
    // A pure red sprite of 2 x 1 units at 100 pixels per unit, so its native size is 200 x 100.
    // The red makes the grey check below meaningful, since red and green start out different.
    ASSERT_TRUE(SpriteLibrary::Shared().LoadJson(
        R"({"sprites": {"ui_test_box": {"size": [2, 1], "pivot": [1, 0.5], "pixelsPerUnit": 100,
             "shapes": [{"type": "rect", "min": [0, 0], "max": [2, 1], "radius": 0, "fill": "#ff0000", "outline": "none"}]}}})",
        "ui_test.json"));
    GameObject* canvas = MakeCanvas(3);
    auto* img = Element(canvas, "icon", {540, 960}, {10, 10})->gameObject->AddComponent<Image>();
    img->sprite = "ui_test_box";
    ASSERT_TRUE(img->SetNativeSize());
    EXPECT_EQ(img->gameObject->GetComponent<RectTransform>()->sizeDelta, glm::vec2(200, 100));
    img->grey = true;
    auto* bar = Element(canvas, "bar", {540, 100}, {400, 50})->gameObject->AddComponent<Image>();
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.25f;
    bar->color = {0, 0, 1, 1};
    // The group sits on the canvas itself, so its 0.5 reaches both images.
    canvas->AddComponent<CanvasGroup>()->alpha = 0.5f;

    DrawList list;
    list.camera.pixelWidth = 1080;
    list.camera.pixelHeight = 1920;
    ui::AppendCanvases(scene(), list);
    ASSERT_EQ(list.Size(), 2u);
    const DrawItem& icon = list.Items()[0];
    EXPECT_EQ(icon.space, Space::Screen);
    // The layer is the canvas's sortingOrder, set to 3 above.
    EXPECT_EQ(icon.layer, 3);
    EXPECT_NEAR(icon.color.r, icon.color.g, 1e-5f);  // grey
    EXPECT_NEAR(icon.color.a, 0.5f, 1e-5f);
    const DrawItem& fill = list.Items()[1];
    const auto& poly = std::get<PolygonShape>(fill.shape);
    // Starts from extremes that the first point replaces. The points are in the shape's own space,
    // and the item's transform takes them to screen pixels.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f;
    for (glm::vec2 p : poly.points) {
        glm::vec2 q = fill.transform.Apply(p);
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
    }
    // The bar covers x 340 to 740, so a quarter ends at 340 + 100 = 440. Its top edge at canvas y
    // 125 becomes 1920 - 125 = 1795 on screen.
    EXPECT_NEAR(minX, 340, 1e-3f);
    EXPECT_NEAR(maxX, 440, 1e-3f);         // a quarter of 400 from the left
    EXPECT_NEAR(minY, 1920 - 125, 1e-3f);  // y down on screen
    EXPECT_NEAR(fill.color.a, 0.5f, 1e-5f);
}

TEST_F(UiFixture, AnimatorTriggersPlayTheirKeys) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt = Element(canvas, "notice", {100, 100}, {10, 10});
    auto* anim = rt->gameObject->AddComponent<UIAnimator>();
    auto err = anim->LoadClips(nlohmann::json::parse(R"({
        "Pop":  {"keys": [{"time": 0, "scale": 1}, {"time": 0.1, "scale": 2}, {"time": 0.3, "scale": 1}]},
        "Hide": {"keys": [{"time": 0, "alpha": 1, "position": [0, 0]}, {"time": 0.5, "alpha": 0, "position": [0, 100]}],
                 "deactivate": true}})"));
    ASSERT_FALSE(err) << *err;
    anim->SetTrigger("Pop");
    EXPECT_FLOAT_EQ(rt->transform().LocalScale().x, 1.0f);
    engine->RunFor(0.05f, 0.05f);
    EXPECT_NEAR(rt->transform().LocalScale().x, 1.5f, 1e-4f);
    engine->RunFor(0.15f, 0.05f);  // t = 0.2: halfway back down
    EXPECT_NEAR(rt->transform().LocalScale().y, 1.5f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying());
    engine->RunFor(0.2f, 0.05f);
    EXPECT_FLOAT_EQ(rt->transform().LocalScale().x, 1.0f);
    EXPECT_FALSE(anim->IsPlaying());

    anim->SetTrigger("Hide");
    engine->RunFor(0.25f, 0.05f);
    EXPECT_NEAR(anim->Alpha(), 0.5f, 1e-4f);
    EXPECT_NEAR(rt->anchoredPosition.y, 150, 1e-3f);  // offset from where it was
    engine->RunFor(0.3f, 0.05f);
    EXPECT_FALSE(rt->gameObject->ActiveSelf());

    platform::LogCapture log;
    anim->SetTrigger("Missing");
    EXPECT_TRUE(log.ContainsSubstring("Missing"));
    EXPECT_TRUE(anim->LoadClips(nlohmann::json::parse(R"({"Bad": {"keys": [{"scale": 1}]}})")).has_value());
}

// A button that moves between the press and the release (a panel sliding in
// with an overshoot): what the tap does.
struct MovingTapCase {
    const char* what;
    glm::vec2 fingerTravel;   // from the press to the release
    bool hideButton;          // made non-interactable meanwhile
    bool otherButtonArrives;  // another button slides under the finger
    int expectedClicks;       // on the pressed button
};
inline void PrintTo(const MovingTapCase& c, std::ostream* os) {
    testing_support::PrintCaseName(c.what, os);
}

// The table varies what happens between press and release. The button itself slides away in all
// the cases, so the outcome depends on the finger and on what is under it.
class MovingTap : public UiFixture, public ::testing::WithParamInterface<MovingTapCase> {};

TEST_P(MovingTap, ClicksWhenTheFingerStayedAndNothingElseCameUnderIt) {
    const MovingTapCase& c = GetParam();
    GameObject* canvas = MakeCanvas();
    int clicks = 0, otherClicks = 0;
    Button* button = MakeButton(canvas, "button", {540, 960}, {200, 100}, &clicks);
    Button* other = MakeButton(canvas, "other", {540, 300}, {200, 100}, &otherClicks);
    Down({540, 960});
    ASSERT_TRUE(button->IsPressed());
    // At y 1200 the button covers 1150 to 1250 and no longer lies under the finger at 960. A plain
    // test of the release point against the button would lose the click.
    button->gameObject->GetComponent<RectTransform>()->anchoredPosition = {540, 1200};  // slid away
    if (c.hideButton) button->interactable = false;
    if (c.otherButtonArrives) other->gameObject->GetComponent<RectTransform>()->anchoredPosition = {540, 960};
    Up(glm::vec2(540, 960) + c.fingerTravel);
    EXPECT_EQ(clicks, c.expectedClicks);
    // The press did not begin on the other button, so it gets no click even when it lies under the
    // release.
    EXPECT_EQ(otherClicks, 0);
    EXPECT_FALSE(button->IsPressed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MovingTap,
    ::testing::Values(MovingTapCase{"finger still", {0, 0}, false, false, 1},
                      MovingTapCase{"finger within the drag threshold", {6, -6}, false, false, 1},
                      MovingTapCase{"finger dragged away", {0, -200}, false, false, 0},
                      MovingTapCase{"button stopped taking input", {0, 0}, true, false, 0},
                      MovingTapCase{"another button came under the finger", {0, 0}, false, true, 0}));

}  // namespace ui_test
