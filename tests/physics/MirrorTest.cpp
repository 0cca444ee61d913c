// A half turn about the vertical axis mirrors an object: it draws and moves
// exactly like the same object with a negative x scale.
#include <glm/gtc/quaternion.hpp>

#include "physics/PhysicsFixture.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteRenderer.h"

namespace physics_test {

namespace {

// A lopsided wedge that tips over to one side when dropped on its point.
GameObject* Wedge(Engine& engine, const std::string& name, glm::vec2 pos, bool turned, int order) {
    GameObject* o = engine.GetScene().CreateObject(name);
    o->transform.SetLocalPosition(glm::vec3(pos, 0.0f));
    if (turned)
        o->transform.SetLocalRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    else
        o->transform.SetLocalScale({-1, 1, 1});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = "red_hand";
    sr->sortingOrder = order;
    o->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    o->AddComponent<PolygonCollider2D>()->SetPoints({{-0.2f, 0.0f}, {1.2f, 1.0f}, {1.0f, 1.1f}});
    return o;
}

// The transform of the first item drawn at `order`, relative to `origin`.
Affine2 DrawnAt(const DrawList& list, int order, glm::vec2 origin) {
    for (const auto& item : list.Items())
        if (item.space == Space::World && item.order == order) {
            Affine2 t = item.transform;
            t.tx -= origin.x;
            t.ty -= origin.y;
            return t;
        }
    ADD_FAILURE() << "nothing drawn at order " << order;
    return {};
}

void ExpectSameAffine(const Affine2& a, const Affine2& b, const char* when) {
    EXPECT_NEAR(a.a, b.a, 1e-3f) << when;
    EXPECT_NEAR(a.b, b.b, 1e-3f) << when;
    EXPECT_NEAR(a.c, b.c, 1e-3f) << when;
    EXPECT_NEAR(a.d, b.d, 1e-3f) << when;
    EXPECT_NEAR(a.tx, b.tx, 1e-3f) << when;
    EXPECT_NEAR(a.ty, b.ty, 1e-3f) << when;
}

}  // namespace

TEST_F(PhysicsTest, AHalfTurnAboutTheVerticalAxisDrawsAndFallsLikeANegativeXScale) {
    Physics2D::SetGravity({0.0f, -9.81f});
    Box("Floor", {0, -1}, {20, 1});
    GameObject* turned = Wedge(*engine, "Turned", {-4, 0}, true, 1);
    GameObject* scaled = Wedge(*engine, "Scaled", {4, 0}, false, 2);

    auto compare = [&](const char* when) {
        DrawList list;
        RenderModule::BuildList(engine->GetScene(), list, 540, 960);
        glm::vec3 tp = turned->transform.Position(), sp = scaled->transform.Position();
        Affine2 a = DrawnAt(list, 1, {tp.x, tp.y}), b = DrawnAt(list, 2, {sp.x, sp.y});
        ExpectSameAffine(a, b, when);
        EXPECT_LT(a.a * a.d - a.b * a.c, 0.0f) << when << ": a mirror, not a rotation";
        EXPECT_NEAR(tp.y, sp.y, 1e-3f) << when;
        EXPECT_NEAR(tp.x + 4, sp.x - 4, 1e-3f) << when;
        auto wt = turned->GetComponent<PolygonCollider2D>()->WorldPoints();
        auto ws = scaled->GetComponent<PolygonCollider2D>()->WorldPoints();
        for (size_t i = 0; i < wt.size(); ++i) {
            EXPECT_NEAR(wt[i].x - tp.x, ws[i].x - sp.x, 1e-3f) << when << " point " << i;
            EXPECT_NEAR(wt[i].y - tp.y, ws[i].y - sp.y, 1e-3f) << when << " point " << i;
        }
    };
    EXPECT_NEAR(turned->transform.Angle2D(), 0.0f, 1e-4f);  // a mirror reads as no turn at all
    EXPECT_TRUE(turned->transform.Mirrored());
    compare("at rest");
    for (int i = 0; i < 90; ++i) engine->Frame(1.0f / 60.0f);
    // Both tipped over the same way and far: the pose read back kept the mirror.
    EXPECT_GT(std::fabs(scaled->transform.Angle2D()), 10.0f);
    EXPECT_TRUE(turned->transform.Mirrored());
    compare("after falling");
}

}  // namespace physics_test
