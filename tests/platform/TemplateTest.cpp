// Templates: building objects with fields and references, and the errors of bad files.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "TestSupport.h"
#include "platform/templates/Template.h"

using namespace platform;
using nlohmann::json;

namespace {

// Turns JSON templates into objects and checks the values, links and hook order that result, or
// the error text when a template is bad. Probe holds fields of many kinds and notes in OnCreate
// what it could see at that moment; Linked has a link that must be set. Registration below ties
// the JSON keys to their members. The tests parse a text with FromJson, or load a file by name,
// and most then call Instantiate in the scene that the engine fixture provides.
class Probe : public Component {
    LR_COMPONENT(Probe)
  public:
    // The defaults differ from the values in the first test's JSON, for instance 3 against 7, so a
    // field that was not read shows up.
    int count = 3;
    float speed = 1.5f;
    bool on = false;
    std::string label = "x";
    glm::vec2 point{0};
    glm::vec3 offset{0};
    Color tint;
    LayerMask mask;
    std::vector<int> numbers;
    Ref<GameObject> target;
    Ref<Probe> peer;
    // Stays at -1 until OnCreate runs, a number that neither the default count nor the JSON gives.
    int createdSeenCount = -1;
    bool peerResolvedAtCreate = false;
    // Copies what is visible when the hook runs. Checking the fields after Instantiate could not
    // tell whether they were set before or after it.
    void OnCreate() override {
        createdSeenCount = count;
        peerResolvedAtCreate = static_cast<bool>(peer);
    }
};

// A component whose link every template must set.
class Linked : public Component {
    LR_COMPONENT(Linked)
  public:
    // Empty at first; a template that leaves it out, or sets it to null, must be refused.
    Ref<GameObject> holder;
    int count = 0;
};

}  // namespace

// Required makes an unset "holder" an error, while "count" may be left out and keeps its default.
LR_REGISTER(Linked, f("holder", &Linked::holder); f("count", &Linked::count); f.Required("holder");)
LR_REGISTER(Probe, f("count", &Probe::count); f("speed", &Probe::speed); f("on", &Probe::on);
            f("label", &Probe::label); f("point", &Probe::point); f("offset", &Probe::offset);
            f("tint", &Probe::tint); f("mask", &Probe::mask); f("numbers", &Probe::numbers);
            f("target", &Probe::target); f("peer", &Probe::peer);)

class TemplateTest : public testing_support::EngineTest {};

TEST_F(TemplateTest, BuildsObjectsWithFieldsAndReferencesBeforeHooksRun) {
    // "@child" links to the object, "@child:Probe" to a component on it. The child comes later in
    // the text than the link, so links cannot depend on the order of the objects.
    auto t = Template::FromJson("probe.json", json::parse(R"({
        "id": "root", "name": "Root", "tag": "Goal", "layer": 5, "position": [1, 2],
        "components": [{"type": "Probe", "count": 7, "speed": 2, "on": true, "label": "hi",
                        "point": [1, 2], "offset": [1, 2, 3], "tint": "#ff000080",
                        "mask": ["UI", 0], "numbers": [1, 2, 3], "target": "@child", "peer": "@child:Probe"}],
        "children": [{"id": "child", "name": "Child", "active": false, "position": [1, 0, 0],
                      "components": [{"type": "Probe"}]}]
    })"));
    GameObject* root = Instantiate(*t);
    Probe* p = root->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(root->tag, "Goal");
    EXPECT_EQ(root->layer, 5);
    EXPECT_EQ(p->createdSeenCount, 7);  // fields are set before OnCreate
    EXPECT_TRUE(p->peerResolvedAtCreate);
    EXPECT_FLOAT_EQ(p->speed, 2.0f);
    EXPECT_EQ(p->label, "hi");
    EXPECT_EQ(p->offset, glm::vec3(1, 2, 3));
    // The last two hex digits are the alpha: 0x80 is 128 of 255.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    // A mask may mix names and numbers: "UI" is layer 5 and gives 32, layer 0 gives 1, together
    // 33.
    EXPECT_EQ(p->mask.value, (1u << 5) | 1u);
    EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name, "Child");
    // Being inactive does not keep an object from being the target of a link.
    EXPECT_FALSE(p->target->ActiveInHierarchy());
    EXPECT_EQ(p->peer->gameObject, p->target.Get());
    // The root at (1, 2) plus the child's local (1, 0) gives (2, 2, 0).
    EXPECT_EQ(p->target->transform.Position(), glm::vec3(2, 2, 0));
    EXPECT_EQ(p->peer->createdSeenCount, -1);  // inactive: not created yet
}

