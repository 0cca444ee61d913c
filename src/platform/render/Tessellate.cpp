/*
 * Turns outlines, polylines and image rectangles into coloured triangles appended to a caller's
 * Mesh. Ellipses and rounded rects first become pixel outlines, which the fill functions clean,
 * triangulate and surround with a fading ring; strokes are put together from one quad per segment
 * plus joins and caps. Nothing here clears the mesh, so new indices start from the vertex count
 * already present or from what AddVertex returns. Curve detail follows one chord rule based on
 * size in pixels, so points must be in pixels by the time they reach a fill or a stroke.
 */
#include "platform/render/Tessellate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMinSegment = 1e-3f;  // pixels; shorter segments are dropped
// Longest reach of a mitred corner, as a multiple of the stroke's half width or of the feather.
// The reach is 1 / cosHalf, so 4 is hit at cosHalf = 0.25, a turn of about 151 degrees.
constexpr float kMiterLimit = 4.0f;
// Curves are cut into chords whose midpoint strays at most this far (pixels)
// from the true curve, and no chord is shorter than kMinChord pixels: a
// sagitta of a fifth of a pixel under a 2-pixel fading edge cannot be seen,
// and a big circle needs a few dozen chords instead of hundreds of triangles.
constexpr float kMaxSagitta = 0.2f;
// This floor decides for radii under about 5.6 pixels, where sqrt(8 * r * 0.2) drops below 3.
constexpr float kMinChord = 3.0f;

// The chord length for a curve of the given radius in pixels (s^2 = 8 r h).
float ChordLength(float pixelRadius) {
    // A radius of 100 pixels gives sqrt(8 * 100 * 0.2), about 12.6 pixels. The floor also keeps
    // the result above zero, so callers can divide by it.
    return std::max(kMinChord, std::sqrt(8.0f * std::max(pixelRadius, 0.0f) * kMaxSagitta));
}

