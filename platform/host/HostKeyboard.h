#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Geometry.h"

namespace platform {

class ButtonPanel;
class View;

// The keys that do more than type.
enum class HostKey { Return, Escape, Tab, Backspace, Delete, Left, Right, Home, End, Up, Down, PageUp, PageDown };
enum HostKeyModifier : unsigned { ModShift = 1, ModControl = 2 };

// Keyboard to the window. While a dialog (an alert or an action sheet) shows, it takes the keyboard:
// Return presses its key button (its cancel button until Tab, Shift-Tab, Left or Right move on to
// another, which is then marked), Escape cancels it, and nothing else reaches what lies behind it (no
// typing, editing or shortcut goes to a field under the dialog). Otherwise typed text goes in at the
// first responder's caret. Return moves on from a
// text field as its return key does (the screen chains to the next field or sends), adds a line in
// a text view and takes a picker's row. Escape does what the
// screen's own controls offer: it closes the front-most thing shown over the screen (a picker, a
// panel, a prompt, a list dropped under a field, an editor: what the window knows is shown over the
// screen's content, Window::closeFrontMost), else leaves the
// top screen its own way (its accessibilityPerformEscape) or the way its back (or left) bar button
// does, else dismisses a presented screen that does not hide its way back; a pushed screen that
// shows no way back is not left. Tab and Shift-Tab move between the text
// fields of the top screen. Left/Right/Home/End move the caret, Backspace and Delete delete,
// Ctrl-A selects all and Ctrl-C/X/V copy, cut and paste through the pasteboard, in a text field
// and in a text view (which keeps pasted line breaks; a read-only one only copies).
// The scroll keys move a scroll view as a drag of the same length would (its delegate hears a drag):
// the one under the pointer, else the one holding the focus, else the largest one on show that moves
// that way. Up and Down move it by kLineStep, Page Up and Page Down by what it shows less kLineStep,
// Home and End to its ends; Left and Right (and Home and End) move it sideways when no text field
// takes them. A row of pages (a paged scroll view moving only sideways, as the picture viewers) turns
// a page for Left, Right, Page Up and Page Down and goes to its first and last page for Home and End,
// also from a zoomed page inside it (the pointer pans that).
// Whatever the key did, the scroll view comes to rest as after a finger's drag, so the screen reads
// the page it shows where it reads it for a swipe (ScrollViewDelegate::scrollViewDidSettle).

class HostKeyboard {
public:
    static constexpr float kLineStep = 40;

    explicit HostKeyboard(std::weak_ptr<View> window) : window_(std::move(window)) {}
    // Where the pointer is (window points): the scroll keys move what lies under it.
    void setPointer(std::optional<Point> pointer) { pointer_ = pointer; }

    // Each returns whether anything took it.
    bool typeText(const std::string& text);
    bool backspace() { return key(HostKey::Backspace); }
    bool returnKey() { return key(HostKey::Return); }
    bool key(HostKey key, unsigned modifiers = 0);
    // A letter with Control held ('a', 'c', 'v', 'x').
    bool shortcut(char letter);

private:
    std::shared_ptr<ButtonPanel> shownDialog() const;
    bool dialogKey(ButtonPanel& panel, HostKey key, unsigned modifiers);
    // Whether editing keys may reach the first responder: no dialog shows, or the responder is the
    // dialog's own.
    bool editsInsideDialog() const;
    // Backspace, Delete and the caret keys for the first responder.
    bool editingKey(HostKey key, unsigned modifiers);
    bool escape();
    bool returnPressed();
    bool tab(bool backwards);
    bool scrollKey(HostKey key);

    std::weak_ptr<View> window_;
    std::optional<Point> pointer_;
};

}  // namespace platform
