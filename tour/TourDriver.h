#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/screens/ScreenBase.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
class HostPointer;
class NavigationController;
class TextField;
class WebView;
}  // namespace platform

namespace paperlark {

// The first visible view of type T in root's tree, depth first.
template <typename T>
std::shared_ptr<T> findView(const std::shared_ptr<platform::View>& root) {
    if (!root || root->isHidden()) return nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(root)) return match;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub)) return found;
    return nullptr;
}

// Every visible view of type T in root's tree, depth first.
template <typename T>
void collectShownViews(const std::shared_ptr<platform::View>& root, std::vector<std::shared_ptr<T>>& out) {
    if (!root || root->isHidden()) return;
    if (auto match = std::dynamic_pointer_cast<T>(root)) out.push_back(match);
    for (const auto& sub : root->subviews()) collectShownViews(sub, out);
}
template <typename T>
std::vector<std::shared_ptr<T>> shownViews(const std::shared_ptr<platform::View>& root) {
    std::vector<std::shared_ptr<T>> out;
    collectShownViews(root, out);
    return out;
}

// The frontmost view in root's tree (root included, hidden ones too) the screen labelled label
// (View::accessibilityLabel), as a T; null when there is none or it is not a T.
std::shared_ptr<platform::View> labelledView(const std::shared_ptr<platform::View>& root, const std::string& label);
template <typename T>
std::shared_ptr<T> labelledView(const std::shared_ptr<platform::View>& root, const std::string& label) {
    return std::dynamic_pointer_cast<T>(labelledView(root, label));
}

template <typename T = platform::View>
std::shared_ptr<T> labelledView(const std::shared_ptr<platform::ViewController>& screen, const std::string& label) {
    return screen ? std::dynamic_pointer_cast<T>(labelledView(screen->view(), label)) : nullptr;
}

// The first visible button in root's tree whose current title is title, or null.
std::shared_ptr<platform::Button> buttonTitled(const std::shared_ptr<platform::View>& root, const std::string& title);

