/*
 * Serves text from a connected clipboard when it can be read, else from the copy kept here.
 */
#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::generalPasteboard() {
    static Pasteboard board;
    return board;
}

void Pasteboard::connectClipboard(Clipboard clipboard) {
    auto& board = generalPasteboard();
    // Saves the outgoing clipboard's text before the swap, as it cannot be read through the board
    // afterwards.
    if (board.clipboard_.read)
        if (auto text = board.clipboard_.read()) board.text_ = *text;
    board.clipboard_ = std::move(clipboard);
}

std::string Pasteboard::string() const {
    if (clipboard_.read)
        if (auto text = clipboard_.read()) return *text;
    return text_;
}

void Pasteboard::setString(const std::string& text) {
    text_ = text;
    if (clipboard_.write) clipboard_.write(text);
}

}  // namespace platform
