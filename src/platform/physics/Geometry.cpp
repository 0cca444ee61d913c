// Collider shapes: outlines, world points, bounds, point tests and the convex
// split of polygon outlines.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace platform {
namespace {

// PolygonError uses this both as the spacing under which two points count as one and as the
// distance from a line under which an outline counts as flat.
constexpr float kWeldDistance = 0.0025f;  // Box2D welds points closer than half its linear slop
constexpr float kMinArea = 1e-5f;

// Twice the signed area of triangle abc, positive when c lies left of a to b: (0,0), (1,0), (0,1)
// gives 1. The convexity, ear and flatness tests all rest on this sign.
float Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

glm::vec2 ToWorld(const Transform& t, glm::vec2 local) {
    glm::vec3 w = t.TransformPoint(glm::vec3(local, 0.0f));
    return {w.x, w.y};
}

float SegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    glm::vec2 ab = b - a;
    float len2 = glm::dot(ab, ab);
    // Clamping t keeps the nearest point on the segment instead of its infinite line. Repeated
    // outline points make a zero-length edge, where t = 0 avoids dividing by zero and measures to
    // a.
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// Inside (even-odd) or within `tolerance` of an edge of the closed outline.
bool OutlineContains(const std::vector<glm::vec2>& pts, glm::vec2 p, float tolerance) {
    size_t n = pts.size();
    if (n == 0) return false;
    bool inside = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const glm::vec2& a = pts[i];
        const glm::vec2& b = pts[j];
        if (SegmentDistance(p, a, b) <= tolerance) return true;
        // Using the same strict > on both ends counts a vertex level with p once for the two edges
        // meeting there, and rules out horizontal edges before the division. For the square (0,0)
        // to (2,2) and p = (1,1), only the edge at x = 2 lies to the right, so inside flips once.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

Bounds2D BoundsOf(const std::vector<glm::vec2>& pts) {
    Bounds2D b;
    // No points gives the default box, with both corners at the origin.
    if (pts.empty()) return b;
    b.min = b.max = pts[0];
    for (auto& p : pts) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Needs counter-clockwise input. The small negative limit lets straight runs and rounding noise
// through as convex.
bool IsConvexCcw(const std::vector<glm::vec2>& pts) {
    size_t n = pts.size();
    for (size_t i = 0; i < n; ++i)
        if (Cross(pts[i], pts[(i + 1) % n], pts[(i + 2) % n]) < -1e-7f) return false;
    return true;
}

// Ear clipping of a counter-clockwise simple outline into triangles (indices).
std::vector<std::vector<size_t>> Triangulate(const std::vector<glm::vec2>& pts) {
    std::vector<std::vector<size_t>> tris;
    // The outline still to be cut, as indices into pts. Triangles keep these indices so that
    // MergeOverEdge can match shared edges exactly instead of comparing floats.
    std::vector<size_t> v(pts.size());
    for (size_t i = 0; i < v.size(); ++i) v[i] = i;
    size_t guard = 0;
    // A pass either removes one index or breaks out. Normal clipping stops at three, and the fan
    // below emits that last triangle.
    while (v.size() > 3 && guard++ < pts.size() * pts.size() + 8) {
        bool clipped = false;
        size_t n = v.size();
        for (size_t i = 0; i < n && !clipped; ++i) {
            size_t ia = v[(i + n - 1) % n], ib = v[i], ic = v[(i + 1) % n];
            glm::vec2 a = pts[ia], b = pts[ib], c = pts[ic];
            float cr = Cross(a, b, c);
            if (std::fabs(cr) <= 1e-9f) {  // a point on a straight run: drop it
                v.erase(v.begin() + static_cast<long>(i));
                clipped = true;
                break;
            }
            if (cr < 0.0f) continue;  // reflex corner
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                size_t ik = v[k];
                if (ik == ia || ik == ib || ik == ic) continue;
                glm::vec2 p = pts[ik];
                // A repeated outline point has another index but the same position as a corner; it
                // would count as inside and block a valid ear.
                if (p == a || p == b || p == c) continue;
                // The ear runs counter-clockwise here, so a point left of or on all three edges is
                // inside it. Points on an edge block the ear as well.
                if (Cross(a, b, p) >= 0.0f && Cross(b, c, p) >= 0.0f && Cross(c, a, p) >= 0.0f) empty = false;
            }
            if (!empty) continue;
            tris.push_back({ia, ib, ic});
            v.erase(v.begin() + static_cast<long>(i));
            clipped = true;
        }
        if (!clipped) break;  // not a simple outline: cover the rest with a fan
    }
    // With three indices left this yields just {v[0], v[1], v[2]}. Triangles with practically no
    // area are left out.
    for (size_t i = 1; i + 1 < v.size(); ++i)
        if (std::fabs(Cross(pts[v[0]], pts[v[i]], pts[v[i + 1]])) > 1e-9f)
            tris.push_back({v[0], v[i], v[i + 1]});
    return tris;
}

// Merges two counter-clockwise index loops over a shared edge; empty when they share none.
std::vector<size_t> MergeOverEdge(const std::vector<size_t>& p, const std::vector<size_t>& q) {
    size_t np = p.size(), nq = q.size();
    for (size_t i = 0; i < np; ++i) {
        size_t a = p[i], b = p[(i + 1) % np];
        for (size_t j = 0; j < nq; ++j) {
            // Both loops run counter-clockwise, so a shared edge is a to b in p and b to a in q.
            // For p = {0,1,2} and q = {0,2,3} the match is a = 2, b = 0, and the result is
            // {0,1,2,3}.
            if (q[j] != b || q[(j + 1) % nq] != a) continue;
            std::vector<size_t> out;
            // p from b round to a, then q's vertices strictly between a and b.
            for (size_t k = 0; k < np; ++k) out.push_back(p[(i + 1 + k) % np]);
            for (size_t k = 2; k < nq; ++k) out.push_back(q[(j + k) % nq]);
            return out;
        }
    }
    return {};
}

std::vector<glm::vec2> Gather(const std::vector<glm::vec2>& pts, const std::vector<size_t>& idx) {
    std::vector<glm::vec2> out;
    for (size_t i : idx) out.push_back(pts[i]);
    return out;
}

}  // namespace

// ---- Collider2D ----

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    // The walk up the parents is repeated only when the hierarchy version has changed. It starts
    // at the collider's own object, which puts the nearest bodies first.
    if (rbVersion_ != HierarchyVersion::Current()) {
        rbCandidates_.clear();
        for (const GameObject* o = gameObject; o;
             o = o->transform.Parent() ? o->transform.Parent()->gameObject : nullptr)
            for (auto& c : o->Components())
                if (auto* rb = CachedCast<Rigidbody2D>(c.get())) rbCandidates_.push_back(rb);
        rbVersion_ = HierarchyVersion::Current();
    }
    // Checked on every call, not cached, so disabling the nearest body hands the collider to the
    // next enabled one without a new walk.
    for (Rigidbody2D* rb : rbCandidates_)
        if (!rb->IsDestroyRequested() && rb->IsActiveAndEnabled()) return rb;
    return nullptr;
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeDirty_ = true;
}

