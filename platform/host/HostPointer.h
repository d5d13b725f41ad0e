#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Touch.h"

namespace platform {

class ScrollView;
class View;

// Mouse to touches: the one input path of the desktop window and the test driver. A press starts a
// touch on the view under it; a release ends it (a click is a tap; a second click soon after at the
// same place is a tap with a tap count of 2). A press that moves further than a few points becomes a
// drag of the scroll view that can move in the drag's direction (a pager around vertical lists turns
// its pages on sideways drags): the touch is cancelled, the content follows the mouse, and the
// release lets go with the mouse's speed. Where no scroll view can take the drag (a sideways swipe on
// a list row, a picker wheel) the moves go on to the touched view. A press held still for the long
// press time keeps all its moves on the touched view. The wheel scrolls the scroll view (or turns the
// picker wheel) under the mouse; a burst of wheel steps is one drag that ends after a short quiet
// time, so pull-to-refresh and load-more react to it as to a finger. A turn of the wheel at the top of
// the content is one pull, however slowly it turns: content pulled down past its top is held through
// pauses up to kWheelSpinPause; pulled as far as the wheel goes (kWheelOverscroll) it is let go there
// at once, and the rest of that turn is spent: further steps up bring the content to its top, not past
// it, until the wheel rests kWheelSpinPause after the list let go of its refresh (the content no longer
// held open further than before the pull), turns down, goes to another scroll view or a button is
// pressed. Over a row of pages (a paged scroll view that moves only sideways, holding zoomable pages: a
// document, pictures) an up-and-down wheel scrolls a zoomed page and turns the page (one per burst) where the page
// cannot go further that way. With Control held the wheel zooms the zoomable view under the mouse about the mouse, as a
// pinch there would (up: in, down: out).
class HostPointer {
public:
    explicit HostPointer(std::weak_ptr<View> window) : window_(std::move(window)) {}
    ~HostPointer();
    HostPointer(const HostPointer&) = delete;
    HostPointer& operator=(const HostPointer&) = delete;

    // Points in the window's coordinates; time in seconds on the run loop's clock.
    void press(Point p, double time);
    void move(Point p, double time);
    void release(Point p, double time);
    // The button was let go where the window could not hear it: the press ends where it was last seen.
    void releaseWhereLastSeen(double time) { release(last_, time); }
    // Wheel steps (positive y: towards the top of the content); modifiers as HostKeyModifier.
    void wheel(Point p, float dx, float dy, unsigned modifiers = 0);
    // Ends a running wheel burst at once (its quiet time otherwise ends it).
    void endWheel();
    bool isPressed() const { return touch_ != nullptr; }
    bool isWheeling() const { return !wheeled_.expired(); }
    // The tap count the current (or last) press got.
    int tapCount() const { return tapCount_; }

    static constexpr float kDragSlop = 6;
    static constexpr float kWheelStep = 40;
    static constexpr double kWheelQuietTime = 0.15;
    // A pause shorter than this is within one turn of the wheel, however slowly a hand turns it:
    // content pulled down past its top stays held through it, so one turn lets go (and refreshes) once.
    static constexpr double kWheelSpinPause = 1.5;
    // How far past an edge the wheel pulls the content: beyond the pull-to-refresh and load-more
    // distance, within what a finger can pull.
    static constexpr float kWheelOverscroll = 120;
    static constexpr double kDoubleClickTime = kDoubleTapTime;
    static constexpr float kDoubleClickDistance = 8;
    static constexpr double kLongPressTime = 0.5;
    // The zoom one wheel step with Control held multiplies (or divides) the scale by.
    static constexpr float kWheelZoomStep = 1.25f;

    // The scroll view that takes a drag by (dx, dy) (content terms) starting at p, or null when the
    // moves belong to the touched view.
    static std::shared_ptr<ScrollView> scrollViewFor(const std::shared_ptr<View>& window, Point p, float dx, float dy);

private:
    void dispatch(TouchPhase phase, double time);
    // Turns the page of a row of pages under p for an up-and-down wheel, when that is what it does
    // there; false to let the wheel scroll.
    bool wheelTurnsPage(const std::shared_ptr<View>& window, Point p, float dy,
                        const std::shared_ptr<ScrollView>& scroll);
    void restartQuietTime();
    // The turn that pulled the content as far as the wheel goes and let it go: what is left of it.
    void spendTurn(const std::shared_ptr<ScrollView>& scroll, double now);
    void checkSpentTurnRests();
    void endSpentTurn();
    void cancelLongPress();

    std::weak_ptr<View> window_;
    std::shared_ptr<Touch> touch_;
    std::weak_ptr<ScrollView> dragged_;
    std::weak_ptr<ScrollView> wheeled_;
    std::weak_ptr<ScrollView> pagedByWheel_;  // the row of pages the running wheel burst turned
    std::weak_ptr<ScrollView> spent_;         // the content the spent turn let go at its top
    float spentInsetTop_ = 0;                 // its top inset before it was let go
    double spentSince_ = 0;                   // the last step of the turn, or the list last seen held open
    RunLoop::TaskId spentTask_ = 0;
    RunLoop::TaskId wheelTask_ = 0;
    RunLoop::TaskId longPressTask_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    Point start_;
    Point last_;
    double lastTime_ = 0;
    Point velocity_;          // of the content offset, points per second
    bool held_ = false;       // a long press: moves stay with the touch
    bool ownsMoves_ = false;  // no scroll view took the drag
    int tapCount_ = 0;
    Point lastClick_;
    double lastClickTime_ = -1;
    int lastClickCount_ = 0;
};

}  // namespace platform
