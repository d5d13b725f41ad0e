// The single-picture magnifier screen (loading from the picture cache and the stand-in, drags,
// pinches, double-tap steps, the lens at the picture's edges) and the comment list's pull-down header.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "article/ContentImageViewController.h"
#include "article/RefreshView.h"
#include "article/tests/ArticlePageTest.h"
#include "platform/foundation/Sandbox.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/tests/PngBytes.h"

using namespace platform;

namespace paperlark::testing {
namespace {

constexpr const char* kFigure = "/files/pictures/figure-1.png";  // 480 x 320 points

class Magnifier : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        screen = ContentImageViewController::init(*context);
        nav->pushViewController(screen, false);
        advance(1);
        view = screen->fileContent();
    }
    void TearDown() override {
        view.reset();
        screen.reset();
        ArticlePageTest::TearDown();
    }
    void loadFigure() {
        view->loadImageFromURL(baseUrl() + kFigure);
        ASSERT_TRUE(waitIdle());
        ASSERT_NE(view->originImage(), nullptr);
    }
    Point at(Point inView) const { return view->convertPointToView(inView, nullptr); }
    // One finger down at from, moved to each point in turn, lifted.
    void dragThrough(Point from, const std::vector<Point>& path) {
        auto touch = TouchDispatcher::makeTouch(at(from));
        window()->sendTouches({touch}, TouchPhase::Began);
        for (const auto& p : path) {
            TouchDispatcher::moveTouch(touch, at(p));
            window()->sendTouches({touch}, TouchPhase::Moved);
        }
        window()->sendTouches({touch}, TouchPhase::Ended);
        advance(1);
    }
    // Two fingers on a horizontal line, from a distance apart to each distance in turn.
    void pinch(float from, const std::vector<float>& distances) {
        const Point c{160, 200};
        auto a = TouchDispatcher::makeTouch(at({c.x - from / 2, c.y}));
        auto b = TouchDispatcher::makeTouch(at({c.x + from / 2, c.y}));
        window()->sendTouches({a, b}, TouchPhase::Began);
        for (float d : distances) {
            TouchDispatcher::moveTouch(a, at({c.x - d / 2, c.y}));
            TouchDispatcher::moveTouch(b, at({c.x + d / 2, c.y}));
            window()->sendTouches({a, b}, TouchPhase::Moved);
        }
        window()->sendTouches({a, b}, TouchPhase::Ended);
        advance(1);
    }
    void doubleTap() {
        for (int n = 1; n <= 2; ++n) {
            auto touch = TouchDispatcher::makeTouch(at({160, 200}), n);
            window()->sendTouches({touch}, TouchPhase::Began);
            window()->sendTouches({touch}, TouchPhase::Ended);
            advance(0.1);
        }
        advance(1);
    }

    std::shared_ptr<ContentImageViewController> screen;
    std::shared_ptr<MoveScaleImageView> view;
};

TEST_F(Magnifier, TheScreenShowsThePictureOnBlackAfterTheWaitingOverlay) {
    EXPECT_EQ(screen->title(), "图片");
    EXPECT_TRUE(screen->hidesBottomBarWhenPushed());
    EXPECT_EQ(view->frame(), (Rect{0, 0, 320, 436}));
    EXPECT_EQ(view->backgroundColor(), Color::black());
    ASSERT_NE(screen->navigationItem()->leftBarButtonItems().size(), 0u);

    holdReplies(kFigure);
    view->loadImageFromURL(baseUrl() + kFigure);
    ASSERT_TRUE(waitHeld());
    EXPECT_FALSE(view->hasCatch());
    EXPECT_TRUE(isShowing("正在加载图片"));
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(isShowing("正在加载图片"));
    ASSERT_NE(view->originImage(), nullptr);
    EXPECT_EQ(view->imageView()->frame(), (Rect{(320 - 480) / 2.f, (436 - 320) / 2.f, 480, 320}));
    // The bytes went into the picture cache under host and path.
    const std::string key = MoveScaleImageView::cacheKey(baseUrl() + kFigure);
    EXPECT_EQ(key, "127.0.0.1" + std::string(kFigure));
    EXPECT_TRUE(share->replies().catchImageDataWithKey(key));

    tapBack(screen);
    advance(1);
    EXPECT_EQ(screen->fileContent(), nullptr);
    EXPECT_EQ(nav->topViewController(), root);
}

TEST_F(Magnifier, ACachedPictureShowsAtOnceAndIsFetchedAgain) {
    const std::string key = MoveScaleImageView::cacheKey(baseUrl() + kFigure);
    share->replies().catchImageData(
        *Sandbox::readFile(services.server->files().root().string() + "/files/pictures/figure-2.png"), key);
    view->loadImageFromURL(baseUrl() + kFigure + std::string("?v=2"));
    EXPECT_TRUE(view->hasCatch());
    ASSERT_NE(view->originImage(), nullptr);
    auto cached = view->originImage();
    EXPECT_FALSE(isShowing("正在加载图片"));
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(view->originImage(), cached);  // shown again from the fresh bytes
    EXPECT_EQ(services.server->requestsFor(kFigure, "").size(), 1u);
}