void Collider2D::SetOffset(glm::vec2 offset) {
    // The polygon caches need no reset here: pieces_ is stored without the offset, and
    // CachedWorldPoints compares the offset itself.
    offset_ = offset;
    shapeDirty_ = true;
}

// ---- BoxCollider2D ----

void BoxCollider2D::SetSize(glm::vec2 size) {
    size_ = size;
    shapeDirty_ = true;
}

void BoxCollider2D::CollectPieces(std::vector<std::vector<glm::vec2>>& out) const {
    // Size (2,1) with offset (1,0) gives (0,-0.5), (2,-0.5), (2,0.5), (0,0.5).
    glm::vec2 h = size_ * 0.5f;
    out.push_back({offset_ + glm::vec2(-h.x, -h.y), offset_ + glm::vec2(h.x, -h.y),
                   offset_ + glm::vec2(h.x, h.y), offset_ + glm::vec2(-h.x, h.y)});
}

std::vector<glm::vec2> BoxCollider2D::WorldCorners() const {
    std::vector<std::vector<glm::vec2>> pieces;
    CollectPieces(pieces);
    for (auto& p : pieces[0]) p = ToWorld(transform(), p);
    return pieces[0];
}

// Bounds the transformed corners, so the box grows with rotation: a unit square turned by 45
// degrees is about 1.41 wide.
Bounds2D BoxCollider2D::Bounds() const {
    return BoundsOf(WorldCorners());
}

