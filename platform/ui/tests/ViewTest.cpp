/*
 * Pins down how View behaves: the order of subviews, search by tag, conversion of coordinates,
 * autoresizing, marking for layout and the hooks for entering a window. The tests build small
 * trees with View::create and check what can be read back from them. Where a hook has to be
 * counted, a local subclass of View overrides it and keeps a counter. ViewTest resets the run loop
 * before a test body starts.
 */
#include <gtest/gtest.h>

#include "TestWindow.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/View.h"

using namespace platform;
using uitest::TestWindow;

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::reset(true); }
};

TEST_F(ViewTest, SubviewOrderingOperations) {
    auto root = View::create({0, 0, 100, 100});
    auto a = View::create(), b = View::create(), c = View::create(), d = View::create();
    root->addSubview(a);
    root->addSubview(b);
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    root->insertSubviewAboveSubview(d, c);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, d, a, b}));
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{d, a, b, c}));
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, d, a, c}));
    // c is already a child of root here, so this must move it and not list it twice.
    root->insertSubviewBelowSubview(c, d);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{b, c, d, a}));
    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_EQ(root->subviews().size(), 3u);
    // Moving to another parent detaches from the first.
    auto other = View::create();
    other->addSubview(b);
    EXPECT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(b->superview(), other);
    // No cycles.
    b->addSubview(other);
    // other is already the parent of b, so adding it under b would close a loop; the call must
    // leave other without a superview.
    EXPECT_EQ(other->superview(), nullptr);
}

TEST_F(ViewTest, ViewWithTagSearchesSelfThenDepthFirst) {
    auto root = View::create();
    auto a = View::create(), a1 = View::create(), b = View::create();
    root->addSubview(a);
    a->addSubview(a1);
    root->addSubview(b);
    a1->setTag(7);
    b->setTag(7);
    // Both a1 and b carry the tag. b sits higher in the tree, but a1 lies in the earlier branch,
    // so depth first finds it before b.
    EXPECT_EQ(root->viewWithTag(7), a1);
    root->setTag(7);
    EXPECT_EQ(root->viewWithTag(7), root);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
}

TEST_F(ViewTest, ConvertsPointsThroughFramesAndContentOffsets) {
    auto root = View::create({0, 0, 320, 480});
    auto scroller = View::create({10, 20, 300, 400});
    auto inner = View::create({5, 500, 50, 50});
    root->addSubview(scroller);
    scroller->addSubview(inner);
    scroller->setBounds({0, 480, 300, 400});  // scrolled down by 480
    Point inRoot = inner->convertPointToView({1, 2}, nullptr);
    // Up through the tree: (1, 2) plus inner's origin is (6, 502), less the scrolled 480 is (6,
    // 22), plus scroller's origin is (16, 42).
    EXPECT_EQ(inRoot, (Point{16, 42}));
    EXPECT_EQ(inner->convertPointFromView({16, 42}, nullptr), (Point{1, 2}));
    EXPECT_EQ(inner->convertPointToView({0, 0}, scroller), (Point{5, 500}));
    EXPECT_EQ(root->convertRectFromView({0, 0, 50, 50}, inner), (Rect{15, 40, 50, 50}));
}

TEST_F(ViewTest, AutoresizingFollowsSuperviewSize) {
    auto root = View::create({0, 0, 320, 480});
    auto bar = View::create({0, 436, 320, 44});
    bar->setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
    auto fill = View::create({0, 0, 320, 436});
    fill->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    root->addSubview(bar);
    root->addSubview(fill);
    root->setFrame({0, 0, 320, 568});
    // The root grows by 88. The bar's flexible top margin takes it all, 436 + 88 = 524, and its
    // height stays 44; fill takes the same 88 as height.
    EXPECT_EQ(bar->frame(), (Rect{0, 524, 320, 44}));
    EXPECT_EQ(fill->frame(), (Rect{0, 0, 320, 524}));
}

TEST_F(ViewTest, LayoutRunsOnlyWhenMarked) {
    struct Counting : View {
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
        Counting() : View({}) {}
    };
    auto v = std::make_shared<Counting>();
    // A new view starts out marked, so the first call lays out and the second finds nothing to do.
    v->layoutIfNeeded();
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 1);
    v->setFrame({0, 0, 10, 10});
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
    v->setFrame({5, 5, 10, 10});  // a move alone needs no layout
    v->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 2);
}

TEST_F(ViewTest, WindowIsFoundByWalkingUpAndMoveHooksFire) {
    struct Tracking : View {
        int windowMoves = 0;
        void didMoveToWindow() override { ++windowMoves; }
        Tracking() : View({}) {}
    };
    auto w = TestWindow::make({0, 0, 320, 480});
    auto holder = View::create();
    auto t = std::make_shared<Tracking>();
    holder->addSubview(t);
    EXPECT_EQ(t->windowMoves, 0);
    EXPECT_EQ(t->window(), nullptr);
    w->addSubview(holder);
    EXPECT_EQ(t->window(), w);
    EXPECT_EQ(t->windowMoves, 1);
    // t stays inside holder; the hook must reach it because an ancestor left the window, and
    // leaving counts like entering.
    holder->removeFromSuperview();
    EXPECT_EQ(t->windowMoves, 2);
    EXPECT_EQ(t->window(), nullptr);
}
