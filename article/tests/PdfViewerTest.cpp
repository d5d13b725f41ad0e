#include "ArticleTestSupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "article/PdfThumbsViewController.h"
#include "article/PdfViewController.h"
#include "core/screens/testing/ScreenTest.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfPageDrawer.h"
#include "platform/pdf/PdfThumbCache.h"
#include "platform/pdf/PdfThumbQueue.h"
#include "platform/render/Renderer.h"
#include "platform/testing/FakeDesktop.h"
#include "platform/testing/HostFrames.h"
#include "platform/testing/ScreenDump.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TouchDispatcher.h"
#include "platform/ui/Window.h"

namespace paperlark::testing {
namespace {

using platform::Point;
using platform::Sandbox;

class Closer : public PdfViewControllerDelegate, public PdfThumbsViewControllerDelegate {
public:
    void dismissPdfViewController(PdfViewController&) override { ++closed; }
    void thumbsViewControllerGotoPage(PdfThumbsViewController&, int page) override { pages.push_back(page); }
    void dismissPdfThumbsViewController(PdfThumbsViewController&) override { ++thumbsClosed; }
    int closed = 0, thumbsClosed = 0;
    std::vector<int> pages;
};

// Page `page` of the file as poppler's own tool draws it at width x height pixels; null (and a
// failure) when the tool cannot draw it. scripts/setup installs the tool: a machine without it cannot
// check these pictures, and says so.
std::shared_ptr<platform::Image> referencePage(const std::string& pdf, int page, int width, int height) {
    const char* tool = "/usr/bin/pdftoppm";
    if (access(tool, X_OK) != 0) {
        ADD_FAILURE() << "poppler's pdftoppm is not installed (scripts/setup installs it)";
        return nullptr;
    }
    const std::string prefix = Sandbox::tmp() + "/reference-page";
    const std::vector<std::string> args = {
        "pdftoppm",    "-f",          std::to_string(page),  "-l",          std::to_string(page),   "-png",
        "-singlefile", "-scale-to-x", std::to_string(width), "-scale-to-y", std::to_string(height), pdf,
        prefix};
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, tool, nullptr, nullptr, argv.data(), environ) != 0 || waitpid(child, &status, 0) != child ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "pdftoppm could not draw page " << page << " of " << pdf;
        return nullptr;
    }
    auto image = platform::Image::imageWithContentsOfFile(prefix + ".png", 1);
    Sandbox::removePath(prefix + ".png");
    return image;
}

// A decoded picture's pixel as a colour.
platform::Color pixelOf(const platform::Image& image, int x, int y) {
    const auto& rgba = image.rgba();
    const std::size_t at = (std::size_t(y) * std::size_t(image.pixelWidth()) + std::size_t(x)) * 4;
    return platform::Color::rgba(rgba[at] / 255.f, rgba[at + 1] / 255.f, rgba[at + 2] / 255.f, rgba[at + 3] / 255.f);
}

// How far what is shown lies from the reference drawing, as a share of how far a blank white page
// lies from it: near 0 for the same page, 1 for a blank page and more for a grey one. Both are
// compared in cells of a coarse grid (mean lightness over white), so the two drawings' smoothing of
// fine print does not count, while where the ink lies does.
double distanceFromReference(const platform::Image& reference, const std::function<platform::Color(int, int)>& shown) {
    constexpr int kColumns = 8, kRows = 12;
    const int width = reference.pixelWidth(), height = reference.pixelHeight();
    std::vector<double> seen(kColumns * kRows, 0), expected(kColumns * kRows, 0), count(kColumns * kRows, 0);
    const auto lightness = [](const platform::Color& c) { return (c.r + c.g + c.b) / 3 * c.a + (1 - c.a); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cell = (y * kRows / height) * kColumns + x * kColumns / width;
            seen[std::size_t(cell)] += lightness(shown(x, y));
            expected[std::size_t(cell)] += lightness(pixelOf(reference, x, y));
            count[std::size_t(cell)] += 1;
        }
    }
    double fromShown = 0, fromBlank = 0;
    for (std::size_t cell = 0; cell < seen.size(); ++cell) {
        if (count[cell] == 0) continue;
        fromShown += std::fabs(seen[cell] - expected[cell]) / count[cell];
        fromBlank += 1 - expected[cell] / count[cell];
    }
    return fromBlank > 0 ? fromShown / fromBlank : 1;
}

// A shown page must lie much nearer its reference than a blank page does.
constexpr double kSamePage = 0.5;

