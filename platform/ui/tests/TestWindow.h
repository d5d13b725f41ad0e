/*
 * Stands in for a window in view tests and turns gestures into touches for TouchDispatcher. A tap
 * or drag makes one touch object and passes it through send() phase by phase, so the dispatcher
 * sees one continuous touch, stamped with the main run loop's time. Points are in window
 * coordinates, which centreOf() supplies for a view.
 */
#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/View.h"

namespace uitest {

// A minimal window for these tests (the real one lives with the application classes).
class TestWindow : public platform::View {
public:
    static std::shared_ptr<TestWindow> make(const platform::Rect& frame = {0, 0, 320, 480}) {
        return std::shared_ptr<TestWindow>(new TestWindow(frame));
    }
    bool isWindow() const override { return true; }

    // A whole tap at a window point.
    void tapAt(platform::Point p, int tapCount = 1) {
        auto t = platform::TouchDispatcher::makeTouch(p, tapCount);
        send(t, platform::TouchPhase::Began);
        send(t, platform::TouchPhase::Ended);
    }
    // Centre of view in window coordinates.
    static platform::Point centreOf(const std::shared_ptr<platform::View>& v) {
        return v->convertPointToView(v->bounds().center(), nullptr);
    }
    void drag(platform::Point from, platform::Point to, int steps = 4) {
        auto t = platform::TouchDispatcher::makeTouch(from);
        send(t, platform::TouchPhase::Began);
        for (int i = 1; i <= steps; ++i) {
            // Every step is measured from the start point, so the last one lands on the end point:
            // x from 0 to 100 in 4 steps gives 25, 50, 75, 100.
            platform::TouchDispatcher::moveTouch(t, {from.x + (to.x - from.x) * float(i) / float(steps),
                                                     from.y + (to.y - from.y) * float(i) / float(steps)});
            send(t, platform::TouchPhase::Moved);
        }
        send(t, platform::TouchPhase::Ended);
    }
    void send(const std::shared_ptr<platform::Touch>& t, platform::TouchPhase phase) {
        platform::TouchDispatcher::dispatch(sharedView(), {t}, phase, platform::RunLoop::main().now());
    }

private:
    using View::View;
};

}  // namespace uitest
