// World values are kept between changes: after any change on the way to the
// root they must equal, bit for bit, what a fresh tree with the same local
// values computes, and the world version moves on exactly when the pose may
// have changed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <map>

#include "TestSupport.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

using namespace platform;

namespace {

// Checks that a transform's remembered world values never lag behind its local values or those of
// its parents. Make builds small trees, World reads the values a transform offers, which also
// makes it keep them, and ExpectSame compares two such readings exactly. The first test changes a
// tree whose values were already read and compares it with a copy built from the same local
// values. The others follow the version number and compare points, bit by bit, with the sum
// written out in full.
class TransformTest : public testing_support::EngineTest {
  protected:
    Transform& Make(const char* name, glm::vec3 position, float degrees, glm::vec3 scale,
                    Transform* parent = nullptr) {
        // The object gets its parent before its values, so position, angle and scale are local to
        // that parent.
        Transform& t = engine->GetScene().CreateObject(name, parent)->transform;
        t.SetLocalPosition(position);
        t.SetLocalEulerAngles({0, 0, degrees});
        t.SetLocalScale(scale);
        return t;
    }
};

// Every world value a transform gives, read (and so kept) at once.
struct World {
    glm::vec3 position, lossyScale, point, back, up;
    glm::quat rotation;
    glm::mat4 matrix;
    float angle;
    bool mirrored;

    // Constructing a World is what fills the kept values, so the tests also create one and drop it
    // just for that effect.
    explicit World(const Transform& t)
        : position(t.Position()),
          lossyScale(t.LossyScale()),
          point(t.TransformPoint({0.5f, -2, 0})),
          back(t.InverseTransformPoint({1, 1, 0})),
          up(t.Up()),
          rotation(t.Rotation()),
          matrix(t.LocalToWorld()),
          angle(t.Angle2D()),
          mirrored(t.Mirrored()) {}
};

// Compares exactly, without a tolerance: the same local values must go through the same
// arithmetic, whether kept or computed anew.
void ExpectSame(const World& kept, const World& fresh) {
    EXPECT_EQ(kept.position, fresh.position);
    EXPECT_EQ(kept.lossyScale, fresh.lossyScale);
    EXPECT_EQ(kept.point, fresh.point);
    EXPECT_EQ(kept.back, fresh.back);
    EXPECT_EQ(kept.up, fresh.up);
    EXPECT_EQ(kept.rotation, fresh.rotation);
    EXPECT_EQ(kept.matrix, fresh.matrix);
    EXPECT_EQ(kept.angle, fresh.angle);
    EXPECT_EQ(kept.mirrored, fresh.mirrored);
}

}  // namespace

TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeOnTheWayToTheRoot) {
    struct Tree {
        // Root, mid and leaf form a chain; other stands apart as a second root for the leaf to
        // move to.
        Transform *root, *mid, *leaf, *other;
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
    };
    // Seen from the front, half a turn about the vertical axis swaps left and right, which is what
    // Mirrored has to notice.
    const glm::quat halfTurnY = glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    const std::vector<Case> cases = {
        {"root moved",
         [](Tree& t) {
             t.root->SetPosition({3, -1, 0});
         }},
        {"middle turned",
         [](Tree& t) {
             t.mid->SetLocalEulerAngles({0, 0, -75});
         }},
        {"middle mirrored", [&](Tree& t) { t.mid->SetLocalRotation(t.mid->LocalRotation() * halfTurnY); }},
        {"root scaled",
         [](Tree& t) {
             t.root->SetLocalScale({2, 0.5f, 1});
         }},
        {"leaf placed in the world",
         [](Tree& t) {
             // A world position is stored as a local one worked out through the parents, so this
             // also needs their current values.
             t.leaf->SetPosition({-4, 4, 0});
         }},
        {"leaf turned in the world", [](Tree& t) { t.leaf->SetAngle2D(12); }},
        {"leaf moved to another parent", [](Tree& t) { t.leaf->SetParent(t.other); }},
        {"leaf moved keeping its local values", [](Tree& t) { t.leaf->SetParent(t.other, false); }},
        {"middle taken to the root", [](Tree& t) { t.mid->SetParent(nullptr); }},
        {"new parent moved after the move",
         [](Tree& t) {
             t.leaf->SetParent(t.other);
             // Read between the two changes, so the leaf holds values worked out under its new
             // parent, and the scaling that follows has to make them stale.
             World{*t.leaf};
             t.other->SetLocalScale({-1, 3, 1});
         }},
        {"root moved twice between reads",
         [](Tree& t) {
             // Nothing is read between the two writes, so the second meets a leaf that is already
             // out of date and must still win.
             t.root->SetLocalPosition({1, 1, 0});
             t.root->SetLocalPosition({2, 5, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        t.root = &Make("root", {1, 2, 0}, 30, {1.5f, 1.5f, 1});
        t.mid = &Make("mid", {0.5f, -1, 0}, -40, {1, 2, 1}, t.root);
        t.leaf = &Make("leaf", {2, 0.25f, 0}, 15, {0.5f, 1, 1}, t.mid);
        t.other = &Make("other", {-3, 0, 0}, 90, {1, 1, 1});
        // Without this reading nothing would be kept before the change, and a stale value could
        // not show.
        for (Transform* x : {t.root, t.mid, t.leaf, t.other}) World{*x};  // every value kept
        c.change(t);
        // The same tree built anew from the local values, nothing kept yet.
        std::map<const Transform*, Transform*> copy{{nullptr, nullptr}};
        // Parents must come before their children, because at() throws for a parent not yet
        // copied. Root and other come first, since after a change the leaf may hang under either
        // mid or other. The null entry serves transforms without a parent.
        for (Transform* x : {t.root, t.other, t.mid, t.leaf}) {
            Transform* y = &engine->GetScene().CreateObject("copy", copy.at(x->Parent()))->transform;
            y->SetLocalPosition(x->LocalPosition());
            // Copied as a quaternion: going through Euler angles could round and break the exact
            // comparison.
            y->SetLocalRotation(x->LocalRotation());
            y->SetLocalScale(x->LocalScale());
            copy[x] = y;
        }
        for (Transform* x : {t.root, t.mid, t.leaf, t.other}) ExpectSame(World{*x}, World{*copy.at(x)});
    }
}

TEST_F(TransformTest, WorldVersionMovesOnOnlyWhenThePoseMayHaveChanged) {
    Transform& root = Make("root", {1, 0, 0}, 0, {1, 1, 1});
    Transform& leaf = Make("leaf", {0, 1, 0}, 0, {1, 1, 1}, &root);
    Transform& apart = Make("apart", {5, 0, 0}, 0, {1, 1, 1});
    // The numbers are compared just for being equal or not, except in the last check, which needs
    // a later one to be larger.
    const uint64_t leafAt = leaf.WorldVersion(), apartAt = apart.WorldVersion();
    World{leaf};
    EXPECT_EQ(leaf.WorldVersion(), leafAt) << "reading moved it";
    // Writing back the value it already has must not count as a change.
    root.SetLocalPosition(root.LocalPosition());
    leaf.SetLocalEulerAngles({0, 0, 0});
    EXPECT_EQ(leaf.WorldVersion(), leafAt) << "writing the same values moved it";
    root.SetLocalScale({1, 2, 1});
    EXPECT_NE(leaf.WorldVersion(), leafAt) << "a parent's change did not reach the child";
    EXPECT_EQ(apart.WorldVersion(), apartAt) << "a change reached an unrelated tree";
    const uint64_t before = apart.WorldVersion();
    // By default SetParent keeps the world pose, yet the version has to move, since the transform
    // now depends on other parents.
    apart.SetParent(&leaf);
    const uint64_t joined = apart.WorldVersion();
    EXPECT_NE(joined, before) << "a new parent kept the version";
    // A transform made where one was destroyed never takes an old number.
    engine->GetScene().DestroyImmediate(root.gameObject);
    // Greater than the old number, not just different from it: someone who remembered the old
    // version could otherwise take the new transform for the destroyed one.
    EXPECT_GT(engine->GetScene().CreateObject("new")->transform.WorldVersion(), joined);
}

TEST_F(TransformTest, PointsThroughTransformsThatDoNothingKeepEveryBitOfTheFullSum) {
    // Root and holder do nothing, while the one between them turns, scales and moves, so points
    // pass through both kinds.
    Transform& root = Make("root", {0, 0, 0}, 0, {1, 1, 1});
    Transform& turned = Make("turned", {0.25f, -3, 0}, 33, {1.5f, 0.5f, 1}, &root);
    Transform& holder = Make("holder", {0, 0, 0}, 0, {1, 1, 1}, &turned);
    // Each level by the full sum: rotation of the scaled point, plus the position.
    auto fold = [](const Transform* t, glm::vec3 p) {
        // Goes from the transform itself up to the root, scaling first, then rotating, then
        // moving.
        for (; t; t = t->Parent()) p = t->LocalRotation() * (t->LocalScale() * p) + t->LocalPosition();
        return p;
    };
    // The smallest positive float: half of it cannot be represented, so scaling by 0.5 exposes any
    // difference in rounding. The negative zeros matter too, because -0 + 0 gives +0, and skipping
    // a level that does nothing would leave the sign.
    const float tiny = std::numeric_limits<float>::denorm_min();
    for (glm::vec3 p : {glm::vec3(-0.0f, 0.0f, -0.0f), glm::vec3(1, -2, 0), glm::vec3(tiny, -tiny, 1e30f),
                        glm::vec3(-1e-20f, 3.5f, -0.0f)}) {
        for (const Transform* t : {&root, &turned, &holder}) {
            const glm::vec3 got = t->TransformPoint(p), want = fold(t, p);
            // Bytes are compared because == takes -0 and +0 as equal and would miss a lost sign.
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                << t->gameObject->name << " at " << p.x << ", " << p.y << ", " << p.z;
        }
    }
}
