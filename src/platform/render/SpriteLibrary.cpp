#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/Files.h"
#include "platform/Log.h"

namespace platform {

namespace {
using nlohmann::json;

struct LoadError {
    std::string text;
};

[[noreturn]] void Fail(const std::string& what) {
    throw LoadError{what};
}

glm::vec2 Vec(const json& j, const char* key) {
    if (!j.contains(key)) Fail(std::string("missing \"") + key + "\"");
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        Fail(std::string("\"") + key + "\" must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

glm::vec2 VecOr(const json& j, const char* key, glm::vec2 fallback) {
    return j.contains(key) ? Vec(j, key) : fallback;
}

float Number(const json& j, const char* key, float fallback, bool required = false) {
    if (!j.contains(key)) {
        if (required) Fail(std::string("missing \"") + key + "\"");
        return fallback;
    }
    if (!j[key].is_number()) Fail(std::string("\"") + key + "\" must be a number");
    return j[key].get<float>();
}

std::vector<glm::vec2> Points(const json& j, size_t minCount) {
    if (!j.contains("points") || !j["points"].is_array()) Fail("missing \"points\"");
    std::vector<glm::vec2> pts;
    for (const json& p : j["points"]) {
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            Fail("a point must be [x, y]");
        pts.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    if (pts.size() < minCount) Fail("needs at least " + std::to_string(minCount) + " points");
    return pts;
}

struct Palettes {
    const std::map<std::string, Color>* file;
    const std::map<std::string, Color>* shared;
};

Color ParseColor(const json& v, const Palettes& pal, const std::string& what) {
    if (!v.is_string()) Fail(what + " must be a colour string");
    std::string s = v.get<std::string>();
    if (!s.empty() && s[0] == '$') {
        std::string name = s.substr(1);
        if (auto it = pal.file->find(name); it != pal.file->end()) return it->second;
        if (auto it = pal.shared->find(name); it != pal.shared->end()) return it->second;
        Fail("unknown palette colour " + s);
    }
    Color c;
    if (!Color::ParseHex(s, c)) Fail("bad colour \"" + s + "\" (use #RRGGBB or #RRGGBBAA)");
    return c;
}

std::map<std::string, Color> ParsePalette(const json& root, const std::map<std::string, Color>& shared) {
    std::map<std::string, Color> out;
    if (!root.contains("palette")) return out;
    if (!root["palette"].is_object()) Fail("\"palette\" must be an object");
    for (auto it = root["palette"].begin(); it != root["palette"].end(); ++it) {
        out[it.key()] = ParseColor(it.value(), Palettes{&out, &shared}, "palette colour " + it.key());
    }
    return out;
}
}  // namespace

SpriteLibrary& SpriteLibrary::Shared() {
    static SpriteLibrary lib;
    if (!lib.loadedShared_) {
        lib.loadedShared_ = true;
        lib.LoadDirectory(Files::AssetPath("sprites"));
    }
    return lib;
}

void SpriteLibrary::Clear() {
    sprites_.clear();
    sharedPalette_.clear();
    warned_.clear();
}

bool SpriteLibrary::LoadDirectory(const std::string& dir, std::string* error) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path().string());
    if (ec) {
        std::string msg = "Cannot read sprite folder " + dir + ": " + ec.message();
        Log::Error(msg);
        if (error) *error = msg;
        return false;
    }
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
    std::string name = std::filesystem::path(path).filename().string();
    auto text = Files::ReadAll(path);
    if (!text) {
        if (error) *error = "Sprite file " + name + ": cannot be read";
        return false;
    }
    return LoadJson(*text, name, error);
}

bool SpriteLibrary::LoadJson(const std::string& text, const std::string& fileName, std::string* error) {
    std::string spriteName;
    try {
        json root = json::parse(text);
        if (!root.is_object()) Fail("the file must hold a JSON object");
        std::map<std::string, Color> palette = ParsePalette(root, sharedPalette_);
        if (fileName == "palette.json") {
            for (auto& [k, v] : palette) sharedPalette_[k] = v;
            return true;
        }
        Palettes pal{&palette, &sharedPalette_};
        Color defOutline{0, 0, 0, 0};
        float defOutlineWidth = 0;
        if (root.contains("outline")) defOutline = ParseColor(root["outline"], pal, "\"outline\"");
        defOutlineWidth = Number(root, "outlineWidth", root.contains("outline") ? 0.05f : 0.0f);
        if (!root.contains("sprites") || !root["sprites"].is_object()) Fail("missing \"sprites\" object");
        std::map<std::string, Sprite> loaded;
        for (auto it = root["sprites"].begin(); it != root["sprites"].end(); ++it) {
            spriteName = it.key();
            const json& js = it.value();
            if (!js.is_object()) Fail("must be an object");
            if (auto existing = sprites_.find(spriteName); existing != sprites_.end())
                Fail("already defined in " + existing->second.file);
            Sprite sp;
            sp.name = spriteName;
            sp.file = fileName;
            sp.size = VecOr(js, "size", {1, 1});
            sp.pivot = VecOr(js, "pivot", sp.size * 0.5f);
            sp.pixelsPerUnit = Number(js, "pixelsPerUnit", 100.0f);
            if (!js.contains("shapes") || !js["shapes"].is_array()) Fail("missing \"shapes\" array");
            int index = 0;
            for (const json& jsh : js["shapes"]) {
                try {
                    if (!jsh.is_object() || !jsh.contains("type") || !jsh["type"].is_string())
                        Fail("missing \"type\"");
                    std::string type = jsh["type"].get<std::string>();
                    SpriteShape shape;
                    shape.outline = defOutline;
                    shape.outlineWidth = defOutlineWidth;
                    if (jsh.contains("outline")) {
                        if (jsh["outline"].is_string() && jsh["outline"].get<std::string>() == "none")
                            shape.outlineWidth = 0;
                        else {
                            shape.outline = ParseColor(jsh["outline"], pal, "\"outline\"");
                            if (shape.outlineWidth <= 0) shape.outlineWidth = 0.05f;
                        }
                    }
                    shape.outlineWidth = Number(jsh, "outlineWidth", shape.outlineWidth);
                    const char* colorKey = type == "line" ? "color" : "fill";
                    if (!jsh.contains(colorKey)) Fail(std::string("missing \"") + colorKey + "\"");
                    shape.color = ParseColor(jsh[colorKey], pal, std::string("\"") + colorKey + "\"");
                    if (type == "polygon") {
                        shape.shape = PolygonShape{Points(jsh, 3)};
                    } else if (type == "circle") {
                        float r = Number(jsh, "radius", 0, true);
                        if (!(r > 0)) Fail("\"radius\" must be positive");
                        shape.shape = EllipseShape{Vec(jsh, "center"), {r, r}};
                    } else if (type == "ellipse") {
                        glm::vec2 radii = Vec(jsh, "radii");
                        if (!(radii.x > 0 && radii.y > 0)) Fail("\"radii\" must be positive");
                        shape.shape = EllipseShape{Vec(jsh, "center"), radii};
                    } else if (type == "rect") {
                        glm::vec2 lo = Vec(jsh, "min"), hi = Vec(jsh, "max");
                        if (!(hi.x > lo.x && hi.y > lo.y)) Fail("\"max\" must be above and right of \"min\"");
                        shape.shape = RoundRectShape{lo, hi, Number(jsh, "radius", 0)};
                    } else if (type == "line") {
                        PolylineShape line;
                        line.points = Points(jsh, 2);
                        line.width = Number(jsh, "width", 0, true);
                        if (!(line.width > 0)) Fail("\"width\" must be positive");
                        line.cornerVertices = static_cast<int>(Number(jsh, "cornerVertices", 6));
                        line.capVertices = static_cast<int>(Number(jsh, "capVertices", 6));
                        line.closed = jsh.value("closed", false);
                        shape.shape = std::move(line);
                    } else {
                        Fail("unknown type \"" + type + "\" (polygon, circle, ellipse, rect, line)");
                    }
                    sp.shapes.push_back(std::move(shape));
                } catch (const LoadError& e) {
                    Fail("shape " + std::to_string(index) + ": " + e.text);
                } catch (const json::exception& e) {
                    Fail("shape " + std::to_string(index) + ": " + e.what());
                }
                ++index;
            }
            loaded.emplace(spriteName, std::move(sp));
        }
        for (auto& [k, v] : loaded) sprites_.emplace(k, std::move(v));
        return true;
    } catch (const LoadError& e) {
        if (error)
            *error = "Sprite file " + fileName +
                     (spriteName.empty() ? "" : ", sprite \"" + spriteName + "\"") + ": " + e.text;
    } catch (const json::exception& e) {
        if (error)
            *error = "Sprite file " + fileName +
                     (spriteName.empty() ? "" : ", sprite \"" + spriteName + "\"") + ": " + e.what();
    }
    return false;
}

const Sprite* SpriteLibrary::Find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::vector<std::string> SpriteLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [k, v] : sprites_) names.push_back(k);
    return names;
}

