#include "platform/host/HostKeyboard.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/host/HostPointer.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

template <typename T>
std::shared_ptr<T> firstResponderAs(const std::weak_ptr<View>& window) {
    auto w = window.lock();
    return w ? std::dynamic_pointer_cast<T>(w->currentFirstResponder()) : nullptr;
}

// Views under root (root included) that are shown, in drawing order (back to front).
template <typename T>
std::vector<std::shared_ptr<T>> shownViews(const std::shared_ptr<View>& root) {
    std::vector<std::shared_ptr<T>> out;
    std::function<void(const std::shared_ptr<View>&)> walk = [&](const std::shared_ptr<View>& v) {
        if (!v || v->isHidden() || v->alpha() <= 0.01f) return;
        if (auto t = std::dynamic_pointer_cast<T>(v)) out.push_back(t);
        for (auto& child : v->subviews()) walk(child);
    };
    walk(root);
    return out;
}

std::shared_ptr<ButtonPanel> topPanel(const std::shared_ptr<View>& window) {
    auto panels = shownViews<ButtonPanel>(window);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->isVisible()) return *it;
    return nullptr;
}

std::shared_ptr<PickerBar> topPickerBar(const std::shared_ptr<View>& window) {
    auto bars = shownViews<PickerBar>(window);
    return bars.empty() ? nullptr : bars.back();
}

// The controller whose screen is in front (the window knows).
std::shared_ptr<ViewController> frontController(const std::shared_ptr<View>& window) {
    auto w = std::dynamic_pointer_cast<Window>(window);
    return w ? w->frontViewController() : nullptr;
}

std::shared_ptr<NavigationController> navigationOf(const std::shared_ptr<ViewController>& controller) {
    auto c = controller;
    if (auto tabs = std::dynamic_pointer_cast<TabBarController>(c)) c = tabs->selectedViewController();
    return std::dynamic_pointer_cast<NavigationController>(c);
}

// A press on the button a view shows (the view itself or the first button inside it).
bool press(const std::shared_ptr<View>& view) {
    if (!view || view->isHidden()) return false;
    if (auto control = std::dynamic_pointer_cast<Control>(view)) {
        if (!control->isEnabled()) return false;
        control->sendActionsForControlEvents(TouchUpInside);
        return true;
    }
    for (auto& child : view->subviews())
        if (press(child)) return true;
    return false;
}

// The screen's left bar button (a leading fixed space is no button).
bool pressLeftItem(const std::shared_ptr<ViewController>& screen) {
    if (!screen) return false;
    for (const auto& item : screen->navigationItem()->leftBarButtonItems())
        if (item && item->isEnabled() && press(item->itemView())) return true;
    return false;
}

}  // namespace

std::shared_ptr<ButtonPanel> HostKeyboard::shownDialog() const {
    auto window = window_.lock();
    return window ? topPanel(window) : nullptr;
}

bool HostKeyboard::editsInsideDialog() const {
    auto window = window_.lock();
    auto panel = window ? topPanel(window) : nullptr;
    if (!panel) return true;
    // A field the dialog holds itself is edited as any other.
    auto responder = std::dynamic_pointer_cast<View>(window->currentFirstResponder());
    return responder && responder->isDescendantOfView(panel);
}

bool HostKeyboard::dialogKey(ButtonPanel& panel, HostKey key, unsigned modifiers) {
    const bool ownField = editsInsideDialog();
    switch (key) {
        case HostKey::Escape:
            return escape();
        case HostKey::Return: {
            const int index = panel.keyButtonIndex();
            if (index < 0) return false;
            panel.clickButtonAtIndex(index);
            return true;
        }
        case HostKey::Tab:
            panel.moveKeyButton((modifiers & ModShift) != 0 ? -1 : 1);
            return true;
        case HostKey::Left:
        case HostKey::Right:
            if (ownField) break;
            panel.moveKeyButton(key == HostKey::Left ? -1 : 1);
            return true;
        default:
            break;
    }
    // Nothing behind the dialog hears the other keys.
    return ownField && editingKey(key, modifiers);
}

