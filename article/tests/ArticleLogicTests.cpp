// The article page's arithmetic and text rules, apart from the views.

#include <gtest/gtest.h>

#include "article/AbstractCleaner.h"
#include "article/ArticleItem.h"
#include "article/ArticleLayout.h"
#include "article/PictureGeometry.h"
#include "platform/foundation/Text.h"

namespace paperlark {
namespace {

using platform::Json;
using platform::Rect;
using platform::Size;

// The header stacks by addition. In the first case the title's 42 plus the authors' minimum of 20
// puts the journal at 62, the journal's own minimum of 20 puts the date at 82, and infoYValue
// follows 29 below that, at 111. The title has no minimum: with empty texts the journal starts at
// 20, the authors' share alone.
TEST(ArticleLayoutTest, HeaderBlocksKeepTheirMinimumHeights) {
    struct Case {
        float title, authors, journal;
        float journalTop, dateTop, infoY, authorsBottom;
    };
    const Case cases[] = {
        {42, 17, 16, 62, 82, 111, 62},   // one-line authors and journal take 20 each
        {0, 0, 0, 20, 40, 69, 20},       // empty texts still take 20
        {21, 34, 51, 55, 106, 135, 55},  // a journal of three lines pushes the date down
    };
    for (const auto& c : cases) {
        const auto h = ArticleLayout::header(320, c.title, c.authors, c.journal);
        EXPECT_FLOAT_EQ(h.journal.origin.y, c.journalTop);
        EXPECT_FLOAT_EQ(h.date.origin.y, c.dateTop);
        EXPECT_FLOAT_EQ(h.divider.origin.y, c.dateTop + 27);
        EXPECT_FLOAT_EQ(h.infoYValue, c.infoY);
        EXPECT_FLOAT_EQ(h.authorsBottom, c.authorsBottom);
        // The button is placed from the header's result, so authors that wrap to more lines carry
        // it down with them; its right edge keeps 10 points from the side of the 320-point screen.
        const Rect button = ArticleLayout::fullTextButton(320, h.authorsBottom);
        EXPECT_FLOAT_EQ(button.origin.y, c.authorsBottom + 5);
        EXPECT_FLOAT_EQ(button.maxX(), 310);
    }
}

// With M as the abstract's bottom, the links start at M + 40, or at M + 60 plus the source text's
// height when that row shows. The banner follows the links' height, and the content ends 10 below
// the banner. First case: 300 + 60 + 34 = 394, 394 + 120 = 514, 514 + 50 + 10 = 574.
TEST(ArticleLayoutTest, BlocksBelowTheAbstractWithAndWithoutTheSourceRow) {
    struct Case {
        bool source;
        float from, outer, links;
        float linkY, bannerY, contentHeight;
    };
    // Abstract (8, 100, 304, 200): M = 300; banner 50 high on a 320-point screen.
    const Case cases[] = {
        {true, 34, 50, 120, 394, 514, 574},
        {false, 34, 50, 120, 340, 460, 520},
        {false, 0, 0, 0, 340, 340, 350},  // no links, no banner: content ends 50 below the abstract
        {true, 17, 0, 0, 377, 377, 387},  // 70 plus the source height
    };
    for (const auto& c : cases) {
        ArticleLayout::BelowInput in;
        in.abstract = {8, 100, 304, 200};
        in.sourceShows = c.source;
        // The second case passes a height of 34 with the source row off, and its links still start
        // at 340: a hidden row's height must not leave a gap.
        in.fromHeight = c.from;
        in.outerHeight = c.outer;
        in.theouterHeight = c.links;
        const auto b = ArticleLayout::belowAbstract(in);
        EXPECT_EQ(b.indexLabel, (Rect{15, 310, 40, 20}));
        EXPECT_EQ(b.indexText, (Rect{55, 310, 200, 20}));  // ends 5 before the floating buttons at 260
        EXPECT_FLOAT_EQ(b.linkBlock.origin.y, c.linkY);
        EXPECT_FLOAT_EQ(b.banner.origin.y, c.bannerY);
        EXPECT_FLOAT_EQ(b.contentSize.height, c.contentHeight);
        // A hidden source row gives empty rectangles for both its label and its text.
        EXPECT_EQ(b.sourceLabel, c.source ? (Rect{15, 340, 90, 20}) : Rect{});
        EXPECT_EQ(b.sourceText, c.source ? (Rect{110, 342, 195, c.from}) : Rect{});  // ends 15 inside the screen
    }
}

// The notice takes the abstract's place, and the blocks under it keep the spacing used without a
// source row: the links start 30 below the index row (170 to 200) and the banner follows their 60
// points, at 260.
TEST(ArticleLayoutTest, WithoutAnAbstractTheContentHoldsTheLinksAndTheBanner) {
    const auto n = ArticleLayout::noAbstract(320, 320, 100, 50, 60);
    EXPECT_EQ(n.notice, (Rect{15, 100, 300, 50}));
    EXPECT_FLOAT_EQ(n.below.indexLabel.origin.y - n.notice.origin.y, 70);
    EXPECT_FLOAT_EQ(n.below.linkBlock.origin.y, 200);
    EXPECT_FLOAT_EQ(n.below.banner.origin.y, 260);
    // The content must reach at least the banner's bottom edge, or the page could not scroll far
    // enough to show all of it.
    EXPECT_GE(n.below.contentSize.height, n.below.banner.maxY());
    EXPECT_FLOAT_EQ(ArticleLayout::outerHeight(320), 50);
    EXPECT_FLOAT_EQ(ArticleLayout::outerHeight(375), 57);
}

TEST(AbstractCleanerTest, TagsEntitiesAndLineBreaks) {
    struct Case {
        std::string in, out;
    };
    // Two orders matter in these cases. Markup is removed before entities are decoded, so an
    // escaped "&lt;b&gt;" survives as visible text. An end tag followed by a block's start tag
    // yields one line feed, not two, and no line feed is left at either end of the result.
    const Case cases[] = {
        {"一<br>二", "一\n二"},
        {"a&nbsp;b", "ab"},
        {"the <i>word</i> stays", "the word stays"},
        {"x<strong class='p' src='a.png'>y", "xy"},
        {"", ""},
        // Only real markup goes: the text's own signs stay, whatever letters follow them.
        {"x<y and y>z", "x<y and y>z"},
        {"P<0.05, P>0.05", "P<0.05, P>0.05"},
        {"1<2>0", "1<2>0"},
        {"<SPAN style=\"color:red\" class=a>red</SPAN>", "red"},
        {"a<!-- note <b> -->b", "ab"},
        {"H<sub>2</sub>O", "H2O"},
        // A letter that is also an element's name opens no tag unless the rest reads as one.
        {"a<b and c>d", "a<b and c>d"},
        {"if p<i or q>j", "if p<i or q>j"},
        {"a<b x=1 and y>2", "a<b x=1 and y>2"},
        {"<td nowrap>c</td>", "c"},
        // An unquoted value may hold "=".
        {"<a href=http://x.org/?a=1&b=2 target=_blank>link</a>", "link"},
        // The end of a block ends the line once; the markup's own spacing after it goes.
        {"<table><tr><td>a</td><td>b</td></tr>\n  <tr><td>c</td></tr></table>", "a\nb\nc"},
        {"<ul><li>one</li><li>two</li></ul>", "one\ntwo"},
        {"<div>x</div><div>y</div>", "x\ny"},
        {"<h2>目的</h2>探讨<blockquote>引文</blockquote>结论", "目的\n探讨\n引文\n结论"},
        {"<div><p>p</p></div>q", "p\nq"},
        // Line-break tags in every spelling and the ends of paragraphs become line feeds.
        {"一<br/>二<BR />三<br>四", "一\n二\n三\n四"},
        {"<p>目的</p><p>方法</p>", "目的\n方法"},
        // Character entities become their characters, after the markup went.
        {"P&lt;0.05", "P<0.05"},
        {"A&amp;B", "A&B"},
        {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
        {"&quot;q&quot; &#8804; &#x2265; 5&times;2 &plusmn;1 &mu;g", "\"q\" \u2264 \u2265 5\u00d72 \u00b11 \u03bcg"},
        {"R&D &unknown; &#0; & ;", "R&D &unknown; &#0; & ;"},
        // A closing tag, a name with a namespace and a bare "<name>" are markup whatever the name.
        {"<p class=MsoNormal>目的<o:p></o:p></p>", "目的"},
        {"<o:p>&nbsp;</o:p>方法", "方法"},
        {"<st1:place w:st=\"on\">Beijing</st1:place>", "Beijing"},
        {"<x:span class=\"a\">有效</x:span>", "有效"},
        {"<section>a</section><figure>b</figure>c", "a\nb\nc"},
        {"<custom-tag>t</custom-tag>", "t"},
        {"<mark2>m</mark2>", "m"},
        {"<input type=\"checkbox\" checked>同意", "同意"},
        {"<script type=\"text/javascript\">if (a<b) go();</script>结论", "结论"},
        {"<?xml:namespace prefix = o ns = \"urn:schemas-microsoft-com:office:office\" />x", "x"},
        {"<![if !supportLists]>1.<![endif]>x", "1.x"},
        // An opening block tag starts a line: items, cells and paragraphs written without their ends.
        {"<li>one<li>two", "one\ntwo"},
        {"<td>a<td>b", "a\nb"},
        {"<p>a<p>b", "a\nb"},
        {"word<div>block", "word\nblock"},
        {"<ul>\n  <li>one\n  <li>two\n</ul>", "one\ntwo"},
        // Comparisons stay text.
        {"x<i and j>k", "x<i and j>k"},
        {"a<b and c>d<br>e", "a<b and c>d\ne"},
    };
    for (const auto& c : cases) EXPECT_EQ(getStrFrom(c.in), c.out) << c.in;
    // The second argument skips that many characters before cleaning starts. Skipping "ab<" leaves
    // "i>cd", which no longer holds a complete tag and so stays as it is.
    EXPECT_EQ(getStrFrom("ab<i>cd", 3), "i>cd");
}

TEST(AbstractCleanerTest, LongTextIsCleanedInPiecesAndACutTagStays) {
    // 5000 units: pieces of 2047, 2047 and 906; a tag at 2045..2047 is cut by the first boundary.
    std::string text(2045, 'a');
    // The tag takes units 2045 to 2047, and the first piece ends after unit 2046, so "<b" and ">"
    // fall into different pieces.
    text += "<b>";
    text += std::string(5000 - 2048, 'c');
    // The boundary arithmetic holds just for this exact length. The text is plain ASCII, so the
    // byte positions used below equal UTF-16 units.
    ASSERT_EQ(platform::utf16Length(text), 5000u);
    const std::string clean = getStrFrom(text);
    EXPECT_EQ(clean.substr(2045, 3), "<b>");  // visible as text
    EXPECT_EQ(clean.size(), 5000u);           // "<b" ends the first piece, ">" starts the second: both stay
}

// A cut after 2047 units would fall between the two halves of the character at 2046. The boundary
// has to move off the pair, and the tag behind it, starting at unit 2048, must still be recognised
// and removed.
TEST(AbstractCleanerTest, PiecesNeverSplitASurrogatePair) {
    std::string text(2046, 'a');
    text += "\xF0\x9F\x98\x80";  // one character, two UTF-16 units at 2046..2047
    text += "<i>z</i>";
    const std::string clean = getStrFrom(text);
    EXPECT_EQ(clean, std::string(2046, 'a') + "\xF0\x9F\x98\x80" + "z");
}

// The count may come as a number or as numeric text. Zero, negative, missing and non-numeric
// values give no text, a single digit gets a leading space, and values above 99 show as 99.
TEST(ArticleItemTest, CommentCountText) {
    const std::pair<Json, std::string> cases[] = {
        {Json(), ""},     {Json(0), ""},    {Json(-3), ""},    {Json(7), " 7"},   {Json("7"), " 7"},
        {Json(42), "42"}, {Json(99), "99"}, {Json(250), "99"}, {Json("abc"), ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(commentNumText(in), out) << in.dump();
}

TEST(ArticleItemTest, MissingFieldsAreEmptyAndAttachmentsAreSorted) {
    const Json item = {
        {"itemName", "题目"},
        {"descriptionType", "1"},
        {"attachList",
         {{{"attachtype", "image"}, {"attachpath", "http://h/a.jpg"}},
          {{"attachtype", "sound"}, {"attachpath", "http://h/s.mp2"}},
          {{"attachtype", "picurl"}, {"attachpath", "http://h/b1.png"}, {"oid", "1"}},
          {{"attachtype", "picurl"}, {"attachpath", "http://h/b2.png"}, {"oid", "2"}},
          {{"attachtype", "pdf"}, {"id", "9"}},
          {{"attachtype", "other"}},
          "not an entry"}},
    };
    const auto a = ArticleItem::fromJson(item);
    EXPECT_EQ(a.author, "");
    // The type arrives as the text "1" and is still read as a number.
    EXPECT_EQ(a.descriptionType, 1);
    // An image without a name adds an empty name instead of being left out of the name array.
    EXPECT_EQ(a.imageAttachNameArray, (std::vector<std::string>{""}));
    EXPECT_EQ(a.soundAttachPathArray.size(), 1u);
    EXPECT_EQ(a.outerData["oid"], "2");  // the last banner wins
    EXPECT_EQ(a.PDFAttachNameArray.size(), 1u);

    const std::pair<Json, std::string> types[] = {
        {Json(1), "descriptionchn"},
        {Json(2), "descriptionchn"},
        {Json(3), "description"},
        {Json(0), ""},
        {Json(), ""},
        {Json(7), ""},
    };
    for (const auto& [type, field] : types) {
        Json i = Json::object();
        // A null type in the table means the key is left out of the item altogether.
        if (!type.is_null()) i["descriptionType"] = type;
        EXPECT_EQ(ArticleItem::fromJson(i).firstAbstractField(), field) << type.dump();
    }
    // An array where an object is expected gives an item with empty fields instead of an
    // exception.
    EXPECT_EQ(ArticleItem::fromJson(Json::array()).itemName, "");
}

TEST(ArticleItemTest, TimesAndPictureVariants) {
    // Minutes are not carried into hours: 3725 seconds are 62 × 60 + 5. Fractions of a second are
    // dropped, not rounded, so 59.9 stays at 00:59.
    EXPECT_EQ(transformTime(3725), "62:05");
    EXPECT_EQ(transformTime(59.9), "00:59");
    EXPECT_EQ(transformTime(0), "00:00");
    EXPECT_EQ(transformTime(6000), "100:00");
    EXPECT_EQ(mediumPictureAddress("http://h/p/a.jpg"), "http://h/p/a.jpg.m.jpg");
    // The dot in the host name is not taken for an extension; without one in the last part of the
    // path the address comes back unchanged.
    EXPECT_EQ(mediumPictureAddress("http://h.x/p/a"), "http://h.x/p/a");
}

// The scale is the smaller of the two page-to-image ratios, but at most 1, so small pictures are
// centred at their own size. For 300 by 1000 the height decides: 416 / 1000 = 0.416, the width
// becomes 124.8, and the left edge is (320 − 124.8) / 2 = 97.6.
TEST(PictureGeometryTest, FittingOnThePage) {
    const Size page{320, 416};
    struct Case {
        Size image;
        Rect frame;
        float minimum;
    };
    const Case cases[] = {
        {{200, 150}, {60, 133, 200, 150}, 1},
        {{640, 480}, {0, 88, 320, 240}, 0.5f},
        {{300, 1000}, {97.6f, 0, 124.8f, 416}, 0.416f},
    };
    for (const auto& c : cases) {
        const auto f = PictureGeometry::fit(c.image, page);
        EXPECT_NEAR(f.frame.origin.x, c.frame.origin.x, 0.01);
        EXPECT_NEAR(f.frame.origin.y, c.frame.origin.y, 0.01);
        EXPECT_NEAR(f.frame.size.width, c.frame.size.width, 0.01);
        EXPECT_NEAR(f.frame.size.height, c.frame.size.height, 0.01);
        EXPECT_NEAR(f.minimumZoomScale, c.minimum, 0.001);
    }
}

TEST(PictureGeometryTest, ZoomStepsAndPages) {
    float scale = 1;
    std::vector<float> seen;
    // Each result is fed back as the next input: steps of 0.5 up to 3, then back to 1.
    for (int i = 0; i < 5; ++i) seen.push_back(scale = PictureGeometry::nextDoubleTapScale(scale));
    EXPECT_EQ(seen, (std::vector<float>{1.5f, 2, 2.5f, 3, 1}));
    // A pinch may overshoot while it lasts; its end scale is held between 1 and 3.
    EXPECT_FLOAT_EQ(PictureGeometry::pinchEndScale(0.5f), 1);
    EXPECT_FLOAT_EQ(PictureGeometry::pinchEndScale(4), 3);

    // The flag is the direction, and false means the first step goes down. The scale moves by 0.25
    // and turns round at 0.5 and at 2, so both values of a step must be passed on to the next
    // call.
    PictureGeometry::Step step{1, false};
    std::vector<float> steps;
    for (int i = 0; i < 9; ++i)
        steps.push_back((step = PictureGeometry::nextMagnifierStep(step.scale, step.ascent)).scale);
    EXPECT_EQ(steps, (std::vector<float>{0.75f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 1.75f}));

    EXPECT_EQ(PictureGeometry::pageAt(0, 320, 5), 0);
    EXPECT_EQ(PictureGeometry::pageAt(640, 320, 5), 2);
    // Pages are rounded to the nearest: 500 / 320 is about 1.56, which gives page 2.
    EXPECT_EQ(PictureGeometry::pageAt(500, 320, 5), 2);
    EXPECT_EQ(PictureGeometry::pageAt(5000, 320, 5), 4);  // past the end: the last page
    EXPECT_EQ(PictureGeometry::pageAt(-400, 320, 5), 0);
}

// The lens covers the view's size divided by the magnification, so 320 by 436 at 2 gives 160 by
// 218 of the picture.
TEST(PictureGeometryTest, TheLensStaysOnThePicture) {
    const Size view{320, 436};
    const Size picture{1000, 800};
    auto l = PictureGeometry::lens({0, 0, 0, 0}, 0, 0, 2, view, picture);
    EXPECT_EQ(l, (Rect{0, 0, 160, 218}));
    // The movement is reversed and divided by the magnification: −12 at 2 shifts the lens 6 to the
    // right, from 100 to 106.
    l = PictureGeometry::lens({100, 100, 160, 218}, -12, 0, 2, view, picture);
    EXPECT_FLOAT_EQ(l.origin.x, 106);
    l = PictureGeometry::lens(l, -100000, -100000, 2, view, picture);
    EXPECT_FLOAT_EQ(l.maxX(), 1000);
    EXPECT_FLOAT_EQ(l.maxY(), 800);
    // At 0.5 the lens would measure 640 by 872, more than the picture has, so it shrinks to the
    // whole picture.
    l = PictureGeometry::lens({0, 0, 0, 0}, 0, 0, 0.5f, view, {200, 100});
    EXPECT_EQ(l, (Rect{0, 0, 200, 100}));
}

}  // namespace
}  // namespace paperlark
