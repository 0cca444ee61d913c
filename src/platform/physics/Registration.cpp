// Template fields of the physics components.
#include "platform/physics/Physics.h"

namespace platform {

// Fills the field list that the Rigidbody2D registration below passes in, one entry per JSON key.
// bodyType goes through its setter, the members with a trailing underscore are written in place by
// lambdas, and the two drag values are bound by member pointer.
struct Rigidbody2DFields {
    static void Describe(FieldList<Rigidbody2D>& f) {
        f.Custom("bodyType", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            RigidbodyType2D t{};
            FieldReader<RigidbodyType2D>::Read(j, t, ctx);
            // The check works on the numeric value: 0, 1 and 2 pass, while -1 or 3 is reported
            // before SetBodyType is reached.
            if (static_cast<int>(t) < 0 || static_cast<int>(t) > 2)
                ctx.Fail("expected Dynamic, Kinematic or Static");
            rb.SetBodyType(t);
        });
        f.Custom("velocity", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<glm::vec2>::Read(j, rb.velocity_, ctx);
        });
        f.Custom("angularVelocity", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, rb.angularVelocity_, ctx);
        });
        f.Custom("gravityScale", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, rb.gravityScale_, ctx);
        });
        f.Custom("mass", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, rb.mass_, ctx);
            // The value is already in mass_ when it is checked. Zero passes; only values below
            // zero are reported.
            if (rb.mass_ < 0.0f) ctx.Fail("mass must not be negative");
        });
        f.Custom("freezeRotation", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<bool>::Read(j, rb.freezeRotation_, ctx);
        });
        f.Custom("simulated", [](Rigidbody2D& rb, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<bool>::Read(j, rb.simulated_, ctx);
        });
        f("linearDrag", &Rigidbody2D::linearDrag);
        f("angularDrag", &Rigidbody2D::angularDrag);
    }
};

struct ColliderFields {
    // Holds the entries shared by the three collider kinds. It is a template because each lambda
    // must take the concrete collider type that its FieldList is built for, so C needs
    // SetIsTrigger, SetOffset, density, friction and bounciness.
    template <class C>
    static void Common(FieldList<C>& f) {
        // isTrigger and offset are read into a local first and then handed to the setter, so the
        // collider sees the change as one call.
        f.Custom("isTrigger", [](C& c, const nlohmann::json& j, LoadContext& ctx) {
            bool v = false;
            FieldReader<bool>::Read(j, v, ctx);
            c.SetIsTrigger(v);
        });
        f.Custom("offset", [](C& c, const nlohmann::json& j, LoadContext& ctx) {
            glm::vec2 v{0.0f};
            FieldReader<glm::vec2>::Read(j, v, ctx);
            c.SetOffset(v);
        });
        // Density, friction and bounciness are read straight into the collider's members, with no
        // setter call and no range check here.
        f.Custom("density", [](C& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, c.density, ctx);
        });
        f.Custom("friction", [](C& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, c.friction, ctx);
        });
        f.Custom("bounciness", [](C& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldReader<float>::Read(j, c.bounciness, ctx);
        });
    }
    static void Box(FieldList<BoxCollider2D>& f) {
        Common(f);
        f.Custom("size", [](BoxCollider2D& c, const nlohmann::json& j, LoadContext& ctx) {
            glm::vec2 v{1.0f};
            FieldReader<glm::vec2>::Read(j, v, ctx);
            // One negative side is enough to fail, so (-1, 2) is reported while (0, 2) passes.
            if (v.x < 0.0f || v.y < 0.0f) ctx.Fail("size must not be negative");
            c.SetSize(v);
        });
    }
    static void Circle(FieldList<CircleCollider2D>& f) {
        Common(f);
        f.Custom("radius", [](CircleCollider2D& c, const nlohmann::json& j, LoadContext& ctx) {
            float r = 0.5f;
            FieldReader<float>::Read(j, r, ctx);
            // Zero is accepted as a radius; only a value below it is reported.
            if (r < 0.0f) ctx.Fail("radius must not be negative");
            c.SetRadius(r);
        });
    }
    static void Polygon(FieldList<PolygonCollider2D>& f) {
        Common(f);
        // Outlines from data run clockwise (y up): the arm walks them in that order.
        f.Custom("points", [](PolygonCollider2D& c, const nlohmann::json& j, LoadContext& ctx) {
            std::vector<glm::vec2> pts;
            FieldReader<std::vector<glm::vec2>>::Read(j, pts, ctx);
            // An empty result means the outline is acceptable; otherwise the text becomes the tail
            // of the failure message. This must run before the next step, which moves pts away.
            std::string why = PolygonCollider2D::PolygonError(pts);
            if (!why.empty()) ctx.Fail("degenerate polygon: " + why);
            c.SetPoints(PolygonCollider2D::Clockwise(std::move(pts)));
        });
    }
};

}  // namespace platform

using platform::BoxCollider2D;
using platform::CircleCollider2D;
using platform::PolygonCollider2D;
using platform::Rigidbody2D;
// The second macro argument is code that runs with a field list named f in scope. The using
// declarations above let the macro take the bare type names outside the namespace.
LR_REGISTER(Rigidbody2D, platform::Rigidbody2DFields::Describe(f);)
LR_REGISTER(BoxCollider2D, platform::ColliderFields::Box(f);)
LR_REGISTER(CircleCollider2D, platform::ColliderFields::Circle(f);)
LR_REGISTER(PolygonCollider2D, platform::ColliderFields::Polygon(f);)
