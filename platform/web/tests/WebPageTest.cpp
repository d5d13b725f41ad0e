/*
 * Checks what a page looks like once it is laid out: pages are drawn into cairo image surfaces and
 * single pixels read back, sizes are taken from the scroll view and line breaks from drawnLines().
 * The fixture's tests wait for the load to end before they measure or draw, and pictures need a
 * second wait because they arrive after the page. Address resolution and broken markup are tried
 * directly on WebURL and WebDocument, without a web view.
 */
#include <cairo.h>

#include "WebTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/web/WebDocument.h"
#include "platform/web/WebPageView.h"
#include "platform/web/WebURL.h"

using namespace platform;

namespace {

struct Pixel {
    int r, g, b;
};

// In ARGB32 a pixel is one native-endian 32-bit word with alpha in the top byte, so the shifts
// hold on either byte order: 0xFF00FF00 gives {0, 255, 0}. A pixel nobody painted is transparent
// and reads as {0, 0, 0}. x and y must lie inside the surface.
Pixel pixelAt(cairo_surface_t* s, int x, int y) {
    // cairo may still hold drawing back; the flush brings it into the memory that is read directly
    // below.
    cairo_surface_flush(s);
    // The stride counts bytes, so the row is found on the byte pointer before the cast; after it,
    // x counts whole pixels.
    auto* row =
        reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
    std::uint32_t p = row[x];
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

}  // namespace

TEST_F(WebViewTest, ThePageDrawsItsBackgroundsAndWords) {
    ASSERT_TRUE(load("/colored"));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 200);
    cairo_t* cr = cairo_create(s);
    web->pageView()->drawPage(cr, {0, 0, 320, 200});
    // The green box covers 50 by 50 at the top left of a red page: (10, 10) is inside it, (200,
    // 20) to its right. Both are copied out before the surface, which owns the memory, is
    // destroyed.
    Pixel inBox = pixelAt(s, 10, 10);
    Pixel outside = pixelAt(s, 200, 20);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_EQ(inBox.r, 0);
    EXPECT_EQ(inBox.g, 255);
    EXPECT_EQ(outside.r, 255);
    EXPECT_EQ(outside.g, 0);
}

TEST_F(WebViewTest, WordsAreDrawnInTheTextColour) {
    web->loadHTMLString("<body style='margin:0;color:#0000ff;font-size:40px'>医医医</body>", "");
    ASSERT_TRUE(waitForLoad());
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 60);
    cairo_t* cr = cairo_create(s);
    web->pageView()->drawPage(cr, {0, 0, 320, 60});
    int blue = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 320; ++x) {
            Pixel p = pixelAt(s, x, y);
            // A white background has red 255 and an unpainted pixel has blue 0, so neither is
            // counted; what counts is the solid inside of the strokes, not edges blended with a
            // light background.
            if (p.b > 200 && p.r == 0) ++blue;
        }
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_GT(blue, 100);
}

TEST_F(WebViewTest, AWidePageIsScaledToFitOnlyWhenAsked) {
    ASSERT_TRUE(load("/wide"));
    EXPECT_EQ(web->scrollView()->contentSize().width, 640);
    web->setScalesPageToFit(true);
    EXPECT_EQ(web->scrollView()->contentSize().width, 320);
    // The view's width over the page's, 320 / 640. A half is exact in a float, so the plain
    // comparison holds.
    EXPECT_EQ(web->pageView()->zoom(), 0.5f);
    // The page is at least as tall as the view (480), shown at half size.
    EXPECT_EQ(web->scrollView()->contentSize().height, 240);
}

TEST_F(WebViewTest, PicturesArriveThroughTheImageLoaderAndGrowThePage) {
    ASSERT_TRUE(load("/picture-page"));
    // load() returns when the page has finished, which can be before its picture is there, hence a
    // wait of its own.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->document()->loadedImageCount() == 1; }, 20));
    // Runs what is still queued once the picture counts as loaded, before the content size is
    // read.
    RunLoop::main().runPending();
    EXPECT_EQ(server.hits("/pic.png"), 1);
    EXPECT_GE(web->scrollView()->contentSize().height, 3);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(s);
    web->pageView()->drawPage(cr, {0, 0, 20, 20});
    Pixel p = pixelAt(s, 1, 1);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_EQ(p.b, 255);
}