bool BoxCollider2D::OverlapPoint(glm::vec2 worldPoint, float tolerance) const {
    return OutlineContains(WorldCorners(), worldPoint, tolerance);
}

// ---- CircleCollider2D ----

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    shapeDirty_ = true;
}

void CircleCollider2D::CollectPieces(std::vector<std::vector<glm::vec2>>& out) const {
    // One piece with a single point, the centre. It is not an outline; the radius has to be read
    // separately.
    out.push_back({offset_});
}

glm::vec2 CircleCollider2D::WorldCenter() const {
    return ToWorld(transform(), offset_);
}

float CircleCollider2D::WorldRadius() const {
    glm::vec3 s = transform().LossyScale();
    // Absolute values keep a mirrored object's radius positive: radius 0.5 at scale (2,-3) gives
    // 1.5.
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

Bounds2D CircleCollider2D::Bounds() const {
    glm::vec2 c = WorldCenter();
    float r = WorldRadius();
    return {c - glm::vec2(r), c + glm::vec2(r)};
}

bool CircleCollider2D::OverlapPoint(glm::vec2 worldPoint, float tolerance) const {
    return glm::length(worldPoint - WorldCenter()) <= WorldRadius() + tolerance;
}

// ---- PolygonCollider2D ----

PolygonCollider2D::PolygonCollider2D() = default;

void PolygonCollider2D::SetPoints(std::vector<glm::vec2> points) {
    // An empty list is accepted and clears the shape. Other input is checked before anything is
    // assigned, so a throw leaves the old outline and its caches intact.
    if (!points.empty()) {
        std::string why = PolygonError(points);
        if (!why.empty()) throw std::invalid_argument("PolygonCollider2D: " + why);
    }
    points_ = std::move(points);
    // Neither cache compares points_ by itself, so both must be invalidated whenever the outline
    // is replaced.
    piecesValid_ = false;
    worldValid_ = false;
    shapeDirty_ = true;
}

glm::vec2 PolygonCollider2D::WorldPoint(size_t i) const {
    // Reads the outline directly, not the cache; an index out of range throws std::out_of_range.
    return ToWorld(transform(), points_.at(i) + offset_);
}

const std::vector<glm::vec2>& PolygonCollider2D::CachedWorldPoints() const {
    const Transform& t = transform();
    // Recomputes when the outline, the offset or any transform up the chain has changed. The
    // returned reference shows new values after a later recompute, so callers who need to keep the
    // points should take WorldPoints.
    if (!worldValid_ || std::memcmp(&worldOffset_, &offset_, sizeof offset_) != 0 ||
        !worldChain_.Matches(t)) {
        worldPoints_.clear();
        worldPoints_.reserve(points_.size());
        for (auto& p : points_) worldPoints_.push_back(ToWorld(t, p + offset_));
        worldChain_.Record(t);
        worldOffset_ = offset_;
        worldValid_ = true;
    }
    return worldPoints_;
}

std::vector<glm::vec2> PolygonCollider2D::WorldPoints() const {
    return CachedWorldPoints();
}

Bounds2D PolygonCollider2D::Bounds() const {
    return BoundsOf(CachedWorldPoints());
}

bool PolygonCollider2D::OverlapPoint(glm::vec2 worldPoint, float tolerance) const {
    return OutlineContains(CachedWorldPoints(), worldPoint, tolerance);
}

void PolygonCollider2D::CollectPieces(std::vector<std::vector<glm::vec2>>& out) const {
    if (!piecesValid_) {
        // ConvexPieces would answer an empty outline with one empty piece, so that case is caught
        // here and gives no pieces.
        pieces_ = points_.empty() ? std::vector<std::vector<glm::vec2>>{} : ConvexPieces(points_);
        piecesValid_ = true;
    }
    // Copies each piece on purpose: adding the offset to the cached ones would shift them again on
    // every call.
    for (auto piece : pieces_) {
        for (auto& p : piece) p += offset_;
        out.push_back(std::move(piece));
    }
}

// Shoelace sum over all edges including the closing one; a counter-clockwise unit square gives 2.
float PolygonCollider2D::SignedArea2(const std::vector<glm::vec2>& pts) {
    float a = 0.0f;
    for (size_t i = 0, n = pts.size(); i < n; ++i) {
        const glm::vec2& p = pts[i];
        const glm::vec2& q = pts[(i + 1) % n];
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

std::string PolygonCollider2D::PolygonError(const std::vector<glm::vec2>& pts) {
    // Must come first, because comparisons with NaN are false and would make the distance tests
    // below meaningless.
    for (auto& p : pts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return "a point is not a finite number";
    // Used only for these checks. Repeated points stay in the outline as long as three distinct
    // ones remain.
    std::vector<glm::vec2> distinct;
    for (auto& p : pts)
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](glm::vec2 q) { return glm::length(p - q) < kWeldDistance; }))
            distinct.push_back(p);
    if (distinct.size() < 3) return "fewer than 3 distinct points";
    // Farthest pair spans the line; every point near it means a flat outline.
    glm::vec2 a = distinct[0], b = distinct[1];
    // Starting below zero makes the first pair win. Distinct points are at least kWeldDistance
    // apart, so best is safely above zero when it divides below.
    float best = -1.0f;
    for (size_t i = 0; i < distinct.size(); ++i)
        for (size_t j = i + 1; j < distinct.size(); ++j)
            if (float d = glm::length(distinct[i] - distinct[j]); d > best) {
                best = d;
                a = distinct[i];
                b = distinct[j];
            }
    bool flat = true;
    // Cross divided by the base length is the distance from the line. With a = (0,0), b = (4,0)
    // and p = (2,0.002) it is 0.008 / 4 = 0.002, which still counts as flat.
    for (auto& p : distinct)
        if (std::fabs(Cross(a, b, p)) / best > kWeldDistance) flat = false;
    if (flat) return "all points on one line";
    // Also catches crossed outlines whose halves cancel, such as (0,0), (1,1), (1,0), (0,1).
    if (std::fabs(SignedArea2(pts)) * 0.5f < kMinArea) return "zero area";
    return {};
}

std::vector<glm::vec2> PolygonCollider2D::Clockwise(std::vector<glm::vec2> points) {
    if (SignedArea2(points) > 0.0f) std::reverse(points.begin(), points.end());
    return points;
}

std::vector<std::vector<glm::vec2>> PolygonCollider2D::ConvexPieces(const std::vector<glm::vec2>& points,
                                                                    size_t maxVertices) {
    // Below 3 no polygon is possible, and the fan's step of maxVertices - 2 would be zero and loop
    // forever.
    maxVertices = std::max<size_t>(maxVertices, 3);
    // Works on a copy turned counter-clockwise, which the convexity test, ear clipping and merging
    // all require. The pieces therefore come out counter-clockwise whatever the input order.
    std::vector<glm::vec2> ccw = points;
    if (SignedArea2(ccw) < 0.0f) std::reverse(ccw.begin(), ccw.end());
    std::vector<std::vector<glm::vec2>> out;
    if (IsConvexCcw(ccw)) {
        if (ccw.size() <= maxVertices) return {ccw};
        // Fan slices of a convex outline are convex.
        for (size_t start = 1; start + 1 < ccw.size(); start += maxVertices - 2) {
            std::vector<glm::vec2> piece{ccw[0]};
            for (size_t k = start; k < ccw.size() && piece.size() < maxVertices; ++k) piece.push_back(ccw[k]);
            out.push_back(std::move(piece));
        }
        return out;
    }
    // Concave: triangulate, then merge neighbours while the union stays convex and small.
    auto pieces = Triangulate(ccw);
    bool merged = true;
    while (merged) {
        merged = false;
        // A merge changes the list, so both loops stop and the search starts over until a full
        // pass finds nothing to join.
        for (size_t i = 0; i < pieces.size() && !merged; ++i)
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                auto m = MergeOverEdge(pieces[i], pieces[j]);
                if (m.empty() || m.size() > maxVertices || !IsConvexCcw(Gather(ccw, m))) continue;
                pieces[i] = std::move(m);
                // j is greater than i, so erasing it leaves the merged piece at i in place.
                pieces.erase(pieces.begin() + static_cast<long>(j));
                merged = true;
            }
    }
    for (auto& p : pieces) out.push_back(Gather(ccw, p));
    return out;
}

}  // namespace platform
