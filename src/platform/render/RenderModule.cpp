#include "platform/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/Camera.h"
#include "platform/Log.h"
#include "platform/anim/SkeletonAnimation.h"
#include "platform/physics/Physics.h"
#include "platform/render/DrawPose.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Png.h"
#include "platform/render/SceneDraw.h"
#include "platform/render/SdlBackend.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/ui/UiDraw.h"
#include "platform/ui/Widgets.h"

namespace platform {
namespace {

constexpr int kBackgroundLayer = -10;
constexpr int kColliderOrder = -1;  // stand-in art sits under sprites of the same layer
constexpr int kParticleOrder = 20;  // sparks fly over the room's art

// Chapter files name sprites by the object's role; the library names them by
// what they show. Names mapped to "" draw nothing (decorations the library
// has no art for); names not found at all fall back to the collider outline.
const std::string* LibraryName(const std::string& name) {
    static const std::map<std::string, std::string> aliases{
        {"hand_red", "red_hand"},
        {"hand_red_holding", "red_hand_holding"},
        {"hand_blue", "blue_hand"},
        {"hand_blue_holding", "blue_hand_holding"},
        {"hand_red_cuff", ""},
        {"hand_blue_cuff", ""},
        {"player_body", "character_idle"},
        {"saw", "saw_blade"},
        {"handle", "move_target"},
    };
    static std::string found;
    if (SpriteLibrary::Shared().Find(name)) {
        found = name;
        return &found;
    }
    auto it = aliases.find(name);
    if (it == aliases.end()) return nullptr;
    return &it->second;
}

// The collider's extent in the object's local space (before the object's scale).
bool LocalColliderBounds(const GameObject& o, glm::vec2& min, glm::vec2& max) {
    if (auto* box = o.GetComponent<BoxCollider2D>()) {
        min = box->Offset() - box->Size() * 0.5f;
        max = box->Offset() + box->Size() * 0.5f;
        return true;
    }
    if (auto* circle = o.GetComponent<CircleCollider2D>()) {
        min = circle->Offset() - glm::vec2(circle->Radius());
        max = circle->Offset() + glm::vec2(circle->Radius());
        return true;
    }
    if (auto* poly = o.GetComponent<PolygonCollider2D>(); poly && !poly->Points().empty()) {
        min = max = poly->Points()[0];
        for (glm::vec2 p : poly->Points()) {
            min = glm::min(min, p);
            max = glm::max(max, p);
        }
        min += poly->Offset();
        max += poly->Offset();
        return true;
    }
    return false;
}

Color FromHex(const char* hex) {
    Color c;
    Color::ParseHex(hex, c);
    return c;
}

// Stand-in colours for objects drawn from their colliders, by tag.
struct TagStyle {
    Color fill;
    Color edge;
    bool ring = false;
};

TagStyle StyleFor(const GameObject& o) {
    const std::string& tag = o.tag;
    if (tag == "Goal") return {FromHex("#5fd068"), FromHex("#2e7d3a"), true};
    if (tag == "Thorn" || tag == "Saw" || tag == "Monster") return {FromHex("#e4574b"), FromHex("#8c2a23")};
    if (tag == "Red Hand") return {FromHex("#e0403a"), FromHex("#7a1f1b")};
    if (tag == "Blue Hand") return {FromHex("#3a7be0"), FromHex("#1c3d73")};
    if (tag == "Player") return {FromHex("#f2c14e"), FromHex("#8a6a1f")};
    if (tag == "Move Target") return {FromHex("#f0a030"), FromHex("#7d5012")};
    if (tag == "Ground") return {FromHex("#6b7a8f"), FromHex("#3b4555")};
    return {FromHex("#7d8ba1"), FromHex("#444e60")};  // walls and obstacles: slate
}

void AppendCollider(DrawList& list, const GameObject& o, int order) {
    TagStyle style = StyleFor(o);
    const float edge = 0.06f;
    const Affine2 drawn = DrawPose::Correction(o);
    if (auto* circle = o.GetComponent<CircleCollider2D>()) {
        glm::vec2 c = drawn.Apply(circle->WorldCenter());
        float r = circle->WorldRadius();
        if (style.ring) {
            list.Circle(Space::World, c, r, style.edge, {}, 0, order);
            list.Circle(Space::World, c, r * 0.72f, style.fill, {}, 0, order);
            list.Circle(Space::World, c, r * 0.45f, style.edge, {}, 0, order);
        } else {
            list.Circle(Space::World, c, r, style.edge, {}, 0, order);
            list.Circle(Space::World, c, std::max(r - edge, 0.0f), style.fill, {}, 0, order);
        }
        return;
    }
    std::vector<glm::vec2> outline;
    if (auto* box = o.GetComponent<BoxCollider2D>())
        outline = box->WorldCorners();
    else if (auto* poly = o.GetComponent<PolygonCollider2D>())
        outline = poly->WorldPoints();
    if (outline.size() < 3) return;
    for (glm::vec2& p : outline) p = drawn.Apply(p);
    list.Polygon(Space::World, outline, style.fill, {}, 0, order);
    PolylineShape rim;
    rim.points = std::move(outline);
    rim.width = edge * 2;
    rim.cornerVertices = 3;
    rim.closed = true;
    list.Polyline(Space::World, std::move(rim), style.edge, {}, 0, order);
}

void AppendSprite(DrawList& list, const SpriteRenderer& sr) {
    const GameObject& o = *sr.gameObject;
    const std::string* name = LibraryName(sr.sprite);
    if (!name) {
        AppendCollider(list, o, sr.sortingOrder + kColliderOrder);
        return;
    }
    if (name->empty()) return;
    const Sprite* sprite = SpriteLibrary::Shared().Find(*name);
    if (!sprite) {
        AppendCollider(list, o, sr.sortingOrder + kColliderOrder);
        return;
    }
    // Sprites are sized to the object's collider when it has one, so the
    // art matches what can be touched and hit.
    Affine2 local;
    glm::vec2 min, max;
    if (LocalColliderBounds(o, min, max)) {
        glm::vec2 size = max - min;
        float s =
            std::max(size.x / std::max(sprite->size.x, 1e-3f), size.y / std::max(sprite->size.y, 1e-3f));
        glm::vec2 boxCenter = sprite->size * 0.5f - sprite->pivot;
        local =
            Affine2::Translate((min + max) * 0.5f) * Affine2::Scale({s, s}) * Affine2::Translate(-boxCenter);
    }
    SpriteLibrary::Shared().AppendSprite(list, *name, DrawPose::ObjectAffine(o) * local, sr.color, 0,
                                         sr.sortingOrder);
}

void AppendLine(DrawList& list, const LineRenderer& line) {
    if (line.points.size() < 2) return;
    PolylineShape shape;
    shape.points.reserve(line.points.size());
    for (const glm::vec3& p : line.points) shape.points.push_back(DrawPose::WorldPoint({p.x, p.y}));
    shape.width = line.width;
    shape.cornerVertices = line.numCornerVertices;
    shape.capVertices = line.numCapVertices;
    ApplyLinePattern(shape, line, Time::time);
    list.Polyline(Space::World, std::move(shape), line.color, {}, 0, line.sortingOrder);
}

void AppendTrail(DrawList& list, const TrailRenderer& trail) {
    if (trail.trail.size() < 2) return;
    PolylineShape shape;
    for (const auto& p : trail.trail) shape.points.push_back({p.position.x, p.position.y});
    // Its newest point is where its object is, and is drawn there.
    shape.points.back() = DrawPose::Correction(*trail.gameObject).Apply(shape.points.back());
    shape.width = trail.width;
    shape.cornerVertices = 4;
    shape.capVertices = 4;
    Color c = trail.color;
    c.a *= 0.6f;
    list.Polyline(Space::World, std::move(shape), c, {}, 0, 10);
}

void AppendBackground(DrawList& list, glm::vec2 center, glm::vec2 viewSize) {
    const Sprite* wall = SpriteLibrary::Shared().Find("background_wall");
    if (!wall) return;
    float s = std::max(viewSize.x / wall->size.x, viewSize.y / wall->size.y);
    glm::vec2 boxCenter = wall->size * 0.5f - wall->pivot;
    Affine2 t = Affine2::Translate(center) * Affine2::Scale({s, s}) * Affine2::Translate(-boxCenter);
    SpriteLibrary::Shared().AppendSprite(list, "background_wall", t, {}, kBackgroundLayer, 0);
}

bool OnCanvas(const GameObject& o) {
    for (const Transform* t = o.transform.Parent(); t; t = t->Parent())
        if (t->gameObject->name == "Canvas") return true;
    return false;
}

}  // namespace

void RenderModule::BuildList(Scene& scene, DrawList& list, int pixelWidth, int pixelHeight) {
    list.Clear();
    list.camera.pixelWidth = pixelWidth;
    list.camera.pixelHeight = pixelHeight;
    list.clearColor = FromHex("#2a2f3a");
    if (Camera* cam = Camera::Main()) {
        glm::vec3 p = cam->transform().Position();
        list.camera.center = {p.x, p.y};
        list.camera.orthoSize = cam->orthographicSize;
    } else {
        list.camera.center = {0, 0};
        list.camera.orthoSize = 5.0f;
    }
    float viewH = 2.0f * list.camera.orthoSize;
    float viewW = viewH * static_cast<float>(pixelWidth) / static_cast<float>(std::max(pixelHeight, 1));
    AppendBackground(list, list.camera.center, {viewW, viewH});

    std::vector<const Text*> texts;
    for (Component* c : scene.ComponentList()) {
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
            if (!DrawnSkeleton(*sr->gameObject) && !ui::UnderCanvas(*sr->gameObject)) AppendSprite(list, *sr);
        } else if (auto* skeleton = dynamic_cast<SkeletonAnimation*>(c)) {
            if (ui::UnderCanvas(*skeleton->gameObject)) continue;  // drawn with its canvas
            // A built rig replaces the object's sprite, at the sprite's place in the order.
            if (DrawnSkeleton(*skeleton->gameObject) == skeleton) {
                const auto* sprite = skeleton->gameObject->GetComponent<SpriteRenderer>();
                AppendSkeleton(list, *skeleton, sprite ? sprite->sortingOrder : 0);
            }
        } else if (auto* effect = dynamic_cast<ParticleEffect*>(c)) {
            if (!ui::UnderCanvas(*effect->gameObject)) AppendParticles(list, *effect, kParticleOrder);
        } else if (auto* line = dynamic_cast<LineRenderer*>(c)) {
            AppendLine(list, *line);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(c)) {
            AppendTrail(list, *trail);
        } else if (auto* col = dynamic_cast<Collider2D*>(c)) {
            // Colliders without any sprite still show, so a level is never invisible.
            const GameObject& o = *col->gameObject;
            if (!o.GetComponent<SpriteRenderer>() && !DrawnSkeleton(o) && o.GetComponent<Collider2D>() == col)
                AppendCollider(list, o, kColliderOrder);
        } else if (auto* text = dynamic_cast<Text*>(c)) {
            if (OnCanvas(*text->gameObject) && !ui::UnderCanvas(*text->gameObject) && !text->text.empty())
                texts.push_back(text);
        }
    }

