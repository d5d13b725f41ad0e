#pragma once

#include <string>

namespace platform {

// A font: family, size in points and weight. Named fonts map onto the fonts installed here.
class Font {
public:
    static Font systemFontOfSize(float size);
    static Font boldSystemFontOfSize(float size);
    // Known names map to installed families; unknown names fall back to the system font (bold if
    // the name says so).
    static Font fontWithName(const std::string& name, float size);

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    float pointSize() const { return size_; }
    bool isBold() const { return bold_; }
    Font fontWithSize(float size) const;
    // Height of one line: size x 1.193, the system font's line spacing.
    float lineHeight() const;
    // A pango font description string, e.g. "Noto Sans CJK SC Bold 16".
    std::string pangoDescription() const;
    bool operator==(const Font&) const = default;

private:
    Font(std::string name, std::string family, float size, bool bold)
        : name_(std::move(name)), family_(std::move(family)), size_(size), bold_(bold) {}
    std::string name_;
    std::string family_;
    float size_ = 17;
    bool bold_ = false;
};

inline constexpr float kLineHeightFactor = 1.193f;

}  // namespace platform
