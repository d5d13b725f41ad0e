#include "platform/host/HostKeyboard.h"

#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

template <typename T>
std::shared_ptr<T> firstResponderAs(const std::weak_ptr<View>& window) {
    auto w = window.lock();
    return w ? std::dynamic_pointer_cast<T>(w->currentFirstResponder()) : nullptr;
}

}  // namespace

bool HostKeyboard::typeText(const std::string& text) {
    if (auto field = firstResponderAs<TextField>(window_)) return field->insertText(text);
    if (auto view = firstResponderAs<TextView>(window_)) return view->insertText(text);
    return false;
}

bool HostKeyboard::backspace() {
    if (auto field = firstResponderAs<TextField>(window_)) return field->deleteBackward();
    auto view = firstResponderAs<TextView>(window_);
    if (!view) return false;
    TextRange range = view->selectedRange();
    if (range.length == 0) {
        // The character before the caret: two units when it lies outside the basic plane.
        const std::string& text = view->text();
        std::size_t end = utf8OffsetOfUtf16(text, range.location);
        if (end == 0) return false;
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        std::size_t units = utf16Length(text.substr(start, end - start));
        view->setSelectedRange({range.location - units, units});
    }
    return view->insertText("");
}

bool HostKeyboard::returnKey() {
    if (auto field = firstResponderAs<TextField>(window_)) {
        field->pressReturn();
        return true;
    }
    if (auto view = firstResponderAs<TextView>(window_)) return view->insertText("\n");
    return false;
}

}  // namespace platform
