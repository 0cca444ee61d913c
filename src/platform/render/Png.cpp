/*
 * Moves pictures between RGBA8 images in memory, PNG files and the pixels of an SDL renderer.
 * Failures come back as false or nullopt, with a message when the caller passed an error string.
 * Writing encodes the whole picture in memory first, so the path is touched after encoding has
 * succeeded. With LONGREACH_NO_PNG the two PNG functions just fail, while reading back a renderer
 * still works.
 */
#include "platform/render/Png.h"

#include <SDL.h>
#ifndef LONGREACH_NO_PNG
#include <png.h>
#endif

#include <cstring>

#include "platform/Files.h"

namespace platform {

#ifdef LONGREACH_NO_PNG
// The browser build has no libpng: the page takes its pictures from the canvas.
bool WritePng(const std::string& path, const RgbaImage&, bool, std::string* error) {
    if (error) *error = "PNG files are not written in this build (" + path + ")";
    return false;
}

std::optional<RgbaImage> ReadPng(const std::string& path, std::string* error) {
    if (error) *error = "PNG files are not read in this build (" + path + ")";
    return std::nullopt;
}
#else
bool WritePng(const std::string& path, const RgbaImage& image, bool withAlpha, std::string* error) {
    // The signs are tested first because a negative width cast to size_t would become a huge
    // count. A buffer longer than width * height * 4 is accepted and its tail ignored.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < static_cast<size_t>(image.width) * image.height * 4) {
        if (error) *error = "empty image for " + path;
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png.flags = PNG_IMAGE_FLAG_FAST;
    std::vector<uint8_t> rgb;
    const void* src = image.pixels.data();
    png_int_32 stride = image.width * 4;
    // Packs pixel i from byte 4i to byte 3i, so a 2 x 1 image shrinks from 8 bytes to 6. The
    // buffer is declared outside this block because src points into it during both encoding calls.
    if (!withAlpha) {
        png.format = PNG_FORMAT_RGB;
        rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
        for (size_t i = 0, n = static_cast<size_t>(image.width) * image.height; i < n; ++i)
            std::memcpy(&rgb[i * 3], &image.pixels[i * 4], 3);
        src = rgb.data();
        stride = image.width * 3;
    }
    png_alloc_size_t size = 0;
    // With a null buffer libpng writes nothing and stores the number of bytes needed in size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, src, stride, nullptr)) {
        if (error) *error = std::string("PNG encoding failed: ") + png.message;
        png_image_free(&png);
        return false;
    }
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, src, stride, nullptr)) {
        if (error) *error = std::string("PNG encoding failed: ") + png.message;
        png_image_free(&png);
        return false;
    }
    // The second call sets size to the bytes really written, so any spare tail is cut off.
    bytes.resize(size);
    return Files::WriteAtomic(path, bytes, error);
}

std::optional<RgbaImage> ReadPng(const std::string& path, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = path + ": " + png.message;
        return std::nullopt;
    }
    // Set between the two read calls, this makes libpng convert palette, grey or RGB files to the
    // four bytes per pixel that img holds.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage img(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, img.pixels.data(), 0, nullptr)) {
        if (error) *error = path + ": " + png.message;
        png_image_free(&png);
        return std::nullopt;
    }
    return img;
}
#endif

std::optional<RgbaImage> ReadRenderer(SDL_Renderer* renderer, std::string* error) {
    int w = 0, h = 0;
    if (!renderer || SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        if (error) *error = std::string("no renderer output: ") + SDL_GetError();
        return std::nullopt;
    }
    RgbaImage img(w, h);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4) != 0) {
        if (error) *error = std::string("SDL_RenderReadPixels failed: ") + SDL_GetError();
        return std::nullopt;
    }
    // Overwrites bytes 3, 7, 11 and so on, so whatever alpha the target held cannot make the
    // picture see-through.
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = 255;
    return img;
}

bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string* error) {
    auto img = ReadRenderer(renderer, error);
    return img && WritePng(path, *img, false, error);
}

}  // namespace platform
