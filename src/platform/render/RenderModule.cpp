#include "platform/render/RenderModule.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Camera.h"
#include "platform/Screen.h"
#include "platform/render/DrawPose.h"
#include "platform/render/DrawRegistry.h"
#include "platform/render/Font.h"
#include "platform/render/Png.h"
#include "platform/render/SdlBackend.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {
constexpr int kGlyphsAheadPerFrame = 16;
}  // namespace

void RenderModule::BuildList(Scene& scene, DrawList& list, int pixelWidth, int pixelHeight) {
    list.Clear();
    list.camera.pixelWidth = pixelWidth;
    list.camera.pixelHeight = pixelHeight;
    list.camera.bottomInset = Screen::bottomInset > 0 && Screen::height > 0
                                  ? Screen::bottomInset * pixelHeight / Screen::height
                                  : 0;
    if (Camera* cam = Camera::Main()) {
        glm::vec3 p = cam->transform().Position();
        list.camera.center = {p.x, p.y};
        list.camera.orthoSize = cam->orthographicSize;
        list.clearColor = cam->backgroundColor;
    } else {
        list.camera.center = {0, 0};
        list.camera.orthoSize = 5.0f;
        list.clearColor = Camera::kDefaultBackground;
    }
    DrawContext ctx{list};
    const float viewH = 2.0f * list.camera.orthoSize;
    ctx.viewCenter = list.camera.center;
    ctx.viewSize = {viewH * static_cast<float>(pixelWidth) / static_cast<float>(list.camera.ViewHeight()),
                    viewH};
    ctx.time = Time::time;
    for (Component* c : scene.ComponentList()) {
        if (!c || !c->IsActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (const DrawRegistry::DrawFn* draw = DrawRegistry::Find(*c)) (*draw)(*c, ctx);
    }
    for (const auto& pass : DrawRegistry::Passes()) pass(scene, list);
}

void RenderModule::Draw() {
    rendered_ = false;
    if (!backend_ || !Engine::HasCurrent()) return;
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(backend_->Renderer(), &w, &h) != 0 || w <= 0 || h <= 0) return;
    // Built beside the list on the backend, which stays until a frame replaces it.
    built_ = 1 - shown_;
    DrawList& list = lists_[built_];
    const DrawList& shown = lists_[shown_];
    {
        DrawPose::Frame poses(Engine::Current().GetScene(), Engine::Current().StepFraction());
        BuildList(Engine::Current().GetScene(), list, w, h);
    }
    const uint64_t textures = TextureStore::Shared().Generation();
    // The rest of the character set at the sizes on screen, a little each
    // frame from the second one on, so later texts find their glyphs made.
    if (valid_) Font::PrepareAhead(kGlyphsAheadPerFrame);
    const bool sameTarget = valid_ && w == shownWidth_ && h == shownHeight_ && textures == shownTextures_;
    if (sameTarget && DrawList::VisibleShift(shown, list, w, h) < kVisibleShift) return;
    // A target that keeps the last frame needs only the part that changed
    // since that frame (which may be several frames back).
    renderedPart_.reset();
    renderedParts_.clear();
    std::optional<std::vector<PixelBox>> parts;
    if (backend_->KeepsFrame() && sameTarget) parts = DrawList::DamageParts(shown, list, w, h);
    if (parts) {
        // Each part on its own: changes far apart do not redraw what lies between them.
        renderedPart_ = PixelBox{};
        for (const PixelBox& p : *parts) {
            renderedPart_ = renderedPart_->Union(p);
            backend_->Render(list, &p);
        }
        renderedParts_ = std::move(*parts);
    } else {
        backend_->Render(list, nullptr);
    }
    shown_ = built_;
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