TEST_F(Magnifier, AFailedLoadClosesTheOverlayWithoutAMessageAndOtherAddressesAreNotFetched) {
    services.server->setFailure(kFigure, "", standin::Failure::drop());
    view->loadImageFromURL(baseUrl() + kFigure);
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(isShowing("正在加载图片"));
    EXPECT_EQ(view->originImage(), nullptr);
    EXPECT_EQ(view->waitingView(), nullptr);

    for (const char* address : {"", "file:///etc/passwd", "ftp://127.0.0.1/x.png"}) {
        view->loadImageFromURL(address);
        EXPECT_FALSE(view->isLoading()) << address;
    }
    // Scales and drags before a picture compute an empty lens and show nothing.
    view->scaleTo(2);
    EXPECT_EQ(view->lensRect().size, (Size{0, 0}));
    EXPECT_EQ(view->imageView()->image(), nullptr);
}

TEST_F(Magnifier, DragsMoveTheLensFromTenPointsAndStopAtTheEdges) {
    loadFigure();
    view->scaleTo(1);
    EXPECT_EQ(view->lensRect(), (Rect{0, 0, 320, 320}));

    // Dragging left shows more of the right side; nine points are not a drag.
    dragThrough({200, 200}, {{191, 200}});
    EXPECT_EQ(view->lensRect().origin.x, 0);
    dragThrough({200, 200}, {{188, 200}});
    EXPECT_FLOAT_EQ(view->lensRect().origin.x, 12);

    view->scaleTo(2);
    dragThrough({200, 200}, {{188, 200}});
    EXPECT_FLOAT_EQ(view->lensRect().origin.x, 18);  // 12 / scale

    // Far past either edge the lens stays on the picture.
    dragThrough({300, 400}, {{200, 300}, {100, 200}, {0, 100}, {-500, -400}});
    EXPECT_EQ(view->lensRect(), (Rect{480 - 160, 320 - 218, 160, 218}));
    dragThrough({2, 2}, {{100, 100}, {300, 400}, {900, 900}});
    EXPECT_EQ(view->lensRect(), (Rect{0, 0, 160, 218}));
    // The part on show fills the view at scale 2.
    EXPECT_EQ(view->imageView()->frame(), (Rect{0, 0, 320, 436}));
    ASSERT_NE(view->imageView()->image(), nullptr);
    EXPECT_EQ(view->imageView()->image()->size(), (Size{160, 218}));
}

TEST_F(Magnifier, PinchesScaleFromTheStartingDistanceWithinHalfAndDouble) {
    loadFigure();
    pinch(100, {109});
    EXPECT_FLOAT_EQ(view->scale(), 1);
    pinch(100, {120, 150});
    EXPECT_FLOAT_EQ(view->scale(), 1.5f);  // 150 / 100, not 150 / 120
    pinch(100, {300});
    EXPECT_FLOAT_EQ(view->scale(), 2);
    pinch(200, {20});
    EXPECT_FLOAT_EQ(view->scale(), 0.5f);
}

TEST_F(Magnifier, DoubleTapsStepByAQuarterAndTurnAtEitherEnd) {
    loadFigure();
    std::vector<float> scales;
    for (int i = 0; i < 9; ++i) {
        doubleTap();
        scales.push_back(view->scale());
    }
    EXPECT_EQ(scales, (std::vector<float>{0.75f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 1.75f}));
}

// The comment page's part: it owns the list and forwards the list's scroll callbacks to the header.
class RefreshHost : public ScrollViewDelegate, public RefreshViewDelegate {
public:
    void scrollViewWillBeginDragging(ScrollView& s) override { header->scrollViewWillBeginDragging(s); }
    void scrollViewDidScroll(ScrollView& s) override { header->scrollViewDidScroll(s); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
        header->scrollViewDidEndDragging(s, decelerate);
    }
    void refreshViewDidCallBackWithScrollView(ScrollView& owner) override { refreshed.push_back(&owner); }
    std::shared_ptr<RefreshView> header;
    std::vector<ScrollView*> refreshed;
};

class PullDownHeader : public ArticlePageTest {
protected:
    void SetUp() override {
        ArticlePageTest::SetUp();
        list = ScrollView::create({0, 0, window()->bounds().width(), 400});
        list->setContentSize({window()->bounds().width(), 1000});
        list->addSubview(View::create({0, 0, 10, 10}));
        root->view()->addSubview(list);
        host->header = RefreshView::create();
        host->header->setupWithOwner(list, host);
        list->setDelegate(std::static_pointer_cast<ScrollViewDelegate>(host));
    }
    // A finger pulls the list down to each offset in turn (pulling further past its top the list
    // gives half the finger's travel; going back it follows the finger), then lets go.
    void pull(const std::vector<float>& offsets) {
        list->beginDrag();
        for (float y : offsets) {
            const float now = list->contentOffset().y;
            const float finger = (y - now) * (y < now && now <= 0 ? 2 : 1);
            list->dragBy(0, finger);
            ASSERT_FLOAT_EQ(list->contentOffset().y, y);
        }
        texts.push_back(findLabelIn<platform::Label>(host->header, "刷新状态")->text());
        list->endDrag();
        advance(1);
    }
    std::shared_ptr<ScrollView> list;
    std::shared_ptr<RefreshHost> host = std::make_shared<RefreshHost>();
    std::vector<std::string> texts;
};