// A count from a float, clamped first: a huge or NaN size (a shape scaled past
// what a float holds) gives the nearest end instead of an undefined cast.
int ClampedCount(float v, int lo, int hi) {
    // Written as a negated >= because a comparison with NaN is false; a plain v < lo would let NaN
    // through to the cast.
    if (!(v >= static_cast<float>(lo))) return lo;  // NaN too
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// Inner arc vertices for a round join or cap: as asked, but no more than the
// chord rule above needs for an arc of this radius and sweep, so a thin line
// does not pay a fat line's triangles.
int ArcInnerVertices(int asked, float pixelRadius, float sweep) {
    const float length = std::fabs(sweep) * std::max(pixelRadius, 0.0f);
    // Chords minus one gives the vertices between the two ends. A half circle of radius 1 is 3.14
    // long, which needs two 3-pixel chords and so one inner vertex, even if 8 were asked for.
    return ClampedCount(std::ceil(length / ChordLength(pixelRadius)) - 1.0f, 0, asked);
}

// Positive when b lies counter-clockwise of a with y up. The winding, ear and join code below all
// rest on this sign.
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}
float Dot(glm::vec2 a, glm::vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Length(glm::vec2 v) {
    return std::sqrt(Dot(v, v));
}
glm::vec2 Normalized(glm::vec2 v) {
    float l = Length(v);
    // A vector too short to have a direction becomes zero instead of dividing by nearly nothing;
    // FillOutline tests for that zero.
    return l > 1e-9f ? v / l : glm::vec2{0, 0};
}
// Keeps the rgb, so that a feather blends in alpha alone and does not drift towards another colour
// at its rim.
Color Transparent(Color c) {
    return {c.r, c.g, c.b, 0.0f};
}

// Shoelace sum: positive for counter-clockwise points with y up, so (0,0) (1,0) (1,1) (0,1) gives
// +1. It adds up in double because the products of large coordinates nearly cancel.
float SignedArea(std::span<const glm::vec2> p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const glm::vec2& u = p[i];
        const glm::vec2& v = p[(i + 1) % n];
        a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// Drops repeated points (and a closing point equal to the first).
std::vector<glm::vec2> Cleaned(std::span<const glm::vec2> pts, bool closed) {
    std::vector<glm::vec2> out;
    out.reserve(pts.size());
    for (const glm::vec2& p : pts) {
        // One NaN or infinite coordinate would spread into the areas, normals and vertices worked
        // out from this list.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        // The distance is taken to the last point kept, not the last one read, so a run of tiny
        // steps still yields a point once it has moved far enough.
        if (out.empty() || Length(p - out.back()) > kMinSegment) out.push_back(p);
    }
    if (closed && out.size() > 1 && Length(out.front() - out.back()) <= kMinSegment) out.pop_back();
    return out;
}

// Accepts either winding by asking whether the three edge signs agree. A point on an edge gives a
// zero, which counts as inside, so a vertex touching an ear's border blocks that ear.
bool PointInTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    float d1 = Cross(b - a, p - a), d2 = Cross(c - b, p - b), d3 = Cross(a - c, p - c);
    bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(hasNeg && hasPos);
}

// Fan of `steps`+1 arc points around `center` from direction `from` turning
// by `sweep` radians, returned as pixel points (both ends included).
std::vector<glm::vec2> Arc(glm::vec2 center, float radius, glm::vec2 from, float sweep, int inner) {
    std::vector<glm::vec2> pts;
    float start = std::atan2(from.y, from.x);
    // With inner = 0 there is one step and the arc is just its two ends, so the division below has
    // a divisor of at least 1 for any count that is not negative.
    int steps = inner + 1;
    for (int i = 0; i <= steps; ++i) {
        float ang = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
        pts.push_back(center + radius * glm::vec2{std::cos(ang), std::sin(ang)});
    }
    return pts;
}

// Solid fan from center over the arc points, plus the feather ring outside them.
void ArcFan(Mesh& mesh, glm::vec2 center, const std::vector<glm::vec2>& arc, Color color, float feather) {
    int c = mesh.AddVertex(center, color);
    int first = static_cast<int>(mesh.vertices.size());
    for (const glm::vec2& p : arc) mesh.AddVertex(p, color);
    for (size_t i = 0; i + 1 < arc.size(); ++i)
        mesh.AddTriangle(c, first + static_cast<int>(i), first + static_cast<int>(i) + 1);
    if (feather <= 0) return;
    Color clear = Transparent(color);
    int outer = static_cast<int>(mesh.vertices.size());
    // The feather gets its own outer vertices, pushed out radially by the feather width, but
    // shares the arc vertices with the solid fan so no seam opens between them.
    for (const glm::vec2& p : arc) mesh.AddVertex(p + Normalized(p - center) * feather, clear);
    for (size_t i = 0; i + 1 < arc.size(); ++i) {
        int a = first + static_cast<int>(i), b = a + 1;
        int oa = outer + static_cast<int>(i), ob = oa + 1;
        mesh.AddTriangle(a, oa, ob);
        mesh.AddTriangle(a, ob, b);
    }
}

// A fading strip outward from edge a-b along normal n.
void FeatherEdge(Mesh& mesh, glm::vec2 a, glm::vec2 b, glm::vec2 n, Color color, float feather) {
    if (feather <= 0) return;
    // The edge gets fresh vertices rather than indices from the caller, so a strip can be attached
    // to any edge. The normal n should have unit length, as it sets the strip's width.
    int ia = mesh.AddVertex(a, color), ib = mesh.AddVertex(b, color);
    int oa = mesh.AddVertex(a + n * feather, Transparent(color)),
        ob = mesh.AddVertex(b + n * feather, Transparent(color));
    mesh.AddTriangle(ia, oa, ob);
    mesh.AddTriangle(ia, ob, ib);
}
}  // namespace

