#include <cmath>

#include "physics/PhysicsFixture.h"

namespace physics_test {

// A row of shapes on the x axis: circle (layer 1) at 3, trigger box (layer 2)
// at 5, polygon (layer 3) at 8.
class RaycastTest : public PhysicsTest {
  protected:
    Collider2D* circle = nullptr;
    Collider2D* trigger = nullptr;
    Collider2D* poly = nullptr;
    void SetUp() override {
        PhysicsTest::SetUp();
        circle = Object("circle", {3, 0}, 1)->AddComponent<CircleCollider2D>();
        static_cast<CircleCollider2D*>(circle)->SetRadius(0.5f);
        trigger = Box("trigger", {5, 0}, {1, 1}, 2);
        trigger->SetIsTrigger(true);
        auto* p = Object("poly", {8, 0}, 3)->AddComponent<PolygonCollider2D>();
        p->SetPoints({{-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}});
        poly = p;
    }
};

TEST_F(RaycastTest, NearestHitOnTheMaskIncludingTriggers) {
    struct Case {
        uint32_t mask;
        glm::vec2 origin, dir;
        float length;
        const char* expected;  // object name, or null for no hit
        float distance;
    };
    const Case cases[] = {
        {~0u, {0, 0}, {1, 0}, 20, "circle", 2.5f},
        {(1u << 2) | (1u << 3), {0, 0}, {1, 0}, 20, "trigger", 4.5f},  // trigger counts
        {1u << 3, {0, 0}, {1, 0}, 20, "poly", 7.5f},
        {~0u, {20, 0}, {-3, 0}, 20, "poly", 11.5f},  // direction need not be unit
        {~0u, {0, 0}, {1, 0}, 2.4f, nullptr, 0},     // too short
        {1u << 4, {0, 0}, {1, 0}, 20, nullptr, 0},   // nothing on the mask
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expected ? c.expected : "none") + " mask " + std::to_string(c.mask));
        auto hit = Physics2D::Raycast(c.origin, c.dir, c.length, LayerMask{c.mask});
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->collider->gameObject->name, c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(hit->fraction, c.distance / c.length, 1e-5f);
        glm::vec2 d = glm::normalize(c.dir);
        EXPECT_NEAR(hit->point.x, c.origin.x + d.x * c.distance, 1e-4f);
        EXPECT_NEAR(hit->normal.x, -d.x, 1e-4f);
    }
}

TEST_F(RaycastTest, ManyOverlappingShapesGiveTheNearest) {
    // Box2D reports hits in no particular order; stack shapes so the nearest is not the first made.
    for (int i = 9; i >= 1; --i) Box("b" + std::to_string(i), {20.0f + i, 5}, {0.5f, 4}, 5);
    auto hit = Physics2D::Raycast({15, 5}, {1, 0}, 100, LayerMask::Of(5));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject->name, "b1");
    EXPECT_NEAR(hit->distance, 5.75f, 1e-4f);
}

TEST_F(RaycastTest, OriginInsideOrOnTheEdgeReportsThatColliderAtDistanceZero) {
    // A rotated, moved, scaled polygon: start exactly on one of its world corners.
    auto* p = Object("corner", {-4, 3}, 6)->AddComponent<PolygonCollider2D>();
    p->transform().SetAngle2D(33.0f);
    p->transform().SetLocalScale({1.5f, 0.7f, 1.0f});
    p->SetPoints({{0, 1}, {1, 0}, {0, -1}, {-1, 0}});
    glm::vec2 corner = p->WorldPoint(1);
    const glm::vec2 origins[] = {corner, p->Bounds().Center(), {3.2f, 0.1f}};
    for (glm::vec2 o : origins) {
        auto hit = Physics2D::Raycast(o, {0, 2}, 5, LayerMask::Everything());
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->distance, 0.0f);
        EXPECT_EQ(hit->point, o);
        EXPECT_EQ(hit->normal, glm::vec2(0, -1));
    }
    // Masked out: the ray goes on to what lies ahead instead.
    auto past = Physics2D::Raycast({3, 0}, {1, 0}, 20, LayerMask{~(1u << 1)});
    ASSERT_TRUE(past);
    EXPECT_EQ(past->collider, trigger);
}

TEST_F(RaycastTest, ZeroLengthOrDirectionOnlyReportsAColliderAtTheOrigin) {
    // These would abort inside Box2D if they reached it.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, 0.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 0}, 10.0f));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}, std::nanf("")));
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1e-30f, 0}, 1e-30f));
    auto inside = Physics2D::Raycast({3, 0}, {0, 0}, 0.0f);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->collider, circle);
    EXPECT_EQ(inside->normal, glm::vec2(0, 0));
    // An endless ray is clamped, not passed on as infinity.
    auto far = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(far);
    EXPECT_EQ(far->collider, circle);
}

TEST_F(RaycastTest, QueriesSeeTransformsMovedSinceTheLastStep) {
    Step();
    poly->transform().SetLocalPosition({30, 0, 0});
    auto hit = Physics2D::Raycast({20, 0}, {1, 0}, 20, LayerMask::Of(3));
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
    EXPECT_EQ(Physics2D::OverlapPoint({30.2f, 0.2f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({8, 0}), nullptr);
}

}  // namespace physics_test
