// Skeleton rigs, particles and patterned lines as the render pass draws them.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "TestSupport.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace {

using platform::Color;
using platform::DrawItem;
using platform::DrawList;

// A coin on an arm that bobs up one unit a second, and a red disc at the
// root that is listed last but drawn first.
const char* kRig = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1}],
  "parts": [{"name": "coin", "bone": "arm", "sprite": "coin", "order": 1},
            {"name": "disc", "bone": "root", "color": "#ff0000", "order": 0, "shape": {"circle": 0.5}}],
  "animations": {"bob": {"duration": 1, "bones": {"arm": {"translate": [[0, 0, 0], [1, 0, 1]]}}}}
})";

// Rig parts are looked up under this number too, since a rig is drawn at the sorting order of the
// sprite it replaces.
constexpr int kSpriteOrder = 5;

class SceneDrawTest : public testing_support::EngineTest {
  protected:
    // An object with a sprite and, if asked, a rig beside it, so that a test can see which of the
    // two is drawn. A call with a rig points the rig member at the new one; a call without leaves
    // it alone.
    platform::GameObject* Character(bool withRig = true) {
        auto* o = scene().CreateObject("Body");
        o->transform.SetPosition({2, 3, 0});
        auto* sr = o->AddComponent<platform::SpriteRenderer>();
        sr->sprite = "coin";
        sr->sortingOrder = kSpriteOrder;
        if (withRig) {
            rig = o->AddComponent<platform::SkeletonAnimation>();
            rig->SetSkeletonData(platform::SkeletonData::FromJson(nlohmann::json::parse(kRig)));
            rig->loop = true;
            rig->SetAnimationName("bob");
        }
        return o;
    }
    // Each call makes a new list from the scene as it is now, so lists from before and after a
    // change can be compared.
    DrawList Build() {
        DrawList list;
        platform::RenderModule::BuildList(scene(), list, 540, 960);
        return list;
    }
    // The pointers lead into the list, so callers keep it in a variable or finish with the result
    // before a temporary list goes away. The order of the list is kept, because the tests read it
    // as the drawing order.
    static std::vector<const DrawItem*> AtOrder(const DrawList& list, int order) {
        std::vector<const DrawItem*> out;
        for (const auto& item : list.Items())
            if (item.space == platform::Space::World && item.order == order) out.push_back(&item);
        return out;
    }
    // A sprite may be made of several items, so the tests count in this unit instead of a fixed
    // number that would change with the art.
    static size_t CoinItems() {
        DrawList scratch;
        return platform::SpriteLibrary::Shared().AppendSprite(scratch, "coin", {});
    }
    // Magenta is what the sprite library draws for a name it does not know. Alpha is not compared,
    // so a faded placeholder is found as well.
    static bool HasPlaceholder(const DrawList& list) {
        for (const auto& item : list.Items())
            if (item.color.r == 1 && item.color.g == 0 && item.color.b == 1) return true;
        return false;
    }

    // Belongs to its object, not to the fixture, and is null until Character has made a rig.
    platform::SkeletonAnimation* rig = nullptr;
};

}  // namespace

TEST_F(SceneDrawTest, BuiltRigReplacesTheSpriteAndDrawsItsPartsInOrder) {
    Character();
    // Started before the build, so that a warning about a missing sprite is caught while the list
    // is made.
    platform::LogCapture log;
    DrawList list = Build();
    auto items = AtOrder(list, kSpriteOrder);
    ASSERT_EQ(items.size(), CoinItems() + 1);  // the rig's coin and disc, not the sprite's coin too
    EXPECT_FALSE(HasPlaceholder(list));
    EXPECT_FALSE(log.ContainsSubstring("not found"));

    const auto* disc = std::get_if<platform::EllipseShape>(&items[0]->shape);
    ASSERT_NE(disc, nullptr);
    EXPECT_EQ(disc->radii, glm::vec2(0.5f));
    // The root bone has no offset, so the disc's centre lands on the object's own position.
    EXPECT_EQ(items[0]->transform.Apply(disc->center), glm::vec2(2, 3));
    EXPECT_EQ(items[0]->color, Color(1, 0, 0, 1));
}