// Ear clipping: idx is the ring of vertices still to be covered, and each pass cuts off one convex
// corner whose triangle holds no other vertex. For the unit square (0,0) (1,0) (1,1) (0,1) the
// first pass emits 3,0,1 and leaves 1,2,3 for the closing fan.
std::vector<int> TriangulatePolygon(std::span<const glm::vec2> poly) {
    std::vector<int> out;
    const int n = static_cast<int>(poly.size());
    if (n < 3) return out;
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i) idx[i] = i;
    // Work counter-clockwise (positive area) so convex corners have positive cross.
    if (SignedArea(poly) < 0) std::reverse(idx.begin(), idx.end());
    // A pass that continues removes a vertex, so the loop ends by itself after at most n - 3 cuts;
    // the guard is a second bound.
    int guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            int ip = idx[(i + m - 1) % m], ic = idx[i], in = idx[(i + 1) % m];
            glm::vec2 a = poly[ip], b = poly[ic], c = poly[in];
            float cr = Cross(b - a, c - b);
            if (cr <= 1e-9f) {
                // A dot product that is not negative means the path runs straight on. A corner
                // that doubles back is also collinear but is kept in the ring and passed over like
                // a reflex one.
                if (std::fabs(cr) <= 1e-9f && Dot(b - a, c - b) >= 0) {
                    // Collinear middle point: drop it without a triangle.
                    idx.erase(idx.begin() + i);
                    clipped = true;
                    break;
                }
                continue;  // reflex corner
            }
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                int ij = idx[j];
                if (ij == ip || ij == ic || ij == in) continue;
                glm::vec2 p = poly[ij];
                // Another vertex at the same position as a corner, as where an outline touches
                // itself, would count as inside and block the ear.
                if (p == a || p == b || p == c) continue;
                if (PointInTriangle(p, a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.insert(out.end(), {ip, ic, in});
            idx.erase(idx.begin() + i);
            clipped = true;
            // The erase has shifted the ring and made m stale, so the search starts again from the
            // first corner.
            break;
        }
        if (!clipped) break;  // self-intersecting or degenerate: fan the rest
    }
    // In the normal case three vertices remain and this emits the last triangle.
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

namespace {
void FillOutline(Mesh& mesh, std::span<const glm::vec2> outlineIn, Color color, float feather, bool convex) {
    std::vector<glm::vec2> outline = Cleaned(outlineIn, true);
    const int n = static_cast<int>(outline.size());
    // Checked after cleaning, since dropped points can leave fewer than three even when the caller
    // passed more.
    if (n < 3 || color.a <= 0.0f) return;
    int base = static_cast<int>(mesh.vertices.size());
    for (const glm::vec2& p : outline) mesh.AddVertex(p, color);
    if (convex) {
        for (int i = 1; i + 1 < n; ++i) mesh.AddTriangle(base, base + i, base + i + 1);
    } else {
        // The triangulation runs on the cleaned outline, the same list the vertices were added
        // from, so adding base turns its indices into mesh indices.
        for (int i : TriangulatePolygon(outline)) mesh.indices.push_back(base + i);
    }
    if (feather <= 0) return;
    // For positive area (e.y, -e.x) points out of the shape: the bottom edge (1, 0) gives (0, -1).
    // The sign flips it for the other winding, so the ring lands outside in both cases.
    float sign = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
    Color clear = Transparent(color);
    int outer = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < n; ++i) {
        glm::vec2 prev = outline[(i + n - 1) % n], cur = outline[i], next = outline[(i + 1) % n];
        glm::vec2 e0 = Normalized(cur - prev), e1 = Normalized(next - cur);
        glm::vec2 n0 = sign * glm::vec2{e0.y, -e0.x}, n1 = sign * glm::vec2{e1.y, -e1.x};
        glm::vec2 m = Normalized(n0 + n1);
        float cosHalf = Dot(m, n0);
        // Moving the corner by 1 / cosHalf keeps the ring a full feather wide along both edges. At
        // a square corner cosHalf is 0.707, so a feather of 2 puts the outer vertex 2.83 pixels
        // away. The limit stops sharp spikes from shooting out.
        float len = cosHalf > 1.0f / kMiterLimit ? 1.0f / cosHalf : kMiterLimit;
        // The two normals cancel where the outline doubles back, leaving no bisector, so one
        // edge's normal serves instead.
        if (m == glm::vec2{0, 0}) m = n0, len = 1.0f;
        mesh.AddVertex(cur + m * (len * feather), clear);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        // Ring vertex outer + i belongs to outline vertex base + i. The inner side reuses the
        // solid's own vertices, so both vertex blocks must keep the same order and length.
        mesh.AddTriangle(base + i, outer + i, outer + j);
        mesh.AddTriangle(base + i, outer + j, base + j);
    }
}
}  // namespace

