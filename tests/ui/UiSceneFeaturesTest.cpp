// What the game's screens ask of the UI toolkit: nested canvases, elements
// placed by world position, rigs and particles on a canvas, buttons bound to
// operations in scene data, and field readers for easings, curves and enums.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderModule.h"
#include "platform/templates/Template.h"
#include "platform/ui/Image.h"

namespace ui_test {
namespace {

// Exercises the UI toolkit end to end through gtest cases that share one fixture, which adds a
// main camera to the scene so that world units and canvas pixels convert at a fixed rate. Scenes
// are built either directly with the element helpers or from JSON text through the template
// loader, then driven with taps or turned into a draw list, and the resulting counters, positions,
// layers and error texts are checked. Two small components and an enum are registered under the
// names the JSON uses, so that bindings and field readers have something to work on.
class Counter : public Component {
    LR_COMPONENT(Counter)
  public:
    int hits = 0;
    void Hit() { ++hits; }
};

// The values have gaps so that value and index never agree: High is at index 2 but has the value
// 5. A reader that mixed up the two would be caught.
enum class Zone { Low = 2, Mid = 3, High = 5 };

// Holds one field for each kind of reader under test: an easing, a single curve, a list of curves
// and an enum with explicit values.
class Tuning : public Component {
    LR_COMPONENT(Tuning)
  public:
    Ease ease = Ease::Linear;
    AnimationCurve curve;
    std::vector<AnimationCurve> curves;
    Zone zone = Zone::Low;
};

}  // namespace
}  // namespace ui_test

// This stands outside ui_test because a specialization must be declared in a namespace that
// encloses the template's own. It must also come before the registration below, which uses the
// zone field.
template <>
struct platform::EnumValues<ui_test::Zone> {
    static inline const std::vector<std::pair<std::string, int>> values{{"Low", 2}, {"Mid", 3}, {"High", 5}};
};

LR_REGISTER(ui_test::Counter, f.Method("Hit", &ui_test::Counter::Hit);)
LR_REGISTER(ui_test::Tuning, f("ease", &ui_test::Tuning::ease); f("curve", &ui_test::Tuning::curve);
            f("curves", &ui_test::Tuning::curves); f("zone", &ui_test::Tuning::zone);)

