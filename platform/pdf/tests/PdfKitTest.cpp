#include <cairo.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "PdfTestSupport.h"
#include "platform/pdf/PdfContentView.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfFile.h"
#include "platform/pdf/PdfThumbsView.h"
#include "platform/render/Renderer.h"

using namespace platform;

namespace {

class PdfKitTest : public PdfTest {};

}  // namespace

TEST_F(PdfKitTest, OpensOnlyReadablePdfFiles) {
    struct Case {
        std::string path;
        int pages;  // 0: not a document
    };
    const Case cases[] = {
        {document(1), 1},
        {document(3), 3},
        {sample("590100"), 100},
        {sample("590901"), 0},  // damaged
        {sample("590902"), 0},  // a JSON error body
        {sample("590903"), 0},  // an HTML page
        {Sandbox::documents() + "/missing.pdf", 0},
    };
    for (const auto& c : cases) {
        auto doc = PdfDocument::withDocumentFilePath(c.path);
        EXPECT_EQ(doc ? doc->pageCount() : 0, c.pages) << c.path;
    }
}

// Documents/<name>: a PDF of objects numbered from 1, the first the catalogue.
std::string pdfOfObjects(const std::string& name, const std::vector<std::string>& objects) {
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t offset : offsets) {
        const std::string number = std::to_string(offset);
        pdf += std::string(10 - number.size(), '0') + number + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    Sandbox::ensureDirectory(Sandbox::documents());
    const std::string path = Sandbox::documents() + "/" + name;
    std::ofstream(path, std::ios::binary) << pdf;
    return path;
}

// Each page's size, asked before any page is drawn and after (found down the page tree either way),
// in nested trees with sizes inherited from a node, and in trees that
// loop or count more pages than they hold: the sizes stay right, a page the tree lacks has none, and
// nothing hangs.
TEST_F(PdfKitTest, PageSizesFollowThePageTreeBeforeAndAfterADrawing) {
    const struct {
        std::string name;
        std::vector<std::string> objects;
        std::vector<Size> sizes;  // by page
        bool restEmpty;           // the pages counted beyond have no size
    } cases[] = {
        {"nested.pdf",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 3 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [6 0 R 7 0 R] /Count 2 /MediaBox [0 0 300 400] >>", stream(""),
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 500 200] /Contents 4 0 R >>",
          "<< /Type /Page /Parent 3 0 R /Contents 4 0 R >>",
          "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 100 150] /Rotate 90 /Contents 4 0 R >>"},
         {{300, 400}, {150, 100}, {500, 200}},
         true},
        {"looped.pdf",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [5 0 R 3 0 R] /Count 2 >>",
          "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R 6 0 R] /Count 1 >>", stream(""),
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 300] /Contents 4 0 R >>",
          "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 400 100] /Contents 4 0 R >>"},
         // The library's own lookup gives up on the loop, so the second page is not drawn either way.
         {{200, 300}},
         false},
        {"overcounted.pdf",
         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 5 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 250 350] /Contents 4 0 R >>", stream("")},
         {{250, 350}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pdfOfObjects(c.name, c.objects);
        for (const bool drawnFirst : {false, true}) {
            auto file = PdfFile::open(path);
            ASSERT_TRUE(file);
            if (drawnFirst) {
                cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
                cairo_t* cr = cairo_create(surface);
                file->render(cr, 1, {0, 0, 20, 20});
                cairo_destroy(cr);
                cairo_surface_destroy(surface);
            }
            for (std::size_t page = 0; page < c.sizes.size(); ++page)
                EXPECT_EQ(file->pageSize(int(page) + 1), c.sizes[page])
                    << "page " << page + 1 << (drawnFirst ? " drawn" : "");
            // Pages the tree does not hold have no size; asking is harmless.
            for (int page = int(c.sizes.size()) + 1; c.restEmpty && page <= file->pageCount(); ++page)
                EXPECT_EQ(file->pageSize(page), Size{}) << "page " << page;
        }
    }
}