void FillPolygon(Mesh& mesh, std::span<const glm::vec2> outline, Color color, float feather) {
    FillOutline(mesh, outline, color, feather, false);
}

// The outline must really be convex: the fan from its first point would put triangles outside a
// concave one.
void FillConvex(Mesh& mesh, std::span<const glm::vec2> outline, Color color, float feather) {
    FillOutline(mesh, outline, color, feather, true);
}

bool OutlineCoversRect(std::span<const glm::vec2> outlineIn, glm::vec2 lo, glm::vec2 hi) {
    std::vector<glm::vec2> outline = Cleaned(outlineIn, true);
    const size_t n = outline.size();
    if (n < 3) return false;
    // Brings both windings to the same test, where a negative cross product means the corner is
    // outside that edge. A corner exactly on an edge still counts as covered.
    const float sign = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
    const glm::vec2 corners[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (size_t i = 0; i < n; ++i) {
        // Four corners are enough because the inner side of an edge is a half plane, which holds
        // the whole rect once it holds its corners. A concave outline may get false for a rect it
        // does contain.
        glm::vec2 a = outline[i], e = outline[(i + 1) % n] - a;
        for (glm::vec2 c : corners)
            if (sign * Cross(e, c - a) < 0.0f) return false;
    }
    return true;
}

std::vector<glm::vec2> EllipseOutline(glm::vec2 center, glm::vec2 radii, const Affine2& toPixel) {
    // Takes the larger radius and the larger axis scale, so a stretched ellipse gets the detail
    // its longer side needs.
    float pixelRadius = std::max(radii.x, radii.y) *
                        std::max(Length(toPixel.ApplyVector({1, 0})), Length(toPixel.ApplyVector({0, 1})));
    // A radius of 100 pixels has a circumference of 628, which at 12.6 pixels a chord makes 50
    // segments.
    int segments = ClampedCount(std::ceil(2.0f * kPi * pixelRadius / ChordLength(pixelRadius)), 12, 256);
    std::vector<glm::vec2> pts;
    pts.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        // The angle stops one step short of the full turn, so the first point is not repeated at
        // the end.
        float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        pts.push_back(toPixel.Apply(center + glm::vec2{radii.x * std::cos(a), radii.y * std::sin(a)}));
    }
    return pts;
}

