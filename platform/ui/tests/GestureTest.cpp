/*
 * Feeds touches into a test window and checks when the tap, swipe, pan and long-press recognizers
 * fire, and how they compete with each other, with buttons and with a view's own touch methods.
 * Recognizers sit on one area at the window's origin, so area and window coordinates agree. Some
 * decisions depend on time as well as touches, and the tests move the run loop's clock with
 * advance() to reach them.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"

using namespace platform;
using uitest::TestWindow;

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::reset(true);
        window = TestWindow::make();
        area = View::create({0, 0, 320, 300});
        window->addSubview(area);
    }
    std::shared_ptr<TestWindow> window;
    std::shared_ptr<View> area;
};

TEST_F(GestureTest, DoubleTapRequiredAndSingleWaitsForItToFail) {
    std::vector<std::string> log;
    auto single = TapGestureRecognizer::create(window, [&](GestureRecognizer&) { log.push_back("single"); });
    auto dbl = TapGestureRecognizer::create(window, [&](GestureRecognizer&) { log.push_back("double"); });
    dbl->setNumberOfTapsRequired(2);
    // Makes the single tap hold back until the double tap can no longer happen. Without it, the
    // first tap of a double tap would be reported as a single one too.
    single->requireGestureRecognizerToFail(dbl);
    area->addGestureRecognizer(single);
    area->addGestureRecognizer(dbl);

    window->tapAt({100, 100});
    EXPECT_TRUE(log.empty());  // could still become a double tap
    RunLoop::main().advance(0.2);
    // The 2 is the tap count carried by the touch. The double tap succeeds, so the waiting single
    // tap is dropped and stays silent even after another second.
    window->tapAt({100, 100}, 2);
    EXPECT_EQ(log, std::vector<std::string>{"double"});
    RunLoop::main().advance(1);
    EXPECT_EQ(log, std::vector<std::string>{"double"});

    window->tapAt({100, 100});
    // Brackets the wait: 0.34 seconds after the tap nothing new has fired, and at 0.36 the single
    // tap has. The size of 1 is the earlier double.
    RunLoop::main().advance(0.34);
    EXPECT_EQ(log.size(), 1u);
    RunLoop::main().advance(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"double", "single"}));
}

TEST_F(GestureTest, TapNeedsItsTouchCountAndAMovingTouchIsNoTap) {
    int taps = 0;
    auto tap = TapGestureRecognizer::create(window, [&](GestureRecognizer&) { ++taps; });
    tap->setNumberOfTouchesRequired(2);
    area->addGestureRecognizer(tap);
    window->tapAt({10, 10});
    EXPECT_EQ(taps, 0);
    // The two touches overlap, both down before either is lifted, and count together as one tap.
    auto a = TouchDispatcher::makeTouch({10, 10}), b = TouchDispatcher::makeTouch({50, 50});
    window->send(a, TouchPhase::Began);
    window->send(b, TouchPhase::Began);
    window->send(a, TouchPhase::Ended);
    window->send(b, TouchPhase::Ended);
    EXPECT_EQ(taps, 1);
    // Back to one touch, so that the drag fails for its 70 points of movement and not for its
    // number of fingers.
    tap->setNumberOfTouchesRequired(1);
    window->drag({10, 10}, {10, 80});
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, DelegateMayRefuseATouchAndButtonsKeepTheirTaps) {
    struct Refuser : GestureRecognizerDelegate {
        bool shouldReceiveTouch(GestureRecognizer&, const Touch& t) override { return t.locationInWindow.y > 100; }
    };
    auto refuser = std::make_shared<Refuser>();
    int taps = 0, pressed = 0;
    auto tap = TapGestureRecognizer::create(window, [&](GestureRecognizer&) { ++taps; });
    tap->setDelegate(refuser);
    area->addGestureRecognizer(tap);
    window->tapAt({10, 50});
    EXPECT_EQ(taps, 0);
    window->tapAt({10, 150});
    EXPECT_EQ(taps, 1);
    auto button = Button::create({0, 200, 100, 50});
    area->addSubview(button);
    button->addHandler(
        window, [&](Control&) { ++pressed; }, TouchUpInside);
    // At y 220 the delegate would accept this touch, so the unchanged tap count shows that the
    // button kept the touch from its superview's recognizer.
    window->tapAt({50, 220});
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(GestureTest, SwipeDirectionsAndSimultaneousRecognition) {
    std::vector<std::string> log;
    auto left = SwipeGestureRecognizer::create(window, [&](GestureRecognizer&) { log.push_back("left"); });
    left->setDirection(SwipeLeft);
    area->addGestureRecognizer(left);
    // Travels 100 points left and 10 down: a slightly slanted drag still counts as a left swipe.
    window->drag({200, 100}, {100, 110});
    window->drag({100, 100}, {200, 100});  // wrong way
    window->drag({100, 100}, {100, 200});  // vertical
    EXPECT_EQ(log, std::vector<std::string>{"left"});

    struct Together : GestureRecognizerDelegate {
        bool shouldRecognizeSimultaneouslyWith(GestureRecognizer&, GestureRecognizer&) override { return true; }
    };
    auto together = std::make_shared<Together>();
    auto pan = PanGestureRecognizer::create(window, [&](GestureRecognizer& g) {
        // The handler is also called for the pan's earlier states. Logging just the end gives one
        // entry for each drag.
        if (g.state() == GestureState::Ended) log.push_back("pan");
    });
    area->addGestureRecognizer(pan);
    window->drag({200, 100}, {100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"left", "pan"}));  // the pan began first: the swipe failed
    log.clear();
    // Only the swipe gets the delegate; one side agreeing is enough for both to recognize. The
    // swipe is logged first because the pan logs at its end.
    left->setDelegate(together);
    window->drag({200, 100}, {100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"left", "pan"}));
}

TEST_F(GestureTest, LongPressBeganOnlyAfterItsDuration) {
    std::vector<GestureState> states;
    auto press = LongPressGestureRecognizer::create(window, [&](GestureRecognizer& g) { states.push_back(g.state()); });
    area->addGestureRecognizer(press);
    auto t = TouchDispatcher::makeTouch({50, 50});
    window->send(t, TouchPhase::Began);
    RunLoop::main().advance(0.4);
    EXPECT_TRUE(states.empty());
    // Total hold is now 0.6 seconds, past the required duration. After that, moving by 10 points
    // in each direction gives Changed instead of making the press fail.
    RunLoop::main().advance(0.2);
    TouchDispatcher::moveTouch(t, {60, 60});
    window->send(t, TouchPhase::Moved);
    window->send(t, TouchPhase::Ended);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
}

TEST_F(GestureTest, RawTouchesReachTheViewWithTapCountAndLocations) {
    // Logs the raw touch methods. The position is converted to the view's own coordinates, so a
    // window touch at 25, 40 on a view placed at 20, 30 is logged as 5,10.
    struct Recording : View {
        Recording() : View({0, 0, 100, 100}) {}
        std::vector<std::string> log;
        void touchesBegan(const TouchSet& t, const Event&) override {
            Point p = t[0]->locationInView(sharedView());
            log.push_back("began " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + " x" +
                          std::to_string(t[0]->tapCount));
        }
        void touchesMoved(const TouchSet&, const Event&) override { log.push_back("moved"); }
        void touchesEnded(const TouchSet&, const Event&) override { log.push_back("ended"); }
        void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("cancelled"); }
    };
    auto v = std::make_shared<Recording>();
    v->setFrame({20, 30, 100, 100});
    area->addSubview(v);
    window->tapAt({25, 40}, 2);
    EXPECT_EQ(v->log, (std::vector<std::string>{"began 5,10 x2", "ended"}));
    // A pan on the superview takes the touch: the view's touches are cancelled.
    v->log.clear();
    area->addGestureRecognizer(PanGestureRecognizer::create());
    // The view sees the touch begin before the pan has recognized anything. Once the pan takes
    // over, the view gets a cancel as its last call and no end, so a view must clean up in both
    // methods.
    window->drag({25, 40}, {100, 40});
    EXPECT_EQ(v->log.front(), "began 5,10 x1");
    EXPECT_EQ(v->log.back(), "cancelled");
}