TEST_F(PullDownHeader, SitsAboveTheContentAsTheListsLowestView) {
    EXPECT_EQ(list->subviews().front(), host->header);
    EXPECT_EQ(host->header->frame(), (Rect{0, -60, 320, 60}));
    EXPECT_FALSE(findLabelIn<platform::ActivityIndicator>(host->header, "刷新中")->isAnimating());
    EXPECT_EQ(findLabelIn<platform::Label>(host->header, "刷新状态")->text(), "下拉可以刷新...");
    EXPECT_FALSE(findLabelIn<platform::Label>(host->header, "上次更新")->text().empty());
    EXPECT_EQ(host->header->owner(), list);
}

TEST_F(PullDownHeader, LettingGoAtSixtyPointsOrMoreRefreshes) {
    struct Case {
        std::vector<float> offsets;
        const char* text;
        bool refreshes;
    };
    const Case cases[] = {
        {{-30}, "下拉可以刷新...", false},
        {{-60}, "下拉可以刷新...", true},
        {{-61}, "松开即刷新...", true},
        {{-80, -30}, "下拉可以刷新...", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offsets.back());
        host->refreshed.clear();
        texts.clear();
        pull(c.offsets);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.back(), c.text);
        EXPECT_EQ(host->refreshed.size(), c.refreshes ? 1u : 0u);
        if (c.refreshes) {
            EXPECT_EQ(host->refreshed[0], list.get());
        }
        EXPECT_FALSE(host->header->isDragging());
        EXPECT_FLOAT_EQ(list->contentOffset().y, 0);  // the list springs back; nothing holds it open
    }
    // The arrow is turned half way round only while letting go would refresh.
    list->beginDrag();
    list->dragBy(0, -140);
    advance(1);
    EXPECT_NE(findLabelIn<platform::ImageView>(host->header, "刷新箭头")->transform(), AffineTransform::identity());
    list->dragBy(0, 40);
    advance(1);
    EXPECT_EQ(findLabelIn<platform::ImageView>(host->header, "刷新箭头")->transform(), AffineTransform::identity());
    list->endDrag();
    advance(1);
}

TEST_F(PullDownHeader, NoDelegateNoCallAndScrollingWithoutADragChangesNothing) {
    host->header->setDelegate({});
    pull({-90});
    EXPECT_TRUE(host->refreshed.empty());
    EXPECT_EQ(texts.back(), "松开即刷新...");

    // Moves that are no drag leave the header as it is.
    host->header->setDelegate(host);
    list->setContentOffset({0, -30});
    EXPECT_EQ(findLabelIn<platform::Label>(host->header, "刷新状态")->text(), "松开即刷新...");
    list->setContentOffset({0, 0});
    EXPECT_TRUE(host->refreshed.empty());
}

// A large picture is decoded no larger than the view shows it at its largest scale, and still
// measured in its own points.
TEST_F(Magnifier, ALargePictureIsDecodedAtMostAtTheLargestShownSize) {
    const std::string bytes = pngtest::grey(2400, 1800);
    services.server->handle("/files/large/grey.png", "",
                            [bytes](const standin::Request&) { return standin::Reply::text(bytes, 200, "image/png"); });
    view->loadImageFromURL(baseUrl() + "/files/large/grey.png");
    ASSERT_TRUE(waitIdle());
    const auto picture = view->originImage();
    ASSERT_NE(picture, nullptr);
    const float scale = std::max(1.f, Screen::main().scale());
    const Size shown = view->bounds().size;
    EXPECT_LE(picture->pixelWidth(), int(std::ceil(shown.width * MoveScaleImageView::kMaxScale * scale)));
    EXPECT_LE(picture->pixelHeight(), int(std::ceil(shown.height * MoveScaleImageView::kMaxScale * scale)));
    EXPECT_LT(picture->pixelWidth(), 2400);
    // Still placed and measured at its own size in points.
    EXPECT_NEAR(picture->size().width, 2400, 2);
    EXPECT_NEAR(picture->size().height, 1800, 2);
    EXPECT_NEAR(view->imageView()->frame().width(), 2400, 2);

    // The lens at the next scale covers the view's size over that scale, in the picture's points.
    doubleTap();
    const float lensScale = view->scale();
    ASSERT_GT(lensScale, 0);
    EXPECT_NEAR(view->lensRect().width(), shown.width / lensScale, 0.5f);
    EXPECT_NEAR(view->lensRect().height(), shown.height / lensScale, 0.5f);
    ASSERT_NE(view->imageView()->image(), nullptr);
    EXPECT_LE(view->imageView()->image()->pixelWidth(),
              int(std::ceil(shown.width * MoveScaleImageView::kMaxScale * scale)));
}

}  // namespace
}  // namespace paperlark::testing