std::vector<glm::vec2> RoundRectOutline(glm::vec2 min, glm::vec2 max, float radius, const Affine2& toPixel) {
    glm::vec2 lo{std::min(min.x, max.x), std::min(min.y, max.y)},
        hi{std::max(min.x, max.x), std::max(min.y, max.y)};
    // Corners may take at most half the shorter side: a 40 by 10 rect with radius 8 gets 5. Beyond
    // that, neighbouring arcs would overlap.
    float r = std::clamp(radius, 0.0f, 0.5f * std::min(hi.x - lo.x, hi.y - lo.y));
    std::vector<glm::vec2> pts;
    if (r <= 0.0f) {
        for (glm::vec2 p : {lo, glm::vec2{hi.x, lo.y}, hi, glm::vec2{lo.x, hi.y}})
            pts.push_back(toPixel.Apply(p));
        return pts;
    }
    float pixelR = r * toPixel.MeanScale();
    // Steps for one quarter turn. A pixel radius of 10 has chords of 4 and an arc of 15.7, giving
    // 4 steps and 5 points per corner.
    int steps = ClampedCount(std::ceil(pixelR * kPi * 0.5f / ChordLength(pixelR)), 2, 64);
    // The order matters: corner c starts its quarter turn at -90 + 90 * c degrees, so these
    // centres must follow the same way round. The straight sides come from joining the end of one
    // arc to the start of the next.
    const glm::vec2 centers[4] = {
        {hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}, {lo.x + r, lo.y + r}};
    for (int c = 0; c < 4; ++c) {
        float start = -0.5f * kPi + 0.5f * kPi * static_cast<float>(c);
        for (int i = 0; i <= steps; ++i) {
            float a = start + 0.5f * kPi * static_cast<float>(i) / static_cast<float>(steps);
            pts.push_back(toPixel.Apply(centers[c] + r * glm::vec2{std::cos(a), std::sin(a)}));
        }
    }
    return pts;
}

void StrokePolyline(Mesh& mesh, std::span<const glm::vec2> pointsIn, float width, int cornerVertices,
                    int capVertices, bool closed, Color color, float feather) {
    // The negated test rejects a NaN width as well as zero and negative ones.
    if (!(width > 0.0f) || color.a <= 0.0f) return;
    std::vector<glm::vec2> pts = Cleaned(pointsIn, closed);
    const float r = width * 0.5f;
    cornerVertices = std::max(cornerVertices, 0);
    capVertices = std::max(capVertices, 0);
    if (pts.size() < 2) {
        // A line shrunk to one point shows as a round dot if it has round caps; with flat ends it
        // has no length to draw. The point is already in pixels, hence the default transform.
        if (pts.size() == 1 && capVertices > 0)
            FillPolygon(mesh, EllipseOutline(pts[0], {r, r}, {}), color, feather);
        return;
    }
    // Two points cannot enclose anything; as a closed line their segment would be drawn there and
    // back, so it is drawn once with caps.
    if (closed && pts.size() < 3) closed = false;
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    for (size_t s = 0; s < segments; ++s) {
        glm::vec2 a = pts[s], b = pts[(s + 1) % n];
        glm::vec2 d = Normalized(b - a), nn{-d.y, d.x};
        int i0 = mesh.AddVertex(a + nn * r, color), i1 = mesh.AddVertex(b + nn * r, color);
        int i2 = mesh.AddVertex(b - nn * r, color), i3 = mesh.AddVertex(a - nn * r, color);
        mesh.AddTriangle(i0, i1, i2);
        mesh.AddTriangle(i0, i2, i3);
        FeatherEdge(mesh, a + nn * r, b + nn * r, nn, color, feather);
        FeatherEdge(mesh, a - nn * r, b - nn * r, -nn, color, feather);
    }
    // Joins.
    for (size_t v = closed ? 0 : 1; v < (closed ? n : n - 1); ++v) {
        glm::vec2 p = pts[v];
        glm::vec2 d0 = Normalized(p - pts[(v + n - 1) % n]), d1 = Normalized(pts[(v + 1) % n] - p);
        float cr = Cross(d0, d1), dt = Dot(d0, d1);
        if (std::fabs(cr) < 1e-6f && dt > 0) continue;  // straight on
        float side = cr > 0 ? -1.0f : 1.0f;             // the outer side of the turn
        // Unit normals of the two segments on the outer side, bounding the wedge their quads leave
        // open. Going (1,0) then (0,1), the turn is positive, side is -1, and a = (0,-1), b =
        // (1,0).
        glm::vec2 a = side * glm::vec2{-d0.y, d0.x}, b = side * glm::vec2{-d1.y, d1.x};
        float sweep = std::atan2(Cross(a, b), Dot(a, b));
        if (std::fabs(cr) < 1e-6f) sweep = side * kPi;  // full reversal: go round the end
        if (cornerVertices > 0) {
            ArcFan(mesh, p, Arc(p, r, a, sweep, ArcInnerVertices(cornerVertices, r, sweep)), color, feather);
            continue;
        }
        glm::vec2 m = Normalized(a + b);
        float cosHalf = Dot(m, a);
        int ic = mesh.AddVertex(p, color), ia = mesh.AddVertex(p + a * r, color),
            ib = mesh.AddVertex(p + b * r, color);
        // The mitre tip lies r / cosHalf from the corner. At (10,0) with r = 2 and the turn above,
        // the tip is (12,-2). Once that reach would hit the limit, the corner is cut off flat with
        // a single triangle.
        if (cosHalf > 1.0f / kMiterLimit) {
            glm::vec2 tip = p + m * (r / cosHalf);
            int it = mesh.AddVertex(tip, color);
            mesh.AddTriangle(ic, ia, it);
            mesh.AddTriangle(ic, it, ib);
            FeatherEdge(mesh, p + a * r, tip, Normalized(a + m), color, feather);
            FeatherEdge(mesh, tip, p + b * r, Normalized(b + m), color, feather);
        } else {
            mesh.AddTriangle(ic, ia, ib);
            FeatherEdge(mesh, p + a * r, p + b * r, m, color, feather);
        }
    }
    if (closed) return;
    // Caps.
    for (int end = 0; end < 2; ++end) {
        glm::vec2 p = end == 0 ? pts[0] : pts[n - 1];
        glm::vec2 out = end == 0 ? Normalized(pts[0] - pts[1]) : Normalized(pts[n - 1] - pts[n - 2]);
        glm::vec2 side{-out.y, out.x};
        if (capVertices > 0) {
            // The cap starts on the left of the outward direction and turns by -pi, which takes it
            // through that direction to the other side. A positive sweep would curve back over the
            // line.
            ArcFan(mesh, p, Arc(p, r, side, -kPi, ArcInnerVertices(capVertices, r, kPi)), color, feather);
        } else {
            FeatherEdge(mesh, p + side * r, p - side * r, out, color, feather);
        }
    }
}

