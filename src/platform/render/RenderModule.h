// Turns the scene into a DrawList once a frame and hands it to a backend.
//
// World pass (through Camera::Main()): the room background, every active
// SpriteRenderer (by sorting order), collider outlines as stand-in art for
// objects whose sprite the library does not have (walls, ground, thorns),
// LineRenderer arms and TrailRenderer trails. Screen pass: the active Text
// components under the "Canvas" object, stacked from the top centre.
//
// With no backend attached Draw() does nothing, so a headless run pays
// nothing for it; BuildList / SaveScreenshot work on demand either way.
#pragma once

#include <optional>
#include <string>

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

    void Draw() override;

    // Fills `list` with the scene as seen on a target of the given pixel size.
    static void BuildList(Scene& scene, DrawList& list, int pixelWidth, int pixelHeight);
    // The list of the last frame drawn to the backend.
    const DrawList& LastList() const { return list_; }

    // Renders the current scene offscreen with the software renderer and
    // writes a PNG. False (with the reason in `error`) when it fails.
    static bool SaveScreenshot(Scene& scene, const std::string& path, int width = 1080, int height = 1920,
                               std::string* error = nullptr);
    // The same picture in memory (RGBA8, opaque); nothing when it fails.
    static std::optional<RgbaImage> RenderImage(Scene& scene, int width, int height,
                                                std::string* error = nullptr);

  private:
    SdlBackend* backend_ = nullptr;
    DrawList list_;
};

}  // namespace platform