bool HostKeyboard::typeText(const std::string& text) {
    // A dialog takes the keyboard: typing never reaches a field behind it.
    if (!editsInsideDialog()) return false;
    if (auto field = firstResponderAs<TextField>(window_)) return field->insertText(text);
    if (auto view = firstResponderAs<TextView>(window_)) return view->insertText(text);
    return false;
}

bool HostKeyboard::escape() {
    auto window = window_.lock();
    if (!window) return false;
    auto keep = window;
    if (auto panel = topPanel(window)) {
        int cancel = panel->cancelButtonIndex();
        if (cancel < 0 && panel->numberOfButtons() == 1) cancel = 0;
        if (cancel < 0 || cancel >= panel->numberOfButtons()) return false;
        panel->clickButtonAtIndex(cancel);
        return true;
    }
    // Whatever is shown over the screen goes first, the front-most of it: the window knows what that is.
    if (auto w = std::dynamic_pointer_cast<Window>(window); w && w->closeFrontMost()) return true;
    auto front = frontController(window);
    if (!front) return false;
    auto nav = navigationOf(front);
    auto top = nav ? nav->topViewController() : front;
    // The way the screen itself goes back, so its own back handling runs.
    if (top && top->accessibilityPerformEscape()) return true;
    if (nav && nav->viewControllers().size() > 1) {
        // Its back bar button; a screen that shows no way back (a step the user must finish by a
        // choice) is not left.
        if (pressLeftItem(top)) return true;
        return press(nav->navigationBar()->backButton());
    }
    auto presenter = front->presentingViewController();
    if (!presenter) return false;
    if (pressLeftItem(top)) return true;
    // A presented screen that hides its way back is left only by its own choices.
    if (top && top->navigationItem()->hidesBackButton()) return false;
    return presenter->dismissViewController(true);
}

bool HostKeyboard::returnPressed() {
    auto window = window_.lock();
    if (!window) return false;
    auto keep = window;
    if (auto bar = topPickerBar(window)) {
        bar->done();
        return true;
    }
    if (auto field = firstResponderAs<TextField>(window_)) {
        field->pressReturn();
        return true;
    }
    if (auto view = firstResponderAs<TextView>(window_)) return view->insertText("\n");
    return false;
}

bool HostKeyboard::tab(bool backwards) {
    auto window = window_.lock();
    auto front = frontController(window);
    if (!front) return false;
    std::vector<std::shared_ptr<TextField>> fields;
    for (auto& field : shownViews<TextField>(front->view()))
        if (field->isEnabled()) fields.push_back(field);
    if (fields.empty()) return false;
    auto current = firstResponderAs<TextField>(window_);
    auto at = std::find(fields.begin(), fields.end(), current);
    long n = long(fields.size());
    long index = at == fields.end() ? (backwards ? n - 1 : 0) : ((at - fields.begin()) + (backwards ? n - 1 : 1)) % n;
    return fields[std::size_t(index)]->becomeFirstResponder();
}

bool HostKeyboard::key(HostKey key, unsigned modifiers) {
    if (auto panel = shownDialog()) {
        auto keep = panel;
        return dialogKey(*panel, key, modifiers);
    }
    switch (key) {
        case HostKey::Escape:
            return escape();
        case HostKey::Return:
            return returnPressed();
        case HostKey::Tab:
            return tab((modifiers & ModShift) != 0);
        case HostKey::Up:
        case HostKey::Down:
        case HostKey::PageUp:
        case HostKey::PageDown:
            return scrollKey(key);
        case HostKey::Left:
        case HostKey::Right:
        case HostKey::Home:
        case HostKey::End:
            // The caret's keys while a text field has the focus, else the scroll keys.
            if (firstResponderAs<TextField>(window_)) return editingKey(key, modifiers);
            return scrollKey(key);
        default:
            return editingKey(key, modifiers);
    }
}

