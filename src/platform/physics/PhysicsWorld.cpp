// The Box2D world behind the physics components: body and fixture upkeep,
// the fixed step, contact queueing and delivery, ray casts and point queries.
#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// The world that enabling components, queries and QueryBatch use. The PhysicsWorld constructor
// puts itself here and keeps the earlier value in previous_, so worlds nest like a stack.
PhysicsWorld* g_world = nullptr;

// The collision matrix: bit b of g_matrix[a] set when layers a and b collide.
std::array<uint32_t, 32> DefaultMatrix() {
    std::array<uint32_t, 32> m;
    m.fill(0xffffffffu);
    return m;
}
// Kept symmetric: bit b of row a always equals bit a of row b. ShouldCollide depends on this,
// since it reads the row of one fixture only.
std::array<uint32_t, 32> g_matrix = DefaultMatrix();
// Moves on with matrix changes. Each world compares it with its own matrixVersion in SyncAll to
// learn that existing contacts have to be filtered again.
uint64_t g_matrixVersion = 1;
glm::vec2 g_gravity{0.0f, -9.81f};

constexpr float kRad = 3.14159265358979323846f / 180.0f;
constexpr float kMaxRayLength = 100000.0f;
// Pose differences up to this size count as rounding, so they neither teleport a body nor rebuild
// fixtures.
constexpr float kPoseEpsilon = 1e-5f;

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

b2Vec2 B2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 G(b2Vec2 v) {
    return {v.x, v.y};
}

b2BodyType B2Type(RigidbodyType2D t) {
    switch (t) {
        case RigidbodyType2D::Dynamic:
            return b2_dynamicBody;
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        default:
            return b2_staticBody;
    }
}

// The frame a body lives in: its object's world position (x, y) and angle about z.
glm::mat4 BodyFrame(const Transform& t) {
    // Scale and z are left out because a Box2D body has neither. SyncCollider multiplies the
    // inverse of this frame with the collider's full matrix, so the scale ends up in the fixture
    // vertices.
    glm::vec3 p = t.Position();
    float a = t.Angle2D() * kRad;
    glm::mat4 m(1.0f);
    m[0] = glm::vec4(std::cos(a), std::sin(a), 0, 0);
    m[1] = glm::vec4(-std::sin(a), std::cos(a), 0, 0);
    m[3] = glm::vec4(p.x, p.y, 0, 1);
    return m;
}

bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (std::fabs(a[c][r] - b[c][r]) > kPoseEpsilon) return false;
    return true;
}

float AngleDiff(float a, float b) {
    // The remainder brings the difference into -pi..pi before the absolute value is taken, so 350
    // and -10 degrees differ by 0, not by a full turn.
    return std::fabs(std::remainder(a - b, 2.0f * 3.14159265358979323846f));
}

// Every component of `o`, as handles (callbacks may add or remove components).
void CollectTargets(GameObject* o, std::vector<Ref<Component>>& out) {
    // Appends without clearing, so Deliver can gather the collider's object and the body's object
    // into one list. A null object adds nothing.
    if (!o) return;
    for (auto& c : o->Components())
        if (!c->IsDestroyRequested()) out.emplace_back(c.get());
}

}  // namespace

