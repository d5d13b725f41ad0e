#pragma once

#include <memory>
#include <string>

namespace platform {

// The general pasteboard: text copied in one place and pasted in another.
class Pasteboard {
public:
    static Pasteboard& generalPasteboard();
    const std::string& string() const { return text_; }
    void setString(const std::string& text) { text_ = text; }
    bool hasString() const { return !text_.empty(); }

private:
    std::string text_;
};

}  // namespace platform
