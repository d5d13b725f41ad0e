/*
 * Converts colours to and from hex text, with the digits in the order red, green, blue, alpha.
 */
#include "platform/ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clamping comes first, so the result fits two hex digits; 0.5 gives 127.5, which rounds to 128.
int component(float v) {
    return int(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}
}  // namespace

Color Color::fromHex(std::string_view hex, float alpha) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return clear();
    float parts[4] = {0, 0, 0, alpha};
    // Eight digits overwrite the alpha argument held in parts[3]; six leave it as passed.
    for (std::size_t i = 0; i < hex.size() / 2; ++i) {
        int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return clear();
        parts[i] = float(hi * 16 + lo) / 255.f;
    }
    return rgba(parts[0], parts[1], parts[2], parts[3]);
}

Color Color::patternImage(std::shared_ptr<const Image> image) {
    Color c = white();
    c.pattern = std::move(image);
    return c;
}

std::string Color::hex() const {
    if (pattern) return "pattern";
    char buf[16];
    // Alpha is compared after rounding, so 0.999 counts as opaque: 254.7 becomes 255.
    if (component(a) == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", component(r), component(g), component(b));
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", component(r), component(g), component(b), component(a));
    return buf;
}

}  // namespace platform