// Box2D calls this object back while it steps or while fixtures are destroyed, when game code must
// not run. The contact callbacks therefore only update `touching` and add to `queue`; Deliver
// calls the components after the step. Sync brings Box2D in line with the components before each
// step and query.
struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
    b2World world{b2Vec2(0.0f, -9.81f)};
    // Not owned. An entry is added by the first OnEnable that finds a world and removed by the
    // destructor, so disabled components stay listed and SyncAll can take their Box2D objects out.
    std::vector<Collider2D*> colliders;
    std::vector<Rigidbody2D*> bodies;
    uint64_t matrixVersion = g_matrixVersion;
    // What the last whole sync saw: while no transform, component list or
    // member of the world changed since, and no body or collider was
    // switched, edited or moved to another layer, the world is still in sync.
    struct Synced {
        bool valid = false;
        uint64_t transforms = 0, hierarchy = 0, members = 0;
    } synced;
    uint64_t members = 0;  // bodies and colliders joining or leaving
    // While set, PhysicsWorld::Sync does nothing, so a query made from a contact callback sees the
    // bodies and fixtures as they are at that moment.
    bool delivering = false;
    uint64_t step = 0;

    enum class Kind { Begin, Stay, End };
    // The colliders are held as handles because one may be destroyed between queueing and
    // delivery. Stay events are made for triggers only, and End events carry neither points nor a
    // normal.
    struct Event {
        Kind kind;
        bool trigger;
        Ref<Collider2D> a, b;
        std::vector<glm::vec2> points;
        glm::vec2 normal{0.0f};  // from a towards b
    };
    struct Pair {
        Ref<Collider2D> a, b;
        int count = 0;  // touching fixture pairs (split polygons have several)
        bool trigger = false;
        // Deliver sends no Stay in the step a pair began. Steps count from 1, so the 0 given to a
        // resumed pair never equals the current step and its Stay goes out at once.
        uint64_t beganStep = 0;
    };
    // Keyed by instance ids with the smaller first, so a pair has one entry whichever fixture
    // Box2D reports as A.
    std::map<std::pair<uint64_t, uint64_t>, Pair> touching;
    // Ends raised by a sync or a destructor wait here together with those of the next step, until
    // Deliver takes the whole queue.
    std::vector<Event> queue;

    Impl() {
        world.SetAllowSleeping(
            false);  // transform-moved static pins must keep their neighbours' contacts live
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b || !a->gameObject || !b->gameObject) return false;
        int la = a->gameObject->layer, lb = b->gameObject->layer;
        // A layer outside 0..31 has no row or bit in the matrix, and shifting by it would be
        // undefined, so such an object collides with everything.
        if (la < 0 || la > 31 || lb < 0 || lb > 31) return true;
        return (g_matrix[la] >> lb) & 1u;
    }

    void BeginContact(b2Contact* c) override {
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) return;
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        glm::vec2 normal = G(wm.normal);
        std::vector<glm::vec2> points;
        for (int i = 0; i < c->GetManifold()->pointCount; ++i) points.push_back(G(wm.points[i]));
        // Box2D's normal points from fixture A to fixture B. Ordering the pair by id may swap the
        // two, and the normal has to turn with them to keep pointing from a towards b.
        if (a->InstanceId() > b->InstanceId()) {
            std::swap(a, b);
            normal = -normal;
        }
        const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
        const std::pair<uint64_t, uint64_t> key{a->InstanceId(), b->InstanceId()};
        if (!touching.count(key) && ResumeEnded(a, b, trigger)) {
            // The pair's fixtures or body were rebuilt in place since the last
            // delivery (a mirrored or resized collider): it never stopped
            // touching, so neither its end nor a new begin is heard.
            touching[key] = Pair{a, b, 1, trigger, 0};
            return;
        }
        Pair& p = touching[key];
        // Only the first touching fixture pair queues a Begin. With two pieces of a split polygon
        // on one box, count goes 0 to 1 (Begin), then 1 to 2 (nothing); EndContact takes it 2 to 1
        // (nothing), then 1 to 0 (End).
        if (p.count++ > 0) return;
        p.a = a;
        p.b = b;
        p.trigger = trigger;
        p.beganStep = step;
        queue.push_back({Kind::Begin, p.trigger, p.a, p.b, std::move(points), normal});
    }

    // Takes back an end of the same pair and kind still waiting for delivery.
    bool ResumeEnded(const Collider2D* a, const Collider2D* b, bool trigger) {
        // The kind must match too: after a collider is switched between solid and trigger, the old
        // end stays queued and the new begin is also reported. Comparing pointers is enough
        // because BeginContact has already put the pair in id order.
        auto ended = std::find_if(queue.begin(), queue.end(), [&](const Event& e) {
            return e.kind == Kind::End && e.trigger == trigger && e.a.Get() == a && e.b.Get() == b;
        });
        if (ended == queue.end()) return false;
        queue.erase(ended);
        return true;
    }

    // Runs inside the step when shapes part, but also outside it when a touching fixture or body
    // is destroyed, disabled or retyped. That is why it only queues and never calls components.
    void EndContact(b2Contact* c) override {
        Collider2D* a = ColliderOf(c->GetFixtureA());
        Collider2D* b = ColliderOf(c->GetFixtureB());
        if (!a || !b) return;
        if (a->InstanceId() > b->InstanceId()) std::swap(a, b);
        auto it = touching.find({a->InstanceId(), b->InstanceId()});
        if (it == touching.end()) return;
        if (--it->second.count > 0) return;
        queue.push_back({Kind::End, it->second.trigger, it->second.a, it->second.b, {}, {}});
        touching.erase(it);
    }

    // ---- upkeep ----

    void DestroyFixtures(Collider2D* c) {
        // A collider's own static body takes its fixtures with it. On a shared body they are
        // removed one by one, since other colliders may have fixtures there.
        if (c->ownBody_) {
            world.DestroyBody(c->ownBody_);
            c->ownBody_ = nullptr;
        } else if (c->attached_ && c->attached_->body_) {
            for (b2Fixture* f : c->fixtures_) c->attached_->body_->DestroyFixture(f);
            c->attached_->dirty_ = true;  // mass changed
        }
        c->fixtures_.clear();
        c->attached_ = nullptr;
        c->builtLayer_ = -1;
    }

    void DestroyBody(Rigidbody2D* rb) {
        if (!rb->body_) return;
        // Box2D frees the fixtures along with the body, so the colliders riding on it must drop
        // their pointers first. With attached_ null, the next SyncCollider finds a new owner for
        // each and rebuilds it.
        for (Collider2D* c : colliders)
            if (c->attached_ == rb) {
                c->fixtures_.clear();
                c->attached_ = nullptr;
                c->builtLayer_ = -1;
            }
        world.DestroyBody(rb->body_);
        rb->body_ = nullptr;
    }

    // Must run after the colliders are synced, because the mass is computed from the fixtures then
    // on the body. The type is set first, as Box2D recomputes the mass data when it changes.
    void ApplyBodySettings(Rigidbody2D* rb) {
        b2Body* b = rb->body_;
        if (b->GetType() != B2Type(rb->bodyType_)) b->SetType(B2Type(rb->bodyType_));
        b->SetGravityScale(rb->gravityScale_);
        b->SetFixedRotation(rb->freezeRotation_);
        b->SetLinearDamping(rb->linearDrag);
        b->SetAngularDamping(rb->angularDrag);
        if (b->IsEnabled() != rb->simulated_) b->SetEnabled(rb->simulated_);
        if (rb->bodyType_ == RigidbodyType2D::Dynamic) {
            // Starts again from the mass given by area and density, so scaling does not build up
            // over repeated calls. Inertia grows with mass: if the colliders give mass 2 and
            // inertia 0.5, a set mass of 6 scales by 3 and gives inertia 1.5.
            b->ResetMassData();
            if (rb->mass_ > 0.0f) {
                b2MassData md;
                b->GetMassData(&md);
                float scale = md.mass > 0.0f ? rb->mass_ / md.mass : 1.0f;
                md.I = md.mass > 0.0f ? md.I * scale : 0.0f;
                md.mass = rb->mass_;
                // Box2D gives inertia about the body origin, and SetMassData subtracts mass times
                // squared centre distance and asserts that something remains. With centre (1, 0),
                // mass 3 and inertia 3 nothing would, so 0 is passed, meaning no rotation from
                // torque. A body with frozen rotation ends up here.
                if (md.I <= b2Dot(md.center, md.center) * md.mass) md.I = 0.0f;
                b->SetMassData(&md);
            }
        }
        rb->dirty_ = false;
    }

    void CreateBody(Rigidbody2D* rb) {
        b2BodyDef def;
        def.type = B2Type(rb->bodyType_);
        glm::vec3 p = rb->transform().Position();
        def.position = {p.x, p.y};
        def.angle = rb->transform().Angle2D() * kRad;
        // Uses the values last set on the component. DestroyBody does not save the running
        // velocity, so a body that was disabled and enabled again starts from these.
        def.linearVelocity = B2(rb->velocity_);
        def.angularVelocity = rb->angularVelocity_ * kRad;
        def.allowSleep = false;
        rb->body_ = world.CreateBody(&def);
        // Recording the starting pose keeps SyncAll from seeing a teleport right after creation.
        // The cleared chain makes it compare poses once, and dirty_ gets the remaining settings
        // applied after the fixtures exist.
        rb->pushedPosition_ = {p.x, p.y};
        rb->pushedAngle_ = def.angle;
        rb->syncedChain_.Clear();
        rb->dirty_ = true;
    }

    // Expects c->fixtures_ to be empty and appends one fixture per usable convex piece. `pose`
    // maps the collider's local space to the body's: an object scaled by 2 has its local point
    // (0.5, 0) stored as (1, 0).
    void BuildFixtures(Collider2D* c, b2Body* body, const glm::mat4& pose) {
        std::vector<std::vector<glm::vec2>> pieces;
        c->CollectPieces(pieces);
        b2FixtureDef def;
        def.density = c->density;
        def.friction = c->friction;
        def.restitution = c->bounciness;
        def.isSensor = c->isTrigger_;
        // ColliderOf reads this back in the contact callbacks and the queries, so a fixture must
        // not outlive its collider.
        def.userData.pointer = reinterpret_cast<uintptr_t>(c);
        auto toBody = [&](glm::vec2 v) {
            glm::vec4 w = pose * glm::vec4(v, 0.0f, 1.0f);
            return b2Vec2(w.x, w.y);
        };
        if (c->IsCircle()) {
            auto* circle = static_cast<CircleCollider2D*>(c);
            // The radius cannot go through the pose matrix as the centre does, so it comes already
            // scaled. A radius of 0 builds no fixture.
            float r = circle->WorldRadius();
            if (r > 0.0f && !pieces.empty()) {
                b2CircleShape shape;
                shape.m_p = toBody(pieces[0][0]);
                shape.m_radius = r;
                def.shape = &shape;
                c->fixtures_.push_back(body->CreateFixture(&def));
            }
        } else {
            for (auto& piece : pieces) {
                std::vector<b2Vec2> v;
                std::vector<glm::vec2> g;
                for (auto& p : piece) {
                    b2Vec2 q = toBody(p);
                    // Box2D welds close points and asserts on what is left over.
                    bool close = std::any_of(v.begin(), v.end(), [&](const b2Vec2& o) {
                        // Compares squared lengths to avoid a root. With Box2D's default slop of
                        // 0.005 the limit is 0.0025 units; of two points closer than that, the
                        // later one is dropped.
                        return b2DistanceSquared(o, q) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
                    });
                    if (!close) {
                        v.push_back(q);
                        g.push_back(G(q));
                    }
                }
                // Such pieces would trip Box2D's asserts. SignedArea2 is twice the area, hence the
                // half: a right triangle with legs of 0.004 keeps its three corners but has an
                // area of only 0.000008 and is skipped.
                if (v.size() < 3 || v.size() > b2_maxPolygonVertices ||
                    std::fabs(PolygonCollider2D::SignedArea2(g)) * 0.5f < 1e-5f) {
                    Log::Warning("Collider on \"" + c->gameObject->name +
                                 "\" has a piece too small for physics; skipped");
                    continue;
                }
                b2PolygonShape shape;
                shape.Set(v.data(), static_cast<int32>(v.size()));
                def.shape = &shape;
                c->fixtures_.push_back(body->CreateFixture(&def));
            }
        }
        // These record what the fixtures were built from. They are set even when every piece was
        // skipped, so an unusable shape is not tried and warned about again at each sync.
        c->builtPose_ = pose;
        c->builtLayer_ = c->gameObject->layer;
        c->shapeDirty_ = false;
    }

    // Brings one collider in line with its component: leave Box2D if inactive, pick the body, then
    // rebuild or refilter only if needed. Bodies must be synced first, since a Rigidbody2D without
    // a Box2D body is passed over here.
    void SyncCollider(Collider2D* c) {
        if (!c->IsActiveAndEnabled()) {
            if (!c->fixtures_.empty() || c->ownBody_ || c->attached_) DestroyFixtures(c);
            return;
        }
        Rigidbody2D* rb = c->AttachedRigidbody();
        if (rb && !rb->body_) rb = nullptr;  // not in this world
        const Transform& ct = c->transform();
        // Switch body when the owner changed.
        if (rb != c->attached_ || (!rb && !c->ownBody_)) {
            if (c->ownBody_ || c->attached_) DestroyFixtures(c);
            if (rb) {
                c->attached_ = rb;
            } else {
                b2BodyDef def;
                def.type = b2_staticBody;
                glm::vec3 p = ct.Position();
                def.position = {p.x, p.y};
                def.angle = ct.Angle2D() * kRad;
                c->ownBody_ = world.CreateBody(&def);
            }
            c->shapeDirty_ = true;
        }
        // Nothing on the way to the root moved since the last check: the
        // fixtures and the own body's pose are still right.
        if (!c->shapeDirty_ && c->syncedChain_.Matches(ct)) {
            if (c->builtLayer_ != c->gameObject->layer) {
                // A layer change leaves the shape as it is. Refilter makes Box2D ask ShouldCollide
                // again for the existing contacts and look for pairs the old layer kept apart.
                for (b2Fixture* f : c->fixtures_) f->Refilter();
                c->builtLayer_ = c->gameObject->layer;
            }
            return;
        }
        c->syncedChain_.Record(ct);
        b2Body* body = rb ? rb->body_ : c->ownBody_;
        const Transform& owner = rb ? rb->transform() : ct;
        // Moving or turning a collider on its own body changes both factors alike, so the pose
        // stays the same and the fixtures are kept. Scaling it, or moving a child relative to its
        // Rigidbody2D, changes the pose and forces a rebuild below.
        glm::mat4 pose = glm::inverse(BodyFrame(owner)) * ct.LocalToWorld();
        if (!rb) {
            glm::vec3 p = ct.Position();
            float a = ct.Angle2D() * kRad;
            if (glm::length(G(body->GetPosition()) - glm::vec2(p.x, p.y)) > kPoseEpsilon ||
                AngleDiff(body->GetAngle(), a) > kPoseEpsilon)
                body->SetTransform({p.x, p.y}, a);
        }
        if (c->shapeDirty_ || !SameMatrix(pose, c->builtPose_)) {
            for (b2Fixture* f : c->fixtures_) body->DestroyFixture(f);
            c->fixtures_.clear();
            BuildFixtures(c, body, pose);
            // New fixtures change the mass, so SyncAll applies the body settings after this loop
            // over the colliders.
            if (rb) rb->dirty_ = true;
        } else if (c->builtLayer_ != c->gameObject->layer) {
            for (b2Fixture* f : c->fixtures_) f->Refilter();
            c->builtLayer_ = c->gameObject->layer;
        }
    }

    // Compares the cheap global counters first, then walks the components for changes that no
    // counter records: dirty flags, enabling, pending destruction and layers. Any new kind of
    // pending change has to be checked here, or Sync will skip it.
    bool StillSynced() const {
        if (!synced.valid || synced.transforms != Transform::ChangeCount() ||
            synced.hierarchy != HierarchyVersion::Current() || synced.members != members ||
            matrixVersion != g_matrixVersion || g_gravity != G(world.GetGravity()))
            return false;
        for (const Rigidbody2D* rb : bodies)
            if (rb->dirty_ || rb->IsDestroyRequested() || rb->IsActiveAndEnabled() != (rb->body_ != nullptr))
                return false;
        for (const Collider2D* c : colliders) {
            const bool active = c->IsActiveAndEnabled();
            if (active != (c->attached_ || c->ownBody_) || c->shapeDirty_ ||
                (active && c->builtLayer_ != c->gameObject->layer))
                return false;
        }
        return true;
    }

    void Sync() {
        if (StillSynced()) return;
        SyncAll();
        synced = {true, Transform::ChangeCount(), HierarchyVersion::Current(), members};
    }

    // The order matters: bodies first so colliders have something to attach to, then colliders,
    // then body settings because mass depends on the fixtures, and filtering last when all
    // fixtures exist.
    void SyncAll() {
        if (g_gravity != G(world.GetGravity())) world.SetGravity(B2(g_gravity));
        for (Rigidbody2D* rb : bodies) {
            bool wanted = rb->IsActiveAndEnabled();
            if (!wanted) {
                DestroyBody(rb);
                continue;
            }
            if (!rb->body_) CreateBody(rb);
            // A transform moved by game code (or a tween) teleports the body.
            const Transform& t = rb->transform();
            // Skips the pose computation when neither the transform nor the last exchanged pose
            // changed. The exchanged pose is compared bit by bit because a step changes it too; a
            // false mismatch only costs the full check below.
            if (rb->syncedChain_.Matches(t) &&
                std::memcmp(&rb->syncedPosition_, &rb->pushedPosition_, sizeof rb->pushedPosition_) == 0 &&
                std::memcmp(&rb->syncedAngle_, &rb->pushedAngle_, sizeof rb->pushedAngle_) == 0)
                continue;
            glm::vec3 p = rb->transform().Position();
            float a = rb->transform().Angle2D() * kRad;
            // Compares with the pose last exchanged, not with the body's own, so that rounding on
            // the way through the transform is not taken for a move by game code.
            if (glm::length(glm::vec2(p.x, p.y) - rb->pushedPosition_) > kPoseEpsilon ||
                AngleDiff(a, rb->pushedAngle_) > kPoseEpsilon) {
                rb->body_->SetTransform({p.x, p.y}, a);
                rb->pushedPosition_ = {p.x, p.y};
                rb->pushedAngle_ = a;
            }
            rb->syncedChain_.Record(t);
            rb->syncedPosition_ = rb->pushedPosition_;
            rb->syncedAngle_ = rb->pushedAngle_;
        }
        for (Collider2D* c : colliders) SyncCollider(c);
        for (Rigidbody2D* rb : bodies)
            if (rb->body_ && rb->dirty_) ApplyBodySettings(rb);
        if (matrixVersion != g_matrixVersion) {
            matrixVersion = g_matrixVersion;
            // A matrix change can affect any pair, so every fixture is filtered again. Box2D
            // carries this out in its next step.
            for (b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
                for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
                b->SetAwake(true);
            }
        }
    }

    void Deliver() {
        // Stays are added after the begins and ends already queued, so components hear them last.
        for (auto& [key, p] : touching)
            if (p.trigger && p.beganStep != step) queue.push_back({Kind::Stay, true, p.a, p.b, {}, {}});
        // Taken out before any callback runs: a callback that destroys a collider queues new ends,
        // which would disturb this loop. They go into the emptied queue and wait for the next
        // step.
        auto events = std::move(queue);
        queue.clear();
        delivering = true;
        std::vector<Ref<Component>> targets;
        for (auto& e : events) {
            for (int side = 0; side < 2; ++side) {
                Collider2D* self = (side == 0 ? e.a : e.b).Get();
                Collider2D* other = (side == 0 ? e.b : e.a).Get();
                if (!self || !other) continue;
                targets.clear();
                CollectTargets(self->gameObject, targets);
                Rigidbody2D* ownRb = self->AttachedRigidbody();
                // A collider on a child also reports to the object of its body. The test keeps
                // components from hearing the event twice when both sit on one object.
                if (ownRb && ownRb->gameObject != self->gameObject)
                    CollectTargets(ownRb->gameObject, targets);
                Contact2D contact;
                if (!e.trigger) {
                    contact.collider = other;
                    contact.rigidbody = other->AttachedRigidbody();
                    contact.otherCollider = self;
                    contact.points = e.points;
                    // The stored normal points from a to b, and each side wants it pointing
                    // towards itself. With a on the left of b it is (1, 0): a receives (-1, 0) and
                    // b receives (1, 0).
                    contact.normal = side == 0 ? -e.normal : e.normal;
                }
                for (auto& t : targets) {
                    Component* c = t.Get();
                    // Checked again for each target, because an earlier callback may have
                    // destroyed this component or the other collider, and `other` is a plain
                    // pointer.
                    if (!c || !(side == 0 ? e.b : e.a).Get()) continue;
                    // An inactive object hears nothing, also when an earlier
                    // callback of this batch deactivated it.
                    if (!c->gameObject->ActiveInHierarchy()) continue;
                    if (e.trigger) {
                        if (e.kind == Kind::Begin)
                            c->OnTriggerBegin(*other);
                        else if (e.kind == Kind::Stay)
                            c->OnTriggerStay(*other);
                        else
                            c->OnTriggerEnd(*other);
                    } else if (e.kind == Kind::Begin) {
                        c->OnContactBegin(contact);
                    } else if (e.kind == Kind::End) {
                        c->OnContactEnd(contact);
                    }
                }
            }
        }
        delivering = false;
    }
};

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()), previous_(g_world) {
    g_world = this;
}