// Documents/<name>: a PDF of `pages` pages in a page tree of nodes holding at most `fanout` kids (one
// node holding all the pages when fanout is 0). Page k is 100 + k points wide and 50 high and shows a
// black bar k points wide from its left edge.
std::string longPdf(const std::string& name, int pages, int fanout) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::vector<std::pair<int, int>> level;  // object numbers and page counts of the nodes of one level
    for (int k = 1; k <= pages; ++k) {
        const int number = int(objects.size()) + 1;
        objects.push_back("<< /Type /Page /MediaBox [0 0 " + std::to_string(100 + k) + " 50] /Contents " +
                          std::to_string(number + 1) + " 0 R >>");
        const std::string bar = "0 0 " + std::to_string(k) + " 50 re f";
        objects.push_back("<< /Length " + std::to_string(bar.size()) + " >>\nstream\n" + bar + "\nendstream");
        level.emplace_back(number, 1);
    }
    auto node = [](const std::vector<std::pair<int, int>>& kids, std::size_t from, std::size_t to) {
        std::string refs;
        int count = 0;
        for (std::size_t i = from; i < to; ++i) {
            refs += std::to_string(kids[i].first) + " 0 R ";
            count += kids[i].second;
        }
        return std::make_pair("<< /Type /Pages /Kids [" + refs + "] /Count " + std::to_string(count) + " >>", count);
    };
    const std::size_t group = fanout > 0 ? std::size_t(fanout) : level.size();
    while (level.size() > group) {
        std::vector<std::pair<int, int>> up;
        for (std::size_t i = 0; i < level.size(); i += group) {
            auto [text, count] = node(level, i, std::min(level.size(), i + group));
            objects.push_back(text);
            up.emplace_back(int(objects.size()), count);
        }
        level = std::move(up);
    }
    objects[1] = node(level, 0, level.size()).first;
    return pdfOfObjects(name, objects);
}

// The first page of a long file is found and drawn by reading the tree only on its way, never the
// whole tree, in a balanced tree and in one node holding all the pages; any other page is the right
// one (its size and its drawing), the last included.
TEST_F(PdfKitTest, APageIsFoundDownThePageTreeWithoutReadingTheWholeTree) {
    constexpr int kPages = 2000;
    for (const int fanout : {4, 0}) {
        SCOPED_TRACE(fanout);
        auto file = PdfFile::open(longPdf("long-" + std::to_string(fanout) + ".pdf", kPages, fanout));
        ASSERT_TRUE(file);
        ASSERT_EQ(file->pageCount(), kPages);
        // The black bar's width on page k drawn at its own size: k points.
        auto bar = [&](int k) {
            const int w = 100 + k;
            cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, 50);
            cairo_t* cr = cairo_create(surface);
            EXPECT_TRUE(file->render(cr, k, {0, 0, float(w), 50}));
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                cairo_image_surface_get_data(surface) + std::ptrdiff_t{25} * cairo_image_surface_get_stride(surface));
            int black = 0;
            for (int x = 0; x < w; ++x) black += (row[x] & 0xffffff) < 0x404040 ? 1 : 0;
            cairo_surface_destroy(surface);
            return black;
        };
        EXPECT_EQ(bar(1), 1);
        EXPECT_LT(file->pageTreeNodesRead(), kPages / 10) << "the first page's drawing read the tree";
        for (const int k : {2, 5, 777, kPages - 1, kPages}) {
            EXPECT_EQ(file->pageSize(k), (Size{float(100 + k), 50})) << "page " << k;
            EXPECT_EQ(bar(k), k) << "page " << k;
        }
    }
}

TEST_F(PdfKitTest, ARelativePathOpensTheFileItNames) {
    const auto path = document(3);
    const auto relative = std::filesystem::relative(path).string();
    ASSERT_NE(relative.front(), '/');
    auto file = PdfFile::open(relative);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->pageCount(), 3);
    EXPECT_EQ(file->path(), std::filesystem::path(path).lexically_normal().string());
}

TEST_F(PdfKitTest, FilesPaddedToAnExactSizeStayReadable) {
    for (const char* id : {"590914", "590915"}) {
        const auto path = sample(id);
        auto doc = PdfDocument::withDocumentFilePath(path);
        ASSERT_TRUE(doc) << id;
        EXPECT_EQ(doc->fileSize(), standin::SampleFullTexts::find(id)->size);
        EXPECT_EQ(doc->pageCount(), 2);
    }
}