// What a tour step can do with the running application: act as a person would, let time pass, and
// take a picture of the screen under a file name and a caption for the tour's index page.
class TourDriver {
public:
    virtual ~TourDriver() = default;
    virtual std::shared_ptr<platform::Window> window() = 0;
    // Taps the frontmost visible view showing exactly text; false when there is none.
    virtual bool tapText(const std::string& text) = 0;
    virtual void tap(const std::shared_ptr<platform::View>& view) = 0;
    // Taps the tab titled title in the window's tab bar, whatever badge it shows; false when there is none.
    bool tapTab(const std::string& title);
    // Closes what is presented and takes every tab back to its first screen, as a reader going back
    // to the tab frame would; false when the window shows no tab frame.
    bool backToTabs();
    // The screen a person sees now: through the selected tab and navigation stacks, and through
    // presented screens unless throughPresented is false (then: the page the flows are presented from).
    std::shared_ptr<platform::ViewController> visibleScreen(bool throughPresented = true);
    // The context of the screen a person sees now, for a screen a step makes to show over it.
    AppContext& screenContext() { return *contextOf(visibleScreen()); }
    template <typename T>
    std::shared_ptr<T> visibleAs() {
        return std::dynamic_pointer_cast<T>(visibleScreen());
    }
    // Moves the clock on, running what falls due.
    virtual void advance(double seconds) = 0;
    // Waits for the replies and the pictures on screen, then lets the short messages and animations run out.
    void settle();
    // Waits for the replies and the pictures on screen with the clock standing still.
    void waitForReplies();
    void waitForPictures();
    // Runs the loop (network replies included) until condition holds; false after timeout seconds.
    virtual bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds = 20) = 0;
    // Lets the replies come in and the clock run (animations, transitions, messages that fade) until
    // condition holds: what the screen draws in the state a step pictures. Tells missing(what) and
    // returns false when it does not hold within clockSeconds of the clock.
    bool waitForState(const std::string& what, const std::function<bool()>& condition, double clockSeconds = 20);
    // Waits until some visible view's text contains text (a reply's message or toast, say). The clock
    // stands still meanwhile, so wait for what a reply shows, not for what a timer does after it.
    bool waitForText(const std::string& text, double timeoutSeconds = 20);
    // Writes <name>.png and adds it to the index under caption.
    virtual void snap(const std::string& name, const std::string& caption) = 0;
    // The same as the display shows it: darkened to the screen's brightness.
    virtual void snapAsDisplayed(const std::string& name, const std::string& caption) { snap(name, caption); }
    // Told when a step cannot go on because what it would tap is not on the screen.
    virtual void missing(const std::string& what);
    // Ends the application as a person closing it for good would and makes a new one on the same
    // sandbox, not launched yet: the next Application::launch() is a later start, as in a new process.
    virtual void restartApplication() { missing("a way to restart the application"); }
    // The same on a new device: the new application's sandbox is an empty one of its own (nothing of the
    // ended one's on it, a device identity of its own), as on a phone the application was just installed on.
    virtual void restartOnNewDevice() { missing("a new device to start on"); }
    // Launches the application and lets it draw its first frame; from then on the main thread may not
    // flush to the disk (a flush there stops the tour), as in the program.
    void launch();

    // The mouse of the desktop window, in window points: a press, moves and a release make a tap, a
    // drag of the scroll view under it (pull-down headers and load-more react) or a long press.
    void pressAt(platform::Point p);
    void moveTo(platform::Point p);
    void releaseAt(platform::Point p);
    // Drags the content under view's middle by dy points (positive: brings up what lies further
    // down) and lets it go at rest.
    void dragView(const std::shared_ptr<platform::View>& view, float dy);
    // Two quick clicks on view's middle.
    void doubleTapView(const std::shared_ptr<platform::View>& view);
    // A press held still at p for the long-press time, then let go.
    void longPressAt(platform::Point p);
    // Types text with the desktop keyboard into what has the focus; false when nothing takes it.
    bool typeText(const std::string& text);
    // Taps field, selects what it holds and types text over it; false when the field takes no text.
    bool retypeText(const std::shared_ptr<platform::TextField>& field, const std::string& text);
    // Taps the back button of the screen on top; false when it shows none.
    bool tapBack();
    // The button drawn at the left (or right) end of the navigation bar on top, or null.
    std::shared_ptr<platform::Button> barButtonAtEnd(bool right);

    // The password of the stand-in's sample accounts.
    static constexpr const char* kPassword = "abc123";
    // The navigation controller of the selected tab (or the window's root one), or null.
    std::shared_ptr<platform::NavigationController> tabNavigation();
    // The screen on top of the selected tab's navigation stack, presented screens aside.
    std::shared_ptr<platform::ViewController> tabTopScreen();
    // The same screen as a T, or null when it is another.
    template <typename T>
    std::shared_ptr<T> shownOnTab() {
        return std::dynamic_pointer_cast<T>(tabTopScreen());
    }
    // Whether a dialog is on show over the window.
    bool dialogShown();
    // The screen on top of what the window's root presents (the root itself when nothing is presented).
    std::shared_ptr<platform::ViewController> presentedTop();
    // The selected tab's top screen goes back as its back button would take it.
    void goBack();
    // Pushes screen over the page the flows are presented from and waits until its first request has
    // been answered; then the screen on top.
    std::shared_ptr<platform::ViewController> pushAndWait(const std::shared_ptr<platform::ViewController>& screen);
    template <typename T>
    std::shared_ptr<T> pushAndWait(const std::shared_ptr<platform::ViewController>& screen) {
        return std::dynamic_pointer_cast<T>(pushAndWait(screen));
    }
    // Logs in with a sample account's mobile number without the log-in screen (its own steps show it).
    // The log-in screen a prompt presented, filled in as a person does: the account, the password, then
    // its "登录" button; waits until the session is logged in.
    void logInThroughTheFlow(const std::string& account);
    void logInDirectly(const std::string& account);
    // The log-in prompt's "登录", then the log-in screen's empty fields typed in (an account on file is
    // already there) and its "登录" tapped; waits for the log-in. Tells what it could not find and
    // returns false.
    bool logInFromThePrompt();
    // Taps the row of the list on screen whose title is title, dragging the list on half a screen at a
    // time until the row is in full view.
    bool tapRowTitled(const std::string& title);
    // Taps the link whose words are text where the page draws it, dragging the page to it first.
    bool tapLink(const std::shared_ptr<platform::WebView>& web, const std::string& text);
    // The last code the stand-in "sent" to a phone, read at its own path ("" when none).
    static std::string smsCode(const std::string& mobile);
    // Closes the dialog with its button.
    void tapDialog(const char* button = "确定");
    // Dismisses the presented flow, back to the page it was presented from.
    void closeFlows();
    // Taps field, then the wheel's row under its band rowsDown times, as a person turning it would, and
    // takes the row with 完成; false when no wheel opened.
    bool chooseOnWheel(const std::shared_ptr<platform::TextField>& field, int rowsDown,
                       const std::string& snapName = {}, const std::string& caption = {});

private:
    std::shared_ptr<platform::HostPointer> pointer();
    std::shared_ptr<platform::HostPointer> pointer_;
    std::weak_ptr<platform::View> pointerWindow_;
};

// The tour: steps in the order they run, each starting where the previous one left the application.
// Each area's file writes one function that adds its steps, and addTourSteps lists that function once:
//   void addJournalTour(ScreenTour& tour) {
//       tour.add("journals", [](TourDriver& d) { d.tapTab("期刊"); d.advance(1); d.snap("journals", "期刊"); });
//   }
class ScreenTour {
public:
    using Step = std::function<void(TourDriver&)>;
    struct Entry {
        std::string name;
        Step step;
        bool pictures = true;  // a step that takes no picture is a failed step
    };

    void add(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step), true}); }
    // A step that only moves between screens (back, close) and pictures nothing.
    void move(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step), false}); }
    const std::vector<Entry>& steps() const { return steps_; }

private:
    std::vector<Entry> steps_;
};

}  // namespace paperlark
