#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

namespace platform {

// Walks what the application shows: the windows on show (by level, then in the order they were first
// shown) and their views back to front. A view counts as visible when neither it nor an ancestor is
// hidden or transparent and some of it lies inside the window and every clipping ancestor.
class ViewQuery {
public:
    struct Visit {
        std::shared_ptr<View> view;
        Rect frameInWindow;  // the whole view, in its window's coordinates
        int depth;           // visible ancestors above it (windows are 0)
    };

    // Every visible view in drawing order (back to front).
    static std::vector<Visit> visibleViews();
    // The windows on show, back to front.
    static std::vector<std::shared_ptr<View>> shownWindows();
    static bool isVisible(const std::shared_ptr<View>& view);

    // The frontmost visible view whose text is exactly text (or contains it).
    static std::shared_ptr<View> findText(const std::string& text);
    static std::shared_ptr<View> findTextContaining(const std::string& text);
    // All visible views showing text, back to front.
    static std::vector<std::shared_ptr<View>> findAllText(const std::string& text);
    // The first view with tag in the windows on show, front window first (hidden ones included).
    static std::shared_ptr<View> findTag(long tag);
    // The frontmost view whose accessibility label is label: visible ones only, or any in the windows on
    // show (hidden ones included).
    static std::shared_ptr<View> findLabel(const std::string& label, bool visibleOnly = true);
    // The frontmost view under root (root included, hidden ones too) whose accessibility label is label;
    // for views not on show.
    static std::shared_ptr<View> findLabelIn(const std::shared_ptr<View>& root, const std::string& label);
    // All views (visible only, or all in the shown windows) matching pred, back to front.
    static std::vector<std::shared_ptr<View>> collect(const std::function<bool(const View&)>& pred, bool visibleOnly);
};

}  // namespace platform