TEST_F(PdfKitTest, LinksLeadToAddressesAndPages) {
    auto file = PdfFile::open(document(3));
    ASSERT_TRUE(file);
    auto links = file->links(3);
    ASSERT_EQ(links.size(), 3u);
    std::vector<std::string> seen;
    for (const auto& link : links) seen.push_back(link.uri.empty() ? "page " + std::to_string(link.page) : link.uri);
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"http://127.0.0.1:9/files/pages/article.html", "http://www.example.org",
                                              "page 1"}));
    // The library puts "http://" before a "www." address itself.
    // The areas are in page points from the top left: the links are drawn from y 400 to 520.
    for (const auto& link : links) {
        EXPECT_GE(link.area.y(), 395);
        EXPECT_LE(link.area.maxY(), 530);
    }
}

TEST_F(PdfKitTest, ReadingStateComesBackForTheSameFileOnly) {
    const auto path = document(10);
    {
        auto doc = PdfDocument::withDocumentFilePath(path);
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->pageNumber(), 1);
        doc->setPageNumber(7);
        doc->setPageNumber(11);  // out of range: ignored
        doc->bookmarks() = {2, 5};
        doc->setLastOpen(1000);
        ASSERT_TRUE(doc->saveReaderDocument());
        EXPECT_EQ(doc->relativePath(), "Documents/MyDownload/7/10.pdf");
        EXPECT_TRUE(Sandbox::fileExists(Sandbox::applicationSupport() + "/10.plist"));
        EXPECT_EQ(std::filesystem::status(Sandbox::applicationSupport() + "/10.plist").permissions() &
                      std::filesystem::perms::group_all,
                  std::filesystem::perms::none);
    }
    auto again = PdfDocument::withDocumentFilePath(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pageNumber(), 7);
    EXPECT_EQ(again->bookmarks(), (std::set<int>{2, 5}));
    EXPECT_EQ(again->lastOpen(), 1000);

    // Another user's file of the same name starts afresh.
    auto other = PdfDocument::withDocumentFilePath(document(10, "MyDownload/8"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->pageNumber(), 1);
    EXPECT_TRUE(other->bookmarks().empty());
    EXPECT_NE(other->guid(), again->guid());

    // Each user's state survives the other's save.
    other->setPageNumber(3);
    other->bookmarks() = {4};
    ASSERT_TRUE(other->saveReaderDocument());
    auto first = PdfDocument::withDocumentFilePath(path);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pageNumber(), 7);
    EXPECT_EQ(first->bookmarks(), (std::set<int>{2, 5}));
    first->setPageNumber(8);
    ASSERT_TRUE(first->saveReaderDocument());
    auto second = PdfDocument::withDocumentFilePath(document(10, "MyDownload/8"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pageNumber(), 3);
    EXPECT_EQ(second->bookmarks(), (std::set<int>{4}));
    EXPECT_EQ(PdfDocument::withDocumentFilePath(path)->pageNumber(), 8);
}