PhysicsWorld::~PhysicsWorld() {
    // Components may outlive the world, so they forget it and their Box2D pointers. With world_
    // null their destructors touch nothing here, and a later OnEnable can join another world.
    for (Collider2D* c : impl_->colliders) {
        c->world_ = nullptr;
        c->fixtures_.clear();
        c->ownBody_ = nullptr;
        c->attached_ = nullptr;
    }
    for (Rigidbody2D* rb : impl_->bodies) {
        rb->world_ = nullptr;
        rb->body_ = nullptr;
    }
    impl_->world.SetContactListener(nullptr);
    if (g_world == this) g_world = previous_;
}

PhysicsWorld* PhysicsWorld::Current() {
    return g_world;
}

void PhysicsWorld::Sync() {
    // Box2D forbids creating or destroying bodies while it is locked, so changes asked for then
    // stay pending. Inside a batch, the first query's sync serves the later ones until a step or
    // the end of the batch clears the flag.
    if (batchSynced_ || impl_->delivering || impl_->world.IsLocked()) return;
    impl_->Sync();
    batchSynced_ = batchDepth_ > 0;
}

QueryBatch::QueryBatch() : world_(PhysicsWorld::Current()) {
    if (world_) ++world_->batchDepth_;
}

QueryBatch::~QueryBatch() {
    // The world may have been destroyed or replaced during the batch, so the pointer is compared
    // before it is used.
    if (!world_ || world_ != PhysicsWorld::Current()) return;
    if (--world_->batchDepth_ == 0) world_->batchSynced_ = false;
}

