// Turning shapes into triangles in pixel space. Every filled shape becomes an
// outline in pixels, filled solid and given a thin ring that fades to alpha 0
// (the smooth edge); lines are stroked with round or sharp joins and caps like
// a line renderer. Independent of SDL so it can be tested on its own.
#pragma once

#include <glm/vec2.hpp>
#include <span>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

struct MeshVertex {
    glm::vec2 pos;
    Color color;
    glm::vec2 uv{0, 0};
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    void Clear() {
        vertices.clear();
        indices.clear();
    }
    int AddVertex(glm::vec2 p, Color c, glm::vec2 uv = {0, 0}) {
        vertices.push_back({p, c, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

// Width of the fading edge ring, in pixels.
inline constexpr float kEdgeFeather = 2.0f;

// Triangle indices (into poly) covering a simple polygon of either winding,
// convex or concave, by ear clipping. Degenerate leftovers fall back to a fan.
std::vector<int> TriangulatePolygon(std::span<const glm::vec2> poly);

// Fills a closed outline (pixels) and adds the fading ring outside it.
void FillPolygon(Mesh& mesh, std::span<const glm::vec2> outline, Color color, float feather = kEdgeFeather);
// The same for an outline known to be convex (ellipses, rounded rects): a fan,
// without the ear clipping.
void FillConvex(Mesh& mesh, std::span<const glm::vec2> outline, Color color, float feather = kEdgeFeather);

// Whether the closed outline (either winding) contains the whole rect lo..hi:
// every corner of the rect lies on the inner side of every edge, so the rect is
// inside the outline's kernel. Fewer than three points never cover.
bool OutlineCoversRect(std::span<const glm::vec2> outline, glm::vec2 lo, glm::vec2 hi);

// Outline points of an ellipse / rounded rect in local space, detailed enough for
// the given local-to-pixel transform, already mapped to pixels.
std::vector<glm::vec2> EllipseOutline(glm::vec2 center, glm::vec2 radii, const Affine2& toPixel);
std::vector<glm::vec2> RoundRectOutline(glm::vec2 min, glm::vec2 max, float radius, const Affine2& toPixel);

// Strokes a polyline given in pixels. cornerVertices / capVertices extra
// vertices round each corner / end (0: mitred corner, flat end); a thin line
// uses fewer where its arcs stay as smooth as curves are (chords straying at
// most a fifth of a pixel). Repeated points and zero-length segments are skipped.
void StrokePolyline(Mesh& mesh, std::span<const glm::vec2> points, float width, int cornerVertices,
                    int capVertices, bool closed, Color color, float feather = kEdgeFeather);

// Quads along the polyline (pixels) with u running 0..1 once per period of
// periodLength pixels, shifted by offset periods; v runs 0..1 across the width.
// Pieces are split at period boundaries so every UV stays inside 0..1.
void PatternStrip(Mesh& mesh, std::span<const glm::vec2> points, float width, float periodLength,
                  float offset, Color color);

// The triangles of an image with its fill applied. `worldSpace` says whether
// local y grows up (so the texture's top is at max.y).
void ImageMesh(Mesh& mesh, const ImageShape& image, const Affine2& toPixel, bool worldSpace, Color color);

}  // namespace platform