class PdfViewerTest : public ArticleTest {
protected:
    void TearDown() override {
        platform::MailComposeViewController::setCanSendMail(true);
        ArticleTest::TearDown();
    }
    std::string file(int pages) {
        const std::string path = userFile("7", "doc-" + std::to_string(pages));
        if (!Sandbox::fileExists(path)) {
            Sandbox::ensureDirectory(Sandbox::documents() + "/MyDownload/7");
            EXPECT_TRUE(standin::SampleFullTexts::writeDocument(path, pages, server->baseUrl()));
        }
        return path;
    }
    std::shared_ptr<PdfViewController> open(const std::string& path) {
        auto document = platform::PdfDocument::withDocumentFilePath(path);
        EXPECT_TRUE(document);
        auto viewer = PdfViewController::initWithPdfDocument(*context, document);
        viewer->setCycTitle("心力衰竭研究");
        viewer->setDelegate(closer);
        show(viewer);
        advance(0.05);
        return viewer;
    }
    // The page scroller and the pages it holds, by page number, as drawn.
    std::shared_ptr<platform::ScrollView> pageScroller(const std::shared_ptr<PdfViewController>& viewer) const {
        return findLabelIn<platform::ScrollView>(viewer->view(), "文档页面");
    }
    std::map<int, std::shared_ptr<platform::PdfContentView>> pageViews(
        const std::shared_ptr<PdfViewController>& viewer) const {
        std::map<int, std::shared_ptr<platform::PdfContentView>> out;
        for (const auto& sub : pageScroller(viewer)->subviews())
            if (auto page = std::dynamic_pointer_cast<platform::PdfContentView>(sub))
                out[static_cast<int>(page->tag())] = page;
        return out;
    }
    std::shared_ptr<platform::PdfContentView> pageView(const std::shared_ptr<PdfViewController>& viewer,
                                                       int page) const {
        auto views = pageViews(viewer);
        return views.count(page) ? views.at(page) : nullptr;
    }
    std::vector<int> pagesInView(const std::shared_ptr<PdfViewController>& viewer) const {
        std::vector<int> out;
        for (const auto& [page, view] : pageViews(viewer)) out.push_back(page);
        return out;
    }
    std::shared_ptr<platform::View> pageBar(const std::shared_ptr<PdfViewController>& viewer) const {
        return findLabelIn(viewer->view(), "页码栏");
    }
    // The page bar's small thumbnails by page, shown or hidden.
    std::map<int, std::shared_ptr<PdfPagebarThumb>> miniThumbs(const std::shared_ptr<platform::View>& bar,
                                                               int pages) const {
        std::map<int, std::shared_ptr<PdfPagebarThumb>> out;
        for (int page = 1; page <= pages; ++page)
            if (auto thumb = findLabelIn<PdfPagebarThumb>(bar, "第" + std::to_string(page) + "页")) out[page] = thumb;
        return out;
    }
    std::shared_ptr<PdfPagebarThumb> pageThumb(const std::shared_ptr<platform::View>& bar) const {
        return findLabelIn<PdfPagebarThumb>(bar, "当前页");
    }
    std::string pageNumberText(const std::shared_ptr<platform::View>& bar) const {
        auto label = findLabelIn<platform::Label>(bar, "页码");
        return label ? label->text() : "(no page number)";
    }
    float width() const { return window()->bounds().width(); }
    // A single tap is recognised once a second tap can no longer come.
    void singleTap(Point p) {
        tapAt(p);
        advance(0.4);
    }
    // Turns to page with taps at the screen's edges, a page a tap, as a reader does.
    ::testing::AssertionResult turnTo(const std::shared_ptr<PdfViewController>& viewer, int page) {
        const float h = window()->bounds().height();
        for (int i = 0; i < 20 && viewer->currentPage() != page; ++i) {
            singleTap({viewer->currentPage() < page ? width() - 10 : 10.f, h / 2});
            advance(0.5);
        }
        if (viewer->currentPage() != page)
            return ::testing::AssertionFailure() << "stopped at page " << viewer->currentPage();
        return ::testing::AssertionSuccess();
    }
    void doubleTap(Point p, int fingers = 1) {
        auto w = platform::Application::shared().keyWindow();
        for (int tap = 1; tap <= 2; ++tap) {
            platform::TouchSet touches;
            for (int f = 0; f < fingers; ++f)
                touches.push_back(platform::TouchDispatcher::makeTouch({p.x + 20.f * f, p.y}, tap));
            w->sendTouches(touches, platform::TouchPhase::Began);
            w->sendTouches(touches, platform::TouchPhase::Ended);
            advance(0.05);
        }
        advance(0.4);
    }
    // Each thumbnail of the bar shows its own page: near poppler's drawing of it at the same size.
    void expectThumbnailsShowTheirPages(const std::shared_ptr<platform::View>& bar, int pages,
                                        const std::string& path) {
        std::vector<std::pair<int, std::shared_ptr<const platform::Image>>> shown;
        shown.emplace_back(1, pageThumb(bar)->imageView()->image());
        for (const auto& [page, thumb] : miniThumbs(bar, pages))
            if (!thumb->isHidden()) shown.emplace_back(page, thumb->imageView()->image());
        for (const auto& [page, image] : shown) {
            ASSERT_NE(image, nullptr) << "page " << page;
            const auto reference = referencePage(path, page, image->pixelWidth(), image->pixelHeight());
            ASSERT_NE(reference, nullptr);
            const auto thumbnail = [&](int x, int y) { return pixelOf(*image, x, y); };
            EXPECT_LT(distanceFromReference(*reference, thumbnail), kSamePage) << "page " << page;
            // And not near its neighbour's drawing: the measure tells the pages apart.
            const int other = page == 1 ? 2 : page - 1;
            const auto neighbour = referencePage(path, other, image->pixelWidth(), image->pixelHeight());
            ASSERT_NE(neighbour, nullptr);
            EXPECT_GE(distanceFromReference(*neighbour, thumbnail), kSamePage) << "page " << page << " like " << other;
        }
    }
    // Taps the first link of the shown page that leads to another page; false when it has none.
    bool tapPageLink(const std::shared_ptr<PdfViewController>& viewer, const std::string& path) {
        auto content = pageView(viewer, viewer->currentPage());
        auto pdf = platform::PdfFile::open(path);
        if (!content || !pdf) return false;
        const auto pageRect = content->contentPage()->pageRect();
        const float scale = pageRect.width() / pdf->pageSize(viewer->currentPage()).width;
        for (const auto& link : pdf->links(viewer->currentPage())) {
            if (link.page <= 0) continue;
            const Point p{pageRect.x() + link.area.midX() * scale, pageRect.y() + link.area.midY() * scale};
            singleTap(content->convertPointToView(p, nullptr));
            return true;
        }
        return false;
    }
    // The page drawn in the middle of the window.
    int pageInTheMiddle() const {
        auto hit = window()->hitTest(window()->bounds().center());
        for (auto v = hit; v; v = v->superview())
            if (auto page = std::dynamic_pointer_cast<platform::PdfContentView>(v))
                return static_cast<int>(page->tag());
        return 0;
    }
    // The page bar's number as a reader sees it: the bars are brought back by a tap in the middle.
    std::string shownPageNumber(const std::shared_ptr<PdfViewController>& viewer) {
        if (pageBar(viewer)->isHidden()) {
            advance(1);
            singleTap({width() / 2, 150});
            advance(0.5);
        }
        return pageBar(viewer)->isHidden() ? "(bars hidden)" : pageNumberText(pageBar(viewer));
    }
    std::shared_ptr<Closer> closer = std::make_shared<Closer>();
};