// One step in fixed order: sync, turn move requests into velocities, step, restore velocities,
// copy poses back, deliver contacts. Callbacks thus see transforms from after the step. dt must be
// above zero, as move requests are divided by it.
void PhysicsWorld::FixedStep(float dt) {
    Impl& m = *impl_;
    m.Sync();
    // The poses the step starts from, for drawing between steps.
    for (Rigidbody2D* rb : m.bodies) {
        rb->stepped_ = false;
        if (!rb->body_ || rb->bodyType_ == RigidbodyType2D::Static) continue;
        glm::vec3 p = rb->transform().Position();
        rb->stepFrom_ = {p.x, p.y};
        rb->stepFromAngle_ = rb->transform().Angle2D();
        rb->stepped_ = true;
    }
    struct Moved {
        Rigidbody2D* rb;
        b2Vec2 velocity;
        float angularVelocity;
    };
    std::vector<Moved> moved;
    for (Rigidbody2D* rb : m.bodies) {
        if (!rb->body_ || (!rb->movePosition_ && !rb->moveRotation_)) continue;
        b2Body* b = rb->body_;
        // Box2D does not move static bodies by velocity, so the request is carried out at once.
        // The transform and the exchanged pose are set with it, so the next sync sees no change.
        if (rb->bodyType_ == RigidbodyType2D::Static) {
            b2Vec2 p = rb->movePosition_ ? B2(*rb->movePosition_) : b->GetPosition();
            float a = rb->moveRotation_ ? *rb->moveRotation_ * kRad : b->GetAngle();
            b->SetTransform(p, a);
            glm::vec3 old = rb->transform().Position();
            rb->transform().SetPosition({p.x, p.y, old.z});
            if (rb->moveRotation_) rb->transform().SetAngle2D(*rb->moveRotation_);
            rb->pushedPosition_ = G(p);
            rb->pushedAngle_ = a;
            rb->movePosition_.reset();
            rb->moveRotation_.reset();
            continue;
        }
        moved.push_back({rb, b->GetLinearVelocity(), b->GetAngularVelocity()});
        // The velocity that covers the way in one step: from (0, 0) to (1, 0) with dt 0.02 it is
        // 50 units per second. The angle below is not wrapped, so a body at 10 degrees sent to 350
        // turns forward by 340.
        if (rb->movePosition_) b->SetLinearVelocity(B2((*rb->movePosition_ - G(b->GetPosition())) / dt));
        if (rb->moveRotation_) b->SetAngularVelocity((*rb->moveRotation_ * kRad - b->GetAngle()) / dt);
    }
    m.step = ++steps_;
    m.world.Step(dt, velocityIterations, positionIterations);
    for (auto& mv : moved) {
        Rigidbody2D* rb = mv.rb;
        if (!rb->body_) continue;
        b2Body* b = rb->body_;
        // Sets the exact target, because integration rounds and Box2D limits how far a body moves
        // in one step. A dynamic body keeps the place where the solver left it.
        if (rb->bodyType_ == RigidbodyType2D::Kinematic)
            b->SetTransform(rb->movePosition_ ? B2(*rb->movePosition_) : b->GetPosition(),
                            rb->moveRotation_ ? *rb->moveRotation_ * kRad : b->GetAngle());
        b->SetLinearVelocity(mv.velocity);
        b->SetAngularVelocity(mv.angularVelocity);
        rb->movePosition_.reset();
        rb->moveRotation_.reset();
    }
    // Pull the simulated poses back into the transforms.
    for (Rigidbody2D* rb : m.bodies) {
        b2Body* b = rb->body_;
        if (!b || b->GetType() == b2_staticBody) continue;
        glm::vec2 p = G(b->GetPosition());
        float a = b->GetAngle();
        if (glm::length(p - rb->pushedPosition_) > 0.0f) {
            glm::vec3 old = rb->transform().Position();
            rb->transform().SetPosition({p.x, p.y, old.z});
        }
        if (AngleDiff(a, rb->pushedAngle_) > 0.0f) rb->transform().SetAngle2D(a / kRad);
        // Reads the pose back from the transform, which may round it under a parent. Storing what
        // the transform reports keeps the next sync from taking the difference for a teleport.
        glm::vec3 now = rb->transform().Position();
        rb->pushedPosition_ = {now.x, now.y};
        rb->pushedAngle_ = rb->transform().Angle2D() * kRad;
        // Keeps Box2D's unwrapped angle when both mean the same direction. If the body is at 370
        // degrees and the transform reports 10, the stored angle stays 370.
        if (AngleDiff(rb->pushedAngle_, a) < 1e-4f) rb->pushedAngle_ = a;
        if (rb->stepped_) {
            rb->stepTo_ = {now.x, now.y};
            rb->stepToAngle_ = rb->transform().Angle2D();
        }
    }
    batchSynced_ = false;
    m.synced.valid = false;  // the step moved bodies and their transforms
    m.Deliver();
}

