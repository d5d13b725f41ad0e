// What the tour does as a reader would, shared by the areas' steps. Each action tells the driver what
// it could not find and returns false.
#include "tour/TourDriver.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "account/NUserDataService.h"
#include "account/SyncJsonRequest.h"
#include "core/data/Session.h"
#include "core/screens/Navigator.h"
#include "core/screens/ScreenBase.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerBar.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebView.h"

namespace paperlark {

namespace {

// Matches the whole text of a label, not a part of it: "Heart" does not match a label reading
// "Heart Journal".
bool showsLabelText(const std::shared_ptr<platform::View>& root, const std::string& text) {
    std::vector<std::shared_ptr<platform::Label>> labels;
    collectShownViews(root, labels);
    return std::any_of(labels.begin(), labels.end(), [&](const auto& l) { return l->text() == text; });
}

// The first point of the page view (a 4-point grid) that lies on the link to address.
std::optional<platform::Point> pointOnLink(const platform::WebPageView& page, const std::string& address) {
    const platform::Rect bounds = page.bounds();
    // Rounded up so that a last strip narrower than 4 points is still probed. A page 10 points
    // wide gives 3 columns, at 0, 4 and 8. Rows are the outer loop, so the topmost hit wins, and
    // the leftmost within its row.
    const int rows = static_cast<int>(std::ceil((bounds.maxY() - bounds.minY()) / 4));
    const int columns = static_cast<int>(std::ceil((bounds.maxX() - bounds.minX()) / 4));
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const float x = bounds.minX() + static_cast<float>(column) * 4;
            const float y = bounds.minY() + static_cast<float>(row) * 4;
            if (page.linkAt({x, y}) == address) {
                // A little inside the link when it reaches that far.
                const platform::Point inside{x + 2, y + 2};
                // A grid point may sit right on the edge of the link. The point 2 further in is
                // used only if it still belongs to the same address.
                return page.linkAt(inside) == address ? inside : platform::Point{x, y};
            }
        }
    return std::nullopt;
}

}  // namespace

// Searches children before their parent, the last child first, so a labelled view inside another
// labelled view wins over the outer one. An empty label is refused at the start, as it would match
// any view that has none.
std::shared_ptr<platform::View> labelledView(const std::shared_ptr<platform::View>& root, const std::string& label) {
    if (!root || label.empty()) return nullptr;
    // The last match in drawing order is the frontmost.
    const auto& subs = root->subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto found = labelledView(*it, label)) return found;
    return root->accessibilityLabel() == label ? root : nullptr;
}

// The first match in the order of shownViews wins, and the title has to be equal as a whole. Null
// when no shown button carries it.
std::shared_ptr<platform::Button> buttonTitled(const std::shared_ptr<platform::View>& root, const std::string& title) {
    for (const auto& button : shownViews<platform::Button>(root))
        if (button->currentTitle() == title) return button;
    return nullptr;
}

// Works with or without a tab bar: the root is replaced by the selected tab only if it is a tab
// bar controller. Null when what remains is not a navigation controller.
std::shared_ptr<platform::NavigationController> TourDriver::tabNavigation() {
    auto root = window() ? window()->rootViewController() : nullptr;
    if (auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root)) root = tabs->selectedViewController();
    return std::dynamic_pointer_cast<platform::NavigationController>(root);
}

// Screens presented over the tabs are not looked at. A tab without a navigation controller is
// returned itself.
std::shared_ptr<platform::ViewController> TourDriver::tabTopScreen() {
    auto root = window() ? window()->rootViewController() : nullptr;
    auto tabs = std::dynamic_pointer_cast<platform::TabBarController>(root);
    auto selected = tabs ? tabs->selectedViewController() : root;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(selected);
    return navigation ? navigation->topViewController() : selected;
}

// Follows only the chain of presented screens and does not go into tabs or navigation stacks. With
// nothing presented the result is the root.
std::shared_ptr<platform::ViewController> TourDriver::presentedTop() {
    auto screen = window()->rootViewController();
    while (screen && screen->presentedViewController()) screen = screen->presentedViewController();
    return screen;
}

// Looks only at the direct children of the window, so an alert nested deeper in another view does
// not count.
bool TourDriver::dialogShown() {
    if (!window()) return false;
    for (const auto& v : window()->subviews())
        if (std::dynamic_pointer_cast<platform::AlertView>(v) && !v->isHidden()) return true;
    return false;
}