TEST_F(TemplateTest, InstantiateTakesPositionRotationAndParent) {
    auto t = Template::FromJson("t.json", json::parse(R"({"name": "T", "position": [5, 5],
        "children": [{"name": "Arm", "position": [1, 0, 0]}]})"));
    GameObject* holder = scene().CreateObject("holder");
    // Away from the origin, so a position taken as local to the holder would end at x = 11 and not
    // at the 1 expected below.
    holder->transform.SetLocalPosition({10, 0, 0});
    // Half a turn about the vertical axis mirrors the object left to right.
    glm::quat flip = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    // The position given here is in world space and replaces the template's own (5, 5).
    GameObject* o = Instantiate(*t, glm::vec3(1, 2, 0), flip, &holder->transform);
    EXPECT_EQ(o->transform.Parent(), &holder->transform);
    glm::vec3 p = o->transform.Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    // The arm's local (1, 0, 0) becomes (-1, 0, 0) after the half turn, so it lies at 1 - 1 = 0.
    glm::vec3 arm = o->transform.Find("Arm")->Position();
    EXPECT_NEAR(arm.x, 0, 1e-5);  // 1 unit to the left after the flip
    EXPECT_NEAR(arm.y, 2, 1e-5);
}

TEST_F(TemplateTest, BadFilesNameTheFileTheObjectAndTheField) {
    // The message is the part that must occur in the error. Most give the file, the object and the
    // field; a few give just the end.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"id": "a", "components": [{"type": "Nope"}]})",
         "bad.json: object \"a\": unknown component type \"Nope\""},
        {R"({"id": "a", "components": [{"type": "Probe", "colour": 1}]})",
         "bad.json: object \"a\", field \"Probe.colour\": unknown field"},
        {R"({"id": "a", "components": [{"type": "Probe", "count": "many"}]})",
         "bad.json: object \"a\", field \"Probe.count\": must be a whole number"},
        {R"({"id": "a", "components": [{"type": "Probe", "target": "@ghost"}]})",
         "bad.json: object \"a\", field \"Probe.target\": no object with id \"ghost\""},
        {R"({"id": "a", "children": [{"id": "b", "components": [{"type": "Probe", "mask": ["NoSuchLayer"]}]}]})",
         "bad.json: object \"b\", field \"Probe.mask\": unknown layer \"NoSuchLayer\""},
        {R"({"id": "a", "layer": 40})",
         "bad.json: object \"a\", field \"layer\": expected a layer number 0..31 or a layer name"},
        {R"({"id": "a", "children": [{"id": "a"}]})", "bad.json: object \"a\": the id \"a\" is used twice"},
        {R"({"id": "a", "components": [{"type": "Probe", "tint": "red"}]})",
         "field \"Probe.tint\": must be a colour"},
        {R"({"id": "a", "components": [{"type": "Probe", "peer": "@a:Text"}]})", "has no component \"Text\""},
        {R"({"id": "a", "children": [{"id": "b", "components": [{"type": "Linked", "count": 2}]}]})",
         "bad.json: object \"b\", field \"Linked.holder\": a required link is not set"},
        {R"({"id": "a", "components": [{"type": "Linked", "holder": null}]})",
         "bad.json: object \"a\", field \"Linked.holder\": a required link is not set"},
    };
    for (const auto& c : cases) {
        size_t before = scene().ObjectCount();
        try {
            // Reading and building share one try block, so a case passes whichever of the two
            // steps throws.
            auto t = Template::FromJson("bad.json", json::parse(c.text));
            Instantiate(*t);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const TemplateError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
        EXPECT_EQ(scene().ObjectCount(), before) << "a failed load leaves nothing behind: " << c.text;
    }
}

TEST_F(TemplateTest, ShippedPlayerDataSetsEveryRequiredLink) {
    // The player's pose table, body and hands only work with their links set.
    std::vector<std::string> names{"templates/player"};
    // Gives "chapters/chapter01" to "chapters/chapter08"; the fixed "0" suits one-digit numbers.
    for (int i = 1; i <= 8; ++i) names.push_back("chapters/chapter0" + std::to_string(i));
    for (const std::string& name : names) {
        // Caught separately for each name, so one bad file is reported and the rest are still
        // tried.
        try {
            Template::Load(name);
        } catch (const TemplateError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

TEST_F(TemplateTest, MissingAndBrokenFilesFailWithTheirName) {
    EXPECT_THROW(
        {
            try {
                Template::Load("chapters/does-not-exist");
            } catch (const TemplateError& e) {
                // The whole text is compared here: the name as given to Load, with ".json" added.
                EXPECT_STREQ(e.what(), "chapters/does-not-exist.json: cannot be read");
                // Thrown on so that EXPECT_THROW sees the exception; swallowed here, it would
                // count as none.
                throw;
            }
        },
        TemplateError);
}
