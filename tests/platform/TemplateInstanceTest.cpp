// Template instances: a copy of another template in place, overrides of the
// objects and components inside it, references reaching in, and the errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "arm/PlayerBodyController.h"
#include "arm/PlayerController.h"
#include "platform/templates/Template.h"

using namespace platform;
using nlohmann::json;

namespace {

// Builds small scenes from JSON in which one template is placed inside another, then checks the
// copies, the overrides laid over them and the references that cross their borders. Gadget is the
// component those templates carry, and its registration ties the JSON keys to its members. The
// fixture stores the template "test/device" before a test runs and empties the template cache
// afterwards. Build turns a text into a template called "room.json" and instantiates it, so faults
// in the text come back as a TemplateError that names that file.
class Gadget : public Component {
    LR_COMPONENT(Gadget)
  public:
    float speed = 1;
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> stops;
};

}  // namespace

// These strings are the keys that component entries and overrides may use. A key that is not
// registered is an error: "sped" in the bad cases below gives "unknown field".
LR_REGISTER(Gadget, f("speed", &Gadget::speed); f("target", &Gadget::target); f("stops", &Gadget::stops);)

class TemplateInstanceTest : public testing_support::EngineTest {
  protected:
    // The stored name "test/device" is what the texts below write as "#test/device". Its inner
    // ids, "device" and "knob", are what override keys and references use, so renaming either one
    // breaks the tests that reach inside.
    void SetUp() override {
        EngineTest::SetUp();
        // A small device: a base whose gadget points at its own knob.
        Template::Store("test/device", json::parse(R"({
            "id": "device", "name": "Device", "position": [1, 1],
            "components": [{"type": "Gadget", "speed": 2, "target": "@knob", "stops": ["@knob", "@device"]}],
            "children": [{"id": "knob", "name": "Knob", "position": [0, 1],
                          "components": [{"type": "Gadget", "target": "@device"}]}]})"));
    }
    // The cache goes while the base fixture still stands, so a template stored by one test is not
    // met by the next.
    void TearDown() override {
        Template::ClearCache();
        EngineTest::TearDown();
    }
    // Text that is not well-formed JSON throws the JSON library's own parse error, not a
    // TemplateError. The bad cases below must therefore be valid JSON with a fault in their
    // content.
    static GameObject* Build(const char* text) {
        return Instantiate(*Template::FromJson("room.json", json::parse(text)));
    }
};

TEST_F(TemplateInstanceTest, CopiesAreIndependentAndReferencesReachInside) {
    // An override key is an inner id for object properties ("knob") or id:Type for component
    // fields ("device:Gadget"). From outside, a reference puts the instance's id before the inner
    // one, as in "@left/knob", while "@right" alone means the root of that copy.
    GameObject* room = Build(R"({"id": "room", "name": "Room", "children": [
        {"template": "#test/device", "id": "left", "position": [-3, 0],
         "overrides": {"knob": {"position": [0, 2]}, "device:Gadget": {"speed": 5}}},
        {"template": "#test/device", "id": "right", "name": "RightDevice"},
        {"id": "watcher", "name": "Watcher",
         "components": [{"type": "Gadget", "target": "@left/knob", "stops": ["@right", "@right/knob"]}]}]})");
    // Find goes by name, not by id. The left instance gives no name and keeps the template's
    // "Device"; the right one brings its own.
    Transform* left = room->transform.Find("Device");
    Transform* right = room->transform.Find("RightDevice");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->LocalPosition(), glm::vec3(-3, 0, 0));  // the instance's own position
    EXPECT_EQ(right->LocalPosition(), glm::vec3(1, 1, 0));  // the template's, when none is given
    // An override replaces the value and is not added to it: the left knob goes from (0, 1) to (0,
    // 2), and the right knob keeps (0, 1).
    EXPECT_EQ(left->Find("Knob")->LocalPosition(), glm::vec3(0, 2, 0));
    EXPECT_EQ(right->Find("Knob")->LocalPosition(), glm::vec3(0, 1, 0));

    Gadget* l = left->gameObject->GetComponent<Gadget>();
    Gadget* r = right->gameObject->GetComponent<Gadget>();
    // Overriding speed must leave the component's other fields alone, which the target check
    // further down shows for the left copy.
    EXPECT_FLOAT_EQ(l->speed, 5);
    EXPECT_FLOAT_EQ(r->speed, 2);
    // Each copy's own references point into that copy.
    EXPECT_EQ(l->target.Get(), left->Find("Knob")->gameObject);
    EXPECT_EQ(r->target.Get(), right->Find("Knob")->gameObject);
    ASSERT_EQ(r->stops.size(), 2u);
    // The template wrote "@device" here, its root's own id. In the room that root has the id
    // "right", so the reference has to follow the renaming.
    EXPECT_EQ(r->stops[1].Get(), right->gameObject);
    EXPECT_EQ(right->Find("Knob")->gameObject->GetComponent<Gadget>()->target.Get(), right->gameObject);

    // The watcher stands outside both copies, so these links show that paths from the room tell
    // two knobs with the same inner id apart.
    Gadget* w = room->transform.Find("Watcher")->gameObject->GetComponent<Gadget>();
    EXPECT_EQ(w->target.Get(), left->Find("Knob")->gameObject);
    EXPECT_EQ(w->stops[0].Get(), right->gameObject);
    EXPECT_EQ(w->stops[1].Get(), right->Find("Knob")->gameObject);
}