TEST_F(PdfKitTest, ThumbnailsAreMadeInTheBackgroundAndKeptOnDisk) {
    // A file mask that lets group and others read, put back when the test ends.
    struct Mask {
        mode_t kept = ::umask(022);
        ~Mask() { ::umask(kept); }
    } mask;
    auto doc = PdfDocument::withDocumentFilePath(document(3));
    ASSERT_TRUE(doc);
    auto& cache = PdfThumbCache::shared();
    auto view = PdfThumbView::create({0, 0, 22, 28});
    auto request = PdfThumbRequest::make(view, doc->fileURL(), {}, doc->guid(), 2, {22, 28});
    EXPECT_EQ(cache.thumbRequest(request, true), nullptr);
    EXPECT_TRUE(cache.isPending(request.cacheKey()));
    // A second view asking meanwhile shares the same fetch.
    auto second = PdfThumbView::create({0, 0, 22, 28});
    auto secondRequest = PdfThumbRequest::make(second, doc->fileURL(), {}, doc->guid(), 2, {22, 28});
    EXPECT_EQ(cache.thumbRequest(secondRequest, true), nullptr);
    ASSERT_TRUE(runUntil([&] { return view->imageView()->image() && second->imageView()->image(); }));
    auto image = view->imageView()->image();
    // Fitted into 44 x 56 pixels with the page's proportions (A4).
    EXPECT_EQ(image->pixelWidth(), 39);
    EXPECT_EQ(image->pixelHeight(), 56);
    const std::string stored = PdfThumbCache::thumbCachePathForGUID(doc->guid()) + "/2-44x56.png";
    EXPECT_TRUE(Sandbox::fileExists(stored));
    // Owner-only, whatever the process's file mask lets through.
    EXPECT_EQ(std::filesystem::status(stored).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // From memory at once; after emptying the memory, from the disk copy.
    EXPECT_EQ(cache.thumbRequest(request, false), image);
    cache.removeAllObjects();
    auto third = PdfThumbView::create({0, 0, 22, 28});
    EXPECT_EQ(cache.thumbRequest(PdfThumbRequest::make(third, doc->fileURL(), {}, doc->guid(), 2, {22, 28}), false),
              nullptr);
    ASSERT_TRUE(runUntil([&] { return third->imageView()->image() != nullptr; }));
}

TEST_F(PdfKitTest, CancelledOrReusedThumbnailsAreNotDelivered) {
    auto doc = PdfDocument::withDocumentFilePath(document(10));
    ASSERT_TRUE(doc);
    auto& cache = PdfThumbCache::shared();
    std::vector<std::shared_ptr<PdfThumbView>> views;
    for (int page = 1; page <= 10; ++page) {
        views.push_back(PdfThumbView::create({0, 0, 160, 160}));
        cache.thumbRequest(PdfThumbRequest::make(views.back(), doc->fileURL(), {}, doc->guid(), page, {144, 144}),
                           false);
    }
    views[0]->reuse();
    PdfThumbQueue::shared().cancelOperationsWithGUID(doc->guid());
    BackgroundThreads::waitAll(20);
    settle();
    for (auto& view : views) EXPECT_EQ(view->imageView()->image(), nullptr);
    EXPECT_EQ(PdfThumbQueue::shared().pendingCount(), 0u);
    // Nothing is left pending: a new request starts a new fetch.
    auto view = PdfThumbView::create({0, 0, 160, 160});
    cache.thumbRequest(PdfThumbRequest::make(view, doc->fileURL(), {}, doc->guid(), 1, {144, 144}), false);
    ASSERT_TRUE(runUntil([&] { return view->imageView()->image() != nullptr; }));
}

TEST_F(PdfKitTest, PageViewZoomsInStepsBetweenItsLimits) {
    auto view = PdfContentView::create({0, 0, 320, 480}, document(2), 2, {});
    ASSERT_TRUE(view);
    EXPECT_EQ(view->tag(), 2);
    std::vector<float> scales;
    for (int i = 0; i < 4; ++i) {
        view->zoomIncrement();
        scales.push_back(view->zoomScale());
    }
    view->zoomDecrement();
    scales.push_back(view->zoomScale());
    view->zoomReset();
    scales.push_back(view->zoomScale());
    view->zoomDecrement();
    scales.push_back(view->zoomScale());
    EXPECT_EQ(scales, (std::vector<float>{2, 4, 8, 8, 4, 1, 1}));
    EXPECT_EQ(PdfContentView::create({0, 0, 320, 480}, document(2), 3, {}), nullptr);
}

TEST_F(PdfKitTest, TapsFindTheLinkUnderTheFingerAtAnyZoom) {
    const auto path = document(3);
    auto view = PdfContentView::create({0, 0, 320, 480}, path, 1, {});
    ASSERT_TRUE(view);
    auto file = PdfFile::open(path);
    const Rect page = view->contentPage()->pageRect();
    const float toView = page.width() / file->pageSize(1).width;
    for (float zoom : {1.f, 2.f}) {
        view->setZoomScale(zoom);
        for (const auto& link : file->links(1)) {
            const Point centre{(page.x() + link.area.midX() * toView) * zoom,
                               (page.y() + link.area.midY() * toView) * zoom};
            auto target = view->processSingleTap(centre);
            if (link.uri.empty()) {
                EXPECT_EQ(target.kind, PdfLinkTarget::Kind::Page);
                EXPECT_EQ(target.page, 2);
            } else {
                EXPECT_EQ(target.kind, PdfLinkTarget::Kind::Address);
                EXPECT_EQ(target.address, link.uri);
            }
        }
        EXPECT_EQ(view->processSingleTap({5 * zoom, 5 * zoom}).kind, PdfLinkTarget::Kind::None);
    }
}

TEST_F(PdfKitTest, PagesAreDrawnStraightOntoTheScreen) {
    auto view = PdfContentView::create({0, 0, 320, 480}, document(1), 1, {});
    ASSERT_TRUE(view);
    auto root = View::create({0, 0, 320, 480});
    root->setBackgroundColor(Color::black());
    root->addSubview(view);
    Renderer::renderView(*root, {320, 480}, 1);
    ASSERT_TRUE(drawn(*view->contentPage()));
    auto surface = Renderer::renderView(*root, {320, 480}, 1);
    EXPECT_EQ(view->contentPage()->drawCount(), 2);
    const Rect page = view->contentPage()->pageRect();
    // White paper inside the page's area, the background outside it.
    EXPECT_EQ(surface.pixelAt(static_cast<int>(page.maxX()) - 3, static_cast<int>(page.maxY()) - 3), Color::white());
    if (page.y() > 2) {
        EXPECT_EQ(surface.pixelAt(100, 1), Color::black());
    }
}

namespace {

Surface frameOf(const View& root, float scale = 2) {
    return Renderer::renderView(root, root.bounds().size, scale);
}

}  // namespace

TEST_F(PdfKitTest, APageIsDrawnFromTheFileOnceAndAgainOnlyWhenAZoomSettles) {
    const auto path = document(2);
    auto view = PdfContentView::create(window()->bounds(), path, 1, {});
    ASSERT_TRUE(view);
    window()->addSubview(view);
    auto doc = PdfDocument::withDocumentFilePath(path);
    view->showPageThumb(path, 1, {}, doc->guid());
    auto page = view->contentPage();
    frameOf(*window());
    ASSERT_TRUE(drawn(*page));
    frameOf(*window());
    frameOf(*window());
    EXPECT_EQ(page->drawCount(), 3);
    EXPECT_EQ(page->renderCount(), 1);
    // The drawn page covers the paper under it; no preview of a page about to be drawn was asked for.
    settle();
    BackgroundThreads::waitAll(20);
    settle();
    EXPECT_TRUE(view->thumbView()->isHidden());
    EXPECT_EQ(view->thumbView()->imageView()->image(), nullptr);
    EXPECT_EQ(PdfThumbQueue::shared().pendingCount(), 0u);
    EXPECT_FALSE(Sandbox::fileExists(PdfThumbCache::thumbCachePathForGUID(doc->guid())));

    // While a zoom settles the kept bitmap is shown scaled; then the part in view is drawn sharp.
    view->zoomIncrement();
    frameOf(*window());
    EXPECT_EQ(page->renderCount(), 1);
    advance(0.5);
    frameOf(*window());
    ASSERT_TRUE(drawn(*page));
    frameOf(*window());
    EXPECT_EQ(page->renderCount(), 2);
    // Back at zoom 1 the page's own bitmap serves again.
    view->zoomReset();
    frameOf(*window());
    EXPECT_FALSE(page->isDrawing());
    EXPECT_EQ(page->renderCount(), 2);
}

TEST_F(PdfKitTest, ColoursKeepTheirOrderInsideTransparencyGroups) {
    // A page in a transparency group (as most producers write pages): red and blue halves, half-opaque
    // green over the red's top, and a group of its own with half-opaque green over the blue's top.
    const auto path = pdfFile(
        "groups.pdf", {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Group << /S /Transparency /CS "
                       "/DeviceRGB /I true >> /Resources << /ExtGState << /Half << /ca 0.5 >> >> /XObject << /Fm 5 "
                       "0 R >> >> /Contents 4 0 R >>",
                       stream("1 0 0 rg 0 0 297 842 re f 0 0 1 rg 297 0 298 842 re f "
                              "q /Half gs 0 1 0 rg 0 421 297 421 re f Q /Fm Do"),
                       "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Group << /S /Transparency /CS "
                       "/DeviceRGB >> /Resources << /ExtGState << /Half << /ca 0.5 >> >> >> /Length 38 >>\n"
                       "stream\n/Half gs 0 1 0 rg 297 421 298 421 re f\nendstream"});
    auto view = PdfContentView::create(window()->bounds(), path, 1, {});
    ASSERT_TRUE(view);
    window()->addSubview(view);
    const Rect page = view->contentPage()->pageRect();
    // Drawn a first time straight from the file, then again from the page's kept content.
    for (int zoom = 1; zoom <= 2; ++zoom) {
        Renderer::renderView(*window(), window()->bounds().size, float(zoom));
        ASSERT_TRUE(drawn(*view->contentPage()));
        const auto surface = Renderer::renderView(*window(), window()->bounds().size, float(zoom));
        auto at = [&](float x, float y) {
            return surface.pixelAt(int((page.x() + x / 595 * page.width()) * float(zoom)),
                                   int((page.y() + (842 - y) / 842 * page.height()) * float(zoom)));
        };
        const struct {
            float x, y, r, g, b;
        } cases[] = {{150, 200, 1, 0, 0}, {450, 200, 0, 0, 1}, {150, 600, 0.5f, 0.5f, 0}, {450, 600, 0, 0.5f, 0.5f}};
        for (const auto& c : cases) {
            const Color got = at(c.x, c.y);
            SCOPED_TRACE(testing::Message() << "zoom " << zoom << " at " << c.x << "," << c.y);
            EXPECT_NEAR(got.r, c.r, 0.02);
            EXPECT_NEAR(got.g, c.g, 0.02);
            EXPECT_NEAR(got.b, c.b, 0.02);
        }
    }
    EXPECT_EQ(view->contentPage()->renderCount(), 2);
}

TEST_F(PdfKitTest, PicturesWithinTheBoundAreDrawn) {
    const auto path = hugePictureDocument(2000);
    auto view = PdfContentView::create(window()->bounds(), path, 1, {});
    ASSERT_TRUE(view);
    window()->addSubview(view);
    frameOf(*window());
    ASSERT_TRUE(drawn(*view->contentPage(), 60));
    const auto surface = frameOf(*window());
    EXPECT_FALSE(view->contentPage()->file()->picturesTooLarge(1));
    const Size size = window()->bounds().size;
    EXPECT_EQ(surface.pixelAt(int(size.width), int(size.height)), Color::black());
}

TEST_F(PdfKitTest, AHugePictureStaysWithinBoundedPixelsAndMemoryAtEveryZoom) {
    const auto path = hugePictureDocument(30000);
    auto view = PdfContentView::create(window()->bounds(), path, 1, {});
    ASSERT_TRUE(view);
    window()->addSubview(view);
    auto doc = PdfDocument::withDocumentFilePath(path);
    ASSERT_TRUE(doc);
    // A page-bar thumbnail of it is made too, and the page is drawn ahead.
    auto thumb = PdfThumbView::create({0, 0, 32, 42});
    PdfThumbCache::shared().thumbRequest(PdfThumbRequest::make(thumb, path, {}, doc->guid(), 1, {32, 42}), false);
    view->showPageThumb(path, 1, {}, doc->guid());
    auto page = view->contentPage();
    for (int step = 0; step < 4; ++step) {
        advance(0.5);
        frameOf(*window());
        ASSERT_TRUE(drawn(*page, 60)) << step;
        const auto surface = frameOf(*window());
        EXPECT_LE(page->bitmapPixels(), 2 * PdfContentPage::kMaxBitmapPixels) << step;
        // The page shows as paper.
        const Size size = window()->bounds().size;
        EXPECT_EQ(surface.pixelAt(int(size.width), int(size.height)), Color::white()) << step;
        view->zoomIncrement();
    }
    ASSERT_TRUE(runUntil([&] { return thumb->imageView()->image() != nullptr; }));
    EXPECT_TRUE(page->file()->picturesTooLarge(1));
    // A picture of 30000 x 30000 pixels would take 3.4 GiB; nothing here comes near that.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 768L * 1024) << "peak kB";
}

TEST_F(PdfKitTest, ThumbnailMemoryIsBoundedByBytesNotCount) {
    auto& cache = PdfThumbCache::shared();
    for (int i = 0; i < 40; ++i) {
        cache.setObject(Image::withPixels(512, 512, std::vector<std::uint8_t>(512 * 512 * 4, 255)),
                        "doc/" + std::to_string(i));
    }
    EXPECT_LE(cache.bytes(), PdfThumbCache::kMemoryBytes);
    EXPECT_LT(cache.count(), 40u);
    EXPECT_TRUE(cache.objectForKey("doc/39"));
    EXPECT_FALSE(cache.objectForKey("doc/0"));
    cache.removeAllObjects();
    EXPECT_EQ(cache.bytes(), 0u);
}

TEST_F(PdfKitTest, StoredThumbnailsArePrunedOldestFirst) {
    namespace fs = std::filesystem;
    const std::string folder = PdfThumbCache::thumbCachePathForGUID("older");
    Sandbox::ensureDirectory(folder);
    const auto now = fs::file_time_type::clock::now();
    for (int i = 0; i < 10; ++i) {
        const std::string file = folder + "/" + std::to_string(i) + "-64x84.png";
        std::ofstream(file, std::ios::binary) << std::string(100000, 'x');
        fs::last_write_time(file, now - std::chrono::minutes(10 - i));
    }
    PdfThumbCache::pruneDisk(450000);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Sandbox::fileExists(folder + "/" + std::to_string(i) + "-64x84.png"), i >= 6) << i;
}