    glm::vec2 canvas = list.canvas.CanvasSize(pixelWidth, pixelHeight);
    float y = 90.0f;
    for (const Text* t : texts) {
        float size = std::max(t->fontSize, 72.0f);
        TextShape shape;
        shape.text = t->text;
        shape.min = {0, y};
        shape.max = {canvas.x, y + size * 1.4f};
        shape.style.face = FontFace::Bold;
        shape.style.fontSize = size;
        shape.style.hAlign = HAlign::Center;
        shape.style.vAlign = VAlign::Middle;
        shape.style.wrap = false;
        // A soft dark copy underneath keeps light text readable on the pale wall.
        list.Text(Space::Screen, shape, FromHex("#3b3049").WithAlpha(0.55f * t->color.a),
                  Affine2::Translate({4, 5}), 0, 0);
        list.Text(Space::Screen, std::move(shape), t->color, {}, 0, 1);
        y += size * 1.5f;
    }
    ui::AppendCanvases(scene, list);
}

void RenderModule::Draw() {
    rendered_ = false;
    if (!backend_ || !Engine::HasCurrent()) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(backend_->Renderer(), &w, &h) != 0 || w <= 0 || h <= 0) return;
    const int previous = current_;
    current_ = 1 - current_;
    DrawList& list = lists_[current_];
    {
        DrawPose::Frame poses(Engine::Current().GetScene(), Engine::Current().StepFraction());
        BuildList(Engine::Current().GetScene(), list, w, h);
    }
    const uint64_t textures = TextureStore::Shared().Generation();
    if (valid_ && w == shownWidth_ && h == shownHeight_ && textures == shownTextures_ &&
        list == lists_[previous])
        return;
    backend_->Render(list);
    rendered_ = valid_ = true;
    shownWidth_ = w;
    shownHeight_ = h;
    // Rendering may add glyphs to the atlas; the picture shown already has them.
    shownTextures_ = TextureStore::Shared().Generation();
}

std::optional<RgbaImage> RenderModule::RenderImage(Scene& scene, int width, int height, std::string* error) {
    SoftwareTarget target(width, height);
    if (!target.Valid()) {
        if (error) *error = target.Error();
        return std::nullopt;
    }
    DrawList list;
    BuildList(scene, list, width, height);
    target.Render(list);
    return ReadRenderer(target.Renderer(), error);
}

bool RenderModule::SaveScreenshot(Scene& scene, const std::string& path, int width, int height,
                                  std::string* error) {
    std::optional<RgbaImage> image = RenderImage(scene, width, height, error);
    return image && WritePng(path, *image, false, error);
}

}  // namespace platform
