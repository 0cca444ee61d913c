// Vector sprites: named lists of shapes (polygons, circles/ellipses, rounded
// rects, round-capped lines) with fill colours and dark outlines, loaded from
// data/sprites/*.json, and appended to a DrawList at a transform.
//
// File format (sprite units, y up):
//   { "palette": {"ink": "#3b3049", ...},          optional, "$ink" refers to it
//     "outline": "$ink", "outlineWidth": 0.06,     optional defaults for every shape
//     "sprites": { "coin": { "size": [1, 1], "pivot": [0.5, 0.5], "pixelsPerUnit": 100,
//                            "shapes": [ {"type": "circle", "center": [0.5, 0.5], "radius": 0.4, "fill":
//                            "#ffd54a"},
//                                        {"type": "polygon", "points": [[0,0],[1,0],[0.5,1]], "fill": "..."},
//                                        {"type": "rect", "min": [0,0], "max": [1,1], "radius": 0.1, "fill":
//                                        "..."},
//                                        {"type": "ellipse", "center": [..], "radii": [rx, ry], "fill":
//                                        "..."},
//                                        {"type": "line", "points": [[..],[..]], "width": 0.1, "color":
//                                        "...",
//                                         "cornerVertices": 6, "capVertices": 6, "closed": false} ] } } }
// A shape may set "outline" ("none" to drop it) and "outlineWidth". A file
// named palette.json may hold only a "palette" shared by every file.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform {

struct SpriteShape {
    Shape shape;  // PolygonShape, EllipseShape, RoundRectShape or PolylineShape
    Color color;
    Color outline{0, 0, 0, 0};
    float outlineWidth = 0;  // 0 = no outline
};

struct Sprite {
    std::string name;
    std::string file;
    glm::vec2 size{1, 1};         // the sprite's box, in sprite units
    glm::vec2 pivot{0.5f, 0.5f};  // in sprite units; sits at the transform's origin
    float pixelsPerUnit = 100;    // native size in canvas pixels = size * pixelsPerUnit
    std::vector<SpriteShape> shapes;
};

class SpriteLibrary {
  public:
    // The game's library, loaded from Files::AssetPath("sprites") on first use.
    static SpriteLibrary& Shared();
    // Why files of the shipped sprite folder were left out (empty when none was).
    static const std::string& SharedLoadError() { return Shared().sharedError_; }

    // Loads every *.json of a folder (sorted by name). Good files are kept
    // when another fails; false when any failed, with every error in `error`
    // (one per line) and logged.
    bool LoadDirectory(const std::string& dir, std::string* error = nullptr);
    // Loads one file's sprites; on failure nothing of the file is kept and the
    // error names the file and the sprite.
    bool LoadFile(const std::string& path, std::string* error = nullptr);
    bool LoadJson(const std::string& text, const std::string& fileName, std::string* error = nullptr);

    const Sprite* Find(const std::string& name) const;
    // The library's name for a sprite name used by data: itself when the library
    // has it, else its alias (a file's "aliases": {"hand_red": "red_hand"}; "" draws
    // nothing); null when neither.
    const std::string* Resolve(const std::string& name) const;

    // How an object with no art of its own is drawn from its collider, by tag
    // (a file's "standins": {"Goal": {"fill": "#5fd068", "edge": "#2e7d3a", "ring": true},
    // "default": {...}}); the "default" entry for other tags; null when neither.
    struct StandIn {
        Color fill;
        Color edge;
        bool ring = false;
    };
    const StandIn* StandInFor(const std::string& tag) const;
    std::vector<std::string> Names() const;
    void Clear();

    // Appends the sprite's shapes (outlines first per shape) with `transform`
    // mapping the pivot to the origin. Screen-space sprites are flipped so they
    // stay upright on the y-down canvas (transform then works in canvas pixels,
    // with one sprite unit = one pixel unless scaled). An unknown name draws a
    // magenta placeholder and logs one warning per name. Returns the number of
    // items added.
    size_t AppendSprite(DrawList& list, const std::string& name, const Affine2& transform, Color tint = {},
                        int layer = 0, int order = 0, Space space = Space::World) const;

  private:
    std::map<std::string, Sprite> sprites_;
    std::map<std::string, std::string> aliases_;
    std::map<std::string, StandIn> standIns_;
    std::map<std::string, Color> sharedPalette_;
    mutable std::set<std::string> warned_;
    bool loadedShared_ = false;
    std::string sharedError_;
};

}  // namespace platform