TEST_F(WebViewTest, ALargePictureIsLaidOutAtItsSizeButDecodedNoLargerThanAPageShowsIt) {
    ASSERT_TRUE(load("/big-picture-page"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return web->document()->loadedImageCount() == 1; }, 20));
    RunLoop::main().runPending();
    // Laid out at 3000 x 2000, as before ...
    EXPECT_GE(web->scrollView()->contentSize().height, 2000);
    // ... from a picture of no more pixels than the bound (the whole one has 6 M).
    EXPECT_GT(web->document()->decodedImagePixels(), 0u);
    // The bound is 3,276,800 pixels, so a full decode of 6,000,000 fails here, while one at half
    // the width and height, 1,500,000, would pass.
    EXPECT_LE(web->document()->decodedImagePixels(), std::size_t(1280) * 2560);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 20);
    cairo_t* cr = cairo_create(s);
    web->pageView()->drawPage(cr, {0, 0, 20, 20});
    Pixel p = pixelAt(s, 5, 5);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_EQ(p.r, 0x80);  // the grey picture is drawn
}

TEST_F(WebViewTest, TheScrollViewIsTheFirstSubviewAndFollowsTheSize) {
    ASSERT_FALSE(web->subviews().empty());
    EXPECT_EQ(web->subviews().front(), web->scrollView());
    web->setFrame({0, 0, 200, 300});
    // Read straight after setFrame with no loop turn between, so the scroll view has to be resized
    // inside that call.
    EXPECT_EQ(web->scrollView()->frame(), (Rect{0, 0, 200, 300}));
}

// For "../z?q=1" against /x/y.html, y.html is dropped, ".." removes x, and the query is kept:
// /z?q=1. Surplus ".." steps stop at the root, a base without a path counts as "/", and a
// reference with its own scheme is returned as it is. With an empty base there is nothing to
// resolve against, so the reference comes back unchanged.
TEST(WebURLTest, ResolvesReferences) {
    struct Case {
        const char* base;
        const char* ref;
        const char* out;
    } cases[] = {
        {"http://a.cn/x/y.html", "z.html", "http://a.cn/x/z.html"},
        {"http://a.cn/x/y.html", "/z", "http://a.cn/z"},
        {"http://a.cn/x/y.html", "../z?q=1", "http://a.cn/z?q=1"},
        {"http://a.cn/x/y/w.html", "./../../z/./", "http://a.cn/z/"},
        {"http://a.cn/x/", "../../../z#top", "http://a.cn/z#top"},
        {"http://a.cn", "z", "http://a.cn/z"},
        {"http://a.cn/x/y.html", "https://b.cn/", "https://b.cn/"},
        {"http://a.cn/x/y.html", "objc://qdv,b.cn", "objc://qdv,b.cn"},
        {"", "z.html", "z.html"},
    };
    for (const auto& c : cases) EXPECT_EQ(WebURL::resolve(c.base, c.ref), c.out) << c.ref;
    // Schemes come back in lower case, so callers can compare them directly. One must start with a
    // letter, which is why "1a:b" has none.
    EXPECT_EQ(WebURL::scheme("OBJC://x"), "objc");
    EXPECT_EQ(WebURL::scheme("page.html"), "");
    EXPECT_EQ(WebURL::scheme("1a:b"), "");
}

