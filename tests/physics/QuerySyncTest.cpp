// Queries see transforms moved since the last step, also through a parent and
// after a batch of queries ended.
#include "PhysicsFixture.h"

using namespace platform;
using namespace physics_test;

TEST_F(PhysicsTest, QueriesSeeMovesByFieldParentAndAfterABatch) {
    BoxCollider2D* wall = Box("wall", {0, 5}, {2, 1});
    GameObject* holder = Object("holder", {0, 0});
    wall->gameObject->transform.SetParent(&holder->transform);
    Step();
    auto hitY = [] {
        auto hit = Physics2D::Raycast({0, 0}, {0, 1}, 20.0f);
        return hit ? hit->point.y : -1.0f;
    };
    EXPECT_NEAR(hitY(), 4.5f, 1e-4);
    wall->gameObject->transform.SetLocalPosition({0, 7, 0});  // a local write, not SetPosition
    EXPECT_NEAR(hitY(), 6.5f, 1e-4);
    holder->transform.SetLocalPosition({0, 1, 0});  // the parent moves
    EXPECT_NEAR(hitY(), 7.5f, 1e-4);
    {
        QueryBatch batch;
        EXPECT_NEAR(hitY(), 7.5f, 1e-4);
        EXPECT_NEAR(hitY(), 7.5f, 1e-4);
    }
    holder->transform.SetLocalPosition({0, 2, 0});  // after the batch the next ray syncs again
    EXPECT_NEAR(hitY(), 8.5f, 1e-4);
    holder->transform.SetLocalScale({1, 2, 1});
    EXPECT_NEAR(hitY(), 2 + 7 * 2 - 1.0f, 1e-4);  // scaled about the parent
}

TEST_F(PhysicsTest, ComponentLookupsByTypeStayRightAcrossTypes) {
    GameObject* o = Object("o", {0, 0});
    auto* box = o->AddComponent<BoxCollider2D>();
    auto* body = o->AddComponent<Rigidbody2D>();
    for (int i = 0; i < 3; ++i) {  // the second and third lookups come from the cache
        EXPECT_EQ(o->GetComponent<Collider2D>(), box);
        EXPECT_EQ(o->GetComponent<Rigidbody2D>(), body);
        EXPECT_EQ(o->GetComponent<CircleCollider2D>(), nullptr);
        EXPECT_EQ(o->GetComponents<Component>().size(), 2u);
    }
}

TEST_F(PhysicsTest, ACollidersPlaceFollowsMovesMadeWhileItsParentWasInactiveAndANewParent) {
    BoxCollider2D* wall = Box("wall", {0, 5}, {2, 1});
    GameObject* holder = Object("holder", {0, 0});
    GameObject* other = Object("other", {0, 0});
    wall->gameObject->transform.SetParent(&holder->transform);
    Step();
    auto hitY = [] {
        auto hit = Physics2D::Raycast({0, 0}, {0, 1}, 20.0f);
        return hit ? hit->point.y : -1.0f;
    };
    ASSERT_NEAR(hitY(), 4.5f, 1e-4);
    holder->SetActive(false);
    Step();
    EXPECT_EQ(hitY(), -1.0f);
    holder->transform.SetPosition({0, 3, 0});  // moved while nothing of it is in the world
    holder->SetActive(true);
    EXPECT_NEAR(hitY(), 7.5f, 1e-4);
    wall->gameObject->transform.SetParent(&other->transform, false);  // the local place under a new parent
    EXPECT_NEAR(hitY(), 4.5f, 1e-4);
    other->transform.SetLocalScale({1, 0.5f, 1});
    Step();
    EXPECT_NEAR(hitY(), 2.25f, 1e-4);
}

// Between two queries with no step in between, every kind of edit the
// physics takes from the scene is seen by the second query.
TEST_F(PhysicsTest, EachQuerySeesEditsMadeSinceTheLastOne) {
    struct Case {
        const char* what;
        bool onBody;  // the box rides on a kinematic body
        std::function<void(BoxCollider2D&, GameObject& body)> edit;
        float hitY;  // where the ray up meets the first solid after the edit
    };
    const std::vector<Case> cases = {
        {"collider switched off", false, [](BoxCollider2D& b, GameObject&) { b.SetEnabled(false); }, 2.5f},
        {"collider's flag written", false, [](BoxCollider2D& b, GameObject&) { b.enabled = false; }, 2.5f},
        {"object deactivated", false, [](BoxCollider2D& b, GameObject&) { b.gameObject->SetActive(false); },
         2.5f},
        {"moved to a layer the ray skips", false,
         [](BoxCollider2D& b, GameObject&) { b.gameObject->layer = 4; }, 2.5f},
        {"resized", false,
         [](BoxCollider2D& b, GameObject&) {
             b.SetSize({2, 3});
         },
         0.5f},
        {"offset", false,
         [](BoxCollider2D& b, GameObject&) {
             b.SetOffset({0, -1});
         },
         0.5f},
        {"put on a body", false,
         [](BoxCollider2D& b, GameObject& body) {
             b.gameObject->transform.SetParent(&body.transform, false);
         },
         -0.5f},
        {"body moved", true,
         [](BoxCollider2D&, GameObject& body) {
             body.transform.SetPosition({0, -1, 0});
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box("wall", {0, 3}, {4, 1});
        GameObject* body = Object("body", {0, 0});
        body->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
        body->transform.SetPosition({0, c.onBody ? 0.0f : -2.0f, 0});
        BoxCollider2D* box = Box("box", {0, 2}, {2, 1});
        if (c.onBody) box->gameObject->transform.SetParent(&body->transform);
        Step();
        auto hitY = [] {
            auto hit = Physics2D::Raycast({0, -1}, {0, 1}, 20.0f, LayerMask::Of(0));
            return hit ? hit->point.y : -1.0f;
        };
        ASSERT_NEAR(hitY(), 1.5f, 1e-4);
        c.edit(*box, *body);
        EXPECT_NEAR(hitY(), c.hitY, 1e-4);
        for (GameObject* o : engine->GetScene().Roots()) engine->GetScene().Destroy(o);
        Step();
    }
}
