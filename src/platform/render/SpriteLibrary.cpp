#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <cfloat>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/render/SpriteLook.h"

namespace platform {

namespace {
using nlohmann::json;

std::vector<glm::vec2> Points(const JsonReader& shape, size_t minCount) {
    std::vector<glm::vec2> pts;
    for (const JsonReader& p : shape.List("points", minCount)) pts.push_back(p.AsVec2());
    return pts;
}

// Borrowed pointers: both maps must outlive this, and neither pointer may be null.
struct Palettes {
    const std::map<std::string, Color>* file;
    const std::map<std::string, Color>* shared;
};

// A colour, or "$name" of the file's palette or the shared one.
Color ParseColor(const JsonReader& v, const Palettes& pal) {
    if (v.Json().is_string()) {
        const std::string s = v.AsString();
        if (!s.empty() && s[0] == '$') {
            std::string name = s.substr(1);
            // The file's own palette is searched first, so a file can replace a shared colour for
            // itself without changing it for others.
            if (auto it = pal.file->find(name); it != pal.file->end()) return it->second;
            if (auto it = pal.shared->find(name); it != pal.shared->end()) return it->second;
            v.Fail("unknown palette colour " + s);
        }
    }
    return v.AsColour();
}

// The map being filled also serves as the file's palette, so an entry can use one read before it.
// An entry is stored only after its value is parsed, so "red": "$red" takes the shared red.
std::map<std::string, Color> ParsePalette(const JsonReader& root,
                                          const std::map<std::string, Color>& shared) {
    std::map<std::string, Color> out;
    if (auto palette = root.OptionalObject("palette"))
        for (const auto& [name, v] : palette->Members()) out[name] = ParseColor(v, Palettes{&out, &shared});
    return out;
}
}  // namespace

SpriteLibrary& SpriteLibrary::Shared() {
    static SpriteLibrary lib;
    if (!lib.loadedShared_) {
        // Set before loading, so a folder that cannot be read is tried once and not again at each
        // call. The message stays in sharedError_.
        lib.loadedShared_ = true;
        lib.LoadDirectory(Files::AssetPath("sprites"), &lib.sharedError_);
    }
    return lib;
}

// Pointers returned by Find, Resolve and StandInFor are invalid after this. Emptying warned_ lets
// a missing sprite be reported again.
void SpriteLibrary::Clear() {
    sprites_.clear();
    aliases_.clear();
    standIns_.clear();
    sharedPalette_.clear();
    warned_.clear();
}

// One bad file does not stop the rest: each failure is logged and added to the message, one per
// line, and the result is false. On success `error` is set to an empty string.
bool SpriteLibrary::LoadDirectory(const std::string& dir, std::string* error) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    // A folder that cannot be opened gives an empty loop above, so the error code has to be
    // checked to tell it from a folder without sprites.
    if (ec) {
        std::string msg = "Cannot read sprite folder " + dir + ": " + ec.message();
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    }
    // The system lists files in no fixed order. Sorting makes load order, and so which of two
    // files with the same sprite is refused, equal on every machine; the stable partition below
    // keeps that order behind the palette.
    std::sort(files.begin(), files.end());
    // The shared palette first.
    std::stable_partition(files.begin(), files.end(), [](const std::string& f) {
        return std::filesystem::path(f).filename() == "palette.json";
    });
    bool ok = true;
    std::string all;
    for (const std::string& f : files) {
        std::string e;
        if (!LoadFile(f, &e)) {
            ok = false;
            Log::Error(e);
            all += (all.empty() ? "" : "\n") + e;
        }
    }
    if (error) *error = all;
    return ok;
}

bool SpriteLibrary::LoadFile(const std::string& path, std::string* error) {
    // Only the file name is passed on: LoadJson recognises the palette by it, and each sprite
    // keeps it for the duplicate message.
    std::string name = std::filesystem::path(path).filename().string();
    auto text = Files::ReadAll(path, FileLimit::kSprite);
    if (!text) {
        if (error) *error = "Sprite file " + name + ": cannot be read";
        return false;
    }
    return LoadJson(*text, name, error);
}