void PatternStrip(Mesh& mesh, std::span<const glm::vec2> pointsIn, float width, float periodLength,
                  float offset, Color color) {
    if (!(periodLength > 0.0f) || !(width > 0.0f)) return;
    std::vector<glm::vec2> pts = Cleaned(pointsIn, false);
    const float r = width * 0.5f;
    const double period = periodLength;
    // Keeps just the fraction of the offset, as a start inside the first period. With a period of
    // 8, offset 0.25 starts at 2 and offset -0.25 at 6.
    double along = (static_cast<double>(offset) - std::floor(static_cast<double>(offset))) * period;
    for (size_t s = 0; s + 1 < pts.size(); ++s) {
        glm::vec2 a = pts[s], b = pts[s + 1];
        float len = Length(b - a);
        // Cleaned leaves neighbouring points more than kMinSegment apart, so len is not zero here.
        glm::vec2 d = (b - a) / len, nn{-d.y, d.x};
        const double start = along, end = along + len;
        double k = std::floor(start / period);
        double pos = start;
        // One quad per period piece; k counts whole periods so every step advances.
        while (pos < end) {
            // With a period of 8, a start of 2 and a segment 20 long, the pieces are 2 to 8 (u
            // 0.25 to 1), 8 to 16 (u 0 to 1) and 16 to 22 (u 0 to 0.75).
            double boundary = (k + 1) * period;
            double next = std::min(boundary, end);
            if (next - pos > 1e-4) {
                float u0 = static_cast<float>((pos - k * period) / period),
                      u1 = static_cast<float>((next - k * period) / period);
                glm::vec2 p0 = a + d * static_cast<float>(pos - start),
                          p1 = a + d * static_cast<float>(next - start);
                int i0 = mesh.AddVertex(p0 + nn * r, color, {u0, 0}),
                    i1 = mesh.AddVertex(p1 + nn * r, color, {u1, 0});
                int i2 = mesh.AddVertex(p1 - nn * r, color, {u1, 1}),
                    i3 = mesh.AddVertex(p0 - nn * r, color, {u0, 1});
                mesh.AddTriangle(i0, i1, i2);
                mesh.AddTriangle(i0, i2, i3);
            }
            if (next >= end) break;
            pos = next;
            k += 1;
        }
        // The distance carries over to the next segment, so the pattern runs on round corners
        // instead of starting again.
        along = end;
    }
}

