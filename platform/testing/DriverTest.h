#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/testing/TempFolder.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ButtonPanel.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform {

// The fixture screen tests derive from. Each test gets a fresh sandbox folder, the virtual clock, a
// fresh application and screen, and a key window of the screen's size. The helpers act as a user
// would, through the same pointer and keyboard path as the desktop window (HostPointer, HostKeyboard):
// taps are hit-tested and go through gestures and controls; drags and the wheel move the scroll view
// that takes them; typing goes in at the caret through the field's delegate. Helpers that cannot do
// what they are asked record a test failure and return false/null.
class DriverTest : public ::testing::Test {
public:
    ~DriverTest() override;

protected:
    void SetUp() override;
    void TearDown() override;
    // Hook for services the screens talk to. The in-process web-service stand-in is started here
    // (on a free loopback port) once it is wired in; nothing yet.
    virtual void startServices() {}
    virtual void stopServices() {}

    const std::shared_ptr<Window>& window() const { return window_; }
    const std::string& sandboxRoot() const { return sandbox_; }
    // Makes controller the window's root screen.
    void show(const std::shared_ptr<ViewController>& controller);

    // Touch-down and lift-off at the centre of view (in window coordinates); whatever is on top there
    // gets the touches. Returns the view hit, or null.
    std::shared_ptr<View> tap(const std::shared_ptr<View>& view);
    std::shared_ptr<View> tapAt(Point pointInWindow);
    // Taps the frontmost visible view showing exactly text.
    bool tapText(const std::string& text);
    // Taps the frontmost visible view the screen labelled label (see View::accessibilityLabel).
    bool tapLabel(const std::string& label);
    // Two clicks at the centre of view in quick succession (the second is a tap with a tap count of 2).
    std::shared_ptr<View> doubleTap(const std::shared_ptr<View>& view);
    // A press held still at the centre of view for seconds (on the virtual clock), then let go.
    std::shared_ptr<View> longPress(const std::shared_ptr<View>& view, double seconds = 0.6);
    // The mouse's press, moves and release at window points, at the current time.
    void pointerDown(Point p);
    void pointerMove(Point p);
    void pointerUp(Point p);
    // Starts editing field, then types text one character at a time. Returns false if the delegate
    // refused any of it.
    bool typeText(const std::shared_ptr<TextField>& field, const std::string& text);
    // The same into an editable text view.
    bool typeText(const std::shared_ptr<TextView>& view, const std::string& text);
    // Text typed at the keyboard, into whatever has the focus; false when nothing took it.
    bool typeKeys(const std::string& text);
    // Keys to the key window (see HostKeyboard); returns whether anything took them.
    bool pressKey(HostKey key, unsigned modifiers = 0);
    // A key with the mouse resting over the centre of view (the scroll keys move what is under it).
    bool pressKeyOver(const std::shared_ptr<View>& view, HostKey key, unsigned modifiers = 0);
    bool pressShortcut(char letter);
    // A mouse drag by (dx, dy) in content terms (positive dy reveals what is further down), pressed at
    // the centre of scrollView and let go with velocity points per second along the drag. The drag
    // goes to whichever scroll view there takes a drag in that direction. Follow-up motion needs
    // advance().
    void drag(const std::shared_ptr<ScrollView>& scrollView, float dy, float dx = 0, float velocity = 0);
    // The same from a window point (a drag the views there may take themselves).
    void dragAt(Point start, float dy, float dx = 0, float velocity = 0);
    // Pulls view's content down by distance with the finger from 40 points below its top, slowly, the
    // window laid out at each move (for views that tell of their scrolling when laid out), then lets go.
    void pullDownFromTop(const std::shared_ptr<View>& view, float distance);
    // Wheel steps with the mouse over the centre of view (positive dy: towards the top of the
    // content). Steps close together are one drag that ends HostPointer::kWheelQuietTime after the
    // last (kWheelSpinPause while pulled down past the top, at once when pulled as far as the wheel
    // goes); advance() past it.
    void wheel(const std::shared_ptr<View>& view, float dy, float dx = 0, unsigned modifiers = 0);

    // The helpers that let time pass (advance, runUntil, settle, and with it every gesture) then wait,
    // as a reader does, for the rows' pictures being decoded in the background to show.
    void advance(double seconds);
    bool runUntil(const std::function<bool()>& condition, double timeoutSeconds = 10);
    // Runs what is posted and due now.
    void settle();
    // Runs the main loop until the pictures being decoded (ImageDecodeQueue) have been shown; at once
    // while the decoding is held.
    void waitForPictures();

    // Finding what is visible.
    std::shared_ptr<View> findText(const std::string& text) const { return ViewQuery::findText(text); }
    std::shared_ptr<View> findTextContaining(const std::string& text) const {
        return ViewQuery::findTextContaining(text);
    }
    bool isShowing(const std::string& text) const { return findText(text) != nullptr; }
    std::shared_ptr<View> findTag(long tag) const { return ViewQuery::findTag(tag); }
    // The frontmost view the screen labelled label (see View::accessibilityLabel), as a T; null when there
    // is none or it is not a T. visibleOnly false also finds hidden ones in the windows on show.
    template <typename T = View>
    std::shared_ptr<T> findLabel(const std::string& label, bool visibleOnly = true) const {
        return std::dynamic_pointer_cast<T>(ViewQuery::findLabel(label, visibleOnly));
    }
    // The same under root, or in a screen's views, whether or not they are on show.
    template <typename T = View>
    std::shared_ptr<T> findLabelIn(const std::shared_ptr<View>& root, const std::string& label) const {
        return std::dynamic_pointer_cast<T>(ViewQuery::findLabelIn(root, label));
    }
    template <typename T = View>
    std::shared_ptr<T> findLabelIn(const std::shared_ptr<ViewController>& screen, const std::string& label) const {
        return screen ? findLabelIn<T>(screen->view(), label) : nullptr;
    }
    template <typename T>
    std::vector<std::shared_ptr<T>> findAll(bool visibleOnly = true) const {
        std::vector<std::shared_ptr<T>> out;
        for (auto& v :
             ViewQuery::collect([](const View& v) { return dynamic_cast<const T*>(&v) != nullptr; }, visibleOnly))
            out.push_back(std::dynamic_pointer_cast<T>(v));
        return out;
    }
    template <typename T>
    std::shared_ptr<T> findFirst(bool visibleOnly = true) const {
        auto all = findAll<T>(visibleOnly);
        return all.empty() ? nullptr : all.front();
    }

    // Alerts and action sheets: the one on top, and a tap on its button with that title.
    std::shared_ptr<AlertView> topAlert() const;
    std::shared_ptr<ButtonPanel> topPanel() const;
    bool tapAlertButton(const std::string& title);
    // The button drawn nearest the left (or right) end of the top navigation bar, as a user finds it.
    std::shared_ptr<Button> drawnBarButton(bool right = false) const;

    // The visible screen as text (see ScreenDump).
    std::string dumpScreen() const;
    // URLs the application opened in other applications so far.
    const std::vector<std::string>& openedURLs() const;

private:
    HostPointer& pointer();
    std::shared_ptr<Window> keyWindow();

    std::shared_ptr<Window> window_;
    std::unique_ptr<HostPointer> pointer_;
    std::weak_ptr<View> pointerWindow_;
    std::optional<TempFolder> sandboxFolder_;
    std::string sandbox_;
};

}  // namespace platform