TEST_F(SceneDrawTest, AnimationMovesThePartsAndTintAlphaReachesEveryItem) {
    Character();
    auto coinOrigin = [&](const DrawList& list) {
        return AtOrder(list, kSpriteOrder).back()->transform.Apply({0, 0});
    };
    // (the coin's last item: its transform carries the arm's place)
    glm::vec2 before = coinOrigin(Build());
    // Thirty frames are half a second, and the arm's keys go from y 0 to y 1 in one second, so the
    // coin should be 0.5 higher. The tolerance of 0.03 allows for nearly two frames.
    Frames(30);
    glm::vec2 after = coinOrigin(Build());
    EXPECT_NEAR(after.x - before.x, 0.0f, 1e-4f);
    EXPECT_NEAR(after.y - before.y, 0.5f, 0.03f);

    rig->SetTintAlpha(0.4f);
    DrawList faded = Build();
    auto items = AtOrder(faded, kSpriteOrder);
    ASSERT_FALSE(items.empty());
    // The disc is opaque, so its alpha is the tint itself. Art with an alpha of its own may come
    // out lower, so the other items get only an upper bound, with a little room for rounding.
    EXPECT_FLOAT_EQ(items[0]->color.a, 0.4f);
    for (const DrawItem* item : items) EXPECT_LE(item->color.a, 0.4f + 1e-6f);

    rig->SetTintAlpha(0.0f);
    DrawList hidden = Build();
    // At zero alpha the parts are left out of the list, and the sprite does not come back in their
    // place.
    EXPECT_TRUE(AtOrder(hidden, kSpriteOrder).empty());
}

// Three objects keep their sprite: one without a rig component, one with its rig disabled and one
// whose rig never got skeleton data. That makes three times the items of one coin.
TEST_F(SceneDrawTest, ObjectWithoutABuiltRigKeepsItsSprite) {
    Character(false);
    auto* o = Character();
    o->GetComponent<platform::SkeletonAnimation>()->SetEnabled(false);
    auto* unbuilt = Character(false)->AddComponent<platform::SkeletonAnimation>();
    ASSERT_FALSE(unbuilt->IsBuilt());
    DrawList list = Build();
    EXPECT_EQ(AtOrder(list, kSpriteOrder).size(), 3 * CoinItems());
}

// The shipped player rig: every skin draws without placeholders, and no two
// skins look alike.
TEST_F(SceneDrawTest, PlayerRigDrawsEverySkinInItsOwnColours) {
    auto* o = scene().CreateObject("Body");
    auto* player = o->AddComponent<platform::SkeletonAnimation>();
    player->skeleton = "player";
    player->skin = "1";
    player->animationName = "idle-frown";
    // The skeleton name has to be set before this call, which builds the rig from it.
    player->Initialize();
    ASSERT_TRUE(player->IsBuilt());

    // A look is the row of colours in drawing order, so two skins with the same colours on
    // different parts still differ. The set drops repeats, so a size of 8 at the end means that no
    // two skins match.
    std::set<std::vector<std::tuple<float, float, float>>> looks;
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE("skin " + std::to_string(n));
        ASSERT_TRUE(player->SetSkin(std::to_string(n)));
        platform::LogCapture log;
        DrawList list = Build();
        EXPECT_FALSE(HasPlaceholder(list));
        EXPECT_FALSE(log.ContainsSubstring("not found"));
        // Alpha is left out, so skins that differ in opacity alone would count as alike.
        std::vector<std::tuple<float, float, float>> colours;
        for (const auto& item : list.Items())
            if (item.space == platform::Space::World && item.layer == 0)
                colours.emplace_back(item.color.r, item.color.g, item.color.b);
        looks.insert(colours);
    }
    EXPECT_EQ(looks.size(), 8u);
}

TEST_F(SceneDrawTest, LineMaterialBecomesAScrollingPattern) {
    struct Case {
        const char* texture;
        platform::LinePattern pattern;
    };
    const Case cases[] = {{"zigzag", platform::LinePattern::Zigzag},
                          {"stripes", platform::LinePattern::Stripes},
                          {"", platform::LinePattern::None},
                          {"Default-Line", platform::LinePattern::None}};
    for (const Case& c : cases) {
        auto* line = scene().CreateObject("Beam")->AddComponent<platform::LineRenderer>();
        line->points = {{0, 0, 0}, {4, 0, 0}};
        line->texture = c.texture;
        line->textureSpeed = 2.5f;
        line->sortingOrder = 7;
    }
    Frames(10);
    DrawList list = Build();
    auto items = AtOrder(list, 7);
    ASSERT_EQ(items.size(), std::size(cases));
    // Items are paired with cases by index, which relies on lines of equal sorting order staying
    // in the order they were created.
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(cases[i].texture);
        const auto& shape = std::get<platform::PolylineShape>(items[i]->shape);
        EXPECT_EQ(shape.pattern, cases[i].pattern);
        if (shape.pattern == platform::LinePattern::None) continue;
        EXPECT_GT(shape.patternLength, 0.0f);
        // The offset is speed times game time: after 0.2 seconds at 2.5 it is 0.5. The check on
        // the time below keeps this from passing as 0 equal to 0.
        EXPECT_FLOAT_EQ(shape.patternOffset, static_cast<float>(platform::Time::time * 2.5));
        EXPECT_GT(platform::Time::time, 0.0);
    }
}