TEST_F(PdfKitTest, DiscardedPageViewsLeaveNoDrawingsQueuedAndAskForNoPreviews) {
    auto doc = PdfDocument::withDocumentFilePath(document(10));
    ASSERT_TRUE(doc);
    for (int page = 1; page <= 10; ++page) {
        auto passing = PdfContentView::create(window()->bounds(), doc->fileURL(), page, {});
        passing->showPageThumb(doc->fileURL(), page, {}, doc->guid());
    }
    auto shown = PdfContentView::create(window()->bounds(), doc->fileURL(), 4, {});
    shown->showPageThumb(doc->fileURL(), 4, {}, doc->guid());
    // At most the one being drawn when the others went, and the one in view; no preview is made for a
    // page that is being drawn.
    EXPECT_LE(PdfPageDrawer::shared().pendingCount(), 2u);
    EXPECT_EQ(PdfThumbQueue::shared().pendingCount(), 0u);
    ASSERT_TRUE(drawn(*shown->contentPage()));
    EXPECT_EQ(PdfThumbQueue::shared().pendingCount(), 0u);
}

namespace {

class GridOwner : public PdfThumbsViewDelegate {
public:
    int count = 100;
    std::vector<int> selected, pressed, filled;
    int numberOfThumbsInThumbsView(PdfThumbsView&) override { return count; }
    std::shared_ptr<PdfThumbView> thumbCellWithFrame(PdfThumbsView&, const Rect& frame) override {
        ++made;
        return PdfThumbView::create(frame);
    }
    void updateThumbCell(PdfThumbsView&, const std::shared_ptr<PdfThumbView>&, int index) override {
        filled.push_back(index);
    }
    void didSelectThumbWithIndex(PdfThumbsView&, int index) override { selected.push_back(index); }
    void didPressThumbWithIndex(PdfThumbsView&, int index) override { pressed.push_back(index); }
    int made = 0;
};

}  // namespace