bool Rigidbody2D::StepPose(float fraction, glm::vec2& position, float& degrees) const {
    if (!stepped_ || !body_) return false;
    glm::vec3 p = transform().Position();
    // Exact comparison is intended: stepTo_ was read from this transform after the step, so any
    // difference means something else has moved it.
    if (p.x != stepTo_.x || p.y != stepTo_.y || transform().Angle2D() != stepToAngle_) return false;
    position = glm::mix(stepFrom_, stepTo_, fraction);
    // Takes the shorter way round: from 350 to 10 degrees the turn is 20, not -340, so half a step
    // gives 360, which is the same as 0.
    float turn = std::remainder(stepToAngle_ - stepFromAngle_, 360.0f);
    degrees = stepFromAngle_ + turn * fraction;
    return true;
}

// Includes the static bodies made for colliders without a Rigidbody2D.
size_t PhysicsWorld::BodyCount() const {
    return static_cast<size_t>(impl_->world.GetBodyCount());
}

size_t PhysicsWorld::FixtureCount() const {
    size_t n = 0;
    for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
        for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

// ---- components joining the world ----

Collider2D::Collider2D() = default;

Collider2D::~Collider2D() {
    if (!world_) return;
    auto& m = world_->GetImpl();
    // Done while this collider is still listed and readable, because destroying touching fixtures
    // calls EndContact, which reads its instance id.
    m.DestroyFixtures(this);
    m.colliders.erase(std::remove(m.colliders.begin(), m.colliders.end(), this), m.colliders.end());
    ++m.members;
}

void Collider2D::OnEnable() {
    // A component joins once and stays listed through later disabling; the sync follows its active
    // state. If there is no world yet, the next OnEnable tries again.
    if (world_) return;
    world_ = PhysicsWorld::Current();
    if (world_) {
        world_->GetImpl().colliders.push_back(this);
        ++world_->GetImpl().members;
    }
    shapeDirty_ = true;
}

void Collider2D::OnDisable() {
    // The next sync takes the fixtures out; a pointer held on this collider lets go now.
    Input::DropCapture(this);
}

Rigidbody2D::Rigidbody2D() = default;

Rigidbody2D::~Rigidbody2D() {
    if (!world_) return;
    auto& m = world_->GetImpl();
    // Detaches the colliders of this body as well. The next sync attaches them to another live
    // Rigidbody2D above them or gives them static bodies of their own.
    m.DestroyBody(this);
    m.bodies.erase(std::remove(m.bodies.begin(), m.bodies.end(), this), m.bodies.end());
    ++m.members;
}

void Rigidbody2D::OnEnable() {
    if (world_) return;
    world_ = PhysicsWorld::Current();
    if (world_) {
        world_->GetImpl().bodies.push_back(this);
        ++world_->GetImpl().members;
    }
}

void Rigidbody2D::OnDisable() {}  // the next sync removes the body

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    bodyType_ = type;
    // Only marks the body: Box2D gets the new type from ApplyBodySettings at the next sync. The
    // setters for gravity scale, mass, rotation freeze and simulation work the same way.
    dirty_ = true;
}

