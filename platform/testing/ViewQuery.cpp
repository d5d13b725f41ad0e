/*
 * Finds views by walking view trees, parents before children and later siblings last, so the last
 * match in a list is the frontmost. visibleViews() lays out each shown window and walks it with a
 * narrowing clip; isVisible(), the text searches and the visible-only collect() build on it. The
 * searches that take in hidden views use walkAll() or viewWithTag() instead, with no layout and no
 * clipping.
 */
#include "platform/testing/ViewQuery.h"

#include <algorithm>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {
// A hidden or nearly transparent view ends the walk for its whole subtree. One that merely lies
// outside the clip does not, since its children may reach beyond its frame.
void walk(const std::shared_ptr<View>& view, const Rect& clip, int depth, std::vector<ViewQuery::Visit>& out) {
    if (view->isHidden() || view->alpha() <= 0.01f) return;
    Rect inWindow = view->isWindow() ? view->bounds() : view->convertRectToView(view->bounds(), nullptr);
    bool shown = inWindow.intersects(clip);
    if (shown) out.push_back({view, inWindow, depth});
    // Only a clipping view narrows the clip: a box from x 10 to 210 drops a child at x 310 even in
    // a window 320 wide.
    Rect childClip = view->clipsToBounds() ? clip.intersection(inWindow) : clip;
    if (view->clipsToBounds() && childClip.isEmpty()) return;
    auto subs = view->subviews();
    // A view that was not listed adds no level, so its children take the depth it would have had.
    for (auto& s : subs) walk(s, childClip, shown ? depth + 1 : depth, out);
}

void walkAll(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& out) {
    out.push_back(view);
    auto subs = view->subviews();
    for (auto& s : subs) walkAll(s, out);
}
}  // namespace

std::vector<std::shared_ptr<View>> ViewQuery::shownWindows() {
    std::vector<std::shared_ptr<Window>> windows;
    for (auto& w : Application::shared().windows())
        if (!w->isHidden()) windows.push_back(w);
    // The sort must be stable: windows of equal level keep the order in which the application
    // lists them.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return {windows.begin(), windows.end()};
}

std::vector<ViewQuery::Visit> ViewQuery::visibleViews() {
    std::vector<Visit> out;
    for (auto& w : shownWindows()) {
        // Layout comes first, so that walk() reads frames that are up to date.
        w->layoutIfNeeded();
        walk(w, w->bounds(), 0, out);
    }
    return out;
}

bool ViewQuery::isVisible(const std::shared_ptr<View>& view) {
    if (!view) return false;
    for (auto& v : visibleViews())
        if (v.view == view) return true;
    return false;
}

std::vector<std::shared_ptr<View>> ViewQuery::findAllText(const std::string& text) {
    std::vector<std::shared_ptr<View>> out;
    for (auto& v : visibleViews())
        if (v.view->dumpText() == text) out.push_back(v.view);
    return out;
}

std::shared_ptr<View> ViewQuery::findText(const std::string& text) {
    auto all = findAllText(text);
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<View> ViewQuery::findTextContaining(const std::string& text) {
    std::shared_ptr<View> found;
    for (auto& v : visibleViews()) {
        auto shown = v.view->dumpText();
        if (!shown.empty() && shown.find(text) != std::string::npos) found = v.view;
    }
    return found;
}

std::shared_ptr<View> ViewQuery::findTag(long tag) {
    auto windows = shownWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if (auto v = (*it)->viewWithTag(tag)) return v;
    return nullptr;
}

std::shared_ptr<View> ViewQuery::findLabel(const std::string& label, bool visibleOnly) {
    // A view with no label set can report an empty one, so an empty search would match it.
    if (label.empty()) return nullptr;
    auto all = collect([&](const View& v) { return v.accessibilityLabel() == label; }, visibleOnly);
    return all.empty() ? nullptr : all.back();
}

std::shared_ptr<View> ViewQuery::findLabelIn(const std::shared_ptr<View>& root, const std::string& label) {
    if (!root || label.empty()) return nullptr;
    std::vector<std::shared_ptr<View>> all;
    walkAll(root, all);
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->accessibilityLabel() == label) return *it;
    return nullptr;
}

std::vector<std::shared_ptr<View>> ViewQuery::collect(const std::function<bool(const View&)>& pred, bool visibleOnly) {
    std::vector<std::shared_ptr<View>> all, out;
    if (visibleOnly) {
        for (auto& v : visibleViews()) all.push_back(v.view);
    } else {
        for (auto& w : shownWindows()) walkAll(w, all);
    }
    for (auto& v : all)
        if (pred(*v)) out.push_back(v);
    return out;
}

}  // namespace platform
