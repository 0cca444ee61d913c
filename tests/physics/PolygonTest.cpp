/*
 * Checks how polygon outlines are taken in, refused, cut up and placed in the world, and that
 * fields written in a template arrive in the built components. Outlines come in two ways: through
 * a JSON template and Instantiate, where the winding is made clockwise and errors name the file
 * and object, or through SetPoints, which keeps the given order. The fixture supplies a physics
 * world without gravity, so queries can run as soon as a collider is made and motion comes from
 * set velocities alone.
 */
#include <cmath>

#include "physics/PhysicsFixture.h"
#include "platform/templates/Template.h"

namespace physics_test {

namespace {
// The position (1, 2) is part of the expected world points below, so changing it breaks those
// numbers.
nlohmann::json PolygonObject(const std::string& name, nlohmann::json points) {
    return {{"name", name},
            {"position", {1, 2}},
            {"components", {{{"type", "PolygonCollider2D"}, {"points", std::move(points)}}}}};
}
// SignedArea2 is twice the area and negative for a clockwise outline, hence the absolute value and
// the half.
float Area(const std::vector<glm::vec2>& p) {
    return std::fabs(PolygonCollider2D::SignedArea2(p)) * 0.5f;
}
}  // namespace

TEST_F(PhysicsTest, LoadedOutlinesRunClockwiseAndKeepTheirOrder) {
    const nlohmann::json cw = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const nlohmann::json ccw = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    auto a =
        Instantiate(Template::FromJson("cw.json", PolygonObject("a", cw)))->GetComponent<PolygonCollider2D>();
    auto b = Instantiate(Template::FromJson("ccw.json", PolygonObject("b", ccw)))
                 ->GetComponent<PolygonCollider2D>();
    const std::vector<glm::vec2> expectA{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    // Exact equality also fixes where the turned list starts: the last point given becomes the
    // first.
    const std::vector<glm::vec2> expectB{{0, 1}, {1, 0}, {0, -1}, {-1, 0}};  // reversed
    EXPECT_EQ(a->Points(), expectA);
    EXPECT_EQ(b->Points(), expectB);
    EXPECT_LT(PolygonCollider2D::SignedArea2(b->Points()), 0.0f);
    // World points follow the stored order through the object's transform.
    a->transform().SetAngle2D(90.0f);
    auto w = a->WorldPoints();
    ASSERT_EQ(w.size(), 4u);
    EXPECT_NEAR(w[0].x, 0.0f, 1e-5f);  // (0, 1) turned by 90 degrees is (-1, 0), plus (1, 2)
    EXPECT_NEAR(w[0].y, 2.0f, 1e-5f);
    // (1, 0) turned by 90 degrees is (0, 1), plus (1, 2) gives (1, 3).
    EXPECT_NEAR(w[1].x, 1.0f, 1e-5f);
    EXPECT_NEAR(w[1].y, 3.0f, 1e-5f);
    EXPECT_EQ(a->WorldPoint(1), w[1]);
    // Setting points in code keeps them exactly as given.
    std::vector<glm::vec2> given{{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    // This list runs counter-clockwise, so a winding change in SetPoints would show here.
    a->SetPoints(given);
    EXPECT_EQ(a->Points(), given);
}

TEST_F(PhysicsTest, DegenerateOutlinesFailTheLoadNamingFileAndObject) {
    // In the second case the near copy of (1, 1) and the closing (0, 0) both merge away, which
    // leaves two points. The bow tie has four distinct points off one line, but its two halves
    // cancel: the cross products are 0, -1, 1 and 0.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {nlohmann::json::array({{0, 0}, {1, 1}}), "fewer than 3 distinct points"},
        {nlohmann::json::array({{0, 0}, {1, 1}, {1.0001, 1.0001}, {0, 0}}), "fewer than 3 distinct points"},
        {nlohmann::json::array({{0, 0}, {1, 1}, {2, 2}, {3, 3}}), "all points on one line"},
        {nlohmann::json::array({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), "zero area"},  // a bow tie
    };
    for (const auto& [points, why] : cases) {
        SCOPED_TRACE(why);
        // The failure line is reached only if nothing is thrown; an exception of another type
        // leaves the loop and fails the test too.
        try {
            Instantiate(Template::FromJson("chapters/bad.json", PolygonObject("Rock", points)));
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            std::string msg = e.what();
            EXPECT_NE(msg.find("chapters/bad.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("Rock"), std::string::npos) << msg;
            EXPECT_NE(msg.find(why), std::string::npos) << msg;
        }
    }
    // From code there is no file to name, so a flat outline raises std::invalid_argument instead.
    EXPECT_THROW(Object("x", {0, 0})->AddComponent<PolygonCollider2D>()->SetPoints({{0, 0}, {1, 0}, {2, 0}}),
                 std::invalid_argument);
}

TEST_F(PhysicsTest, ConcaveAndLargeOutlinesSplitIntoSmallConvexFixtures) {
    // An L (concave, clockwise) and a 12-sided circle (convex, too many points for one fixture).
    const std::vector<glm::vec2> ell{{0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}, {0, 0}};
    std::vector<glm::vec2> round;
    // 0.5236 is about 30 degrees in radians, so 12 steps close the circle; the minus sign makes it
    // run clockwise like the L.
    for (int i = 0; i < 12; ++i) round.push_back({std::cos(-i * 0.5236f), std::sin(-i * 0.5236f)});
    for (const auto& outline : {ell, round}) {
        auto pieces = PolygonCollider2D::ConvexPieces(outline);
        ASSERT_GE(pieces.size(), 2u);
        float total = 0;
        for (auto& p : pieces) {
            EXPECT_LE(p.size(), 8u);
            EXPECT_GE(p.size(), 3u);
            for (size_t i = 0; i < p.size(); ++i) {  // convex, counter-clockwise
                glm::vec2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
                // The cross product of a-b and a-c is positive for a left turn; the small negative
                // limit lets rounding on nearly straight corners pass.
                EXPECT_GE((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), -1e-6f);
            }
            total += Area(p);
        }
        // A lost or doubled piece would change the sum. The L is a 2 by 2 square less a 1 by 1
        // notch, so 3; the 12 triangles of the circle also add up to 3.
        EXPECT_NEAR(total, Area(outline), 1e-4f);
    }
    // In the world: the notch of the L is empty, the arms are solid, the stored order is untouched.
    auto* poly = Object("ell", {0, 0})->AddComponent<PolygonCollider2D>();
    poly->SetPoints(ell);
    // A ray of length 0 can only report a collider at its origin, so this asks whether (1.5, 1.5),
    // inside the notch, is empty.
    EXPECT_FALSE(Physics2D::Raycast({1.5f, 1.5f}, {0, 1}, 0.0f));
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 1.5f}), poly);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.5f}), poly);
    // Falling from y = 3 at x = 1.5, the ray crosses the notch and meets the lower arm at y = 1.
    // Filling the notch would give 2.
    auto hit = Physics2D::Raycast({1.5f, 3}, {0, -1}, 5);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    EXPECT_GE(world->FixtureCount(), 2u);
    EXPECT_EQ(poly->Points(), ell);
}