void ImageMesh(Mesh& mesh, const ImageShape& image, const Affine2& toPixel, bool worldSpace, Color color) {
    const glm::vec2 lo = image.min, size = image.max - image.min;
    // Maps a texture position to pixels. As v = 0 is the top of the picture, v is flipped where
    // local y grows up.
    auto local = [&](glm::vec2 uv) {
        return toPixel.Apply(
            {lo.x + uv.x * size.x, worldSpace ? image.max.y - uv.y * size.y : lo.y + uv.y * size.y});
    };
    float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    // An image without a fill is drawn whole, whatever its fillAmount says.
    if (image.fill == FillMethod::None) amount = 1.0f;
    if (amount <= 0.0f) return;
    // The same uv sets both the place and the texture coordinate, so a partial fill crops the
    // picture rather than squeezing it.
    auto quad = [&](glm::vec2 uvMin, glm::vec2 uvMax) {
        glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        int base = static_cast<int>(mesh.vertices.size());
        for (glm::vec2 uv : uvs) mesh.AddVertex(local(uv), color, uv);
        mesh.AddTriangle(base, base + 1, base + 2);
        mesh.AddTriangle(base, base + 2, base + 3);
    };
    switch (image.fill) {
        case FillMethod::None:
            quad({0, 0}, {1, 1});
            return;
        case FillMethod::Horizontal:
            if (image.fillFromStart)
                quad({0, 0}, {amount, 1});
            else
                quad({1 - amount, 0}, {1, 1});
            return;
        case FillMethod::Vertical:  // v = 0 is the top of the picture
            if (image.fillFromStart)
                quad({0, 1 - amount}, {1, 1});
            else
                quad({0, 0}, {1, amount});
            return;
        case FillMethod::Radial360: {
            // Angles measured from the top, clockwise on the picture (v down).
            float end = amount * 2.0f * kPi;
            std::vector<float> angles{0.0f};
            // The fan must have a vertex at each picture corner it passes, or its edge would cut
            // that corner off. With amount 0.5 the angles are 0, 45, 135 and 180 degrees, three
            // triangles covering one half.
            for (int k = 0; k < 4; ++k) {
                float corner = kPi * (0.25f + 0.5f * static_cast<float>(k));
                if (corner < end) angles.push_back(corner);
            }
            angles.push_back(end);
            auto edgePoint = [&](float ang) {
                glm::vec2 dir{std::sin(ang), -std::cos(ang)};
                if (!image.fillClockwise) dir.x = -dir.x;
                // Stretches the direction until its larger component is 0.5, which lands on the
                // border of the unit square: 45 degrees clockwise gives uv (1, 0), the top right
                // corner.
                float t = 0.5f / std::max(std::fabs(dir.x), std::fabs(dir.y));
                return glm::vec2{0.5f, 0.5f} + dir * t;
            };
            int c = mesh.AddVertex(local({0.5f, 0.5f}), color, {0.5f, 0.5f});
            int prev = -1;
            for (float ang : angles) {
                glm::vec2 uv = edgePoint(ang);
                int v = mesh.AddVertex(local(uv), color, uv);
                if (prev >= 0) mesh.AddTriangle(c, prev, v);
                prev = v;
            }
            return;
        }
    }
}

}  // namespace platform