TEST_F(PdfViewerTest, KeepsTheShownPageAndItsNeighboursOnly) {
    struct Case {
        int pages, page;
        std::vector<int> views;
        float offsetWidths;
    };
    const Case cases[] = {
        {1, 1, {1}, 0},        {2, 1, {1, 2}, 0},     {2, 2, {1, 2}, 1},       {3, 3, {1, 2, 3}, 2},
        {10, 1, {1, 2, 3}, 0}, {10, 5, {4, 5, 6}, 1}, {10, 10, {8, 9, 10}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, page " + std::to_string(c.page));
        auto viewer = open(file(c.pages));
        EXPECT_EQ(pageScroller(viewer)->contentSize().width, width() * static_cast<float>(std::min(c.pages, 3)));
        ASSERT_TRUE(turnTo(viewer, c.page));
        EXPECT_EQ(pagesInView(viewer), c.views);
        EXPECT_EQ(pageScroller(viewer)->contentOffset().x, width() * c.offsetWidths);
        EXPECT_EQ(viewer->document()->pageNumber(), c.page);
    }
    // From 5 to 6: the views of 5 and 6 stay, 7 is made, 4 goes.
    auto viewer = open(file(10));
    ASSERT_TRUE(turnTo(viewer, 5));
    auto five = pageView(viewer, 5), six = pageView(viewer, 6);
    ASSERT_TRUE(turnTo(viewer, 6));
    EXPECT_EQ(pagesInView(viewer), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(pageView(viewer, 5), five);
    EXPECT_EQ(pageView(viewer, 6), six);
    EXPECT_EQ(five->frame().x(), 0);
    EXPECT_EQ(six->frame().x(), width());
    EXPECT_FALSE(pageScroller(viewer)->viewWithTag(4));
    EXPECT_EQ(dumpScreen().find("[PDF page 6]") != std::string::npos, true);
}

// However the page was turned, the viewer is on it: the page bar shows its number, a double-click
// zooms it, and the file opened again starts on it.
TEST_F(PdfViewerTest, EveryWayOfTurningThePageLeadsToTheSameShownPage) {
    using platform::HostKey;
    file(10);  // the download folder
    const float h = window()->bounds().height();
    using Viewer = std::shared_ptr<PdfViewController>;
    const auto keys = [this](const std::vector<HostKey>& pressed) {
        return [this, pressed](const Viewer&, const std::string&) {
            for (const auto key : pressed) {
                EXPECT_TRUE(pressKey(key));
                advance(0.5);
            }
        };
    };
    struct Case {
        const char* how;
        std::function<void(const Viewer&, const std::string&)> turn;
        int page;
    };
    const Case cases[] = {
        {"a drag let go on the next page",
         [&](const Viewer& v, const std::string&) {
             drag(pageScroller(v), 0, width());
             advance(1);
         },
         2},
        {"a quick swipe",
         [&](const Viewer& v, const std::string&) {
             drag(pageScroller(v), 0, width() / 3, 1000);
             advance(1);
         },
         2},
        {"Right four times", keys({HostKey::Right, HostKey::Right, HostKey::Right, HostKey::Right}), 5},
        {"Page Down three times and Page Up",
         keys({HostKey::PageDown, HostKey::PageDown, HostKey::PageDown, HostKey::PageUp}), 3},
        {"End", keys({HostKey::End}), 10},
        {"End and Left", keys({HostKey::End, HostKey::Left}), 9},
        {"End, Home and Right", keys({HostKey::End, HostKey::Home, HostKey::Right}), 2},
        {"a burst of the wheel",
         [&](const Viewer& v, const std::string&) {
             wheel(pageView(v, 1), -1);
             advance(1);
         },
         2},
        {"the wheel sideways by a page",
         [&](const Viewer& v, const std::string&) {
             wheel(pageScroller(v), 0, -width() / platform::HostPointer::kWheelStep);
             advance(1);
         },
         2},
        {"a tap at the right edge",
         [&](const Viewer&, const std::string&) {
             singleTap({width() - 10, h / 2});
             advance(0.5);
         },
         2},
        {"a drag along the page bar",
         [&](const Viewer& v, const std::string&) {
             auto track = findLabelIn<platform::Control>(pageBar(v), "翻页");
             ASSERT_TRUE(track);
             const float perPage = track->bounds().width() / 10;
             dragAt(track->convertPointToView({perPage * 0.5f, 20}, nullptr), 0, -perPage * 6, 2000);
             advance(0.5);
         },
         7},
        {"a link to the next page",
         [&](const Viewer& v, const std::string& path) {
             ASSERT_TRUE(tapPageLink(v, path)) << "no page link on the page";
             advance(0.5);
         },
         2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string path = userFile("7", "turns-" + std::to_string(++n));
        ASSERT_TRUE(standin::SampleFullTexts::writeDocument(path, 10, server->baseUrl()));
        auto viewer = open(path);
        ASSERT_EQ(pageInTheMiddle(), 1);
        c.turn(viewer, path);
        const std::string number = std::to_string(c.page) + " / 10 页";
        EXPECT_EQ(pageInTheMiddle(), c.page);
        EXPECT_EQ(shownPageNumber(viewer), number);
        // A double-click zooms the page on show.
        platform::DriverTest::doubleTap(pageScroller(viewer));
        advance(0.5);
        auto shown = pageView(viewer, c.page);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->zoomScale(), 2);
        EXPECT_EQ(pageInTheMiddle(), c.page);
        // Left and opened again, the file starts on that page.
        const int closed = closer->closed;
        EXPECT_TRUE(pressKey(platform::HostKey::Escape));
        ASSERT_EQ(closer->closed, closed + 1);
        auto again = open(path);
        EXPECT_EQ(pageInTheMiddle(), c.page);
        EXPECT_EQ(shownPageNumber(again), number);
    }
}

TEST_F(PdfViewerTest, EdgeTapsTurnPagesAndMiddleTapsHideAndShowTheBars) {
    auto viewer = open(file(3));
    const float h = window()->bounds().height();
    singleTap({10, h / 2});  // previous page on page 1: nothing
    EXPECT_EQ(viewer->currentPage(), 1);
    singleTap({width() - 10, h / 2});
    advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 2);
    singleTap({width() - 10, h / 2});
    advance(0.5);
    singleTap({width() - 10, h / 2});  // already the last page
    advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 3);
    singleTap({10, h / 2});
    advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 2);

    // A tap in the middle hides the bars and does not bring them back at once.
    singleTap({width() / 2, 150});
    advance(0.3);
    EXPECT_TRUE(findLabelIn(viewer->view(), "工具栏")->isHidden());
    EXPECT_TRUE(pageBar(viewer)->isHidden());
    advance(1);
    singleTap({width() / 2, 150});
    EXPECT_FALSE(findLabelIn(viewer->view(), "工具栏")->isHidden());
    EXPECT_FALSE(pageBar(viewer)->isHidden());
}

TEST_F(PdfViewerTest, OnePageDocumentsHaveNothingToTurnTo) {
    auto viewer = open(file(1));
    singleTap({width() - 10, 300});
    advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(pageScroller(viewer)->contentOffset().x, 0);
}

TEST_F(PdfViewerTest, DoubleTapsZoomInAndOutInSteps) {
    auto viewer = open(file(2));
    auto page = pageView(viewer, 1);
    std::vector<float> scales;
    for (int i = 0; i < 3; ++i) {
        doubleTap({width() / 2, 300});
        scales.push_back(page->zoomScale());
    }
    doubleTap({width() / 2, 300}, 2);
    scales.push_back(page->zoomScale());
    doubleTap({width() / 2, 300});
    scales.push_back(page->zoomScale());
    // On a zoomed page one finger goes back to the whole page (a mouse has no second finger); two
    // fingers zoom out a step.
    EXPECT_EQ(scales, (std::vector<float>{2, 1, 2, 1, 2}));
    // Turning away and back resets the zoom (the last double tap left the page zoomed in).
    ASSERT_EQ(page->zoomScale(), 2);
    ASSERT_TRUE(turnTo(viewer, 2));
    ASSERT_TRUE(turnTo(viewer, 1));
    EXPECT_EQ(page->zoomScale(), 1);
}

