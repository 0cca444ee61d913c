#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/SdlBackend.h"
#include "platform/render/Tessellate.h"

using namespace platform;

namespace {
bool AllFinite(const Mesh& m) {
    for (const MeshVertex& v : m.vertices)
        if (!std::isfinite(v.pos.x) || !std::isfinite(v.pos.y)) return false;
    for (int i : m.indices)
        if (i < 0 || i >= static_cast<int>(m.vertices.size())) return false;
    return true;
}

// Distinct vertex positions on the circle of radius r around c, strictly on the
// side given by `dir` (dot > eps), i.e. the rounded part of a join or cap.
int ArcVertices(const Mesh& m, glm::vec2 c, float r, glm::vec2 dir, glm::vec2 dir2) {
    std::vector<glm::vec2> seen;
    for (const MeshVertex& v : m.vertices) {
        glm::vec2 d = v.pos - c;
        if (std::fabs(std::sqrt(d.x * d.x + d.y * d.y) - r) > 1e-3f) continue;
        if (d.x * dir.x + d.y * dir.y <= 1e-3f || d.x * dir2.x + d.y * dir2.y <= 1e-3f) continue;
        bool dup = false;
        for (glm::vec2 s : seen)
            dup = dup || (std::fabs(s.x - v.pos.x) < 1e-4f && std::fabs(s.y - v.pos.y) < 1e-4f);
        if (!dup) seen.push_back(v.pos);
    }
    return static_cast<int>(seen.size());
}
}  // namespace

TEST(StrokePolyline, HonoursCornerAndCapVertexCountsOnAThickLine) {
    // An L: right along x, then up along y. The outer side of the corner is
    // towards (+x, -y); the start cap points to -x. Radius 200 px: every
    // count asked is below what the chord rule allows.
    const std::vector<glm::vec2> pts{{0, 0}, {1000, 0}, {1000, 1000}};
    for (int corner : {0, 1, 5, 12}) {
        for (int cap : {0, 3, 20}) {
            Mesh m;
            StrokePolyline(m, pts, 400, corner, cap, false, {1, 1, 1, 1}, 0);
            EXPECT_EQ(ArcVertices(m, {1000, 0}, 200, {1, 0}, {0, -1}), corner) << corner << "/" << cap;
            EXPECT_EQ(ArcVertices(m, {0, 0}, 200, {-1, 0}, {-1, 0}), cap) << corner << "/" << cap;
        }
    }
}

TEST(StrokePolyline, ThinLinesRoundWithFewerVerticesButStaySmooth) {
    // The same L at widths where 12 corner and 20 cap vertices are more than
    // a fifth-of-a-pixel chord rule needs; a cap stays rounded (one inner
    // vertex at least) and its chords stay close to the circle.
    const std::vector<glm::vec2> pts{{0, 0}, {100, 0}, {100, 100}};
    int previous = 0;
    for (float width : {2.0f, 8.0f, 30.0f}) {
        Mesh m;
        StrokePolyline(m, pts, width, 12, 20, false, {1, 1, 1, 1}, 0);
        const float r = width / 2;
        const int corner = ArcVertices(m, {100, 0}, r, {1, 0}, {0, -1});
        const int cap = ArcVertices(m, {0, 0}, r, {-1, 0}, {-1, 0});
        EXPECT_LT(corner, 12) << width;
        EXPECT_LT(cap, 20) << width;
        EXPECT_GE(cap, 1) << width;
        EXPECT_GE(corner + cap, previous) << width;  // wider lines never get coarser
        previous = corner + cap;
        // Chord length over the cap, and the sagitta it leaves: at most 0.2 px
        // unless the chord is already at its 3-pixel floor.
        const float chord = 2 * r * std::sin(3.14159265f / (2 * (cap + 1)));
        const float sagitta = r * (1 - std::cos(3.14159265f / (2 * (cap + 1))));
        EXPECT_TRUE(sagitta <= 0.2f + 1e-3f || chord <= 3.0f + 1e-3f)
            << width << ": " << sagitta << " px, chord " << chord;
    }
}

TEST(StrokePolyline, SharpCornerIsMitred) {
    Mesh m;
    StrokePolyline(m, std::vector<glm::vec2>{{0, 0}, {10, 0}, {10, 10}}, 4, 0, 0, false, {1, 1, 1, 1}, 0);
    bool tip = false;
    for (const MeshVertex& v : m.vertices)
        tip = tip || (std::fabs(v.pos.x - 12) < 1e-4f && std::fabs(v.pos.y + 2) < 1e-4f);
    EXPECT_TRUE(tip);
}

