#pragma once

#include <memory>
#include <string>

#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace paperlark {

class ViewDisplay;

// A clear overlay over the whole first window of the display it is made on, showing a waiting box, or a
// short message near the bottom that stays while it is read (1.5 s at least, longer for a longer text),
// fades over 0.5 s and then removes the overlay. A message waits for the ones already on screen
// (ShortMessageSlot). Make a new one per use; the window (or the wait for its turn) holds it. The waiting
// box holds the window: it swallows the touches on it. A message only tells: touches pass through it to
// what lies beneath.
class AlertView : public platform::View {
public:
    static constexpr double kMessageShown = 1.5;
    static constexpr double kFade = 0.5;

    // The waiting box and the message bar over display's first window (the frame given is not used: the
    // overlay takes the window's).
    static std::shared_ptr<AlertView> initWithFrame(const ViewDisplay& display, const platform::Rect& frame = {});
    static std::shared_ptr<AlertView> init(const ViewDisplay& display) { return initWithFrame(display); }
    // The message bar only, for a message alone.
    static std::shared_ptr<AlertView> initTheAlert(const ViewDisplay& display);
    // A message alone over display's first window, wherever the reader is (a screen's own words go over
    // that screen instead).
    static void sayOverTheWindow(const ViewDisplay& display, const std::string& text);
    std::string className() const override { return "AlertView"; }

    void showWaitingViewWithText(const std::string& text);
    // Ends the waiting box; with a text shows the message and then goes, with none goes at once.
    void showEndViewWithText(const std::string& text);
    void showEndViewWithText() { showEndViewWithText(std::string()); }
    void showTheEndViewWithText(const std::string& text);
    void stopAction();

    const std::shared_ptr<platform::View>& waitingView() const { return waitingView_; }

    void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
    void touchesMoved(const platform::TouchSet&, const platform::Event&) override {}
    void touchesEnded(const platform::TouchSet&, const platform::Event&) override {}
    void touchesCancelled(const platform::TouchSet&, const platform::Event&) override {}

protected:
    explicit AlertView(const std::shared_ptr<platform::View>& window);

private:
    void buildWaitingBox();
    void buildMessageBar();
    void putOnWindow();
    void showMessage();

    std::weak_ptr<platform::View> window_;
    std::shared_ptr<platform::View> waitingView_;
    std::shared_ptr<platform::ActivityIndicator> activityView_;
    std::shared_ptr<platform::Label> waitingLabel_;
    std::shared_ptr<platform::View> endView_;
    std::shared_ptr<platform::Label> endLabel_;
};

}  // namespace paperlark