TEST_F(PdfViewerTest, TheMouseWheelTurnsPagesScrollsAZoomedPageAndZoomsWithControl) {
    auto viewer = open(file(4));
    singleTap({width() / 2, 300});  // the bars hide
    auto page = pageView(viewer, 1);
    // On an unzoomed page the wheel turns the page, one page a burst of steps.
    wheel(page, -1);
    wheel(page, -1);
    advance(1);
    EXPECT_EQ(viewer->currentPage(), 2);
    wheel(pageView(viewer, 2), 1);
    advance(1);
    EXPECT_EQ(viewer->currentPage(), 1);
    // Control and the wheel zoom in about the mouse, and out again.
    page = pageView(viewer, 1);
    wheel(page, 3, 0, platform::ModControl);
    EXPECT_NEAR(page->zoomScale(), std::pow(1.25f, 3.f), 0.01);
    wheel(page, 10, 0, platform::ModControl);
    EXPECT_EQ(page->zoomScale(), page->maximumZoomScale());
    // Zoomed, the wheel scrolls the page; a burst at its bottom goes on to the next page.
    const float top = page->contentOffset().y;
    wheel(page, -2);
    advance(1);
    EXPECT_GT(page->contentOffset().y, top);
    EXPECT_EQ(viewer->currentPage(), 1);
    for (int burst = 0; burst < 200 && page->contentOffset().y < page->maxContentOffset().y - 0.5f; ++burst) {
        wheel(page, -10);
        advance(1);
    }
    ASSERT_EQ(viewer->currentPage(), 1);
    wheel(page, -1);
    advance(1);
    EXPECT_EQ(viewer->currentPage(), 2);
    // Back on the first page (its zoom reset): Control and the wheel down zoom out to the whole page.
    wheel(pageView(viewer, 2), 1);
    advance(1);
    ASSERT_EQ(viewer->currentPage(), 1);
    page = pageView(viewer, 1);
    wheel(page, 2, 0, platform::ModControl);
    ASSERT_GT(page->zoomScale(), 1);
    wheel(page, -20, 0, platform::ModControl);
    EXPECT_EQ(page->zoomScale(), 1);
    // A double-click on a zoomed page, however far zoomed, goes back to the whole page; on the whole
    // page it zooms in.
    for (const int notches : {2, 20}) {
        wheel(page, float(notches), 0, platform::ModControl);
        ASSERT_GT(page->zoomScale(), 1);
        platform::DriverTest::doubleTap(page);
        advance(0.5);
        EXPECT_EQ(page->zoomScale(), 1) << notches;
    }
    platform::DriverTest::doubleTap(page);
    advance(0.5);
    EXPECT_EQ(page->zoomScale(), 2);
    platform::DriverTest::doubleTap(page);
    advance(0.5);
    EXPECT_EQ(page->zoomScale(), 1);
    // Escape leaves through the top bar's back: the page is saved.
    EXPECT_TRUE(pressKey(platform::HostKey::Escape));
    EXPECT_EQ(closer->closed, 1);
}

TEST_F(PdfViewerTest, DoubleTapZoomKeepsTheTappedPointUnderTheFingerAndThePageAtTheTop) {
    auto viewer = open(file(2));
    singleTap({width() / 2, 300});  // the bars hide
    const platform::Color grey = platform::Color::rgba(0xBB / 255.f, 0xBB / 255.f, 0xBB / 255.f);
    struct Case {
        Point finger;
        bool stays;  // near the page's edge the page is kept filling the view instead
    } cases[] = {{{width() / 2, 300}, true}, {{100, 200}, true}, {{width() / 2, 60}, false}};
    for (const auto& c : cases) {
        // Turning away and back resets the zoom.
        singleTap({width() - 10, 300});
        advance(0.5);
        singleTap({10, 300});
        advance(0.5);
        ASSERT_EQ(viewer->currentPage(), 1);
        ASSERT_EQ(pageView(viewer, 1)->zoomScale(), 1);
        const Point onPage = pageView(viewer, 1)->convertPointFromView(c.finger, nullptr);
        doubleTap(c.finger);
        ASSERT_EQ(pageView(viewer, 1)->zoomScale(), 2);
        // The page is scaled about its top left within the page view's content.
        const auto content = pageView(viewer, 1);
        const Point now = content->convertPointToView({onPage.x * 2, onPage.y * 2}, nullptr);
        if (c.stays) {
            EXPECT_NEAR(now.x, c.finger.x, 1) << c.finger.y;
            EXPECT_NEAR(now.y, c.finger.y, 1) << c.finger.y;
        }
        // The page reaches the view's top and bottom: no grey band above or below it.
        const auto surface = platform::Renderer::renderView(*window(), window()->bounds().size, 1);
        const int last = int(window()->bounds().height()) - 1;
        for (int x : {10, int(width() / 2), int(width()) - 10}) {
            EXPECT_NE(surface.pixelAt(x, 0), grey) << c.finger.y << " at " << x;
            EXPECT_NE(surface.pixelAt(x, last), grey) << c.finger.y << " at " << x;
        }
    }
}

TEST_F(PdfViewerTest, AZoomedPageDraggedToItsEndsShowsNoPaperBeyondThem) {
    auto viewer = open(file(2));
    singleTap({width() / 2, 300});  // the bars hide
    doubleTap({width() / 2, 300});
    auto page = pageView(viewer, 1);
    ASSERT_EQ(page->zoomScale(), 2);
    const platform::Color grey = platform::Color::rgba(0xBB / 255.f, 0xBB / 255.f, 0xBB / 255.f);
    const int last = int(window()->bounds().height()) - 1;
    struct Case {
        float drag;  // in content terms: negative towards the page's top
        int row;     // the window's row the page's edge must reach
    } cases[] = {{-3000, 0}, {3000, last}, {-3000, 0}};
    for (const auto& c : cases) {
        drag(page, c.drag);
        advance(1);
        ASSERT_EQ(viewer->currentPage(), 1);
        ASSERT_EQ(page->zoomScale(), 2);
        const auto surface = platform::Renderer::renderView(*window(), window()->bounds().size, 1);
        for (int x : {10, int(width() / 2), int(width()) - 10})
            EXPECT_NE(surface.pixelAt(x, c.row), grey) << "dragged " << c.drag << ", at " << x;
        // The page stays where the drag left it.
        const float at = page->contentOffset().y;
        advance(1);
        EXPECT_EQ(page->contentOffset().y, at);
    }
}

TEST_F(PdfViewerTest, LinksOpenAddressesOrShowPages) {
    const std::string path = file(3);
    auto viewer = open(path);
    auto content = pageView(viewer, 1);
    auto pdf = platform::PdfFile::open(path);
    const auto pageRect = content->contentPage()->pageRect();
    const float scale = pageRect.width() / pdf->pageSize(1).width;
    int pageLinks = 0;
    for (const auto& link : pdf->links(1)) {
        const Point p{pageRect.x() + link.area.midX() * scale, pageRect.y() + link.area.midY() * scale};
        singleTap(content->convertPointToView(p, nullptr));
        if (!link.uri.empty()) continue;
        ++pageLinks;
        EXPECT_EQ(link.page, 2);
        EXPECT_EQ(viewer->currentPage(), 2);
        ASSERT_TRUE(turnTo(viewer, 1));
    }
    EXPECT_EQ(pageLinks, 1) << "the page has no link to another page";
    auto urls = openedURLs();
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls,
              (std::vector<std::string>{server->baseUrl() + "/files/pages/article.html", "http://www.example.org"}));
}