TEST(StrokePolyline, DegenerateInputStaysFinite) {
    const std::vector<std::vector<glm::vec2>> cases{
        {{1, 1}, {1, 1}},                          // zero-length segment only
        {{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}},  // repeated points
        {{0, 0}, {5, 0}, {0, 0}},                  // full reversal
        {{3, 3}},                                  // one point
        {{0, 0}, {NAN, 1}, {4, 0}},                // a broken point
        {},
    };
    for (bool closed : {false, true}) {
        for (const auto& pts : cases) {
            Mesh m;
            StrokePolyline(m, pts, 3, 5, 20, closed, {1, 0, 0, 1});
            EXPECT_TRUE(AllFinite(m)) << pts.size();
            EXPECT_EQ(m.indices.size() % 3, 0u);
        }
    }
    Mesh dot;
    StrokePolyline(dot, std::vector<glm::vec2>{{2, 2}, {2, 2}}, 4, 5, 5, false, {1, 1, 1, 1});
    EXPECT_FALSE(dot.indices.empty()) << "a round-capped line of zero length is a dot";
}

TEST(TriangulatePolygon, ConcaveOutlineInEitherWinding) {
    // A U shape of area 5x5 minus a 1x3 notch = 22... computed from triangles.
    std::vector<glm::vec2> u{{0, 0}, {5, 0}, {5, 5}, {3, 5}, {3, 2}, {2, 2}, {2, 5}, {0, 5}};
    for (bool reversed : {false, true}) {
        std::vector<glm::vec2> p = u;
        if (reversed) std::reverse(p.begin(), p.end());
        std::vector<int> tri = TriangulatePolygon(p);
        ASSERT_EQ(tri.size(), (p.size() - 2) * 3);
        float area = 0;
        for (size_t i = 0; i < tri.size(); i += 3) {
            glm::vec2 a = p[tri[i]], b = p[tri[i + 1]], c = p[tri[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        EXPECT_NEAR(area, 25.0f - 3.0f, 1e-4);
    }
}

TEST(SoftwareTarget, ConcavePolygonCoversTheRightPixels) {
    SoftwareTarget target(40, 40);
    ASSERT_TRUE(target.Valid()) << target.Error();
    DrawList list;
    list.canvas.referenceWidth = 40;
    list.canvas.referenceHeight = 40;
    list.clearColor = {0, 0, 0, 1};
    // A U in canvas pixels: the notch (x 16..24, y 4..24) stays empty.
    list.Polygon(Space::Screen, {{4, 36}, {36, 36}, {36, 4}, {24, 4}, {24, 24}, {16, 24}, {16, 4}, {4, 4}},
                 {1, 1, 1, 1});
    target.Render(list);
    struct Probe {
        int x, y;
        bool white;
    } probes[] = {{10, 10, true},  {30, 10, true}, {20, 30, true},  {20, 10, false},
                  {20, 20, false}, {1, 20, false}, {38, 38, false}, {10, 34, true}};
    for (const Probe& p : probes)
        EXPECT_EQ(target.Pixel(p.x, p.y), p.white ? 0xFFFFFFu : 0u) << p.x << "," << p.y;
    // The edge ring: just outside the left edge the colour fades, neither full nor empty.
    uint32_t edge = target.Pixel(3, 20);
    EXPECT_GT(edge & 0xFF, 0u);
    EXPECT_LT(edge & 0xFF, 0xFFu);
}

TEST(SoftwareTarget, WorldItemsGoThroughTheCamera) {
    SoftwareTarget target(100, 200);
    ASSERT_TRUE(target.Valid());
    DrawList list;
    list.clearColor = {0, 0, 0, 1};
    list.camera.orthoSize = 10;  // 10 px per unit
    list.camera.center = {0, 0};
    list.Circle(Space::World, {2, 5}, 1, {1, 0, 0, 1});  // at pixel (70, 50)
    target.Render(list);
    EXPECT_EQ(target.Pixel(70, 50), 0xFF0000u);
    EXPECT_EQ(target.Pixel(70, 150), 0u);
}

TEST(ImageMesh, FillAmountsCoverTheirShare) {
    auto area = [](const Mesh& m) {
        float a = 0;
        for (size_t i = 0; i < m.indices.size(); i += 3) {
            glm::vec2 p = m.vertices[m.indices[i]].pos, q = m.vertices[m.indices[i + 1]].pos,
                      r = m.vertices[m.indices[i + 2]].pos;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    };
    for (FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical, FillMethod::Radial360}) {
        // Radial fill goes by angle, so its area is proportional only at multiples of 45 degrees.
        std::vector<float> amounts = method == FillMethod::Radial360
                                         ? std::vector<float>{0.0f, 0.125f, 0.375f, 0.5f, 0.875f, 1.0f}
                                         : std::vector<float>{0.0f, 0.125f, 0.3f, 0.5f, 0.8f, 1.0f};
        for (float amount : amounts) {
            ImageShape img;
            img.texture = 1;
            img.min = {0, 0};
            img.max = {10, 10};
            img.fill = method;
            img.fillAmount = amount;
            Mesh m;
            ImageMesh(m, img, {}, false, {1, 1, 1, 1});
            EXPECT_NEAR(area(m), 100.0f * amount, 1e-3) << static_cast<int>(method) << " " << amount;
            for (const MeshVertex& v : m.vertices) {
                EXPECT_GE(v.uv.x, -1e-6f);
                EXPECT_LE(v.uv.x, 1 + 1e-6f);
            }
        }
    }
}

TEST(PatternStrip, SplitsLongLinesAtPeriodsWithUvsInside) {
    // A long line with a short period and a large scroll offset once looped
    // for ever when float steps stopped advancing.
    for (float offset : {0.0f, 0.37f, 12345.6f}) {
        Mesh m;
        PatternStrip(m, std::vector<glm::vec2>{{0, 0}, {3000.3f, 0}, {3000.3f, 1000}}, 8, 7, offset,
                     {1, 1, 1, 1});
        size_t quads = m.indices.size() / 6;
        EXPECT_GE(quads, static_cast<size_t>(4000.3 / 7));
        EXPECT_LE(quads, static_cast<size_t>(4000.3 / 7) + 4);
        for (const MeshVertex& v : m.vertices) {
            EXPECT_GE(v.uv.x, 0.0f);
            EXPECT_LE(v.uv.x, 1.0f);
        }
    }
}

TEST(OutlineCoversRect, OnlyOutlinesHoldingTheWholeRect) {
    const glm::vec2 lo{0, 0}, hi{10, 20};
    struct Case {
        const char* name;
        std::vector<glm::vec2> outline;
        bool covers;
    } cases[] = {
        {"the rect itself", {{0, 0}, {10, 0}, {10, 20}, {0, 20}}, true},
        {"bigger, clockwise", {{-1, -1}, {-1, 21}, {11, 21}, {11, -1}}, true},
        {"a pixel short on the right", {{0, 0}, {9, 0}, {9, 20}, {0, 20}}, false},
        {"rotated square around it", {{5, -12}, {22, 10}, {5, 32}, {-12, 10}}, true},
        {"rotated square cutting the corners", {{5, -5}, {15, 10}, {5, 25}, {-5, 10}}, false},
        {"concave with the notch inside the rect",
         {{-1, -1}, {11, -1}, {11, 21}, {6, 21}, {5, 10}, {4, 21}, {-1, 21}},
         false},
        {"too few points", {{-100, -100}, {100, 100}}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(OutlineCoversRect(c.outline, lo, hi), c.covers) << c.name;
}

TEST(SoftwareTarget, AnOpaqueItemCoveringTheTargetHidesTheClearAndWhatIsUnder) {
    SoftwareTarget target(40, 60);
    ASSERT_TRUE(target.Valid()) << target.Error();
    for (float gap : {0.0f, 3.0f}) {
        DrawList list;
        list.canvas.referenceWidth = 40;
        list.canvas.referenceHeight = 60;
        list.clearColor = {0, 0, 1, 1};
        list.RoundRect(Space::Screen, {0, 0}, {10, 10}, 0, {0, 1, 0, 1});  // hidden when the wall covers all
        list.RoundRect(Space::Screen, {-5, -5}, {40 - gap, 65}, 0, {1, 0, 0, 1});
        list.Circle(Space::Screen, {20, 30}, 5, {1, 1, 1, 1});  // drawn over the wall
        target.Render(list);
        EXPECT_EQ(target.Pixel(5, 5), 0xFF0000u) << gap;
        EXPECT_EQ(target.Pixel(0, 59), 0xFF0000u) << gap;
        EXPECT_EQ(target.Pixel(20, 30), 0xFFFFFFu) << gap;
        EXPECT_EQ(target.Pixel(39, 30), gap > 0 ? 0x0000FFu : 0xFF0000u) << gap;
    }
    // A see-through wall shows what is under it.
    DrawList list;
    list.canvas.referenceWidth = 40;
    list.canvas.referenceHeight = 60;
    list.clearColor = {0, 0, 0, 1};
    list.RoundRect(Space::Screen, {-5, -5}, {45, 65}, 0, {1, 0, 0, 0.5f});
    target.Render(list);
    EXPECT_NEAR(static_cast<double>(target.Pixel(20, 30) >> 16), 128.0, 2.0);
}

TEST(FillConvex, CoversWhatEarClippingCovers) {
    auto area = [](const Mesh& m) {
        double a = 0;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            glm::vec2 p = m.vertices[m.indices[i]].pos, q = m.vertices[m.indices[i + 1]].pos,
                      r = m.vertices[m.indices[i + 2]].pos;
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
        }
        return a;
    };
    const Affine2 t = Affine2::TRS({50, 50}, 0.3f, {20, 20});
    for (const auto& outline :
         {EllipseOutline({0, 0}, {1.5f, 0.7f}, t), RoundRectOutline({-1, -1}, {2, 1}, 0.4f, t)}) {
        Mesh fan, clipped;
        FillConvex(fan, outline, {1, 1, 1, 1});
        FillPolygon(clipped, outline, {1, 1, 1, 1});
        EXPECT_EQ(fan.indices.size(), clipped.indices.size());
        EXPECT_NEAR(area(fan), area(clipped), 1e-3 * area(clipped));
    }
}
