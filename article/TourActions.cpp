/*
 * Drives the screens through the tour driver by looking through the tree of shown views for a row,
 * field, button or link and then tapping or dragging at it. Each action first finds its target,
 * scrolls if the target is out of view, and lets time pass with advance so that the interface
 * settles before it is read again. A target that cannot be found is reported with missing and ends
 * the action with false.
 */
#include "article/TourActions.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "account/NewShare.h"
#include "core/data/Session.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebView.h"

namespace paperlark {

namespace {

// Walks the tree depth first, a parent before its subviews, and appends the views of type T to
// out. A hidden view cuts off its whole subtree, and a null root adds nothing.
template <typename T>
void collectShownViews(const std::shared_ptr<platform::View>& root, std::vector<std::shared_ptr<T>>& out) {
    if (!root || root->isHidden()) return;
    if (auto match = std::dynamic_pointer_cast<T>(root)) out.push_back(match);
    for (const auto& sub : root->subviews()) collectShownViews(sub, out);
}

// True when a shown label under root has exactly this text; a part of a longer label does not
// count.
bool showsLabelText(const std::shared_ptr<platform::View>& root, const std::string& text) {
    std::vector<std::shared_ptr<platform::Label>> labels;
    collectShownViews(root, labels);
    return std::any_of(labels.begin(), labels.end(), [&](const auto& l) { return l->text() == text; });
}

// The first point of the page view (a 4-point grid) that lies on the link to address.
std::optional<platform::Point> pointOnLink(const platform::WebPageView& page, const std::string& address) {
    const platform::Rect bounds = page.bounds();
    // Rows from the top, each from left to right, so the topmost hit wins. A hit at (40, 12) is
    // moved to (42, 14) if that is still on the link, which keeps the tap off the edge; otherwise
    // (40, 12) is used.
    for (float y = bounds.minY(); y < bounds.maxY(); y += 4)
        for (float x = bounds.minX(); x < bounds.maxX(); x += 4)
            if (page.linkAt({x, y}) == address) {
                // A little inside the link when it reaches that far.
                const platform::Point inside{x + 2, y + 2};
                return page.linkAt(inside) == address ? inside : platform::Point{x, y};
            }
    return std::nullopt;
}

}  // namespace

bool tapRowTitled(TourDriver& d, const std::string& title) {
    auto screen = d.visibleScreen();
    if (!screen || title.empty()) {
        d.missing("a list with the row \"" + title + "\"");
        return false;
    }
    // The limit of 40 drags ends the search even in a list that keeps growing.
    for (int step = 0; step < 40; ++step) {
        std::vector<std::shared_ptr<platform::TableView>> tables;
        collectShownViews(screen->view(), tables);
        std::shared_ptr<platform::TableView> shown;
        for (const auto& table : tables) {
            const platform::Rect seen = table->convertRectToView(table->bounds(), nullptr);
            // Tables outside the window are passed over. All the others are searched, but only the
            // first of them is dragged.
            if (!seen.intersects(d.window()->bounds())) continue;
            if (!shown) shown = table;
            for (const auto& cell : table->visibleCells()) {
                const platform::Rect at = cell->convertRectToView(cell->bounds(), nullptr);
                // Both rectangles are in window coordinates. A row cut off by the table's edge is
                // left for a later drag, since a tap on it could land outside the list.
                if (showsLabelText(cell, title) && at.minY() >= seen.minY() && at.maxY() <= seen.maxY()) {
                    d.tap(cell);
                    return true;
                }
            }
        }
        if (!shown) break;
        const float before = shown->contentOffset().y;
        d.dragView(shown, shown->bounds().height() / 2);
        d.advance(1);
        // An offset that did not move means the list is at its end, so further drags would show
        // nothing new.
        if (shown->contentOffset().y == before) break;
    }
    d.missing("the row \"" + title + "\"");
    return false;
}

bool logInFromThePrompt(TourDriver& d) {
    if (!d.tapText("登录")) return false;
    d.advance(1);
    auto screen = d.visibleScreen();
    std::vector<std::shared_ptr<platform::TextField>> fields;
    if (screen) collectShownViews(screen->view(), fields);
    // A missing screen leaves the list empty and ends here too, so screen can be used without a
    // check below.
    if (fields.size() < 2) {
        d.missing("the log-in fields");
        return false;
    }
    // The seeded accounts share one password.
    const char* values[] = {"13800000001", "abc123"};
    for (std::size_t i = 0; i < 2; ++i) {
        // The values go by position, the first field in the tree taking the first one. A field
        // that already holds text is left as it is, since typing would add to it.
        if (!fields[i]->text().empty()) continue;
        d.tap(fields[i]);
        d.advance(0.3);
        d.typeText(values[i]);
    }
    d.advance(0.5);
    std::vector<std::shared_ptr<platform::Button>> buttons;
    collectShownViews(screen->view(), buttons);
    auto submit = std::find_if(buttons.begin(), buttons.end(),
                               [](const auto& b) { return b->titleForState(platform::StateNormal) == "登录"; });
    if (submit == buttons.end()) {
        d.missing("the log-in button");
        return false;
    }
    d.tap(*submit);
    if (!d.waitUntil([] { return session().isLoggedIn(); }, 20)) {
        d.missing("a finished log-in");
        return false;
    }
    d.advance(2);
    return true;
}

bool tapLink(TourDriver& d, const std::shared_ptr<platform::WebView>& web, const std::string& text) {
    auto document = web ? web->document() : nullptr;
    auto page = web ? web->pageView() : nullptr;
    // No web view, no document, no page view or no such link all end up as an empty point, so web
    // and page are not null after the check.
    const std::string address = document ? document->linkWithText(text) : std::string();
    const auto point = page && !address.empty() ? pointOnLink(*page, address) : std::nullopt;
    if (!point) {
        d.missing("the link \"" + text + "\"");
        return false;
    }
    // Dragged into the middle of the page's view when it lies outside it.
    auto scroller = web->scrollView();
    const platform::Point inContent = page->convertPointToView(*point, scroller);
    const platform::Rect seen = scroller->bounds();
    // Ten points at either edge count as outside. With 1000 to 1600 in view and the link at 1700,
    // the drag is 1700 - 1000 - 300 = 400, which brings it to the middle; a link above the view
    // gives a negative drag.
    if (inContent.y < seen.minY() + 10 || inContent.y > seen.maxY() - 10) {
        d.dragView(scroller, inContent.y - seen.minY() - seen.height() / 2);
        d.advance(1);
    }
    // Converted only now, because the drag has changed where the link lies in the window.
    const platform::Point at = page->convertPointToView(*point, nullptr);
    d.pressAt(at);
    d.releaseAt(at);
    return true;
}

}  // namespace paperlark
