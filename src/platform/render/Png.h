// PNG files through libpng's simplified API (PNG_IMAGE_FLAG_FAST), written
// atomically; screenshots of an SDL renderer's current frame.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/render/TextureStore.h"

struct SDL_Renderer;

namespace platform {

// Writes RGBA8 pixels; with withAlpha false the alpha channel is dropped.
bool WritePng(const std::string& path, const RgbaImage& image, bool withAlpha, std::string* error = nullptr);
// Reads any PNG as RGBA8.
std::optional<RgbaImage> ReadPng(const std::string& path, std::string* error = nullptr);
// Reads back what the renderer drew into its current target (the window's
// last frame before SDL_RenderPresent, or an offscreen target) as RGBA8.
std::optional<RgbaImage> ReadRenderer(SDL_Renderer* renderer, std::string* error = nullptr);
// ReadRenderer + WritePng (opaque RGB).
bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error = nullptr);

}  // namespace platform