TEST(WebDocumentTest, BrokenInputNeverBreaksThePage) {
    // This test has no fixture to reset the loop for it.
    RunLoop::reset(true);
    // Nothing at all, a tag that never gets a name, bytes that are not valid UTF-8 (0xC3 lacks its
    // second byte), cells left open with one closing tag too many, and a long run of tag openers.
    for (std::string html : {std::string(), std::string("<"), std::string("\xff\xfe<p>\xc3"),
                             std::string("<table><tr><td>1<td>2</table></table>"), std::string(5000, '<')}) {
        auto doc = WebDocument::create(html, "http://127.0.0.1/", {});
        Size size = doc->layout({320, 480});
        // The laid-out width does not fall below the 320 it was given, even for an empty page.
        EXPECT_GE(size.width, 320);
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
        cairo_t* cr = cairo_create(s);
        doc->draw(cr, {0, 0}, {0, 0, 32, 32});
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
}

TEST_F(WebViewTest, TheRendererDrawsThePageAtItsScrollOffset) {
    ASSERT_TRUE(load("/colored"));
    Surface top = renderView(*web, {320, 480}, 2);
    ASSERT_TRUE(top);
    // The surface has two pixels per point, so pixel (20, 20) is point (10, 10), in the box, and
    // (400, 40) is point (200, 20), outside it.
    EXPECT_EQ(top.pixelAt(20, 20).hex(), "#00FF00");
    EXPECT_EQ(top.pixelAt(400, 40).hex(), "#FF0000");
    web->scrollView()->setContentOffset({0, 40});
    Surface scrolled = renderView(*web, {320, 480}, 2);
    // Pixel row 40 is point 20 of the view; with the offset of 40 it shows page row 60, below the
    // 50-point box. Unscrolled, the same pixel would be green.
    EXPECT_EQ(scrolled.pixelAt(20, 40).hex(), "#FF0000");
}

namespace {

// Each mark is several bytes of UTF-8, so lines are compared with whole strings, not single chars.
const char* const kClosingMarks[] = {"，", "。", "、", "；", "：", "？", "！", "）", "」", "』", "”", "’", "…"};
const char* const kOpeningMarks[] = {"（", "「", "『", "“", "‘"};

// Adds no separator, so the result equals the paragraph only where the text has no spaces to lose
// at a line end, as here.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) out += line;
    return out;
}

}  // namespace

// Chinese text never turns a line before a closing mark or after an opening one, whatever the width.
// Each mark has a line of its own after four (a closing one) or three (an opening one) characters of
// 20 pt, so some width of the range ends a line right before it (or right after it); a passage of
// prose with all of them is tried at every width too.
TEST_F(WebViewTest, NoLineStartsWithAClosingMarkOrEndsWithAnOpeningOne) {
    // Marks also follow one another in it, as in 』、 and ……, so a whole run has to stay with the
    // character before it.
    const std::string prose =
        "研究（共一百二十例）显示，治疗组的“有效率”明显提高；对照组则无变化。患者是否获益？答案是肯定的！"
        "详见「附表」与『讨论』、结论部分：‘随访’仍在进行……";
    std::vector<std::string> paragraphs{prose};
    for (const char* mark : kClosingMarks) paragraphs.push_back(std::string("甲乙丙丁") + mark + "戊己庚");
    for (const char* mark : kOpeningMarks) paragraphs.push_back(std::string("甲乙丙") + mark + "丁戊己");
    for (const auto& paragraph : paragraphs) {
        SCOPED_TRACE(paragraph);
        web->loadHTMLString("<body style='margin:0;font-size:20px'><p>" + paragraph + "</p></body>", "");
        ASSERT_TRUE(waitForLoad());
        // At 20 a character, four fill 80: from width 80 to 99 the closing mark is the one that no
        // longer fits, and an opening mark would be the last that does.
        for (int width = paragraph == prose ? 40 : 60; width <= (paragraph == prose ? 320 : 100); ++width) {
            SCOPED_TRACE("width " + std::to_string(width));
            // A new frame lays the loaded page out again, so one load serves the whole range of
            // widths.
            web->setFrame({0, 0, float(width), 480});
            const auto lines = web->pageView()->drawnLines();
            // With a single line there would be no break to check.
            ASSERT_GT(lines.size(), 1u);
            EXPECT_EQ(joined(lines), paragraph) << "every word drawn once, in order";
            for (const auto& line : lines) {
                for (const char* mark : kClosingMarks) EXPECT_FALSE(line.starts_with(mark)) << line;
                for (const char* mark : kOpeningMarks) EXPECT_FALSE(line.ends_with(mark)) << line;
            }
        }
    }
}

// The marks keep to their words in Latin text too, and a line still turns at spaces and after a
// full-width comma.
TEST_F(WebViewTest, LatinTextStillBreaksAtSpacesAndAfterFullWidthMarks) {
    web->loadHTMLString("<body style='margin:0;font-size:20px'><p>alpha (beta), gamma，delta</p></body>", "");
    ASSERT_TRUE(waitForLoad());
    web->setFrame({0, 0, 70, 480});
    // The brackets and the comma stay with "beta", and the space at a break belongs to neither
    // line. "gamma，delta" has no space, so its break can only come after the comma.
    EXPECT_EQ(web->pageView()->drawnLines(), (std::vector<std::string>{"alpha", "(beta),", "gamma，", "delta"}));
}
