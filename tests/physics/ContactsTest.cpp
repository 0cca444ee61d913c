#include "physics/PhysicsFixture.h"

namespace physics_test {

TEST_F(PhysicsTest, TriggerBeginStayEndAreDeliveredAfterTheStep) {
    auto* zone = Box("zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    auto* zoneLog = zone->gameObject->AddComponent<Recorder>();
    CircleCollider2D* ball = Ball("ball", {-3, 0}, 0.25f, RigidbodyType2D::Dynamic);
    auto* ballLog = ball->gameObject->AddComponent<Recorder>();
    // Poses are pulled back before the callbacks: the ball is seen where it touched.
    struct Where : Component {
        float xAtBegin = 0;
        void OnTriggerBegin(Collider2D&) override { xAtBegin = transform().Position().x; }
    };
    auto* where = ball->gameObject->AddComponent<Where>();
    ball->AttachedRigidbody()->SetVelocity({10, 0});  // 0.2 units a step
    int steps = 0;
    while (ballLog->log.empty() && steps < 100) Step(), ++steps;
    ASSERT_EQ(ballLog->log, std::vector<std::string>{"TriggerBegin zone"});
    EXPECT_EQ(zoneLog->log, std::vector<std::string>{"TriggerBegin ball"});
    EXPECT_GT(where->xAtBegin, -1.25f - 1e-4f);
    Step(2);
    EXPECT_EQ(ballLog->Count("TriggerStay zone"), 2u);
    EXPECT_EQ(zoneLog->Count("TriggerStay ball"), 2u);
    while (ballLog->Count("TriggerEnd zone") == 0 && steps < 200) Step(), ++steps;
    EXPECT_EQ(zoneLog->log.back(), "TriggerEnd ball");
    // Box2D updates contacts at the start of a step: an end comes at most one step late.
    EXPECT_GT(ball->transform().Position().x, 1.25f);
    EXPECT_LT(ball->transform().Position().x, 1.26f + 2 * 0.2f);
    Step();
    EXPECT_EQ(ballLog->log.back(), "TriggerEnd zone");  // no stay after the end
}

TEST_F(PhysicsTest, SwitchingIsTriggerEndsTheOldKindAndBeginsTheNew) {
    auto* floor = Box("floor", {0, 0}, {4, 1});
    CircleCollider2D* ball = Ball("ball", {0, 0.6f}, 0.25f, RigidbodyType2D::Dynamic);
    auto* log = ball->gameObject->AddComponent<Recorder>();
    Step();
    ASSERT_EQ(log->log, std::vector<std::string>{"ContactBegin floor"});
    ASSERT_FALSE(log->contacts.empty());
    EXPECT_NEAR(log->contacts[0].normal.y, 1.0f, 1e-4f);  // from the floor towards the ball
    EXPECT_EQ(log->contacts[0].otherCollider, ball);
    EXPECT_EQ(log->contacts[0].rigidbody, nullptr);
    EXPECT_FALSE(log->contacts[0].points.empty());
    log->log.clear();
    floor->SetIsTrigger(true);
    Step();
    EXPECT_EQ(log->log, (std::vector<std::string>{"ContactEnd floor", "TriggerBegin floor"}));
    log->log.clear();
    floor->SetIsTrigger(false);
    Step();
    EXPECT_EQ(log->log, (std::vector<std::string>{"TriggerEnd floor", "ContactBegin floor"}));
}

// A collider rebuilt in place while it touches (its object turned back to
// front, its box resized) never stopped touching: no end and no new begin,
// as a body that lands on it would hear. A real parting still ends it.
TEST_F(PhysicsTest, ARebuiltColliderThatStillTouchesHearsNoEndAndNoBegin) {
    Physics2D::SetGravity({0.0f, -9.81f});
    Box("floor", {0, 0}, {6, 1});
    GameObject* body = Object("body", {0, 1.3f});
    body->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Dynamic);
    auto* box = body->AddComponent<BoxCollider2D>();
    box->SetSize({1.0f, 1.6f});
    auto* log = body->AddComponent<Recorder>();
    Step(30);
    ASSERT_EQ(log->log, std::vector<std::string>{"ContactBegin floor"});
    log->log.clear();
    body->transform.SetLocalRotation(body->transform.LocalRotation() *
                                     glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    Step(3);
    box->SetSize({1.2f, 1.6f});
    Step(3);
    EXPECT_TRUE(log->log.empty()) << log->log.front();
    body->transform.SetLocalPosition(body->transform.LocalPosition() + glm::vec3(0, 2, 0));
    Step();
    EXPECT_EQ(log->log, std::vector<std::string>{"ContactEnd floor"});
}

TEST_F(PhysicsTest, InactiveObjectsGetNoContactCallbacks) {
    // A ball deactivated by its own contact begin: the other components of its
    // object get nothing more, and the end that its removal causes reaches
    // only the floor.
    auto* floor = Box("floor", {0, 0}, {4, 1});
    auto* floorLog = floor->gameObject->AddComponent<Recorder>();
    CircleCollider2D* ball = Ball("ball", {0, 0.6f}, 0.25f, RigidbodyType2D::Dynamic);
    struct HideOnContact : Component {
        void OnContactBegin(const Contact2D&) override { gameObject->SetActive(false); }
    };
    ball->gameObject->AddComponent<HideOnContact>();
    auto* ballLog = ball->gameObject->AddComponent<Recorder>();
    Step();
    EXPECT_TRUE(ballLog->log.empty());
    Step(2);
    EXPECT_TRUE(ballLog->log.empty());
    EXPECT_EQ(floorLog->log, (std::vector<std::string>{"ContactBegin ball", "ContactEnd ball"}));

    // A trigger zone that is inactive when the contact ends hears no end.
    auto* zone = Box("zone", {10, 0}, {2, 2});
    zone->SetIsTrigger(true);
    auto* zoneLog = zone->gameObject->AddComponent<Recorder>();
    CircleCollider2D* visitor = Ball("visitor", {10, 0}, 0.25f, RigidbodyType2D::Dynamic);
    auto* visitorLog = visitor->gameObject->AddComponent<Recorder>();
    Step();
    ASSERT_EQ(zoneLog->Count("TriggerBegin visitor"), 1u);
    zone->gameObject->SetActive(false);
    Step(2);
    EXPECT_EQ(zoneLog->Count("TriggerEnd visitor"), 0u);
    EXPECT_EQ(zoneLog->Count("TriggerStay visitor"), 0u);
    EXPECT_EQ(visitorLog->Count("TriggerEnd zone"), 1u);
}

TEST_F(PhysicsTest, IgnoredLayersStopTouchingAndMeetAgainWhenAllowed) {
    Physics2D::SetGravity({0, -9.81f});
    auto* floor = Box("floor", {0, 0}, {4, 1}, 8);
    (void)floor;
    CircleCollider2D* ball = Ball("ball", {0, 0.76f}, 0.25f, RigidbodyType2D::Dynamic, 9);
    auto* log = ball->gameObject->AddComponent<Recorder>();
    Step(20);
    EXPECT_EQ(log->Count("ContactBegin floor"), 1u);
    EXPECT_NEAR(ball->transform().Position().y, 0.75f, 0.02f);  // resting
    Physics2D::IgnoreLayerCollision(9, 8);
    EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(8, 9));
    Step(20);
    EXPECT_EQ(log->Count("ContactEnd floor"), 1u);
    EXPECT_LT(ball->transform().Position().y, 0.5f);  // falls through
    // Queries do not use the matrix.
    EXPECT_TRUE(Physics2D::Raycast({0, 3}, {0, -1}, 5, LayerMask::Of(8)));
    Physics2D::IgnoreLayerCollision(9, 8, false);
    Step(2);  // the pair is found again at the end of one step and touches in the next
    EXPECT_EQ(log->Count("ContactBegin floor"), 2u);
}

TEST_F(PhysicsTest, DestroyingAndSpawningInsideACallbackIsSafe) {
    auto* zone = Box("zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    struct Eater : Component {
        int eaten = 0;
        void OnTriggerBegin(Collider2D& other) override {
            ++eaten;
            Scene& scene = Engine::Current().GetScene();
            scene.Destroy(other.gameObject);
            GameObject* o = scene.CreateObject("spawned");
            o->AddComponent<Rigidbody2D>();
            o->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
            o->AddComponent<Recorder>();
        }
    };
    auto* eater = zone->gameObject->AddComponent<Eater>();
    // Two balls entering in the same step: the second event still finds its partner alive.
    Ball("a", {0.5f, 0}, 0.25f, RigidbodyType2D::Dynamic);
    Ball("b", {-0.5f, 0}, 0.25f, RigidbodyType2D::Dynamic);
    Step();
    EXPECT_EQ(eater->eaten, 2);
    Step();
    // The spawned bodies joined at the next step and met the zone (and were eaten in turn).
    EXPECT_EQ(eater->eaten, 4);
    EXPECT_EQ(engine->GetScene().FindByName("a"), nullptr);
    world->Sync();
    EXPECT_EQ(world->BodyCount(), 3u);  // zone + the two spawned by the last callbacks
}

TEST_F(PhysicsTest, DestroyImmediateInsideACallbackFailsNamingDestroy) {
    auto* zone = Box("zone", {0, 0}, {2, 2});
    zone->SetIsTrigger(true);
    struct Eater : Component {
        void OnTriggerBegin(Collider2D& other) override {
            Engine::Current().GetScene().DestroyImmediate(other.gameObject);
        }
    };
    zone->gameObject->AddComponent<Eater>();
    Ball("a", {0.5f, 0}, 0.25f, RigidbodyType2D::Dynamic);
    try {
        Step();
        ADD_FAILURE() << "an immediate destroy inside a trigger callback went through";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("use Destroy()"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("\"a\""), std::string::npos) << e.what();
    }
    EXPECT_FALSE(engine->InHookIteration());
    Scene& scene = engine->GetScene();
    scene.DestroyImmediate(scene.FindByName("a"));  // between frames it is allowed
    EXPECT_EQ(scene.FindByName("a"), nullptr);
}

TEST_F(PhysicsTest, KinematicHandMovedByMovePositionPushesADynamicBody) {
    GameObject* hand = Object("hand", {-2, 0});
    auto* rb = hand->AddComponent<Rigidbody2D>();
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    auto* handShape = hand->AddComponent<PolygonCollider2D>();
    handShape->SetPoints({{-0.3f, 0.3f}, {0.3f, 0.3f}, {0.3f, -0.3f}, {-0.3f, -0.3f}});
    auto* handLog = hand->AddComponent<Recorder>();
    CircleCollider2D* ball = Ball("ball", {0, 0}, 0.25f, RigidbodyType2D::Dynamic);
    auto* ballLog = ball->gameObject->AddComponent<Recorder>();
    for (int i = 1; i <= 20; ++i) {
        rb->MovePosition({-2.0f + 0.1f * i, 0});
        Step();
        EXPECT_FLOAT_EQ(hand->transform.Position().x, -2.0f + 0.1f * i);  // lands exactly
    }
    EXPECT_EQ(handLog->Count("ContactBegin ball"), 1u);
    EXPECT_EQ(ballLog->Count("ContactBegin hand"), 1u);
    EXPECT_GT(ball->transform().Position().x, 0.5f);  // pushed along
    EXPECT_EQ(rb->Velocity(), glm::vec2(0, 0));       // the move's velocity does not linger
    // A kinematic hand never touches a static collider (Box2D pairs need a dynamic body).
    Box("wall", {0, 3}, {1, 1});
    rb->MovePosition({0, 3});
    Step(2);
    EXPECT_EQ(handLog->Count("ContactBegin wall"), 0u);
}

TEST_F(PhysicsTest, TransformMovedStaticTriggerKeepsContactsWithARestingBody) {
    CircleCollider2D* ball = Ball("ball", {0, 0}, 0.25f, RigidbodyType2D::Dynamic);
    auto* log = ball->gameObject->AddComponent<Recorder>();
    Step(60);  // long enough for a sleeping world to put the ball to sleep
    auto* pin = Box("pin", {-3, 0}, {0.5f, 0.5f});
    pin->SetIsTrigger(true);
    for (int i = 0; i < 30; ++i) {
        pin->transform().SetLocalPosition(pin->transform().LocalPosition() +
                                          glm::vec3(0.2f, 0, 0));  // a tween moves it by its transform
        Step();
    }
    EXPECT_EQ(log->Count("TriggerBegin pin"), 1u);
    EXPECT_EQ(log->Count("TriggerEnd pin"), 1u);
    EXPECT_GT(log->Count("TriggerStay pin"), 0u);
    EXPECT_NEAR(ball->transform().Position().x, 0.0f, 1e-5f);  // a trigger does not push
}

TEST_F(PhysicsTest, ChildCollidersRideOnTheParentBody) {
    GameObject* body = Object("body", {0, 0});
    auto* rb = body->AddComponent<Rigidbody2D>();
    GameObject* arm = engine->GetScene().CreateObject("arm", &body->transform);
    arm->transform.SetLocalPosition({2, 0, 0});
    arm->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    rb->SetVelocity({0, 5});
    Step(10);
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_NEAR(arm->transform.Position().y, 1.0f, 1e-3f);
    EXPECT_TRUE(Physics2D::OverlapPoint({2, 1}));
    // Without the body, the collider stays put on a static body of its own.
    rb->SetEnabled(false);
    Step();
    EXPECT_EQ(world->BodyCount(), 1u);
    EXPECT_EQ(arm->GetComponent<CircleCollider2D>()->AttachedRigidbody(), nullptr);
    Step(5);
    EXPECT_NEAR(arm->transform.Position().y, 1.0f, 1e-3f);
}

}  // namespace physics_test
