#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {
class HostPointer;
}

namespace paperlark {

// The main loop as the desktop host runs it: after each batch of work the window is laid out, as it
// is before every frame. What a view asks for in its first layout (the page bar's thumbnails, a
// picture) is then asked for while time passes, not only when a picture is taken.
class HostFrames {
public:
    static void advance(const std::shared_ptr<platform::View>& window, double seconds);
    static bool runUntil(const std::shared_ptr<platform::View>& window, const std::function<bool()>& condition,
                         double timeoutSeconds);
};

// The first visible view of type T in root's tree, depth first.
template <typename T>
std::shared_ptr<T> findView(const std::shared_ptr<platform::View>& root) {
    if (!root || root->isHidden()) return nullptr;
    if (auto match = std::dynamic_pointer_cast<T>(root)) return match;
    for (const auto& sub : root->subviews())
        if (auto found = findView<T>(sub)) return found;
    return nullptr;
}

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
    template <typename T>
    std::shared_ptr<T> visibleAs() {
        return std::dynamic_pointer_cast<T>(visibleScreen());
    }
    // Moves the clock on, running what falls due.
    virtual void advance(double seconds) = 0;
    // Waits for the replies and the pictures on screen, then lets the short messages and animations run out.
    void settle();
    // Runs the loop (network replies included) until condition holds; false after timeout seconds.
    virtual bool waitUntil(const std::function<bool()>& condition, double timeoutSeconds = 20) = 0;
    // Writes <name>.png and adds it to the index under caption.
    virtual void snap(const std::string& name, const std::string& caption) = 0;
    // Told when a step cannot go on because what it would tap is not on the screen.
    virtual void missing(const std::string& what);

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
    // Taps the back button of the screen on top; false when it shows none.
    bool tapBack();
    // The button drawn at the left (or right) end of the navigation bar on top, or null.
    std::shared_ptr<platform::Button> barButtonAtEnd(bool right);

private:
    std::shared_ptr<platform::HostPointer> pointer();
    std::shared_ptr<platform::HostPointer> pointer_;
    std::weak_ptr<platform::View> pointerWindow_;
};

// The tour: steps in the order they run, each starting where the previous one left the application.
// A screen folder writes one function that adds its steps, and app/tour lists that function once:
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