TEST_F(PdfViewerTest, OnlyWebLinksOfAFileLeaveTheApplication) {
    struct Case {
        std::string link;
        std::string opened;  // empty: nothing leaves the application
    } cases[] = {
        {"https://www.example.org/trial", "https://www.example.org/trial"},
        {"www.example.org/methods", "http://www.example.org/methods"},
        {"mailto:author@example.org?subject=hello", ""},
        {"tel:+861012345678", ""},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"ftp://example.org/data", ""},
    };
    std::vector<std::string> links;
    for (const auto& c : cases) links.push_back(c.link);
    Sandbox::ensureDirectory(Sandbox::documents() + "/MyDownload/7");
    const std::string path = userFile("7", "links");
    ASSERT_TRUE(standin::SampleFullTexts::writeLinkPage(path, links));
    auto viewer = open(path);
    auto content = pageView(viewer, 1);
    auto pdf = platform::PdfFile::open(path);
    const auto pageRect = content->contentPage()->pageRect();
    const float scale = pageRect.width() / pdf->pageSize(1).width;
    const auto found = pdf->links(1);
    ASSERT_EQ(found.size(), std::size(cases));
    for (const auto& link : found) {
        // The engine may read a "www" address as a web address already.
        const auto c = std::find_if(std::begin(cases), std::end(cases),
                                    [&](const Case& k) { return k.link == link.uri || k.opened == link.uri; });
        ASSERT_NE(c, std::end(cases)) << link.uri;
        SCOPED_TRACE(c->link);
        const auto before = openedURLs().size();
        const Point p{pageRect.x() + link.area.midX() * scale, pageRect.y() + link.area.midY() * scale};
        singleTap(content->convertPointToView(p, nullptr));
        if (c->opened.empty()) {
            EXPECT_EQ(openedURLs().size(), before);
            // The reader hears why nothing opens; the notice goes by itself.
            EXPECT_TRUE(isShowing(platform::Application::kCannotOpenText));
            advance(platform::Application::kCannotOpenSeconds + 0.5);
            EXPECT_FALSE(isShowing(platform::Application::kCannotOpenText));
        } else {
            ASSERT_EQ(openedURLs().size(), before + 1);
            EXPECT_EQ(openedURLs().back(), c->opened);
        }
        EXPECT_EQ(viewer->currentPage(), 1);
    }
}

TEST_F(PdfViewerTest, BackSavesThePageAndAReopenedFileStartsThere) {
    const std::string path = file(10);
    auto viewer = open(path);
    ASSERT_TRUE(turnTo(viewer, 7));
    tapLabel("返回");
    EXPECT_EQ(closer->closed, 1);
    auto again = open(path);
    EXPECT_EQ(again->currentPage(), 7);
    EXPECT_EQ(pagesInView(again), (std::vector<int>{6, 7, 8}));
    // A file never opened starts at page 1.
    EXPECT_EQ(open(file(3))->currentPage(), 1);
}

TEST_F(PdfViewerTest, TheStateIsSavedWhenTheApplicationResignsActive) {
    const std::string path = file(10);
    auto viewer = open(path);
    ASSERT_TRUE(turnTo(viewer, 4));
    platform::Application::shared().launch();
    platform::Application::shared().resignActive();
    EXPECT_EQ(platform::PdfDocument::withDocumentFilePath(path)->pageNumber(), 4);
}

TEST_F(PdfViewerTest, TheMailButtonAppearsForFilesBelowFifteenMebibytes) {
    struct Case {
        const char* attachId;
        bool canSend;
        bool button;
    };
    for (const auto& c : {Case{"590914", true, true}, Case{"590915", true, false}, Case{"590914", false, false}}) {
        SCOPED_TRACE(c.attachId);
        platform::MailComposeViewController::setCanSendMail(c.canSend);
        const auto* entry = standin::SampleFullTexts::find(c.attachId);
        standin::SampleFullTexts::ensure(server->files().root(), *entry, server->baseUrl());
        auto viewer = open((server->files().root() / entry->relativePath).string());
        EXPECT_EQ(findLabelIn(viewer->view(), "发送邮件") != nullptr, c.button);
        EXPECT_EQ(viewer->document()->fileSize() >> 20 <= 14, std::string(c.attachId) == "590914");
    }
}

TEST_F(PdfViewerTest, MailsTheFileAsAnAttachment) {
    const std::string path = file(2);
    auto viewer = open(path);
    ASSERT_TRUE(tapLabel("发送邮件"));
    auto mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(viewer->presentedViewController());
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject(), "『Paperlark PDF 全文』 心力衰竭研究");
    ASSERT_EQ(mail->attachments().size(), 1u);
    EXPECT_EQ(mail->attachments()[0].data, *Sandbox::readFile(path));
    EXPECT_EQ(mail->attachments()[0].mimeType, "application/pdf");
    EXPECT_EQ(mail->attachments()[0].fileName, "doc-2.pdf");
    EXPECT_FALSE(mail->isHTML());
    const std::string body = mail->messageBody();
    EXPECT_EQ(std::count(body.begin(), body.end(), '\n'), 8);
    EXPECT_EQ(body.rfind("您好，\nPDF 全文已经添加至邮件附件中，发送该邮件至您的邮箱即可查阅。\n\n", 0), 0u);
    ASSERT_TRUE(typeText(mail->toField(), "doctor@example.com"));
    tap(mail->sendButton());
    advance(1);
    EXPECT_FALSE(viewer->presentedViewController());
    EXPECT_TRUE(Sandbox::fileExists(mail->sentPath()));
    // Headless, the message waits in the outbox, and the reader is told where in words (no path, no
    // file name of digits) and offered the folder.
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->title(), "邮件已保存");
    EXPECT_NE(topAlert()->message().find("“发件箱”文件夹"), std::string::npos) << topAlert()->message();
    EXPECT_EQ(topAlert()->message().find('/'), std::string::npos) << topAlert()->message();
    EXPECT_EQ(topAlert()->message().find_first_of("0123456789"), std::string::npos) << topAlert()->message();
    ASSERT_TRUE(tapAlertButton(platform::MailComposeViewController::kOpenFolderTitle));
    ASSERT_FALSE(platform::Application::shared().openedURLs().empty());
    EXPECT_EQ(platform::Application::shared().openedURLs().back(),
              "file://" + platform::MailComposeViewController::outboxPath());
    advance(1);
    EXPECT_FALSE(topAlert());

    // With a desktop, the same tap hands it to the mail program with the PDF attached.
    platform::FakeDesktop desktop;
    ASSERT_TRUE(tapLabel("发送邮件"));
    mail = std::dynamic_pointer_cast<platform::MailComposeViewController>(viewer->presentedViewController());
    ASSERT_TRUE(mail);
    ASSERT_TRUE(typeText(mail->toField(), "doctor@example.com"));
    tap(mail->sendButton());
    advance(1);
    EXPECT_EQ(mail->delivery(), platform::MailDelivery::MailProgram);
    ASSERT_NE(topAlert(), nullptr);
    EXPECT_EQ(topAlert()->title(), "邮件已交给邮件程序");
    const auto handed = desktop.calls("xdg-email");
    ASSERT_EQ(handed.size(), 1u);
    const auto attach = std::find(handed[0].begin(), handed[0].end(), "--attach");
    ASSERT_NE(attach, handed[0].end());
    ASSERT_NE(attach + 1, handed[0].end());
    EXPECT_EQ(Sandbox::readFile(*(attach + 1)), Sandbox::readFile(path));
    EXPECT_EQ(handed[0].back(), "mailto:doctor@example.com");
    ASSERT_TRUE(tapAlertButton("好"));
}