TEST_F(PhysicsTest, TemplateFieldsReachTheBodies) {
    nlohmann::json j = {
        {"name", "crate"},
        {"position", {0, 5}},
        {"components",
         {{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}, {"velocity", {1, 0}}, {"gravityScale", 0}},
          {{"type", "BoxCollider2D"}, {"size", {2, 1}}, {"offset", {0.5, 0}}, {"isTrigger", true}}}}};
    GameObject* o = Instantiate(Template::FromJson("crate.json", j));
    auto* rb = o->GetComponent<Rigidbody2D>();
    auto* box = o->GetComponent<BoxCollider2D>();
    EXPECT_EQ(rb->BodyType(), RigidbodyType2D::Kinematic);
    EXPECT_TRUE(box->IsTrigger());
    // Centre 0 plus offset 0.5, with half the width of 2 on both sides, gives x from -0.5 to 1.5.
    Bounds2D b = box->Bounds();
    EXPECT_NEAR(b.min.x, -0.5f, 1e-5f);
    EXPECT_NEAR(b.max.x, 1.5f, 1e-5f);
    // 50 steps of 0.02 s at a speed of 1 move the body from x = 0 to x = 1.
    Step(50);
    EXPECT_NEAR(o->transform.Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(o->transform.Position().y, 5.0f, 1e-5f);
    nlohmann::json bad = {{"name", "c"}, {"components", {{{"type", "Rigidbody2D"}, {"bodyType", "Floaty"}}}}};
    EXPECT_THROW(Instantiate(Template::FromJson("c.json", bad)), TemplateError);
}

}  // namespace physics_test