namespace {

bool movesThatWay(const ScrollView& scroll, bool sideways) {
    return scroll.isScrollEnabled() && (sideways ? scroll.canScrollHorizontally() : scroll.canScrollVertically());
}

bool isRowOfPages(const ScrollView& scroll) {
    return scroll.isPagingEnabled() && scroll.canScrollHorizontally() && !scroll.canScrollVertically();
}

// The largest scroll view on show that moves that way; of equal ones the frontmost.
std::shared_ptr<ScrollView> largestShownScroller(const std::shared_ptr<View>& window, bool sideways) {
    std::shared_ptr<ScrollView> best;
    float bestArea = 0;
    for (const auto& scroll : shownViews<ScrollView>(window)) {
        if (!movesThatWay(*scroll, sideways)) continue;
        const Rect seen = scroll->convertRectToView(scroll->bounds(), nullptr).intersection(window->bounds());
        const float area = seen.isEmpty() ? 0 : seen.width() * seen.height();
        if (area > 0 && area >= bestArea) {
            best = scroll;
            bestArea = area;
        }
    }
    return best;
}

}  // namespace

bool HostKeyboard::scrollKey(HostKey key) {
    auto window = window_.lock();
    if (!window) return false;
    const bool back = key == HostKey::Up || key == HostKey::Left || key == HostKey::PageUp || key == HostKey::Home;
    const bool ends = key == HostKey::Home || key == HostKey::End;
    // Left and Right move sideways; the others up and down, except on a row of pages.
    const auto find = [&](bool sideways) -> std::shared_ptr<ScrollView> {
        if (pointer_ && window->bounds().contains(*pointer_))
            if (auto under = HostPointer::scrollViewFor(window, *pointer_, sideways ? (back ? -1.f : 1.f) : 0.f,
                                                        sideways ? 0.f : (back ? -1.f : 1.f));
                under && movesThatWay(*under, sideways))
                return under;
        for (auto view = std::dynamic_pointer_cast<View>(window->currentFirstResponder()); view;
             view = view->superview())
            if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && movesThatWay(*scroll, sideways))
                return scroll;
        return largestShownScroller(window, sideways);
    };
    const bool sidewaysKey = key == HostKey::Left || key == HostKey::Right;
    std::shared_ptr<ScrollView> scroll = find(sidewaysKey);
    bool sideways = sidewaysKey;
    if (!sidewaysKey && key != HostKey::Up && key != HostKey::Down) {
        // Page Up, Page Down, Home and End over a row of pages turn its pages.
        if (auto row = find(true); row && isRowOfPages(*row) && (!scroll || !scroll->isDescendantOfView(row))) {
            scroll = row;
            sideways = true;
        }
    }
    if (scroll && sidewaysKey) {
        // Left and Right turn a row of pages also from a zoomed page inside it: the pointer pans the page.
        for (auto up = scroll->superview(); up; up = up->superview())
            if (auto row = std::dynamic_pointer_cast<ScrollView>(up); row && isRowOfPages(*row)) {
                scroll = row;
                break;
            }
    }
    if (!scroll) return false;
    if (sideways && !ends) {
        // A zoomed page at its edge hands the key on to the row of pages around it, as a drag does.
        const auto atEnd = [&](const ScrollView& s) {
            const float at = s.contentOffset().x;
            return back ? at <= s.minContentOffset().x + 0.5f
                        : at >= std::max(s.minContentOffset().x, s.maxContentOffset().x) - 0.5f;
        };
        if (atEnd(*scroll))
            for (auto up = scroll->superview(); up; up = up->superview())
                if (auto outer = std::dynamic_pointer_cast<ScrollView>(up);
                    outer && movesThatWay(*outer, true) && !atEnd(*outer)) {
                    scroll = outer;
                    break;
                }
    }
    const auto keep = scroll;
    // A row of pages that holds only some of its pages shows its first or last page its own way.
    if (ends && sideways && isRowOfPages(*scroll))
        if (auto d = scroll->delegate(); d && d->scrollViewShowsEndPage(*scroll, !back)) return true;
    const Point from = scroll->contentOffset(), lo = scroll->minContentOffset(), hi = scroll->maxContentOffset();
    const Size seen = scroll->bounds().size;
    Point to = from;
    if (sideways) {
        const bool paged = scroll->isPagingEnabled() && seen.width > 0;
        const float step = paged ? seen.width
                           : key == HostKey::PageUp || key == HostKey::PageDown
                               ? std::max(seen.width - kLineStep, kLineStep)
                               : kLineStep;
        to.x = ends ? (back ? lo.x : hi.x) : from.x + (back ? -step : step);
        if (paged && !ends) to.x = std::round(to.x / seen.width) * seen.width;
    } else {
        const float step = key == HostKey::PageUp || key == HostKey::PageDown
                               ? std::max(seen.height - kLineStep, kLineStep)
                               : kLineStep;
        to.y = ends ? (back ? lo.y : hi.y) : from.y + (back ? -step : step);
    }
    to = {std::clamp(to.x, lo.x, std::max(lo.x, hi.x)), std::clamp(to.y, lo.y, std::max(lo.y, hi.y))};
    // As a drag of the same length: the scroll view's delegate hears it as it hears a finger's.
    scroll->beginDrag();
    scroll->dragBy(to.x - from.x, to.y - from.y);
    scroll->endDrag();
    return true;
}