TEST_F(PdfViewerTest, PageBarSpreadsItsThumbnailsOverTheDocument) {
    struct Case {
        int pages;
        float barWidth;
        std::vector<int> shown;
        float controlWidth;
    };
    const Case cases[] = {
        // The large thumbnail of page 1 takes the first place: the small one of page 1 is not drawn.
        {1, 320, {}, 32},
        {2, 320, {2}, 56},
        {100, 320, {10, 19, 28, 37, 46, 55, 64, 73, 82, 91, 100}, 296},
        {100, 296, {11, 21, 31, 41, 51, 61, 71, 81, 91, 100}, 272},
        {10, 20, {}, 32},  // too narrow for one: still the large one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages on " + std::to_string(c.barWidth));
        auto document = platform::PdfDocument::withDocumentFilePath(file(c.pages));
        auto bar = PdfMainPagebar::initWithFrame({0, 0, c.barWidth, 48}, document);
        bar->layoutSubviews();
        std::vector<int> shown;
        for (const auto& [page, thumb] : miniThumbs(bar, c.pages))
            if (!thumb->isHidden()) shown.push_back(page);
        EXPECT_EQ(shown, c.shown);
        auto track = findLabelIn(bar, "翻页");
        ASSERT_TRUE(track);
        EXPECT_EQ(track->frame().width(), c.controlWidth);
        EXPECT_EQ(track->frame().x(), std::floor((c.barWidth - c.controlWidth) / 2));
        EXPECT_EQ(pageThumb(bar)->frame().x(), 0);
        EXPECT_EQ(pageNumberText(bar), "1 / " + std::to_string(c.pages) + " 页");
    }
}

// Wherever the finger is on the strip, the large thumbnail of the page under it sits in the place of
// a small one and the others move aside: the thumbnails drawn never overlap and stay within the bar,
// for a document of one page (the large one alone) as for one of a hundred (twelve places on a bar of
// 320 pt).
TEST_F(PdfViewerTest, ThePageBarsThumbnailsNeverOverlap) {
    const struct {
        int pages;
        std::size_t drawn;
    } cases[] = {{1, 1}, {2, 2}, {10, 10}, {100, 12}};
    ASSERT_EQ(width(), 320);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages");
        auto viewer = open(file(c.pages));
        auto bar = pageBar(viewer);
        ASSERT_TRUE(bar);
        auto track = findLabelIn<platform::Control>(bar, "翻页");
        ASSERT_TRUE(track);
        const auto expectApart = [&] {
            const platform::Rect barFrame = bar->convertRectToView(bar->bounds(), nullptr);
            std::vector<platform::Rect> drawn;
            for (const auto& visit : platform::ViewQuery::visibleViews())
                if (std::dynamic_pointer_cast<PdfPagebarThumb>(visit.view)) drawn.push_back(visit.frameInWindow);
            EXPECT_EQ(drawn.size(), c.drawn);
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                EXPECT_TRUE(barFrame.contains(drawn[i])) << "thumbnail " << i << " leaves the bar";
                for (std::size_t j = i + 1; j < drawn.size(); ++j)
                    EXPECT_FALSE(drawn[i].intersects(drawn[j])) << "thumbnails " << i << " and " << j << " overlap";
            }
        };
        {
            SCOPED_TRACE("at first");
            expectApart();
        }
        // Along the strip and back, a point at a time, past both ends.
        const float w = track->bounds().width();
        const auto at = [&](float x) { return track->convertPointToView({x, 20}, nullptr); };
        pointerDown(at(0));
        std::string shown = pageNumberText(bar);
        std::set<std::string> seen{shown};
        const int steps = int(2 * (w + 10));
        for (int step = 0; step <= steps; ++step) {
            const float x = float(step);
            const float along = x <= w + 10 ? x : 2 * (w + 10) - x;
            pointerMove(at(along - 5));
            if (pageNumberText(bar) == shown) continue;
            shown = pageNumberText(bar);
            seen.insert(shown);
            SCOPED_TRACE("at " + shown);
            expectApart();
        }
        pointerUp(at(-5));
        advance(0.5);
        EXPECT_EQ(seen.size(), std::size_t(c.pages)) << "every page met on the way";
        SCOPED_TRACE("let go at " + pageNumberText(bar));
        expectApart();
    }
}

TEST_F(PdfViewerTest, PageBarThumbnailsShowTheirPages) {
    auto document = platform::PdfDocument::withDocumentFilePath(file(10));
    auto bar = PdfMainPagebar::initWithFrame({0, 0, 320, 48}, document);
    bar->layoutSubviews();
    ASSERT_FALSE(miniThumbs(bar, 10).empty());
    EXPECT_TRUE(waitFor([&] {
        if (!pageThumb(bar)->imageView()->image()) return false;
        for (const auto& [page, thumb] : miniThumbs(bar, 10))
            if (!thumb->imageView()->image()) return false;
        return true;
    }));
    expectThumbnailsShowTheirPages(bar, 10, file(10));
}

TEST_F(PdfViewerTest, TheViewersPageBarThumbnailsShowTheirPages) {
    auto viewer = open(file(10));
    auto bar = pageBar(viewer);
    ASSERT_TRUE(bar);
    EXPECT_TRUE(waitFor([&] {
        if (!pageThumb(bar) || !pageThumb(bar)->imageView()->image()) return false;
        for (const auto& [page, thumb] : miniThumbs(bar, 10))
            if (!thumb->isHidden() && !thumb->imageView()->image()) return false;
        return !miniThumbs(bar, 10).empty();
    })) << platform::ScreenDump::dump();
    expectThumbnailsShowTheirPages(bar, 10, file(10));
}