glm::vec2 Rigidbody2D::Velocity() const {
    return body_ ? G(body_->GetLinearVelocity()) : velocity_;
}
void Rigidbody2D::SetVelocity(glm::vec2 v) {
    // Stored as well as passed on, so the value holds before the body exists and when it is
    // created again.
    velocity_ = v;
    if (body_) body_->SetLinearVelocity(B2(v));
}
float Rigidbody2D::AngularVelocity() const {
    return body_ ? body_->GetAngularVelocity() / kRad : angularVelocity_;
}
void Rigidbody2D::SetAngularVelocity(float dps) {
    angularVelocity_ = dps;
    if (body_) body_->SetAngularVelocity(dps * kRad);
}
void Rigidbody2D::SetGravityScale(float g) {
    gravityScale_ = g;
    dirty_ = true;
}
float Rigidbody2D::Mass() const {
    // Without a body this is the configured value, so it reads 0 while the mass is left to the
    // colliders.
    return body_ ? body_->GetMass() : mass_;
}
void Rigidbody2D::SetMass(float m) {
    mass_ = m;
    dirty_ = true;
}
void Rigidbody2D::SetFreezeRotation(bool f) {
    freezeRotation_ = f;
    dirty_ = true;
}
void Rigidbody2D::SetSimulated(bool s) {
    simulated_ = s;
    dirty_ = true;
}
glm::vec2 Rigidbody2D::Position() const {
    if (body_) return G(body_->GetPosition());
    glm::vec3 p = transform().Position();
    return {p.x, p.y};
}
float Rigidbody2D::Rotation() const {
    return body_ ? body_->GetAngle() / kRad : transform().Angle2D();
}
void Rigidbody2D::MovePosition(glm::vec2 position) {
    // Held until the next FixedStep, which uses it once and clears it. A second call before then
    // replaces the first.
    movePosition_ = position;
}
void Rigidbody2D::MoveRotation(float degrees) {
    moveRotation_ = degrees;
}
void Rigidbody2D::AddForce(glm::vec2 force) {
    // Box2D adds forces up and applies them over the next step, while an impulse changes the
    // velocity at once. Without a body both are dropped, not kept for later.
    if (body_) body_->ApplyForceToCenter(B2(force), true);
}
void Rigidbody2D::AddImpulse(glm::vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(B2(impulse), true);
}
void Rigidbody2D::WakeUp() {
    if (body_) body_->SetAwake(true);
}