// Calls the screen's own back action instead of tapping a button, so it needs no visible back
// button. A top screen that is not a ScreenBase stays where it is.
void TourDriver::goBack() {
    if (auto screen = std::dynamic_pointer_cast<ScreenBase>(tabTopScreen())) screen->backAction();
    advance(1);
}

std::shared_ptr<platform::ViewController> TourDriver::pushAndWait(
    const std::shared_ptr<platform::ViewController>& screen) {
    // With false, the screen that pushes is found below anything presented, by way of tabs and
    // navigation only.
    Navigator::of(screenContext())->push(visibleScreen(false), screen, true);
    advance(1);
    // Until its first request has been answered.
    auto base = std::dynamic_pointer_cast<ScreenBase>(screen);
    // A screen that is not a ScreenBase, or has no waiting view, ends the wait at once. Otherwise
    // it lasts until the waiting view stops showing, or up to the limit of 20.
    waitUntil([&] { return !base || !base->waitingView() || !base->waitingView()->isShowing(); }, 20);
    advance(1);
    // Returns what is visible by now, which need not be the screen that was passed in.
    return visibleScreen();
}

// Fills the fields directly, without the keyboard, and relies on their order in the view tree:
// account first, password second.
void TourDriver::logInThroughTheFlow(const std::string& account) {
    auto screen = visibleScreen();
    if (!screen) return;
    std::vector<std::shared_ptr<platform::TextField>> fields;
    collectShownViews(screen->view(), fields);
    if (fields.size() < 2) {
        missing("the log-in fields");
        return;
    }
    fields[0]->setText(account);
    fields[1]->setText(kPassword);
    fields[1]->resignFirstResponder();
    advance(0.5);
    // Searched only within the log-in screen's view, so a button with the same title elsewhere in
    // the window is not taken.
    if (auto submit = buttonTitled(screen->view(), "登录"))
        tap(submit);
    else
        missing("the log-in button");
    waitUntil([] { return session().isLoggedIn(); });
    advance(2);
}

// Logs in by request alone, with no screen involved. The device key is renewed before the request
// is made.
void TourDriver::logInDirectly(const std::string& account) {
    session().renewDeviceKey();
    auto request = NUserDataService::init();
    request->RequestWithData({{"m", "LoginV2"}, {"Account", account}, {"UserPassword", kPassword}});
    // Waits for this very account and not just for any log-in, so a session still held by another
    // account does not end the wait.
    waitUntil([&] { return session().getUserMobile() == account; }, 20);
    advance(1);
    session().recordLogIn();
}

// Looks at the visible rows, drags the list on by half its height and looks again, for at most 40
// rounds. All tables on screen are searched, but only the first of them is dragged.
bool TourDriver::tapRowTitled(const std::string& title) {
    TourDriver& d = *this;
    auto screen = d.visibleScreen();
    if (!screen || title.empty()) {
        d.missing("a list with the row \"" + title + "\"");
        return false;
    }
    for (int step = 0; step < 40; ++step) {
        std::vector<std::shared_ptr<platform::TableView>> tables;
        collectShownViews(screen->view(), tables);
        std::shared_ptr<platform::TableView> shown;
        for (const auto& table : tables) {
            const platform::Rect seen = table->convertRectToView(table->bounds(), nullptr);
            if (!seen.intersects(d.window()->bounds())) continue;
            if (!shown) shown = table;
            for (const auto& cell : table->visibleCells()) {
                const platform::Rect at = cell->convertRectToView(cell->bounds(), nullptr);
                // A row cut off by the table's edge is passed over until a drag brings it fully
                // inside.
                if (showsLabelText(cell, title) && at.minY() >= seen.minY() && at.maxY() <= seen.maxY()) {
                    d.tap(cell);
                    return true;
                }
            }
        }
        if (!shown) break;
        const float before = shown->contentOffset().y;
        // Half a height keeps an overlap between two looks. In a table 600 high, a row cut off at
        // 580 to 640 lies at 280 to 340 after the drag of 300 and can be tapped.
        d.dragView(shown, shown->bounds().height() / 2);
        d.advance(1);
        // An offset that did not change means the end of the list, so further rounds would see the
        // same rows.
        if (shown->contentOffset().y == before) break;
    }
    d.missing("the row \"" + title + "\"");
    return false;
}

