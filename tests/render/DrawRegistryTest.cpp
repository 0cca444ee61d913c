// Drawing by registration: a component type draws itself through the function
// it registers; the render module only walks the scene; the clear colour and
// the backdrop come from scene data; a Text outside a canvas is drawn in the world.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Camera.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/RenderModule.h"
#include "platform/templates/Template.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

using namespace platform;

namespace {

// A drawable kind the renderer has never heard of.
class Beacon : public Component {
  public:
    Color color{1, 0, 0, 1};
};
class BlinkingBeacon : public Beacon {};  // draws as its base

void DrawBeacon(const Beacon& b, DrawContext& ctx) {
    const glm::vec3 p = b.gameObject->transform.Position();
    ctx.list.Circle(Space::World, {p.x, p.y}, 0.5f, b.color, {}, 0, 7);
}

// An element kind the canvas pass has never heard of.
class Badge : public Component {};

void DrawBadge(const Badge&, const ui::Element& e, ui::CanvasPainter& p, bool disabled) {
    const UiRect r = p.Down(e.rect);
    p.list.Polygon(Space::Screen, {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}},
                   disabled ? Color{0.5f, 0.5f, 0.5f, 1} : Color{0, 0, 1, 1}, p.ScreenTransform(e),
                   e.sortingOrder, p.order++);
}

}  // namespace

LR_DRAW(Beacon, DrawBeacon)
LR_CANVAS_DRAW(Badge, DrawBadge)

namespace {

class DrawRegistryTest : public testing_support::EngineTest {
  protected:
    DrawList Build() {
        DrawList list;
        RenderModule::BuildList(scene(), list, 1080, 1920);
        return list;
    }
    static size_t Count(const DrawList& list, Color c) {
        size_t n = 0;
        for (const DrawItem& item : list.Items()) n += item.color == c;
        return n;
    }
};

TEST_F(DrawRegistryTest, ARegisteredTypeAndItsSubclassesDrawThemselvesWhileActive) {
    auto* a = scene().CreateObject("a")->AddComponent<Beacon>();
    auto* b = scene().CreateObject("b")->AddComponent<BlinkingBeacon>();
    b->color = {0, 1, 0, 1};
    DrawList list = Build();
    EXPECT_EQ(Count(list, a->color), 1u);
    EXPECT_EQ(Count(list, b->color), 1u);
    a->SetEnabled(false);
    b->gameObject->SetActive(false);
    list = Build();
    EXPECT_EQ(Count(list, {1, 0, 0, 1}), 0u);
    EXPECT_EQ(Count(list, {0, 1, 0, 1}), 0u);
    EXPECT_EQ(DrawRegistry::Find(*scene().CreateObject("plain")->AddComponent<Component>()), nullptr);
}

TEST_F(DrawRegistryTest, ARegisteredElementKindDrawsOnItsCanvasOnly) {
    GameObject* canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>()->sortingOrder = 3;
    GameObject* badge = scene().CreateObject("Badge", &canvas->transform);
    badge->AddComponent<RectTransform>()->sizeDelta = {100, 50};
    badge->AddComponent<Badge>();
    scene().CreateObject("Loose")->AddComponent<Badge>();  // not under a canvas: nothing
    DrawList list = Build();
    ASSERT_EQ(Count(list, {0, 0, 1, 1}), 1u);
    for (const DrawItem& item : list.Items())
        if (item.color == Color{0, 0, 1, 1}) {
            EXPECT_EQ(item.space, Space::Screen);
            EXPECT_EQ(item.layer, 3);  // the canvas's sorting order
        }
}

TEST_F(DrawRegistryTest, ClearColourAndBackdropComeFromTheSceneData) {
    // No camera and no backdrop: the default clear colour and nothing behind.
    DrawList bare = Build();
    EXPECT_EQ(bare.clearColor, Camera::kDefaultBackground);
    EXPECT_TRUE(bare.Items().empty());

    auto scene = Template::FromJson("scenes/test.json", nlohmann::json::parse(R"({"objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "orthographicSize": 9.6, "backgroundColor": "#102030"}]},
        {"name": "Background", "components": [{"type": "Backdrop", "sprite": "background_wall"}]}]})"));
    InstantiateAll(*scene);
    DrawList list = Build();
    Color want;
    Color::ParseHex("#102030", want);
    EXPECT_EQ(list.clearColor, want);
    ASSERT_FALSE(list.Items().empty());
    for (const DrawItem& item : list.Items()) EXPECT_EQ(item.layer, -10) << "only the backdrop, behind all";
}

TEST_F(DrawRegistryTest, TextOutsideACanvasIsDrawnInTheWorldAtItsObject) {
    GameObject* o = scene().CreateObject("CoinNumber");
    o->transform.SetPosition({1.5f, -4.0f, 0.0f});
    auto* text = o->AddComponent<Text>();
    text->text = "+50";
    text->fontSize = 40;
    DrawList list = Build();
    std::vector<const DrawItem*> texts;
    for (const DrawItem& item : list.Items())
        if (std::holds_alternative<TextShape>(item.shape)) texts.push_back(&item);
    ASSERT_EQ(texts.size(), 2u);  // the text over its soft shadow
    for (const DrawItem* item : texts) {
        EXPECT_EQ(item->space, Space::World);
        EXPECT_EQ(std::get<TextShape>(item->shape).text, "+50");
        EXPECT_NEAR(std::get<TextShape>(item->shape).style.fontSize, 0.4f, 1e-6f);  // 100 canvas px per unit
    }
    EXPECT_NEAR(texts[1]->transform.tx, 1.5f, 1e-5f);
    EXPECT_NEAR(texts[1]->transform.ty, -4.0f, 1e-5f);
}

}  // namespace