// ---- queries ----

namespace {

struct NearestRay : public b2RayCastCallback {
    LayerMask mask;
    b2Fixture* best = nullptr;
    // Real fractions run from 0 to 1, so starting at 2 lets the first accepted hit win.
    float fraction = 2.0f;
    b2Vec2 point{0, 0}, normal{0, 0};
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !mask.Contains(c->gameObject->layer)) return -1.0f;  // skip, keep going
        if (frac < fraction) {  // hits come in any order: keep the nearest and clip the ray
            fraction = frac;
            best = f;
            point = p;
            normal = n;
        }
        // Returning the fraction shortens the ray to this hit, so Box2D can skip whatever lies
        // farther away.
        return frac;
    }
};

struct PointQuery : public b2QueryCallback {
    glm::vec2 point;
    float tolerance;
    LayerMask mask;
    std::vector<Collider2D*> found;
    bool firstOnly = false;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !mask.Contains(c->gameObject->layer)) return true;
        // A split polygon has several fixtures but is one collider, so it is listed and tested
        // once. The exact test below works on the whole collider; Box2D only supplies candidates
        // by bounding box.
        if (std::find(found.begin(), found.end(), c) != found.end()) return true;
        if (!c->OverlapPoint(point, tolerance)) return true;
        found.push_back(c);
        return !firstOnly;
    }
};

std::vector<Collider2D*> QueryPoint(glm::vec2 p, float tolerance, LayerMask mask, bool firstOnly) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || !std::isfinite(p.x) || !std::isfinite(p.y)) return {};
    w->Sync();
    PointQuery q;
    q.point = p;
    q.tolerance = tolerance;
    q.mask = mask;
    q.firstOnly = firstOnly;
    b2AABB box;
    // Keeps the search box from having zero size when the tolerance is 0.
    float r = std::max(tolerance, 1e-6f);
    box.lowerBound = {p.x - r, p.y - r};
    box.upperBound = {p.x + r, p.y + r};
    w->GetImpl().world.QueryAABB(&q, box);
    return q.found;
}

}  // namespace