bool HostKeyboard::editingKey(HostKey key, unsigned) {
    auto field = firstResponderAs<TextField>(window_);
    switch (key) {
        case HostKey::Escape:
        case HostKey::Return:
        case HostKey::Tab:
        case HostKey::Up:
        case HostKey::Down:
        case HostKey::PageUp:
        case HostKey::PageDown:
            return false;
        case HostKey::Backspace:
            if (field) return field->deleteBackward();
            break;
        case HostKey::Delete:
            if (field) return field->deleteForward();
            return false;
        case HostKey::Left:
        case HostKey::Right:
            if (!field) return false;
            field->moveCaretBy(key == HostKey::Left ? -1 : 1);
            return true;
        case HostKey::Home:
        case HostKey::End:
            if (!field) return false;
            key == HostKey::Home ? field->moveCaretToStart() : field->moveCaretToEnd();
            return true;
    }
    // Backspace in a text view: the selection, else the character before the caret.
    auto view = firstResponderAs<TextView>(window_);
    if (!view) return false;
    TextRange range = view->selectedRange();
    if (range.length == 0) {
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

namespace {

// Ctrl-A/C/X/V in a text view: select all, copy and cut the selection, paste at the caret.
bool textViewShortcut(TextView& view, char letter) {
    switch (letter) {
        case 'a':
        case 'A':
            if (view.text().empty()) return false;
            view.setSelectedRange({0, utf16Length(view.text())});
            view.setNeedsDisplay();
            return true;
        case 'c':
        case 'C':
        case 'x':
        case 'X':
            if (view.selectedRange().length == 0) return false;
            if ((letter == 'x' || letter == 'X') && !view.isEditable()) return false;
            Pasteboard::generalPasteboard().setString(view.selectedText());
            if (letter == 'x' || letter == 'X') view.insertText("");
            return true;
        case 'v':
        case 'V': {
            if (!view.isEditable()) return false;
            const std::string text = Pasteboard::generalPasteboard().string();
            return !text.empty() && view.insertText(text);
        }
        default:
            return false;
    }
}

}  // namespace

bool HostKeyboard::shortcut(char letter) {
    if (!editsInsideDialog()) return false;
    if (auto view = firstResponderAs<TextView>(window_)) return textViewShortcut(*view, letter);
    auto field = firstResponderAs<TextField>(window_);
    if (!field) return false;
    switch (letter) {
        case 'a':
        case 'A':
            field->selectAll();
            return true;
        case 'c':
        case 'C':
        case 'x':
        case 'X': {
            // A secure field's text is not handed out.
            if (field->isSecureTextEntry() || field->selectedRange().length == 0) return false;
            Pasteboard::generalPasteboard().setString(field->selectedText());
            if (letter == 'x' || letter == 'X') field->deleteBackward();
            return true;
        }
        case 'v':
        case 'V': {
            const std::string& text = Pasteboard::generalPasteboard().string();
            if (text.empty()) return false;
            // One line: a pasted line break would end the field's editing.
            std::string line = text;
            std::replace(line.begin(), line.end(), '\n', ' ');
            std::replace(line.begin(), line.end(), '\r', ' ');
            return field->insertText(line);
        }
        default:
            return false;
    }
}

}  // namespace platform