TEST_F(SceneDrawTest, ParticlesAreFadingCirclesWhileAlive) {
    auto* o = scene().CreateObject("Sparks");
    auto* fx = o->AddComponent<platform::ParticleEffect>();
    fx->count = 6;
    fx->lifetime = 0.5f;
    fx->size = 0.2f;
    fx->color = {1.0f, 0.8f, 0.2f, 1.0f};
    fx->Stop();  // the burst played on creation had the default count
    fx->Play();
    // About 0.1 s of the 0.5 s lifetime, so all six are still alive but have begun to fade.
    Frames(6);
    ASSERT_EQ(fx->particles.size(), 6u);

    std::vector<const DrawItem*> circles;
    DrawList list = Build();
    // Fading changes only alpha, so the green value still marks the particles.
    for (const auto& item : list.Items())
        if (std::holds_alternative<platform::EllipseShape>(item.shape) && item.color.g == 0.8f)
            circles.push_back(&item);
    ASSERT_EQ(circles.size(), 6u);
    for (size_t i = 0; i < circles.size(); ++i) {
        const auto& e = std::get<platform::EllipseShape>(circles[i]->shape);
        EXPECT_EQ(circles[i]->transform.Apply(e.center), fx->particles[i].position);
        // The effect's size is a diameter, so 0.2 becomes a radius of 0.1.
        EXPECT_EQ(e.radii, glm::vec2(0.1f));
        EXPECT_FLOAT_EQ(circles[i]->color.a, fx->AlphaOf(fx->particles[i]));
        EXPECT_LT(circles[i]->color.a, 1.0f);
    }

    // With the six frames before, this makes 46, or about 0.77 s, which is past the lifetime of
    // 0.5 s.
    Frames(40);
    DrawList later = Build();
    for (const auto& item : later.Items())
        EXPECT_FALSE(std::holds_alternative<platform::EllipseShape>(item.shape) && item.color.g == 0.8f);
}

// Every part of every shipped rig, in any skin or animation, has art.
TEST_F(SceneDrawTest, ShippedRigsDrawWithoutPlaceholders) {
    for (const char* name : {"player", "monster", "door", "scanner", "coinbag"}) {
        SCOPED_TRACE(name);
        auto* o = scene().CreateObject(name);
        auto* anim = o->AddComponent<platform::SkeletonAnimation>();
        anim->skeleton = name;
        anim->Initialize();
        ASSERT_TRUE(anim->IsBuilt());
        const platform::SkeletonData& data = *anim->State().Data();
        std::vector<std::string> skins{""};
        for (const auto& s : data.skins) skins.push_back(s.name);
        for (const std::string& skin : skins) {
            // An empty name skips the call and leaves the rig in the skin it has at that point.
            if (!skin.empty()) anim->SetSkin(skin);
            for (const auto& a : data.animations) {
                // Not looped, so that the update by the full duration stops at the last pose
                // instead of wrapping round to the first.
                anim->SetAnimation(0, a.name, false);
                anim->State().Update(a.duration);  // visibility keys may show other parts late
                platform::LogCapture log;
                DrawList list = Build();
                EXPECT_FALSE(HasPlaceholder(list)) << skin << " " << a.name;
                EXPECT_FALSE(log.ContainsSubstring("not found")) << skin << " " << a.name;
                EXPECT_FALSE(AtOrder(list, 0).empty()) << skin << " " << a.name;
            }
        }
        // The scene is shared by the whole loop. A rig left active would add its parts to the next
        // one's list and could hide that the next one draws nothing.
        o->SetActive(false);
    }
}
