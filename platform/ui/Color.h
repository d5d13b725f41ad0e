#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace platform {

class Image;

// An RGBA colour with components in 0...1. A colour may instead tile a picture (pattern colour).
struct Color {
    float r = 0, g = 0, b = 0, a = 0;
    std::shared_ptr<const Image> pattern;

    static Color rgba(float r, float g, float b, float a = 1) noexcept { return {r, g, b, a, nullptr}; }
    static Color white(float w, float a) noexcept { return {w, w, w, a, nullptr}; }
    // "#RRGGBB", "RRGGBB" or "#RRGGBBAA"; anything else gives clear.
    static Color fromHex(std::string_view hex, float alpha = 1);
    static Color patternImage(std::shared_ptr<const Image> image);

    static Color clear() noexcept { return {}; }
    static Color white() noexcept { return rgba(1, 1, 1); }
    static Color black() noexcept { return rgba(0, 0, 0); }
    static Color gray() noexcept { return rgba(0.5f, 0.5f, 0.5f); }
    static Color lightGray() noexcept { return rgba(2 / 3.f, 2 / 3.f, 2 / 3.f); }
    static Color darkGray() noexcept { return rgba(1 / 3.f, 1 / 3.f, 1 / 3.f); }
    static Color red() noexcept { return rgba(1, 0, 0); }
    static Color green() noexcept { return rgba(0, 1, 0); }
    static Color blue() noexcept { return rgba(0, 0, 1); }
    static Color yellow() noexcept { return rgba(1, 1, 0); }
    static Color orange() noexcept { return rgba(1, 0.5f, 0); }
    static Color groupTableViewBackground() noexcept { return rgba(0.937f, 0.937f, 0.957f); }

    Color withAlpha(float alpha) const noexcept {
        Color c = *this;
        c.a = alpha;
        return c;
    }
    bool isClear() const { return a <= 0 && !pattern; }
    // "#RRGGBB" or "#RRGGBBAA" when not opaque; "pattern" for pattern colours.
    std::string hex() const;
    bool operator==(const Color& o) const {
        return r == o.r && g == o.g && b == o.b && a == o.a && pattern == o.pattern;
    }
};

}  // namespace platform
