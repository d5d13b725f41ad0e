#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The general pasteboard: text copied in one place and pasted in another. While a desktop window runs
// its host connects it to the desktop's clipboard, so text goes to and comes from other programs;
// otherwise the text stays in this process.
class Pasteboard {
public:
    // The desktop's clipboard: read gives nothing when it cannot be read; write reports success.
    struct Clipboard {
        std::function<std::optional<std::string>()> read;
        std::function<bool(const std::string&)> write;
    };

    static Pasteboard& generalPasteboard();
    // Main thread. An empty clipboard disconnects it (the process keeps the last text it knew).
    static void connectClipboard(Clipboard clipboard);

    std::string string() const;
    void setString(const std::string& text);
    bool hasString() const { return !string().empty(); }

private:
    std::string text_;
    Clipboard clipboard_;
};

}  // namespace platform