// Returns false with a message on a DataError and leaves the library as it was. Colours are copied
// into the shapes, so a palette loaded later does not recolour sprites that are already here.
bool SpriteLibrary::LoadJson(const std::string& text, const std::string& fileName, std::string* error) {
    try {
        const json doc = JsonReader::Parse(text, fileName);
        JsonReader root(doc, fileName);
        root.RequireObject();
        std::map<std::string, Color> palette = ParsePalette(root, sharedPalette_);
        if (fileName == "palette.json") {
            // The shared palette is merged by name, with later values winning. The rest of such a
            // file is not read.
            for (auto& [k, v] : palette) sharedPalette_[k] = v;
            return true;
        }
        Palettes pal{&palette, &sharedPalette_};
        Color defOutline{0, 0, 0, 0};
        if (root.Has("outline")) defOutline = ParseColor(root.Get("outline"), pal);
        // A file that names an outline colour gets a width of 0.05 unless it gives its own;
        // without a colour the default is 0, so no outline is drawn.
        const float defOutlineWidth = root.Float("outlineWidth", root.Has("outline") ? 0.05f : 0.0f, 0.0f);
        std::map<std::string, std::string> aliases;
        if (auto list = root.OptionalObject("aliases"))
            for (const auto& [alias, target] : list->Members()) aliases[alias] = target.AsString();
        std::map<std::string, StandIn> standIns;
        if (auto list = root.OptionalObject("standins"))
            for (const auto& [tag, style] : list->Members()) {
                style.Allow({"fill", "edge", "ring"});
                standIns[tag] = {ParseColor(style.Get("fill"), pal), ParseColor(style.Get("edge"), pal),
                                 style.Bool("ring", false)};
            }
        std::map<std::string, Sprite> loaded;
        const auto sprites = root.OptionalObject("sprites");
        if (!sprites && aliases.empty() && standIns.empty()) root.FailField("sprites", "is missing");
        std::vector<std::pair<std::string, JsonReader>> entries;
        if (sprites) entries = sprites->Members();
        for (const auto& [spriteName, js] : entries) {
            js.RequireObject();
            // A sprite name may be defined only once in the library, so loading the same file
            // twice fails too unless Clear is called between.
            if (auto existing = sprites_.find(spriteName); existing != sprites_.end())
                js.Fail("already defined in " + existing->second.file);
            Sprite sp;
            sp.name = spriteName;
            sp.file = fileName;
            sp.size = js.Vec2("size", glm::vec2{1, 1});
            // Defaults to the middle, so size has to be read first: a size of 2 x 1 gives a pivot
            // of (1, 0.5).
            sp.pivot = js.Vec2("pivot", sp.size * 0.5f);
            sp.pixelsPerUnit = js.Float("pixelsPerUnit", 100.0f, 0.0f, FLT_MAX, true);
            for (const JsonReader& jsh : js.List("shapes")) {
                jsh.RequireObject();
                const std::string type = jsh.String("type");
                SpriteShape shape;
                shape.outline = defOutline;
                shape.outlineWidth = defOutlineWidth;
                if (jsh.Has("outline")) {
                    const JsonReader outline = jsh.Get("outline");
                    if (outline.Json().is_string() && outline.AsString() == "none")
                        shape.outlineWidth = 0;
                    else {
                        shape.outline = ParseColor(outline, pal);
                        // A shape that names its own colour wants an outline, even where the
                        // file's default width is 0.
                        if (shape.outlineWidth <= 0) shape.outlineWidth = 0.05f;
                    }
                }
                // Read last, with the width worked out so far as its default, so an explicit
                // number wins over the choices above.
                shape.outlineWidth = jsh.Float("outlineWidth", shape.outlineWidth, 0.0f);
                shape.color = ParseColor(jsh.Get(type == "line" ? "color" : "fill"), pal);
                if (type == "polygon") {
                    shape.shape = PolygonShape{Points(jsh, 3)};
                } else if (type == "circle") {
                    float r = jsh.Float("radius", std::nullopt, 0.0f, FLT_MAX, true);
                    shape.shape = EllipseShape{jsh.Vec2("center"), {r, r}};
                } else if (type == "ellipse") {
                    glm::vec2 radii = jsh.Vec2("radii");
                    // Written as a negated test so that NaN is refused as well.
                    if (!(radii.x > 0 && radii.y > 0)) jsh.FailField("radii", "must be positive");
                    shape.shape = EllipseShape{jsh.Vec2("center"), radii};
                } else if (type == "rect") {
                    glm::vec2 lo = jsh.Vec2("min"), hi = jsh.Vec2("max");
                    if (!(hi.x > lo.x && hi.y > lo.y))
                        jsh.FailField("max", "must be above and right of \"min\"");
                    shape.shape = RoundRectShape{lo, hi, jsh.Float("radius", 0.0f, 0.0f)};
                } else if (type == "line") {
                    PolylineShape line;
                    line.points = Points(jsh, 2);
                    line.width = jsh.Float("width", std::nullopt, 0.0f, FLT_MAX, true);
                    line.cornerVertices = jsh.Int("cornerVertices", 6, 0, 1024);
                    line.capVertices = jsh.Int("capVertices", 6, 0, 1024);
                    line.closed = jsh.Bool("closed", false);
                    shape.shape = std::move(line);
                } else {
                    jsh.FailField("type",
                                  "unknown type \"" + type + "\" (polygon, circle, ellipse, rect, line)");
                }
                sp.shapes.push_back(std::move(shape));
            }
            loaded.emplace(spriteName, std::move(sp));
        }
        for (auto& [k, v] : loaded) sprites_.emplace(k, std::move(v));
        for (auto& [k, v] : aliases) aliases_[k] = std::move(v);
        for (auto& [k, v] : standIns) standIns_[k] = v;
        return true;
    } catch (const DataError& e) {
        if (error) *error = std::string("Sprite file ") + e.what();
    }
    return false;
}

namespace {
// A static inside a function is built on first use, so the look can be set from another file's
// static initialiser.
std::string& Look() {
    static std::string look;
    return look;
}
}  // namespace

