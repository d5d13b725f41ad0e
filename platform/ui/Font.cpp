#include "platform/ui/Font.h"

#include <cstdio>

namespace platform {

namespace {
// One sans family for every named font: a serif family for Latin beside the CJK family's sans
// Chinese would mix two faces in one line (a date or an English title among Chinese text).
constexpr const char* kSystemFamily = "Noto Sans CJK SC";
}  // namespace

Font Font::systemFontOfSize(float size) {
    return Font(".SystemFont", kSystemFamily, size, false);
}

Font Font::boldSystemFontOfSize(float size) {
    return Font(".SystemFont-Bold", kSystemFamily, size, true);
}

Font Font::fontWithName(const std::string& name, float size) {
    bool bold = name.find("Bold") != std::string::npos;
    return Font(name, kSystemFamily, size, bold);
}

Font Font::fontWithSize(float size) const {
    return Font(name_, family_, size, bold_);
}

float Font::lineHeight() const {
    return size_ * kLineHeightFactor;
}

std::string Font::pangoDescription() const {
    char size[32];
    std::snprintf(size, sizeof size, "%gpx", double(size_));
    return family_ + (bold_ ? " Bold " : " ") + size;
}

}  // namespace platform