TEST_F(PdfKitTest, GridMakesCellsOnlyForRowsInViewAndReportsTapsAndPresses) {
    auto owner = std::make_shared<GridOwner>();
    auto grid = PdfThumbsView::create(window()->bounds());
    window()->addSubview(grid);
    grid->setDelegate(owner);
    grid->setThumbSize({160, 160});
    grid->reloadThumbsCenterOnIndex(99);
    EXPECT_EQ(grid->contentSize().height, 50 * 160);
    EXPECT_EQ(grid->visibleCells().rbegin()->first, 99);
    const std::size_t inView = grid->visibleCells().size();
    EXPECT_LE(inView, 10u);
    grid->reloadThumbsCenterOnIndex(0);
    EXPECT_EQ(grid->contentOffset().y, 0);
    EXPECT_EQ(grid->visibleCells().begin()->first, 0);
    EXPECT_LE(owner->made, static_cast<int>(inView) + 2);  // cells were reused

    tapAt(grid->convertPointToView(grid->frameForIndex(3).center(), nullptr));
    advance(0.5);
    EXPECT_EQ(owner->selected, (std::vector<int>{3}));
}

namespace {

// bytes zero bytes, deflated (a bomb: a few megabytes that inflate to gigabytes).
std::string deflatedZeros(std::size_t bytes) {
    z_stream z{};
    deflateInit(&z, 9);
    std::vector<unsigned char> zeros(1 << 20, 0), out(1 << 16);
    std::string packed;
    for (std::size_t left = bytes;;) {
        const std::size_t now = std::min(left, zeros.size());
        z.next_in = zeros.data();
        z.avail_in = uInt(now);
        left -= now;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            result = deflate(&z, flush);
            packed.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
        } while (z.avail_out == 0);
        if (flush == Z_FINISH && result == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    return packed;
}

}  // namespace

// Pages that would take gigabytes or many seconds: a picture beyond the bound inline in the content, in
// an annotation, in a pattern, and after 300 pictures. Each is drawn off the main thread, its memory
// stays bounded, and the picture beyond the bound is left out wherever it is (the page shows paper
// where it would be black).
TEST_F(PdfKitTest, HostilePagesAreDrawnInTheBackgroundWithinBoundedMemory) {
    const std::string huge = hugeBlackPicture(30000);
    std::string manyPictures, names;
    for (int i = 0; i < 300; ++i) {
        manyPictures += "q 1 0 0 1 " + std::to_string(i % 20) + " " + std::to_string(i / 20) + " cm /S" +
                        std::to_string(1000 + i) + " Do Q ";
        names += "/S" + std::to_string(1000 + i) + " 5 0 R ";
    }
    const std::string smallPicture =
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8 /Length 1 "
        ">>\nstream\n\x80\nendstream";
    const std::string bomb = deflatedZeros(std::size_t(20000) * 20000 * 3);
    const struct {
        const char* name;
        std::vector<std::string> objects;
    } cases[] = {
        {"inline",
         {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R >>",
          stream("q 595 0 0 842 0 0 cm BI /W 20000 /H 20000 /CS /RGB /BPC 8 /F /Fl /L " + std::to_string(bomb.size()) +
                 " ID " + bomb + "\nEI Q")}},
        {"annotation",
         {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Annots [5 0 R] >>", stream(""),
          "<< /Type /Annot /Subtype /Stamp /Rect [0 0 595 842] /F 4 /AP << /N 6 0 R >> >>",
          "<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << /XObject << /Im 7 0 R >> >> /Length 29 "
          ">>\nstream\nq 595 0 0 842 0 0 cm /Im Do Q\nendstream",
          huge}},
        {"pattern",
         {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Pattern << /P 5 0 R >> >> "
          "/Contents 4 0 R >>",
          stream("/Pattern cs /P scn 0 0 595 842 re f"),
          "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 595 842] /XStep 595 /YStep 842 "
          "/Resources << /XObject << /Im 6 0 R >> >> /Length 29 >>\nstream\nq 595 0 0 842 0 0 cm /Im Do Q\nendstream",
          huge}},
        {"after300",
         {"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << " + names +
              "/Zz 6 0 R >> >> /Contents 4 0 R >>",
          stream(manyPictures + "q 595 0 0 842 0 0 cm /Zz Do Q"), smallPicture, huge}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = pdfFile(std::string("hostile-") + c.name + ".pdf", c.objects);
        auto view = PdfContentView::create(window()->bounds(), path, 1, {});
        ASSERT_TRUE(view);
        window()->addSubview(view);
        auto page = view->contentPage();
        // The frame that first shows the page does not wait for its drawing.
        frameOf(*window());
        EXPECT_FALSE(page->hasBitmap());
        ASSERT_TRUE(drawn(*page, 120));
        const auto surface = frameOf(*window());
        const Rect area = page->pageRect();
        EXPECT_EQ(surface.pixelAt(int(area.midX() * 2), int(area.midY() * 2)), Color::white());
        view->removeFromSuperview();
    }
    // A picture of 20000 x 20000 colour pixels would take 1.1 GiB, one of 30000 x 30000 grey ones 0.8 GiB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 768L * 1024) << "peak kB";
}

// A drawing stopped from another thread (or by its time limit) leaves what it drew by then: stopped
// before it starts, the page is bare paper.
TEST_F(PdfKitTest, AStoppedDrawingLeavesWhatItDrewSoFar) {
    auto file = PdfFile::open(document(1));
    ASSERT_TRUE(file);
    auto inkOn = [&](PdfDrawStop* stop) {
        Surface surface = Surface::create(300, 424);
        cairo_t* cr = cairo_create(surface.get());
        file->render(cr, 1, {0, 0, 300, 424}, stop);
        cairo_destroy(cr);
        cairo_surface_flush(surface.get());
        int ink = 0;
        for (int y = 8; y < 416; y += 2)
            for (int x = 8; x < 292; x += 2) ink += surface.pixelAt(x, y) != Color::white();
        return ink;
    };
    PdfDrawStop stopped;
    stopped.stop();
    EXPECT_EQ(inkOn(&stopped), 0);
    EXPECT_GT(inkOn(nullptr), 0);
}