void SetSpriteLook(const std::string& look) {
    Look() = look;
}

const std::string& SpriteLook() {
    return Look();
}

// With the look "night", "tree" is searched as "tree_night" first and then as "tree", so a look
// needs variants only for the sprites it changes. Aliases are not followed here; callers use
// Resolve for them.
const Sprite* SpriteLibrary::Find(const std::string& name) const {
    if (const std::string& look = Look(); !look.empty())
        if (auto v = sprites_.find(name + "_" + look); v != sprites_.end()) return &v->second;
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

// A real sprite wins over an alias of the same name. Only one alias step is taken, and the target
// is returned without checking that it exists. The look is left out, so passing the result to Find
// can still pick the variant.
const std::string* SpriteLibrary::Resolve(const std::string& name) const {
    if (auto it = sprites_.find(name); it != sprites_.end()) return &it->first;
    auto it = aliases_.find(name);
    return it == aliases_.end() ? nullptr : &it->second;
}

// A tag without its own style gets the "default" one; null means the files define neither.
const SpriteLibrary::StandIn* SpriteLibrary::StandInFor(const std::string& tag) const {
    if (auto it = standIns_.find(tag); it != standIns_.end()) return &it->second;
    auto it = standIns_.find("default");
    return it == standIns_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [k, v] : sprites_) names.push_back(k);
    return names;
}

// Returns the number of items added, which depends on the outlines: a polygon gives 3 with one
// (stroke, ink body, fill) and 1 without, other shapes 2 or 1.
size_t SpriteLibrary::AppendSprite(DrawList& list, const std::string& name, const Affine2& transform,
                                   Color tint, int layer, int order, Space space) const {
    // Sprites are drawn with y up while the canvas has y down, so screen space needs a flip or
    // they would stand on their heads.
    const Affine2 base = space == Space::Screen ? transform * Affine2::Scale({1, -1}) : transform;
    const Sprite* sprite = Find(name);
    if (!sprite) {
        // Warns once per name, as this may run every frame. The crossed magenta square keeps the
        // missing sprite visible, one unit wide and centred on the transform since no size or
        // pivot is known.
        if (warned_.insert(name).second) Log::Warning("Sprite \"" + name + "\" not found");
        Color magenta = Color{1, 0, 1, 1} * tint;
        list.RoundRect(space, {-0.5f, -0.5f}, {0.5f, 0.5f}, 0.0f, magenta, base, layer, order);
        PolylineShape cross;
        cross.points = {{-0.4f, -0.4f}, {0.4f, 0.4f}};
        cross.width = 0.08f;
        list.Polyline(space, cross, Color{0, 0, 0, 1} * tint, base, layer, order);
        cross.points = {{-0.4f, 0.4f}, {0.4f, -0.4f}};
        list.Polyline(space, cross, Color{0, 0, 0, 1} * tint, base, layer, order);
        return 3;
    }
    // Moves the pivot to the origin, so the transform's rotation and scale act around it.
    const Affine2 t = base * Affine2::Translate(-sprite->pivot);
    size_t added = 0;
    for (const SpriteShape& s : sprite->shapes) {
        const Color fill = s.color * tint;
        // The ink is added before the fill with the same layer and order, so the look depends on
        // equal items being drawn in the order they were added.
        if (s.outlineWidth > 0 && s.outline.a > 0) {
            const Color ink = s.outline * tint;
            const float w = s.outlineWidth;
            if (const auto* poly = std::get_if<PolygonShape>(&s.shape)) {
                PolylineShape ring;
                ring.points = poly->points;
                // The stroke is centred on the edge and the fill hides its inner half, so it needs
                // twice the width: 0.05 gives a stroke of 0.1, of which 0.05 shows.
                ring.width = 2 * w;
                ring.closed = true;
                ring.cornerVertices = 4;
                list.Polyline(space, std::move(ring), ink, t, layer, order);
                list.Polygon(space, poly->points, ink, t, layer, order);  // fills tiny gaps under the body
                ++added;
            } else if (const auto* e = std::get_if<EllipseShape>(&s.shape)) {
                list.Ellipse(space, e->center, e->radii + glm::vec2{w, w}, ink, t, layer, order);
            } else if (const auto* r = std::get_if<RoundRectShape>(&s.shape)) {
                // Each side moves out by w and the corner radius grows by the same amount, which
                // keeps the rim equally thick around the corners.
                list.RoundRect(space, r->min - glm::vec2{w, w}, r->max + glm::vec2{w, w}, r->radius + w, ink,
                               t, layer, order);
            } else if (const auto* l = std::get_if<PolylineShape>(&s.shape)) {
                PolylineShape under = *l;
                // Adds w on both sides: a line of 0.1 with an outline of 0.05 lies on one of 0.2.
                under.width += 2 * w;
                list.Polyline(space, std::move(under), ink, t, layer, order);
            }
            ++added;
        }
        list.Add(space, s.shape, fill, t, layer, order);
        ++added;
    }
    return added;
}

}  // namespace platform