std::optional<RaycastHit2D> Physics2D::Raycast(glm::vec2 origin, glm::vec2 direction, float distance,
                                               LayerMask mask) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y)) return std::nullopt;
    float len = glm::length(direction);
    // A zero or non-finite direction becomes (0, 0). The origin test below still runs with it, and
    // only the ray itself is skipped.
    glm::vec2 dir = (std::isfinite(len) && len > 0.0f) ? direction / len : glm::vec2(0.0f);
    if (!(distance > 0.0f)) distance = 0.0f;  // also NaN
    distance = std::min(distance, kMaxRayLength);
    // Box2D skips a shape that holds the ray's origin; the arm needs it.
    auto inside = QueryPoint(origin, kOriginTolerance, mask, true);
    if (!inside.empty()) {
        // Distance and fraction keep their default of 0.
        RaycastHit2D hit;
        hit.point = origin;
        hit.normal = -dir;
        hit.collider = inside[0];
        return hit;
    }
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || dir == glm::vec2(0.0f) || distance == 0.0f) return std::nullopt;
    b2Vec2 p1 = B2(origin), p2 = B2(origin + dir * distance);
    // Can happen with a valid direction and length: near 1000000 a float cannot hold a step of
    // 0.001, so both ends round to the same point.
    if (b2DistanceSquared(p1, p2) <= 0.0f) return std::nullopt;  // Box2D asserts on an empty ray
    NearestRay cb;
    cb.mask = mask;
    w->GetImpl().world.RayCast(&cb, p1, p2);
    if (!cb.best) return std::nullopt;
    RaycastHit2D hit;
    hit.point = G(cb.point);
    hit.normal = G(cb.normal);
    hit.collider = ColliderOf(cb.best);
    hit.fraction = cb.fraction;
    // Works because the direction is unit length: a hit at fraction 0.25 of a ray 8 long is 2
    // units away.
    hit.distance = cb.fraction * distance;
    return hit;
}

Collider2D* Physics2D::OverlapPoint(glm::vec2 point, LayerMask mask) {
    auto found = QueryPoint(point, 0.0f, mask, true);
    return found.empty() ? nullptr : found[0];
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(glm::vec2 point, LayerMask mask) {
    return QueryPoint(point, 0.0f, mask, false);
}

namespace {
struct ShapeQuery : public b2QueryCallback {
    const b2PolygonShape* shape;
    LayerMask mask;
    const std::function<bool(const Collider2D&)>* accept = nullptr;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = ColliderOf(f);
        if (!c || !mask.Contains(c->gameObject->layer)) return true;
        // Runs before the exact overlap test, so `accept` may be asked about colliders that turn
        // out not to overlap. It can be asked more than once about one that has several fixtures.
        if (accept && !(*accept)(*c)) return true;
        // The query polygon is already in world space, so it needs no transform; the fixture's
        // shape is in body space and uses its body's.
        b2Transform identity;
        identity.SetIdentity();
        if (!b2TestOverlap(shape, 0, f->GetShape(), 0, identity, f->GetBody()->GetTransform())) return true;
        found = c;
        // Stops the search at the first match, which need not be the nearest collider.
        return false;
    }
};
}  // namespace

Collider2D* Physics2D::OverlapPolygon(const std::vector<glm::vec2>& points, LayerMask mask) {
    return OverlapPolygon(points, mask, {});
}

Collider2D* Physics2D::OverlapPolygon(const std::vector<glm::vec2>& points, LayerMask mask,
                                      const std::function<bool(const Collider2D&)>& accept) {
    PhysicsWorld* w = PhysicsWorld::Current();
    if (!w || points.size() < 3 || points.size() > b2_maxPolygonVertices) return nullptr;
    for (const glm::vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return nullptr;
    // Box2D asserts on a hull it cannot build: keep to shapes with a real
    // inside and no welded corners.
    const float weld = b2_linearSlop;
    // Compares every pair, not just neighbours, because Box2D welds any two points that lie close
    // together.
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = i + 1; j < points.size(); ++j)
            if (glm::length(points[i] - points[j]) < weld) return nullptr;
    if (std::fabs(PolygonCollider2D::SignedArea2(points)) * 0.5f < 1e-4f) return nullptr;
    b2Vec2 v[b2_maxPolygonVertices];
    b2AABB box;
    box.lowerBound = box.upperBound = B2(points[0]);
    for (size_t i = 0; i < points.size(); ++i) {
        v[i] = B2(points[i]);
        box.lowerBound = b2Min(box.lowerBound, v[i]);
        box.upperBound = b2Max(box.upperBound, v[i]);
    }
    w->Sync();
    b2PolygonShape shape;
    shape.Set(v, static_cast<int32>(points.size()));
    ShapeQuery q;
    q.shape = &shape;
    q.mask = mask;
    // Left null for an empty function, which means no filtering. The pointer to the caller's
    // function is used only during the query below.
    if (accept) q.accept = &accept;
    w->GetImpl().world.QueryAABB(&q, box);
    return q.found;
}

void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::Warning("IgnoreLayerCollision: layers must be 0..31");
        return;
    }
    uint32_t before = g_matrix[a];
    if (ignore) {
        // Changes both rows to keep the matrix symmetric: for layers 2 and 5, bit 5 of row 2 and
        // bit 2 of row 5.
        g_matrix[a] &= ~(1u << b);
        g_matrix[b] &= ~(1u << a);
    } else {
        g_matrix[a] |= 1u << b;
        g_matrix[b] |= 1u << a;
    }
    // Repeating a setting does not move the version, so it costs no refiltering. Row a alone shows
    // any change because the rows mirror each other.
    if (g_matrix[a] != before) ++g_matrixVersion;
}

bool Physics2D::GetIgnoreLayerCollision(int a, int b) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return !((g_matrix[a] >> b) & 1u);
}

void Physics2D::ResetLayerCollisions() {
    g_matrix = DefaultMatrix();
    ++g_matrixVersion;
}

LayerMask Physics2D::GetLayerCollisionMask(int layer) {
    return layer >= 0 && layer < 32 ? LayerMask{g_matrix[layer]} : LayerMask{};
}

glm::vec2 Physics2D::Gravity() {
    return g_gravity;
}
void Physics2D::SetGravity(glm::vec2 g) {
    // No version is needed here: StillSynced compares this value with the gravity of the Box2D
    // world, and SyncAll copies it over at the next step or query.
    g_gravity = g;
}

}  // namespace platform
