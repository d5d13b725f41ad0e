/*
 * Drives a scroll view by scripted drags, offset sets and zooms, and checks the offsets and
 * delegate callbacks that follow. Movement after a release and animated sets run on the run loop's
 * clock, so a test sees no progress until it calls advance, and can stop midway to look. Recorder
 * turns callbacks into short strings in one log, which lets a test compare their order as well as
 * their values. The settle tests at the end run tables of cases, with a new run loop and view for
 * each case. Positive amounts given to dragBy raise the offset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScrollView.h"

using namespace platform;

namespace {

// Rounds to whole points so that log entries can be compared as text even when an animated offset
// has a fraction: 149.6 becomes 150.
std::string fmt(Point p) {
    auto n = [](float v) { return std::to_string(int(std::lround(v))); };
    return n(p.x) + "," + n(p.y);
}

// Writes every callback down, with the offset at that moment.
class Recorder : public ScrollViewDelegate {
public:
    std::vector<std::string> log;
    std::vector<Point> scrolls;
    // Null unless a test sets it, which tells the scroll view that there is nothing to zoom.
    std::shared_ptr<View> zoomView;

    void scrollViewDidScroll(ScrollView& s) override {
        // Kept twice: scrolls has the exact offset for comparing one step with the next, log the
        // rounded one for comparing the order of events.
        scrolls.push_back(s.contentOffset());
        log.push_back("scroll " + fmt(s.contentOffset()));
    }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point v, Point& target) override {
        log.push_back("willEndDragging " + fmt(target));
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        log.push_back(std::string("didEndDragging ") + (decelerate ? "decelerate" : "stop"));
    }
    void scrollViewWillBeginDecelerating(ScrollView&) override { log.push_back("willBeginDecelerating"); }
    void scrollViewDidEndDecelerating(ScrollView& s) override {
        log.push_back("didEndDecelerating " + fmt(s.contentOffset()));
    }
    void scrollViewDidEndScrollingAnimation(ScrollView& s) override {
        log.push_back("didEndScrollingAnimation " + fmt(s.contentOffset()));
    }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewDidZoom(ScrollView& s) override { log.push_back("didZoom"); }
    void scrollViewDidEndZooming(ScrollView&, const std::shared_ptr<View>& v, float scale) override {
        // The scale is written in tenths and cut to an int, so 1.5 reads 15. The suffix tells
        // whether the view handed back is the one that was offered for zooming.
        log.push_back("didEndZooming " + std::to_string(int(scale * 10)) + (v == zoomView ? " view" : " other"));
    }

    // Leaves out the entries that begin with the prefix. Passing "scroll" drops the offset steps,
    // whose number depends on the clock, and keeps milestones such as didZoom.
    std::vector<std::string> without(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& e : log)
            if (e.rfind(prefix, 0) != 0) out.push_back(e);
        return out;
    }
};

// A 320 by 480 view on content 2000 tall: offsets rest between 0 and 2000 - 480 = 1520 vertically
// and have no range sideways, unless a test changes the content size.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts the loop afresh, so that a step left pending by one test cannot run in the next.
        RunLoop::reset(true);
        scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        recorder = std::make_shared<Recorder>();
        scroll->setDelegate(recorder);
    }
    std::shared_ptr<ScrollView> scroll;
    // Held by the fixture because the scroll view does not keep its delegate alive.
    std::shared_ptr<Recorder> recorder;
};

}  // namespace

TEST_F(ScrollViewTest, DragWithVelocityDeceleratesThroughTheClock) {
    scroll->beginDrag();
    EXPECT_TRUE(scroll->isDragging());
    scroll->dragBy(0, 100);
    scroll->dragBy(0, 50);
    // The velocity moves the resting place on by 0.4 times its value: 150 + 0.4 * 500 = 350. That
    // target is already known when willEndDragging is logged, before any clock time has passed.
    scroll->endDrag({0, 500});
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_TRUE(scroll->isDecelerating());
    // Nothing more happens until the clock moves.
    EXPECT_EQ(recorder->log,
              (std::vector<std::string>{"willBeginDragging", "scroll 0,100", "scroll 0,150", "willEndDragging 0,350",
                                        "didEndDragging decelerate", "willBeginDecelerating"}));
    RunLoop::main().advance(0.2);
    EXPECT_TRUE(scroll->isDecelerating());
    // Strictly between the release point and the target, so the content neither jumps there at
    // once nor waits until the end.
    float midway = scroll->contentOffset().y;
    EXPECT_GT(midway, 150);
    EXPECT_LT(midway, 350);
    RunLoop::main().advance(1);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 350}));
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating 0,350");
    // Every step was reported and the offsets only grew.
    for (std::size_t i = 1; i < recorder->scrolls.size(); ++i)
        EXPECT_GT(recorder->scrolls[i].y, recorder->scrolls[i - 1].y);
    EXPECT_GT(recorder->scrolls.size(), 4u);

    // A release without velocity inside the range simply stops.
    recorder->log.clear();
    scroll->beginDrag();
    scroll->dragBy(0, -30);
    // Without velocity the target is the current offset, 350 - 30 = 320. It lies inside the range,
    // so there is nothing to decelerate to and didEndDragging reports a stop.
    scroll->endDrag();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"willBeginDragging", "scroll 0,320", "willEndDragging 0,320",
                                                       "didEndDragging stop"}));
    EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollViewTest, DelegateMayMoveTheRestingPlace) {
    struct Snapper : Recorder {
        // Writing to target replaces the projected resting place, which would be 100 + 0.4 * 100 =
        // 140; the deceleration then ends at 440.
        void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override { target.y = 440; }
    };
    auto snapper = std::make_shared<Snapper>();
    scroll->setDelegate(snapper);
    scroll->beginDrag();
    scroll->dragBy(0, 100);
    scroll->endDrag({0, 100});
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 440}));
}

TEST_F(ScrollViewTest, PagingSnapsToAPageBoundary) {
    // Pages are 320 wide and the last offset is 1280 - 320 = 960. A drag of 100 falls back to 0,
    // while 200 goes on to 320. Velocity counts too: 50 alone would return to 0, but 50 + 0.4 *
    // 300 = 170 is past half a page. The last case projects to 900 + 200 = 1100 and is held at
    // 960; the pull of -40 goes back to the first page.
    struct Case {
        float drag;
        float velocity;
        float page;
    };
    const Case cases[] = {{100, 0, 0}, {200, 0, 320}, {50, 300, 320}, {-40, 0, 0}, {700, 0, 640}, {900, 500, 960}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        scroll->setContentSize({1280, 480});
        scroll->setPagingEnabled(true);
        // The cases share one view, so each has to begin from 0. The log is cleared after this set
        // because the set can itself add a scroll entry.
        scroll->setContentOffset({0, 0});
        recorder->log.clear();
        scroll->beginDrag();
        scroll->dragBy(c.drag, 0);
        scroll->endDrag({c.velocity, 0});
        RunLoop::main().advance(0.1);
        // Checked only while the content is still short of its page; after arrival the last entry
        // would be the end of the deceleration.
        if (c.page != scroll->contentOffset().x) {
            EXPECT_EQ(recorder->without("scroll").back(), "willBeginDecelerating");
        }
        RunLoop::main().advance(1);
        EXPECT_EQ(scroll->contentOffset(), (Point{c.page, 0}));
        EXPECT_EQ(recorder->log.back(), "didEndDecelerating " + fmt({c.page, 0}));
    }
}

TEST_F(ScrollViewTest, OverriddenSetContentOffsetSeesPagingAndAnimatedScrolls) {
    // A subclass that keeps the offset on whole points and never past the second page.
    class Limited : public ScrollView {
    public:
        // The constructor is private, which rules out make_shared, so the object is created with
        // new and handed to the pointer at once.
        static std::shared_ptr<Limited> make() { return std::shared_ptr<Limited>(new Limited()); }
        // Records the request before limiting it, so calls and the real offset can differ: the
        // snap asks for 640 while the view stays at 320. The default for animated is repeated
        // because default arguments are taken from the static type of the call, not from the
        // override that runs.
        void setContentOffset(Point offset, bool animated = false) override {
            // The y field holds the animated flag as 0 or 1, not a coordinate.
            calls.push_back({offset.x, float(animated)});
            offset.x = std::min(std::round(offset.x), 320.f);
            ScrollView::setContentOffset(offset, animated);
        }
        std::vector<Point> calls;

    private:
        Limited() : ScrollView({0, 0, 320, 480}) {}
    };
    auto limited = Limited::make();
    limited->setContentSize({1280, 480});
    limited->setPagingEnabled(true);
    limited->setDelegate(recorder);
    limited->beginDrag();
    limited->dragBy(500, 0);
    limited->endDrag({400, 0});  // would snap to the third page
    RunLoop::main().advance(1);
    EXPECT_EQ(limited->contentOffset(), (Point{320, 0}));
    EXPECT_GT(limited->calls.size(), 3u);  // the drag step and every snap step
    EXPECT_EQ(limited->calls.back().x, 640);
    for (const auto& c : limited->calls) EXPECT_EQ(c.y, 0);  // all steps unanimated
    for (const auto& p : recorder->scrolls) EXPECT_EQ(p.x, std::round(p.x));

    limited->calls.clear();
    limited->scrollRectToVisible({0, 0, 10, 10}, true);
    ASSERT_EQ(limited->calls.size(), 1u);
    EXPECT_EQ(limited->calls[0].y, 1);  // the toolkit asked for an animated move through the override
    RunLoop::main().advance(1);
    EXPECT_EQ(limited->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(recorder->log.back(), "didEndScrollingAnimation 0,0");
}

TEST_F(ScrollViewTest, PullingPastTheTopBouncesBack) {
    scroll->beginDrag();
    scroll->dragBy(0, 40);
    scroll->dragBy(0, -100);  // 40 inside the range, 60 past the top count half
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -30}));
    // The offset is already outside the range, so the whole step counts half: -30 - 10 = -40.
    scroll->dragBy(0, -20);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -40}));
    scroll->dragBy(0, 10);  // back towards the range at full speed
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -30}));
    scroll->endDrag();
    EXPECT_TRUE(scroll->isDecelerating());
    RunLoop::main().advance(0.1);
    EXPECT_LT(scroll->contentOffset().y, 0);
    EXPECT_GT(scroll->contentOffset().y, -30);
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(recorder->log.back(), "didEndDecelerating 0,0");

    // Past the bottom the same; without bouncing the drag stops at the edges.
    scroll->setContentOffset({0, 1500});
    // The range ends at 1520, so a drag of 100 from 1500 gives 1500 + 20 + 80 / 2 = 1560.
    scroll->beginDrag();
    scroll->dragBy(0, 100);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1560}));  // 20 inside, 80 past the end
    scroll->endDrag();
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1520}));
    scroll->setBounces(false);
    scroll->beginDrag();
    scroll->dragBy(0, 100);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1520}));
    scroll->dragBy(0, -2000);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->endDrag();
}

TEST_F(ScrollViewTest, ShortContentScrollsOnlyWhenAlwaysBouncing) {
    // Content of 300 in a view of 480 leaves 0 as the single resting offset, so the drag has
    // nowhere to go.
    scroll->setContentSize({320, 300});
    scroll->beginDrag();
    scroll->dragBy(30, -50);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    scroll->endDrag();
    // Now the vertical part may move, but it counts half from the first point because 0 is both
    // ends of the range: -50 becomes -25. The 30 sideways is still dropped.
    scroll->setAlwaysBounceVertical(true);
    scroll->beginDrag();
    scroll->dragBy(30, -50);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -25}));
    scroll->endDrag();
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // The inset widens the range: a pull-to-refresh header resting above the content.
    scroll->setContentInset({60, 0, 0, 0});
    scroll->setContentOffset({0, -60});
    // The top inset of 60 lowers the smallest resting offset from 0 to -60, and -100 is clamped to
    // that.
    EXPECT_EQ(scroll->clampedContentOffset({0, -100}), (Point{0, -60}));
}

TEST_F(ScrollViewTest, InsetsSetWhileEndingADragChangeWhereItRests) {
    // Changes the inset from inside the callback, as a list does that keeps a loading header in
    // sight. The resting place has to follow the insets in force after didEndDragging: the pull of
    // -160 shows as -80 and then rests at -60 instead of 0.
    struct Refresher : Recorder {
        void scrollViewDidEndDragging(ScrollView& s, bool) override {
            if (s.contentOffset().y < -50) s.setContentInset({60, 0, 0, 0});
        }
    };
    auto refresher = std::make_shared<Refresher>();
    scroll->setDelegate(refresher);
    scroll->beginDrag();
    scroll->dragBy(0, -160);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -80}));
    scroll->endDrag();
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, -60}));
}

TEST_F(ScrollViewTest, DirectionalLockKeepsTheFirstAxis) {
    scroll->setContentSize({1000, 2000});
    scroll->setDirectionalLockEnabled(true);
    scroll->beginDrag();
    // Mostly vertical, so this step fixes the axis for the whole drag. Its 5 sideways and the
    // later 30 are dropped, although the second step is mostly horizontal, and y becomes 20 + 10 =
    // 30.
    scroll->dragBy(5, 20);
    scroll->dragBy(30, 10);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 30}));
    scroll->endDrag();
    scroll->setDirectionalLockEnabled(false);
    scroll->beginDrag();
    // The same step without the lock moves both axes, from 0,30 to 5,50.
    scroll->dragBy(5, 20);
    EXPECT_EQ(scroll->contentOffset(), (Point{5, 50}));
    scroll->endDrag();
}

TEST_F(ScrollViewTest, DidScrollIsReentrant) {
    // A delegate that keeps the offset at most 100 by setting it from inside didScroll.
    struct Clamp : Recorder {
        void scrollViewDidScroll(ScrollView& s) override {
            // Logged before the nested set, so 150 stands ahead of 100 in the log. The nested
            // callback sets nothing more, because 100 is not above the limit, and the recursion
            // ends there.
            Recorder::scrollViewDidScroll(s);
            if (s.contentOffset().y > 100) s.setContentOffset({0, 100});
        }
    };
    auto clamp = std::make_shared<Clamp>();
    scroll->setDelegate(clamp);
    scroll->setContentOffset({0, 150});
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    EXPECT_EQ(clamp->log, (std::vector<std::string>{"scroll 0,150", "scroll 0,100"}));
    // Animated moves are clamped at every step and still end with their callback.
    clamp->log.clear();
    scroll->setContentOffset({0, 400}, true);
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
    EXPECT_EQ(clamp->log.back(), "didEndScrollingAnimation 0,100");

    // A delegate that never settles cannot recurse without end.
    struct Restless : ScrollViewDelegate {
        int calls = 0;
        void scrollViewDidScroll(ScrollView& s) override {
            ++calls;
            // Each set reports a scroll that sets again, so the bound has to come from the scroll
            // view. The test accepts more than 1 and fewer than 100 calls and does not fix the
            // number.
            s.setContentOffset({0, s.contentOffset().y + 1});
        }
    };
    auto restless = std::make_shared<Restless>();
    scroll->setDelegate(restless);
    scroll->setContentOffset({0, 10});
    EXPECT_GT(restless->calls, 1);
    EXPECT_LT(restless->calls, 100);
}

TEST_F(ScrollViewTest, ScrollViewCanBeItsOwnDelegate) {
    class SelfWatching : public ScrollView, public ScrollViewDelegate {
    public:
        static std::shared_ptr<SelfWatching> make() {
            // The delegate is set here and not in the constructor, because a shared_ptr to the
            // object exists only once it has been built.
            auto v = std::shared_ptr<SelfWatching>(new SelfWatching());
            v->setDelegate(v);
            return v;
        }
        void scrollViewDidScroll(ScrollView& s) override { seen.push_back(s.contentOffset().y); }
        std::vector<float> seen;

    private:
        SelfWatching() : ScrollView({0, 0, 100, 100}) { setContentSize({100, 500}); }
    };
    std::weak_ptr<SelfWatching> weak;
    {
        auto v = SelfWatching::make();
        weak = v;
        v->setContentOffset({0, 20});
        v->setContentOffset({0, 80}, true);
        // Leaves the animation unfinished when the last owner goes out of scope, so the pending
        // step may neither keep the view alive nor use it afterwards.
        RunLoop::main().advance(0.1);
        EXPECT_EQ(v->seen.front(), 20);
        EXPECT_GT(v->seen.size(), 1u);
    }
    EXPECT_TRUE(weak.expired());  // no cycle through the delegate
    RunLoop::main().advance(1);   // the pending step finds nothing to move
}

TEST_F(ScrollViewTest, AnimatedOffsetEndsThroughTheClockAndUnanimatedSetStopsIt) {
    scroll->setContentOffset({0, 300}, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // The two advances bracket the end of the animation: still running at 0.29 s, finished at 0.31
    // s.
    RunLoop::main().advance(0.29);
    EXPECT_NE(recorder->log.back(), "didEndScrollingAnimation 0,300");
    RunLoop::main().advance(0.02);
    EXPECT_EQ(recorder->log.back(), "didEndScrollingAnimation 0,300");

    recorder->log.clear();
    scroll->setContentOffset({0, 600}, true);
    RunLoop::main().advance(0.1);
    // Cancels the move towards 600. Later clock time leaves the offset at 50, and the animation
    // that was cut off reports no end.
    scroll->setContentOffset({0, 50});
    RunLoop::main().advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
    EXPECT_EQ(recorder->log.back(), "scroll 0,50");
}

TEST_F(ScrollViewTest, ScrollRectToVisibleMovesTheLeastAndClamps) {
    // The bottom edge at 540 has to come into a view 480 tall, so the offset becomes 60. Next, a
    // rectangle above the view brings the offset to its top, 20; one already inside leaves it
    // there; and 2030 - 480 = 1550 is clamped to 1520.
    scroll->scrollRectToVisible({0, 500, 320, 40}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 60}));
    scroll->scrollRectToVisible({0, 20, 320, 40}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 20}));
    scroll->scrollRectToVisible({0, 100, 320, 40}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 20}));
    scroll->scrollRectToVisible({0, 1990, 320, 40}, false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 1520}));
}

TEST_F(ScrollViewTest, ZoomClampsScaleAndGrowsContent) {
    recorder->zoomView = View::create({0, 0, 320, 480});
    scroll->addSubview(recorder->zoomView);
    scroll->setMinimumZoomScale(1);
    scroll->setMaximumZoomScale(2);
    // Held at the maximum of 2. The content size is then taken from the zoomed view, 320 by 480
    // times 2, and replaces the 2000 tall content of the fixture.
    scroll->setZoomScale(3);
    EXPECT_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(scroll->contentSize(), (Size{640, 960}));
    EXPECT_EQ(recorder->zoomView->transform(), AffineTransform::makeScale(2, 2));
    EXPECT_EQ(recorder->without("scroll"), (std::vector<std::string>{"didZoom", "didEndZooming 20 view"}));

    recorder->log.clear();
    scroll->setContentOffset({320, 480});
    // Even when animated, the content shrinks to 480 by 720 at once, and the offset is pulled in
    // from 320,480 to the new limit of 160,240. Only didEndZooming waits for the clock.
    scroll->setZoomScale(1.5f, true);
    EXPECT_EQ(scroll->contentOffset(), (Point{160, 240}));  // kept inside the smaller content
    EXPECT_EQ(recorder->without("scroll"), (std::vector<std::string>{"didZoom"}));
    RunLoop::main().advance(1);
    EXPECT_EQ(recorder->without("scroll").back(), "didEndZooming 15 view");

    // Without a view for zooming nothing changes.
    recorder->zoomView.reset();
    scroll->setZoomScale(1);
    EXPECT_EQ(scroll->zoomScale(), 1.5f);
}

namespace {

// Counts the moments the content came to rest, with the offset then.
class SettleRecorder : public ScrollViewDelegate {
public:
    std::vector<std::string> settled;
    void scrollViewDidSettle(ScrollView& s) override { settled.push_back(fmt(s.contentOffset())); }
};

}  // namespace

// Whatever moved the content, its coming to rest is told once, where it rests; a set without
// animation is no move that ends.
TEST(ScrollViewSettleTest, EveryMoveThatEndsSettlesOnce) {
    // Each move runs on a view with four pages of 320. The settled list holds the offsets expected
    // once two seconds have passed, and is empty where no settling may be told.
    struct Case {
        const char* how;
        bool paging;
        std::function<void(ScrollView&)> move;
        std::vector<std::string> settled;
    };
    const Case cases[] = {
        {"a drag let go on a page",
         true,
         [](ScrollView& s) {
             s.beginDrag();
             s.dragBy(320, 0);
             s.endDrag();
         },
         {"320,0"}},
        {"a drag let go between pages",
         true,
         [](ScrollView& s) {
             s.beginDrag();
             s.dragBy(200, 0);
             s.endDrag();
         },
         {"320,0"}},
        {"a fling",
         false,
         [](ScrollView& s) {
             s.beginDrag();
             s.dragBy(50, 0);
             s.endDrag({500, 0});
         },
         {"250,0"}},
        {"a fling caught by a second drag",
         true,
         [](ScrollView& s) {
             s.beginDrag();
             s.dragBy(100, 0);
             s.endDrag({500, 0});
             // No clock time passes between the release and this grab, so the offset is still 100.
             // The interrupted fling must not add a settle of its own; only the second release
             // counts.
             s.beginDrag();
             s.dragBy(-100, 0);
             s.endDrag();
         },
         {"0,0"}},
        {"an animated scroll",
         true,
         [](ScrollView& s) {
             s.setContentOffset({640, 0}, true);
         },
         {"640,0"}},
        {"a set without animation",
         true,
         [](ScrollView& s) {
             s.setContentOffset({640, 0});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // There is no fixture here, and a step pending from the case before must not run in this
        // one.
        RunLoop::reset(true);
        auto scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320 * 4, 480});
        scroll->setPagingEnabled(c.paging);
        auto recorder = std::make_shared<SettleRecorder>();
        scroll->setDelegate(recorder);
        c.move(*scroll);
        RunLoop::main().advance(2);
        EXPECT_EQ(recorder->settled, c.settled);
    }
}

// A pull-to-refresh: the list keeps room for its header above the content while it loads, and the
// load may end while the content is still going back. However that ends, once the content rests the
// view is no longer decelerating, and the end of the deceleration and the coming to rest were each
// told once.
TEST(ScrollViewSettleTest, APullPastTheTopEndsItsDecelerationOnceHoweverTheLoadEnds) {
    // Makes room for the header when the content is let go more than 50 past the top. It records
    // ends and settles separately, because a move that is taken over midway could lose or repeat
    // either one.
    struct Pull : ScrollViewDelegate {
        std::vector<std::string> ends;
        int settled = 0;
        void scrollViewDidEndDragging(ScrollView& s, bool) override {
            if (s.contentOffset().y < -50) s.setContentInset({60, 0, 0, 0});
        }
        void scrollViewDidEndDecelerating(ScrollView& s) override { ends.push_back(fmt(s.contentOffset())); }
        void scrollViewDidSettle(ScrollView&) override { ++settled; }
    };
    struct Case {
        const char* how;
        std::function<void(ScrollView&)> loaded;  // what the list does when its load ends midway (none: later)
        Point rest;
    };
    const Case cases[] = {
        {"the load still under way", {}, {0, -60}},
        {"the header gone with an animated move to the top",
         [](ScrollView& s) {
             // Takes the top of the range from -60 back to 0 while the content is on its way to
             // -60; the animated set then has to take over that move without a second end being
             // told.
             s.setContentInset({});
             s.setContentOffset({0, 0}, true);
         },
         {0, 0}},
        {"the header gone with the offset set at once",
         [](ScrollView& s) {
             s.setContentInset({});
             s.setContentOffset({0, 0});
         },
         {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        RunLoop::reset(true);
        auto scroll = ScrollView::create({0, 0, 320, 480});
        scroll->setContentSize({320, 2000});
        auto pull = std::make_shared<Pull>();
        scroll->setDelegate(pull);
        scroll->beginDrag();
        scroll->dragBy(0, -240);
        // The pull counts half, -240 / 2 = -120, which is beyond the -50 where the inset is added.
        // Without that the case would prove nothing, hence ASSERT.
        ASSERT_EQ(scroll->contentOffset(), (Point{0, -120}));
        scroll->endDrag();
        ASSERT_TRUE(scroll->isDecelerating());
        RunLoop::main().advance(0.1);
        ASSERT_TRUE(scroll->isDecelerating());
        // Runs while the content is still on its way back. The first case has no function and lets
        // the deceleration finish by itself.
        if (c.loaded) c.loaded(*scroll);
        RunLoop::main().advance(2);
        EXPECT_EQ(scroll->contentOffset(), c.rest);
        EXPECT_FALSE(scroll->isDecelerating()) << "at rest";
        EXPECT_EQ(pull->ends.size(), 1u) << "the end of the deceleration";
        EXPECT_EQ(pull->settled, 1) << "the coming to rest";
    }
}