TEST_F(TemplateInstanceTest, InstancesNestAndTakeExtraChildren) {
    // The second instance adds a Gadget of its own whose target, "@a/knob", is written in the
    // pair's ids. Once the pair is itself placed as "p", that link must still lead to the knob
    // inside p.
    Template::Store("test/pair", json::parse(R"({"id": "pair", "name": "Pair", "children": [
        {"template": "#test/device", "id": "a"},
        {"template": "#test/device", "id": "b", "name": "B", "components": [{"type": "Gadget", "target": "@a/knob"}]}]})"));
    // Paths grow by one id for each level of nesting. The override key "a/knob" starts inside the
    // pair, while the reference "@p/b/knob" starts in the room and so needs the "p" as well.
    GameObject* room = Build(R"({"id": "room", "children": [
        {"template": "#test/pair", "id": "p", "overrides": {"a/knob": {"active": false}},
         "children": [{"id": "extra", "name": "Extra"}]},
        {"id": "w", "components": [{"type": "Gadget", "target": "@p/b/knob"}]}]})");
    Transform* pair = room->transform.Find("Pair");
    ASSERT_TRUE(pair);
    // ActiveSelf reads the knob's own flag, so the result comes from the override and not from an
    // inactive parent.
    EXPECT_FALSE(pair->Find("Device")->Find("Knob")->gameObject->ActiveSelf());
    EXPECT_TRUE(pair->Find("Extra"));
    GameObject* b = pair->Find("B")->gameObject;
    // The component the outer instance added sees the inner copy's renamed knob.
    auto gadgets = b->GetComponents<Gadget>();
    // One Gadget comes with the device and one was added by the instance. The added one follows
    // the template's own, hence index 1 below.
    ASSERT_EQ(gadgets.size(), 2u);
    EXPECT_EQ(gadgets[1]->target.Get(), pair->Find("Device")->Find("Knob")->gameObject);
    EXPECT_EQ(room->transform.Find("w")->gameObject->GetComponent<Gadget>()->target.Get(),
              b->transform.Find("Knob")->gameObject);
}

TEST_F(TemplateInstanceTest, AnIndexPicksOneOfSeveralComponentsOfAType) {
    // Both components have the same type, so "twin:Gadget" alone could not say which is meant. The
    // index counts from 0 among components of that type.
    Template::Store("test/twin", json::parse(R"({"id": "twin", "name": "Twin",
        "components": [{"type": "Gadget", "speed": 1}, {"type": "Gadget", "speed": 2}]})"));
    GameObject* room = Build(R"({"id": "room", "children": [
        {"template": "#test/twin", "id": "a", "overrides": {"twin:Gadget[1]": {"speed": 7}}},
        {"template": "#test/twin", "id": "b", "name": "B", "overrides": {"twin:Gadget[0]": {"speed": 5}}}]})");
    // Lists the speeds in component order, so an override that hits the wrong component or changes
    // their order shows up in the comparison.
    auto speeds = [&](const char* name) {
        std::vector<float> out;
        for (Gadget* g : room->transform.Find(name)->gameObject->GetComponents<Gadget>())
            out.push_back(g->speed);
        return out;
    };
    // Index 1 turns the second speed from 2 into 7 and leaves the 1; in B, index 0 turns the 1
    // into 5 and leaves the 2.
    EXPECT_EQ(speeds("Twin"), (std::vector<float>{1, 7}));
    EXPECT_EQ(speeds("B"), (std::vector<float>{5, 2}));
}