// Unlike logInThroughTheFlow, this starts from the prompt, types through the keyboard and reports
// whether the log-in finished.
bool TourDriver::logInFromThePrompt() {
    TourDriver& d = *this;
    if (!d.tapText("登录")) return false;
    d.advance(1);
    auto screen = d.visibleScreen();
    std::vector<std::shared_ptr<platform::TextField>> fields;
    if (screen) collectShownViews(screen->view(), fields);
    if (fields.size() < 2) {
        d.missing("the log-in fields");
        return false;
    }
    // The seeded accounts share one password.
    const char* values[] = {"13800000001", "abc123"};
    for (std::size_t i = 0; i < 2; ++i) {
        // A field that already holds text is left alone, since typing would add to what is there.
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
    // Success is judged by the session and not by what the screen shows.
    if (!d.waitUntil([] { return session().isLoggedIn(); }, 20)) {
        d.missing("a finished log-in");
        return false;
    }
    d.advance(2);
    return true;
}

// Goes from the link's text to its address and from there to a point on the page. If several links
// share the address, the first one found on the page is pressed, whichever text was asked for.
bool TourDriver::tapLink(const std::shared_ptr<platform::WebView>& web, const std::string& text) {
    TourDriver& d = *this;
    auto document = web ? web->document() : nullptr;
    auto page = web ? web->pageView() : nullptr;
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
    // A link within 10 points of the upper or lower edge counts as outside, so the press does not
    // land on the border.
    if (inContent.y < seen.minY() + 10 || inContent.y > seen.maxY() - 10) {
        // The distance that brings the link to the middle. With the visible part starting at 100
        // and 400 high, a link at 700 gives 700 - 100 - 200 = 400. A link above the visible part
        // gives a negative value and drags the other way.
        d.dragView(scroller, inContent.y - seen.minY() - seen.height() / 2);
        d.advance(1);
    }
    // Converted only now, because the drag may have moved the page under the window.
    const platform::Point at = page->convertPointToView(*point, nullptr);
    d.pressAt(at);
    d.releaseAt(at);
    return true;
}

// Takes the last entry of the list. The result is empty when there is no reply, no list, an empty
// list or an entry without a code.
std::string TourDriver::smsCode(const std::string& mobile) {
    const auto outcome = SyncJsonRequest::send(
        platform::Settings::shared().servicesHost() + "/standin/accounts?m=sms&mobile=" + mobile, "POST", 10);
    if (!outcome.reply) return {};
    const auto& list = (*outcome.reply)["obj"];
    if (!list.is_array() || list.empty()) return {};
    return list.back().value("code", "");
}

void TourDriver::tapDialog(const char* button) {
    TourDriver& d = *this;
    d.tapText(button);
    d.advance(1);
}

void TourDriver::closeFlows() {
    TourDriver& d = *this;
    if (auto root = d.window() ? d.window()->rootViewController() : nullptr) {
        // The root is asked to dismiss only if it presents something. The second passes either
        // way.
        if (root->presentedViewController()) root->dismissViewController(false);
    }
    d.advance(1);
}

// Opens the wheel by tapping the field, steps it down row by row and closes it with the bar's done
// button. With rowsDown at 0 the row already selected is taken.
bool TourDriver::chooseOnWheel(const std::shared_ptr<platform::TextField>& field, int rowsDown,
                               const std::string& snapName, const std::string& caption) {
    TourDriver& d = *this;
    auto window = d.window();
    if (!field || !window) return false;
    d.tap(field);
    d.advance(0.5);
    auto wheel = findView<platform::PickerView>(window);
    auto bar = findView<platform::PickerBar>(window);
    if (!wheel || !bar) {
        d.missing("the wheel of " + field->placeholder());
        return false;
    }
    const platform::Point band = wheel->convertPointToView(wheel->bounds().center(), nullptr);
    // One row height under the middle of the wheel, so each tap there picks the next row. With the
    // middle at 700 and rows of 32 the taps go to 732.
    const platform::Point below{band.x, band.y + wheel->rowHeightOfComponent(0)};
    for (int i = 0; i < rowsDown; ++i) {
        auto touch = platform::TouchDispatcher::makeTouch(below);
        window->sendTouches({touch}, platform::TouchPhase::Began);
        window->sendTouches({touch}, platform::TouchPhase::Ended);
        d.advance(0.3);
    }
    if (!snapName.empty()) d.snap(snapName, caption);
    d.tap(bar->doneButton());
    d.advance(0.5);
    return true;
}

}  // namespace paperlark