size_t SpriteLibrary::AppendSprite(DrawList& list, const std::string& name, const Affine2& transform,
                                   Color tint, int layer, int order, Space space) const {
    const Affine2 base = space == Space::Screen ? transform * Affine2::Scale({1, -1}) : transform;
    const Sprite* sprite = Find(name);
    if (!sprite) {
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
    const Affine2 t = base * Affine2::Translate(-sprite->pivot);
    size_t added = 0;
    for (const SpriteShape& s : sprite->shapes) {
        const Color fill = s.color * tint;
        if (s.outlineWidth > 0 && s.outline.a > 0) {
            const Color ink = s.outline * tint;
            const float w = s.outlineWidth;
            if (const auto* poly = std::get_if<PolygonShape>(&s.shape)) {
                PolylineShape ring;
                ring.points = poly->points;
                ring.width = 2 * w;
                ring.closed = true;
                ring.cornerVertices = 4;
                list.Polyline(space, std::move(ring), ink, t, layer, order);
                list.Polygon(space, poly->points, ink, t, layer, order);  // fills tiny gaps under the body
                ++added;
            } else if (const auto* e = std::get_if<EllipseShape>(&s.shape)) {
                list.Ellipse(space, e->center, e->radii + glm::vec2{w, w}, ink, t, layer, order);
            } else if (const auto* r = std::get_if<RoundRectShape>(&s.shape)) {
                list.RoundRect(space, r->min - glm::vec2{w, w}, r->max + glm::vec2{w, w}, r->radius + w, ink,
                               t, layer, order);
            } else if (const auto* l = std::get_if<PolylineShape>(&s.shape)) {
                PolylineShape under = *l;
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
