// Turns the scene into a DrawList once a frame and hands it to a backend.
//
// It walks the scene's active components in creation order and lets each
// drawable one append its own items (DrawRegistry: sprites, rigs, lines,
// colliders' stand-in art, the backdrop...), then runs the registered passes
// (the UI's canvases), so the list holds the world and then the screen.
// The clear colour is the main camera's backgroundColor. The list sorts its
// items by layer and order; the backend draws them.
//
// With no backend attached Draw() does nothing, so a headless run pays
// nothing for it; BuildList / SaveScreenshot work on demand either way.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/TextureStore.h"
#include "platform/scene/Engine.h"

namespace platform {

class SdlBackend;
class Scene;

class RenderModule : public EngineModule {
  public:
    // Draws into the backend every frame (null detaches). The backend is not owned.
    void AttachBackend(SdlBackend* backend) { backend_ = backend; }
    SdlBackend* Backend() const { return backend_; }

    // Builds the frame's list; the backend renders it only when it looks
    // different from the last one rendered: something moved by at least
    // kVisibleShift pixels since then, or changed in any other way. A still
    // screen costs no rendering, and a slow idle animation is drawn once its
    // parts have moved far enough to show, not every frame.
    void Draw() override;
    // True when this frame's Draw rendered into the backend (the host then presents).
    bool Rendered() const { return rendered_; }
    // What the last render drew again, in target pixels; nothing when it drew the whole target.
    const std::optional<PixelBox>& RenderedPart() const { return renderedPart_; }
    // The same as the boxes it was drawn in (DrawList::DamageParts); empty when it drew the whole target.
    const std::vector<PixelBox>& RenderedParts() const { return renderedParts_; }
    // The next frame renders even if nothing changed (the window was exposed or resized).
    void Invalidate() { valid_ = false; }

    // Below this (in target pixels) a move is not worth a frame.
    static constexpr float kVisibleShift = 0.5f;

    // Fills `list` with the scene as seen on a target of the given pixel size,
    // at the true poses unless inside a DrawPose::Frame (Draw opens one, so
    // the window shows bodies between physics steps).
    static void BuildList(Scene& scene, DrawList& list, int pixelWidth, int pixelHeight);
    // The list the last Draw built (whether or not it was rendered).
    const DrawList& LastList() const { return lists_[built_]; }

    // Renders the current scene offscreen with the software renderer and
    // writes a PNG. False (with the reason in `error`) when it fails.
    static bool SaveScreenshot(Scene& scene, const std::string& path, int width = 1080, int height = 1920,
                               std::string* error = nullptr);
    // The same picture in memory (RGBA8, opaque); nothing when it fails.
    static std::optional<RgbaImage> RenderImage(Scene& scene, int width, int height,
                                                std::string* error = nullptr);

  private:
    SdlBackend* backend_ = nullptr;
    DrawList lists_[2];  // the one on the backend, and this frame's
    int shown_ = 0;
    int built_ = 0;
    bool rendered_ = false;
    bool valid_ = false;  // the backend shows lists_[shown_]
    std::optional<PixelBox> renderedPart_;
    std::vector<PixelBox> renderedParts_;
    int shownWidth_ = 0, shownHeight_ = 0;
    uint64_t shownTextures_ = 0;
};

}  // namespace platform