TEST_F(PdfViewerTest, TheShownPageMatchesItsReferenceDrawing) {
    const std::string path = file(10);
    auto viewer = open(path);
    // The page is drawn off the main thread: wait for its drawing as for the thumbnails.
    const auto idle = [] {
        return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
               platform::PdfPageDrawer::shared().pendingCount() == 0;
    };
    ASSERT_TRUE(waitFor(idle));
    advance(0.5);
    singleTap({width() / 2, 150});  // the bars go, so the whole page shows
    advance(1);
    ASSERT_TRUE(waitFor(idle));
    advance(0.1);
    ASSERT_TRUE(pageBar(viewer)->isHidden());
    auto content = pageView(viewer, 1);
    ASSERT_NE(content, nullptr);
    auto page = content->contentPage();
    const platform::Rect area = page->pageRect();
    const Point origin = page->convertPointToView(area.origin, nullptr);
    constexpr float kScale = 2;
    const auto surface = platform::Renderer::renderView(*window(), window()->bounds().size, kScale);
    const int width = int(std::lround(area.width() * kScale)), height = int(std::lround(area.height() * kScale));
    const auto reference = referencePage(path, 1, width, height);
    ASSERT_NE(reference, nullptr);
    ASSERT_EQ(reference->pixelWidth(), width);
    const int left = int(std::lround(origin.x * kScale)), top = int(std::lround(origin.y * kScale));
    const auto onScreen = [&](int x, int y) { return surface.pixelAt(left + x, top + y); };
    EXPECT_LT(distanceFromReference(*reference, onScreen), kSamePage);
    // Page 2 of the same file is not taken for page 1.
    const auto second = referencePage(path, 2, width, height);
    ASSERT_NE(second, nullptr);
    EXPECT_GE(distanceFromReference(*second, onScreen), kSamePage);
    // The measure tells a blank or a grey page from this one.
    EXPECT_GE(distanceFromReference(*reference, [](int, int) { return platform::Color::white(); }), kSamePage);
    EXPECT_GE(distanceFromReference(*reference, [](int, int) { return platform::Color::white(0.6f, 1); }), kSamePage);
}

// As the article page opens it: presented over a screen, then time passes frame by frame (the window
// laid out after each batch of work) with no tap that would lay it out; the queue is waited for as the
// tour does before its picture.
TEST_F(PdfViewerTest, APresentedViewersPageBarShowsItsThumbnailsOnceTheQueueIsDone) {
    auto root = platform::ViewController::create();
    show(root);
    auto viewer =
        PdfViewController::initWithPdfDocument(*context, platform::PdfDocument::withDocumentFilePath(file(10)));
    ASSERT_TRUE(viewer);
    viewer->setDelegate(closer);
    viewer->setModalTransitionStyle(platform::ModalTransitionStyle::CrossDissolve);
    viewer->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    root->presentViewController(viewer, true);
    platform::HostFrames::advance(window(), 0.5);
    ASSERT_TRUE(platform::HostFrames::runUntil(
        window(), [] { return platform::PdfThumbQueue::shared().pendingCount() == 0; }, 30));
    platform::HostFrames::advance(window(), 0.1);
    auto bar = pageBar(viewer);
    ASSERT_TRUE(bar && pageThumb(bar));
    EXPECT_TRUE(pageThumb(bar)->imageView()->image());
    ASSERT_EQ(miniThumbs(bar, 10).size(), 10u);
    for (const auto& [page, thumb] : miniThumbs(bar, 10)) EXPECT_TRUE(thumb->imageView()->image()) << "page " << page;
}

TEST_F(PdfViewerTest, DraggingOnThePageBarAsksForThePageUnderTheFinger) {
    auto viewer = open(file(10));
    auto bar = pageBar(viewer);
    auto track = findLabelIn<platform::Control>(bar, "翻页");
    ASSERT_TRUE(track);
    auto w = platform::Application::shared().keyWindow();
    auto at = [&](float x) { return track->convertPointToView({x, 20}, nullptr); };
    const float perPage = track->bounds().width() / 10;
    // Down on page 4, held still: after 0.25 s the viewer shows it; lifting there sends nothing more.
    auto touch = platform::TouchDispatcher::makeTouch(at(perPage * 3.5f));
    w->sendTouches({touch}, platform::TouchPhase::Began);
    EXPECT_EQ(pageNumberText(bar), "4 / 10 页");  // the localised text of "%i of %i"
    EXPECT_EQ(viewer->currentPage(), 1);
    advance(0.3);
    EXPECT_EQ(viewer->currentPage(), 4);
    w->sendTouches({touch}, platform::TouchPhase::Ended);
    EXPECT_EQ(viewer->currentPage(), 4);
    EXPECT_TRUE(track->isUserInteractionEnabled());

    // A drag to page 8 released at once: shown on release, then the strip rests 0.25 s.
    touch = platform::TouchDispatcher::makeTouch(at(perPage * 5.5f));
    w->sendTouches({touch}, platform::TouchPhase::Began);
    platform::TouchDispatcher::moveTouch(touch, at(perPage * 7.5f));
    w->sendTouches({touch}, platform::TouchPhase::Moved);
    EXPECT_EQ(pageNumberText(bar), "8 / 10 页");
    w->sendTouches({touch}, platform::TouchPhase::Ended);
    EXPECT_EQ(viewer->currentPage(), 8);
    EXPECT_FALSE(track->isUserInteractionEnabled());
    advance(0.3);
    EXPECT_TRUE(track->isUserInteractionEnabled());
    EXPECT_EQ(track->tag(), 0);
}

TEST_F(PdfViewerTest, ThumbnailsScreenBookmarksPagesAndShowsTheTappedOne) {
    auto document = platform::PdfDocument::withDocumentFilePath(file(10));
    document->setPageNumber(10);
    auto screen = PdfThumbsViewController::initWithPdfDocument(*context, document);
    screen->setDelegate(closer);
    show(screen);
    auto grid = findLabel<platform::PdfThumbsView>("页面缩略图");
    ASSERT_TRUE(grid);
    // Centred on the current (last) page.
    ASSERT_TRUE(grid->visibleCells().count(9));
    auto cell = std::dynamic_pointer_cast<PdfThumbsPageThumb>(grid->visibleCells().at(9));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "10");
    EXPECT_TRUE(findLabelIn(cell, "书签")->isHidden());
    auto press = [&] {
        auto touch = platform::TouchDispatcher::makeTouch(cell->convertPointToView(cell->bounds().center(), nullptr));
        auto w = platform::Application::shared().keyWindow();
        w->sendTouches({touch}, platform::TouchPhase::Began);
        advance(0.6);
        w->sendTouches({touch}, platform::TouchPhase::Ended);
        settle();
    };
    press();
    EXPECT_EQ(document->bookmarks(), std::set<int>{10});
    EXPECT_FALSE(findLabelIn(cell, "书签")->isHidden());
    press();
    EXPECT_TRUE(document->bookmarks().empty());
    EXPECT_TRUE(findLabelIn(cell, "书签")->isHidden());

    // The picture arrives and covers the number card.
    ASSERT_TRUE(waitFor([&] { return cell->imageView()->image() != nullptr; }));
    EXPECT_EQ(findLabelIn(cell, "缩略图底")->frame().size, cell->imageView()->image()->size());

    tap(cell);
    advance(0.5);
    EXPECT_EQ(closer->pages, std::vector<int>{10});
    EXPECT_EQ(closer->thumbsClosed, 1);
    tapLabel("返回");
    EXPECT_EQ(closer->thumbsClosed, 2);
}