TEST_F(TemplateInstanceTest, ThePlayerTemplateIsOneLineOfAChapter) {
    // The override names "blueHand" directly although the object lies two levels down, under
    // HandHolder. Inside one template an id needs no path of parents; a path is needed just to
    // enter a nested instance.
    GameObject* room = Build(R"({"id": "room", "children": [
        {"template": "#templates/player", "id": "player",
         "overrides": {"blueHand": {"position": [0.7, -2.6]}, "blueHand:PlayerController": {"drawSpeed": 40}}},
        {"id": "watcher", "components": [{"type": "Gadget", "target": "@player/blueHand"}]}]})");
    Transform* blue = room->transform.Find("Player")->Find("HandHolder")->Find("BlueHand");
    ASSERT_TRUE(blue);
    EXPECT_NEAR(blue->LocalPosition().y, -2.6f, 1e-6);
    auto* pc = blue->gameObject->GetComponent<PlayerController>();
    EXPECT_FLOAT_EQ(pc->drawSpeed, 40);
    EXPECT_EQ(room->transform.Find("watcher")->gameObject->GetComponent<Gadget>()->target.Get(),
              blue->gameObject);
    // The copy's own cross-links still hold after the renaming.
    auto* body =
        room->transform.Find("Player")->Find("Body")->gameObject->GetComponent<PlayerBodyController>();
    // The body's link must lead to the very component that received the drawSpeed override, so
    // overriding may not leave the link on another object.
    EXPECT_EQ(body->blueHand.Get(), pc);
}

TEST_F(TemplateInstanceTest, BadInstancesNameTheFileAndThePath) {
    // A wrong key is reported at the instance, "d", with its path under "overrides". A wrong value
    // such as "fast" is reported at the object it lands on, "d/knob". The index in "Gadget[1]"
    // needs two components, hence "fewer than 2".
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"template": "#test/device", "id": "d", "overrides": {"lever": {"position": [0, 0]}}})",
         "room.json: object \"d\", field \"overrides.lever\": no object with id \"lever\" in #test/device"},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob:Rigidbody2D": {"mass": 1}}})",
         "room.json: object \"d\", field \"overrides.knob:Rigidbody2D\": object \"knob\" of #test/device has "
         "no "
         "component \"Rigidbody2D\""},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob:Gadget[1]": {"speed": 1}}})",
         "room.json: object \"d\", field \"overrides.knob:Gadget[1]\": object \"knob\" of #test/device has "
         "fewer than 2 components \"Gadget\""},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob:Gadget[-1]": {"speed": 1}}})",
         "field \"overrides.knob:Gadget[-1]\": expected \"id:Type\" or \"id:Type[n]\""},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob:Gadget": {"sped": 1}}})",
         "room.json: object \"d\", field \"overrides.knob:Gadget.sped\": unknown field"},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob": {"colour": 1}}})",
         "room.json: object \"d\", field \"overrides.knob.colour\": unknown object property"},
        {R"({"template": "#test/device", "id": "d", "overrides": {"knob:Gadget": {"speed": "fast"}}})",
         "room.json: object \"d/knob\", field \"Gadget.speed\": must be a number"},
        {R"({"template": "#test/nothing", "id": "d"})",
         "room.json: object \"d\", field \"template\": the "
         "instanced template failed to load: test/nothing.json: "
         "cannot be read"},
        {R"({"template": "#test/device"})",
         "room.json: object \"(unnamed)\", field \"id\": an instance of "
         "#test/device needs an \"id\""},
        {R"({"template": "#test/device", "id": "d", "size": 3})",
         "room.json: object \"d\", field \"size\": unknown property of an instance"},
        {R"({"id": "r", "children": [{"id": "d"}, {"template": "#test/device", "id": "d"}]})",
         "the id \"d\" is used twice"},
    };
    for (const auto& c : cases) {
        // Counted anew for each case, because the cases share one scene.
        size_t before = scene().ObjectCount();
        try {
            Build(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const TemplateError& e) {
            // A substring search, so a case may give just the telling part of the message.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        // A failed build must take back whatever it had already created.
        EXPECT_EQ(scene().ObjectCount(), before) << c.text;
    }
}

TEST_F(TemplateInstanceTest, ATemplateThatInstancesItselfFails) {
    // Starts from an empty cache, so the two files written below are what Load reads.
    Template::ClearCache();
    std::string dir = dataDir + "/assets";
    std::filesystem::create_directories(dir + "/loop");
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Load opens the file.
    std::ofstream(dir + "/loop/a.json") << R"({"id": "a", "children": [{"template": "#loop/b", "id": "b"}]})";
    std::ofstream(dir + "/loop/b.json") << R"({"id": "b", "children": [{"template": "#loop/a", "id": "a"}]})";
    // The asset directory is shared state. The old one is copied here and put back after the catch
    // block, so the expected error does not skip the restoring.
    std::string assets = Files::AssetDir();
    Files::SetAssetDir(dir);
    try {
        Template::Load("loop/a");
        ADD_FAILURE() << "a cycle loaded";
    } catch (const TemplateError& e) {
        // Loading a needs b, and b needs a again. The error names a, the template that is met a
        // second time while still loading.
        EXPECT_NE(std::string(e.what()).find("loop/a.json: the template instances itself"), std::string::npos)
            << e.what();
    }
    Files::SetAssetDir(assets);
}