namespace ui_test {

class UiSceneFeatures : public UiFixture {
  protected:
    // The orthographic size is half the view height, so 19.2 units span the 1920 pixels of the
    // canvas. The camera looks at the origin, which puts world (0, 0) at canvas (540, 960); the
    // expected numbers in the tests rest on this.
    UiSceneFeatures() {
        GameObject* cam = scene().CreateObject("cam");
        cam->tag = "MainCamera";
        cam->transform.SetLocalPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 9.6f;  // 100 canvas pixels a unit
    }
    // Parses the text and instantiates it under the template name "screen.json", which the
    // loader's error messages then carry. Bad field data surfaces as a TemplateError, so callers
    // can test for it.
    GameObject* Load(const std::string& text) {
        return Instantiate(*Template::FromJson("screen.json", nlohmann::json::parse(text)));
    }
    DrawList Build() {
        DrawList list;
        RenderModule::BuildList(scene(), list, 1080, 1920);
        return list;
    }
};

TEST_F(UiSceneFeatures, NestedCanvasLaysOutInItsParentAndSortsByItsOwnOrderOnlyWhenOverriding) {
    GameObject* root = MakeCanvas(0);
    RectTransform* panel = Element(root, "panel", {540, 960}, {400, 400});
    auto* nested = panel->gameObject->AddComponent<Canvas>();
    nested->sortingOrder = 10;
    int inner = 0, above = 0;
    // Inside the nested canvas, laid out in the panel (bottom-left corner at 340, 760).
    Button* b = MakeButton(panel->gameObject, "inner", {200, 200}, {100, 100}, &inner);
    EXPECT_EQ(b->gameObject->GetComponent<RectTransform>()->CanvasRect().Center(), glm::vec2(540, 960));
    // A later sibling of the panel covers the same spot.
    MakeButton(root, "above", {540, 960}, {100, 100}, &above);

    Tap({540, 960});
    EXPECT_EQ(above, 1) << "without the override the nested canvas keeps its parent's order";
    // Both buttons cover the tapped point, so only the sorting decides which gets the press. Order
    // 10 was set from the start and has effect only from here on.
    nested->overrideSorting = true;
    Tap({540, 960});
    EXPECT_EQ(inner, 1) << "with the override it sorts at its own order, over the later sibling";

    // Gives the inner button something to draw, so that its layer shows up in the list.
    b->gameObject->AddComponent<Image>();
    int innerLayer = -1;
    DrawList list = Build();
    // The last matching item wins, so this reads the layer of what is drawn last on screen. With
    // no match the value stays -1 and the check fails.
    for (const auto& item : list.Items())
        if (item.space == Space::Screen && item.transform.Apply({0, 0}).x >= 0) innerLayer = item.layer;
    EXPECT_EQ(innerLayer, 10);
}

TEST_F(UiSceneFeatures, ElementsReadAndTakeWorldPositions) {
    GameObject* root = MakeCanvas();
    RectTransform* bar = Element(root, "bar", {540, 960}, {600, 100});
    bar->gameObject->transform.SetLocalScale({2, 2, 1});
    // (300, 50) is the middle of the 600 by 100 bar, which itself sits at the canvas centre, hence
    // world (0, 0).
    RectTransform* pointer = Element(bar->gameObject, "pointer", {300, 50}, {40, 40});
    EXPECT_NEAR(pointer->WorldPosition().x, 0.0f, 1e-4f);
    EXPECT_NEAR(pointer->WorldPosition().y, 0.0f, 1e-4f);
    RectTransform* right = Element(bar->gameObject, "right", {600, 50}, {10, 10});
    EXPECT_NEAR(right->WorldPosition().x, 6.0f, 1e-4f)
        << "300 px from the centre, doubled by the bar's scale";

    pointer->SetWorldPosition({-2.5f, 0.0f, 0.0f});
    EXPECT_NEAR(pointer->WorldPosition().x, -2.5f, 1e-4f);
    // -2.5 units are -250 canvas pixels, and the bar's scale of 2 halves that to -125 in its own
    // pixels, so x goes from 300 to 175.
    EXPECT_NEAR(pointer->anchoredPosition.x, 300.0f - 125.0f, 1e-3f) << "moved in the bar's own pixels";
    EXPECT_NEAR(pointer->anchoredPosition.y, 50.0f, 1e-3f);
}

TEST_F(UiSceneFeatures, RigsAndParticlesUnderACanvasDrawWithItInItsOrder) {
    GameObject* root = MakeCanvas(7);
    RectTransform* holder = Element(root, "avatar", {540, 960}, {10, 10});
    // Scales rig units to pixels: the disc's radius of 0.5 becomes 50 pixels.
    holder->gameObject->transform.SetLocalScale({100, 100, 1});
    auto* rig = holder->gameObject->AddComponent<SkeletonAnimation>();
    rig->SetSkeletonData(SkeletonData::FromJson(nlohmann::json::parse(R"({
        "bones": [{"name": "root"}],
        "parts": [{"name": "disc", "bone": "root", "color": "#ff0000", "shape": {"circle": 0.5}}]})")));
    // A rig without a rectangle of its own acts in the room: it shows where the
    // camera sees its object (a character walking across a story panel).
    GameObject* walker = scene().CreateObject("walker", &root->transform);
    walker->transform.SetPosition({-2, 3, 0});
    walker->AddComponent<SkeletonAnimation>()->SetSkeletonData(
        SkeletonData::FromJson(nlohmann::json::parse(R"({
        "bones": [{"name": "root"}],
        "parts": [{"name": "disc", "bone": "root", "color": "#0000ff", "shape": {"circle": 0.5}}]})")));
    GameObject* sparks = scene().CreateObject("sparks", &root->transform);
    sparks->transform.SetPosition({2, 1, 0});
    auto* fx = sparks->AddComponent<ParticleEffect>();
    fx->size = 0.2f;
    fx->color = {0, 1, 0, 1};
    // One frame has to run before the effect has particles to compare with.
    engine->Frame(1.0f / 60.0f);
    ASSERT_FALSE(fx->particles.empty());

    int discs = 0, walkers = 0, particles = 0;
    DrawList list = Build();
    for (const auto& item : list.Items()) {
        auto* e = std::get_if<EllipseShape>(&item.shape);
        if (!e) continue;
        // Shapes are told apart by colour alone, so the three colours must stay distinct. A spark
        // is compared with its alpha set to 1, so its own transparency does not matter.
        bool disc = item.color.r == 1 && item.color.g == 0 && item.color.b == 0,
             spark = item.color.WithAlpha(1) == fx->color,
             walking = item.color.r == 0 && item.color.g == 0 && item.color.b == 1;
        // Checked before the skip below; otherwise a canvas shape that landed in the world pass
        // would be passed over without this message.
        if (disc || spark || walking) {
            EXPECT_EQ(item.space, Space::Screen) << "nothing of the canvas in the world pass";
        }
        if (item.space != Space::Screen) continue;
        if (disc) {
            ++discs;
            EXPECT_EQ(item.layer, 7);
            glm::vec2 c = item.transform.Apply(e->center);
            EXPECT_NEAR(c.x, 540.0f, 1e-3f);
            EXPECT_NEAR(c.y, 960.0f, 1e-3f);  // y down: the middle of the screen
            EXPECT_NEAR(glm::length(item.transform.ApplyVector({e->radii.x, 0})), 50.0f, 1e-3f);
        } else if (walking) {
            ++walkers;
            EXPECT_EQ(item.layer, 7);
            glm::vec2 c = item.transform.Apply(e->center);
            // World (-2, 3) is 200 pixels left of the centre and 300 above it, and y is subtracted
            // because screen y runs down.
            EXPECT_NEAR(c.x, 540.0f - 200.0f, 1e-3f);
            EXPECT_NEAR(c.y, 960.0f - 300.0f, 1e-3f);
            EXPECT_NEAR(glm::length(item.transform.ApplyVector({e->radii.x, 0})), 50.0f, 1e-3f)
                << "world size";
        } else if (spark) {
            glm::vec2 c = item.transform.Apply(e->center);
            // Pairs the nth spark drawn with the nth particle, so the check relies on both being
            // in the same order.
            glm::vec2 world = fx->particles[static_cast<size_t>(particles++)].position;
            EXPECT_NEAR(c.x, 540.0f + world.x * 100.0f, 0.5f);
            EXPECT_NEAR(c.y, 960.0f - world.y * 100.0f, 0.5f);
        }
    }
    EXPECT_EQ(discs, 1);
    EXPECT_EQ(walkers, 1);
    EXPECT_GT(particles, 0);
}

TEST_F(UiSceneFeatures, ButtonsCallTheOperationNamedInSceneData) {
    GameObject* root = Load(R"({"id": "root", "components": [{"type": "Canvas"}], "children": [
        {"id": "logic", "components": [{"type": "Counter"}]},
        {"id": "play", "components": [{"type": "RectTransform", "sizeDelta": [200, 200]},
            {"type": "Button", "onClick": [{"target": "@logic:Counter", "method": "Hit"},
                                           {"target": "@logic:Counter", "method": "Hit"}]}]}]})");
    auto* counter = root->transform.Children()[0]->gameObject->GetComponent<Counter>();
    auto* button = root->transform.Children()[1]->gameObject->GetComponent<Button>();
    EXPECT_EQ(button->Bindings(), (std::vector<std::string>{"Counter.Hit", "Counter.Hit"}));
    Tap({540, 960});
    // One tap gives two hits because the same operation is bound twice and duplicates are not
    // merged.
    EXPECT_EQ(counter->hits, 2);

    // Each onClick is raw JSON spliced into the scene text, and each message is a fragment that
    // the error must contain. The cases cover an unknown method, an unknown object id, a target
    // without a component, a component the object lacks, and a value that is not a list.
    struct Case {
        const char* onClick;
        const char* message;
    } cases[] = {
        {R"([{"target": "@logic:Counter", "method": "Miss"}])",
         "field \"Button.onClick[0]\": Counter has no operation \"Miss\" a button can call (it offers: Hit)"},
        {R"([{"target": "@ghost:Counter", "method": "Hit"}])", "no object with id \"ghost\""},
        {R"([{"target": "@logic", "method": "Hit"}])", "\"target\" must name a component"},
        {R"([{"target": "@logic:Text", "method": "Hit"}])", "has no component \"Text\""},
        {R"("Hit")", "expected a list"},
    };
    for (const auto& c : cases) {
        std::string text =
            std::string(R"({"id": "root", "children": [{"id": "logic", "components": [{"type": "Counter"}]},
            {"id": "b", "components": [{"type": "Button", "onClick": )") +
            c.onClick + "}]}]}";
        try {
            Load(text);
            // Reached only if loading succeeded. It records a failure without stopping, so the
            // remaining cases still run.
            ADD_FAILURE() << "no error for " << c.onClick;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("screen.json: object \"b\""), std::string::npos) << e.what();
        }
    }
}

TEST_F(UiSceneFeatures, HiddenOrFullyTransparentGroupsTakeNoPresses) {
    GameObject* root = MakeCanvas();
    int clicks = 0;
    Button* b = MakeButton(root, "b", {540, 960}, {200, 200}, &clicks);
    auto* group = b->gameObject->AddComponent<CanvasGroup>();
    group->alpha = 0.0f;
    Tap({540, 960});
    EXPECT_EQ(clicks, 0);
    // Any alpha above zero, even a barely visible one, lets presses through again. It also leaves
    // the group pressable, so the last tap tests the inactive object alone.
    group->alpha = 0.05f;
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
    b->gameObject->SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiSceneFeatures, EasingsCurvesAndValuedEnumsReadFromData) {
    // The curve list mixes both accepted forms, an object with "keys" and a bare list of keys, and
    // a key may have two or four numbers.
    GameObject* o = Load(R"({"id": "t", "components": [{"type": "Tuning", "ease": "InOutBounce",
        "curve": [[0, 0], [1, 2]], "curves": [{"keys": [[0, 1], [1, 1]]}, [[0, 0, 0, 0], [0.5, 3]]],
        "zone": 5}]})");
    auto* t = o->GetComponent<Tuning>();
    EXPECT_EQ(t->ease, Ease::InOutBounce);
    EXPECT_FLOAT_EQ(t->curve.Evaluate(1.0f), 2.0f);
    ASSERT_EQ(t->curves.size(), 2u);
    EXPECT_FLOAT_EQ(t->curves[0].Evaluate(0.3f), 1.0f);
    EXPECT_FLOAT_EQ(t->curves[1].Evaluate(0.5f), 3.0f);
    EXPECT_EQ(t->zone, Zone::High) << "5 is the value of High, not the index of a third member";
    EXPECT_EQ(Load(R"({"components": [{"type": "Tuning", "zone": "Mid"}]})")->GetComponent<Tuning>()->zone,
              Zone::Mid);

    // Zone 1 would be a valid index but is not the value of any member, so it must be refused just
    // like an unknown easing name or a number in place of a curve.
    for (const char* bad : {R"({"components": [{"type": "Tuning", "ease": "Wobbly"}]})",
                            R"({"components": [{"type": "Tuning", "curve": 3}]})",
                            R"({"components": [{"type": "Tuning", "zone": 1}]})"}) {
        EXPECT_THROW(Load(bad), TemplateError) << bad;
    }
    try {
        Load(R"({"components": [{"type": "Tuning", "zone": 4}]})");
    } catch (const TemplateError& e) {
        EXPECT_NE(std::string(e.what()).find("expected one of Low = 2, Mid = 3, High = 5, got 4"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace ui_test
