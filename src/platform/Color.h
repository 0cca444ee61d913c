// RGBA colour with float channels in 0..1 (linear, not premultiplied). The
// one colour type of the engine: components store it and the draw list uses it.
#pragma once

#include <string_view>

namespace platform {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    // "#RRGGBB" or "#RRGGBBAA" (the leading '#' is optional). False when malformed. The one
    // colour parser of the engine: data files read colours through JsonReader, which uses it.
    static bool ParseHex(std::string_view text, Color& out);
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color&) const = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

}  // namespace platform