// What a reader sees: the page, the top bar, the page bar with its thumbnails and the page number;
// then the thumbnails screen over it with a bookmarked page.
// A turn shows a page drawn ahead, off the main thread, while the one before it showed: turning draws
// nothing. All of it reads the one file opened for the document, and the only previews made are the
// page bar's, at the size it shows them.
TEST_F(PdfViewerTest, TurnsShowPagesDrawnAheadFromTheOneOpenFileWithPreviewsAtTheBarsSize) {
    const std::string path = file(10);
    auto viewer = open(path);
    // The document has the file open (opened again when the file on disk changed since it was
    // opened: tests write the same path again); nothing after it opens the file again.
    const int opened = platform::PdfFile::openCount();
    const float h = window()->bounds().height();
    const auto idle = [] {
        return platform::PdfPageDrawer::shared().pendingCount() == 0 &&
               platform::PdfThumbQueue::shared().pendingCount() == 0;
    };
    for (int turn = 0; turn < 4; ++turn) {
        ASSERT_TRUE(waitFor(idle));
        const int next = viewer->currentPage() + 1;
        auto ahead = pageView(viewer, next);
        ASSERT_TRUE(ahead) << next;
        EXPECT_TRUE(ahead->contentPage()->hasBitmap()) << "page " << next << " was not drawn ahead";
        singleTap({width() - 10, h / 2});
        advance(0.5);
        ASSERT_EQ(viewer->currentPage(), next);
        EXPECT_EQ(ahead->contentPage()->renderCount(), 1) << "page " << next;
    }
    ASSERT_TRUE(waitFor(idle));
    EXPECT_EQ(platform::PdfFile::openCount() - opened, 0);
    // Stored previews: the page bar's (its current page's at 32 x 42 points, the others smaller).
    const float scale = platform::Screen::main().scale();
    int stored = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(
             platform::PdfThumbCache::thumbCachePathForGUID(viewer->document()->guid()), ec)) {
        int page = 0, w = 0, h = 0;
        ASSERT_EQ(std::sscanf(entry.path().filename().c_str(), "%d-%dx%d.png", &page, &w, &h), 3);
        EXPECT_LE(w, int(32 * scale)) << entry.path().filename();
        EXPECT_LE(h, int(42 * scale)) << entry.path().filename();
        ++stored;
    }
    EXPECT_GT(stored, 0);
}

TEST_F(PdfViewerTest, ScreensShowTheirPagesGolden) {
    auto viewer = open(file(10));
    viewer->document()->bookmarks().insert(2);
    // The pages drawn (the paper under the shown one hidden) and the page bar's thumbnails made.
    ASSERT_TRUE(waitFor([] {
        return platform::PdfThumbQueue::shared().pendingCount() == 0 &&
               platform::PdfPageDrawer::shared().pendingCount() == 0;
    }));
    advance(0.5);
    EXPECT_SCREEN_GOLDEN("pdf-viewer");

    auto thumbs = PdfThumbsViewController::initWithPdfDocument(*context, viewer->document());
    thumbs->setDelegate(closer);
    viewer->presentViewController(thumbs, false);
    window()->layoutIfNeeded();
    ASSERT_TRUE(waitFor([] { return platform::PdfThumbQueue::shared().pendingCount() == 0; }));
    advance(0.5);
    EXPECT_SCREEN_GOLDEN("pdf-thumbs");
}

}  // namespace
}  // namespace paperlark::testing

namespace paperlark::testing {
namespace {

// A quick drag along the page bar that goes on past its end lands on the end, as a slow one does.
TEST_F(PdfViewerTest, AQuickDragPastAnEndOfThePageBarReachesThatEnd) {
    auto viewer = open(file(4000));
    auto bar = pageBar(viewer);
    auto track = findLabelIn<platform::Control>(bar, "翻页");
    ASSERT_TRUE(track);
    const float w = track->bounds().width();
    const struct {
        float by;  // how far the finger moves right
        int page;
    } cases[] = {{w, 4000}, {-w, 1}, {w * 0.6f, 4000}, {-w * 0.6f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.by);
        dragAt(track->convertPointToView({w / 2, 20}, nullptr), 0, -c.by, 4 * w);
        advance(0.5);
        EXPECT_EQ(pageNumberText(bar), std::to_string(c.page) + " / 4000 页");
        EXPECT_EQ(viewer->currentPage(), c.page);
        EXPECT_EQ(pageInTheMiddle(), c.page);
    }
}

// However many pages, the ends of the page bar are the first and the last page.
TEST_F(PdfViewerTest, TheEndsOfThePageBarAreTheFirstAndTheLastPage) {
    for (const int pages : {10, 4000}) {
        SCOPED_TRACE(std::to_string(pages) + " pages");
        auto viewer = open(file(pages));
        auto bar = pageBar(viewer);
        auto track = findLabelIn<platform::Control>(bar, "翻页");
        ASSERT_TRUE(track);
        auto w = platform::Application::shared().keyWindow();
        const auto last = std::to_string(pages);
        std::string lastShown = last;
        lastShown.append(" / ").append(last).append(" 页");
        const struct {
            float x;
            std::string shown;
        } ends[] = {{track->bounds().width() - 0.5f, lastShown}, {0, "1 / " + last + " 页"}};
        for (const auto& end : ends) {
            // Pressed a little inside the strip's end, then moved to its very end.
            const float inside = end.x < 1 ? 3.f : track->bounds().width() - 3;
            auto touch = platform::TouchDispatcher::makeTouch(track->convertPointToView({inside, 20}, nullptr));
            w->sendTouches({touch}, platform::TouchPhase::Began);
            platform::TouchDispatcher::moveTouch(touch, track->convertPointToView({end.x, 20}, nullptr));
            w->sendTouches({touch}, platform::TouchPhase::Moved);
            EXPECT_EQ(pageNumberText(bar), end.shown);
            w->sendTouches({touch}, platform::TouchPhase::Ended);
            advance(0.5);
        }
    }
}

}  // namespace
}  // namespace paperlark::testing
