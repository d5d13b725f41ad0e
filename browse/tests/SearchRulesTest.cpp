// The search page's rules that need no screen: the PubMed input check, suggested words and their
// placing, when a search starts afresh or follows a scope change, title measuring, addresses, and the
// selector's colour steps and strip sizes.
#include <gtest/gtest.h>

#include "browse/NTSearchViewController.h"
#include "browse/SearchBar.h"
#include "browse/SearchNothingFound.h"
#include "browse/SearchResults.h"
#include "browse/SearchRows.h"
#include "browse/SearchSuggestions.h"
#include "browse/selectView.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"

using namespace paperlark;
using platform::Json;
using platform::Rect;

namespace {

// One character outside the accepted set rejects the whole text, and empty text passes. The set
// isn't simply ASCII: "÷" is accepted, while the ASCII characters ";", "#", "[", "<", tab and
// newline are not.
TEST(SearchRules, PubmedAcceptsOnlyItsCharacters) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"", true},
        {"lung cancer", true},
        {"COPD-2013 (a/b): 5% ~ *x* @home!", true},
        {"a=b & c+d, 'e'? $1.5_x", true},
        {"\"heart failure\"", true},
        {"back\\slash", true},
        {"6÷2", true},
        {"÷", true},
        {" ", true},
        {"肺癌", false},
        {"lung 癌", false},
        {"caf\xC3\xA9", false},  // é
        {"tab\there", false},
        {"line\nbreak", false},
        {"semi;colon", false},
        {"a#b", false},
        {"[x]", false},
        {"<b>", false},
        {"x\xF0\x9F\x98\x80", false},  // an emoji: a surrogate pair in UTF-16
        {"\xFF\xFE", false},           // not UTF-8 at all
        {"quote\xE2\x80\x9C", false},  // a typographic quote
    };
    for (const auto& c : cases) EXPECT_EQ(SearchResults::isPubmedText(c.text), c.accepted) << c.text;
}

// The word is split at ";" and pieces shorter than two UTF-16 units are dropped, with the order
// kept. Counting bytes would go wrong: "÷" and "心" take two and three bytes in UTF-8 but are one
// unit each, so they make no button.
TEST(SearchRules, SuggestedWordsNeedTwoCharacters) {
    struct Case {
        std::string word;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"a;bb;ccc", {"bb", "ccc"}},
        {"", {}},
        {";;", {}},
        {"心;心肌梗死;急性心肌梗死", {"心肌梗死", "急性心肌梗死"}},
        {"÷;ab", {"ab"}},
        {"\xF0\x9F\x98\x80", {"\xF0\x9F\x98\x80"}},  // one emoji is two UTF-16 units
        {"bb;", {"bb"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchSuggestions::words(c.word), c.buttons) << c.word;
}

TEST(SearchRules, SuggestionButtonsWrapPastTheRightMargin) {
    // On a 320-wide screen a line ends at 305: from x 150 there is room for 155 points of buttons.
    const float W = 320;
    // The first line's buttons sit at y 7 and are 26 high, ending at 33; the total of 37 leaves 4
    // points beneath them.
    auto layout = SearchSuggestions::layout({"bb", "ccc"}, W);
    ASSERT_EQ(layout.buttons.size(), 2u);
    EXPECT_EQ(layout.buttons[0].x(), 150);
    EXPECT_EQ(layout.buttons[0].y(), 7);
    EXPECT_EQ(layout.buttons[0].height(), 26);
    EXPECT_EQ(layout.buttons[1].x(), layout.buttons[0].maxX()) << "no gap between buttons";
    EXPECT_EQ(layout.height, 37);

    const std::string wide = "急性缺血性脑卒中患者";  // ten characters of about 14 points
    // After "ab" at 150, a button of about 140 points would pass 305, so it moves down; alone on a
    // line it ends near 290 and fits. The tripled text, about 420 points, can't fit the 155
    // available, yet it takes one line like the others and isn't wrapped again.
    layout = SearchSuggestions::layout({"ab", wide, wide + wide + wide}, W);
    ASSERT_EQ(layout.buttons.size(), 3u);
    EXPECT_EQ(layout.buttons[1].x(), 150) << "a button that would end past 305 starts a new line";
    EXPECT_EQ(layout.buttons[1].y(), 40);
    EXPECT_EQ(layout.buttons[2].x(), 150) << "a button wider than a line still starts at 150";
    // Lines are 33 points apart: 7, 40, 73. The height grows by the same step, 37 + 2 * 33 = 103,
    // which is again the last button's end at 99 plus 4.
    EXPECT_EQ(layout.buttons[2].y(), 73);
    EXPECT_EQ(layout.height, 103);
    for (const auto& button : layout.buttons) EXPECT_GE(button.width(), 10);

    layout = SearchSuggestions::layout({}, W);
    EXPECT_TRUE(layout.buttons.empty());
    EXPECT_EQ(layout.height, 37) << "the label alone";
}

// An empty string and no string are different results: "" comes back as "", while null, a number,
// an array, a missing key and a null reply give std::nullopt. A reply of the wrong shape must not
// throw.
TEST(SearchRules, SuggestionTextIsPresentOnlyAsText) {
    struct Case {
        Json reply;
        std::optional<std::string> word;
    };
    const Case cases[] = {
        {{{"word", "a;bb"}}, "a;bb"},
        {{{"word", ""}}, ""},
        {{{"word", nullptr}}, std::nullopt},
        {{{"word", 12}}, std::nullopt},
        {{{"word", Json::array({"a"})}}, std::nullopt},
        {Json::object(), std::nullopt},
        {Json(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchSuggestions::text(c.reply), c.word) << c.reply.dump();
}

// A search starts afresh when drop is set, when the table has no keyword yet, or when the text
// differs from that keyword. Comparing the texts isn't enough: with drop false and both empty they
// are equal, and the result is still true.
TEST(SearchRules, PagingStartsAfreshOnAskOrNewText) {
    struct Case {
        bool drop;
        std::string tableKeyword;
        std::string text;
        bool afresh;
    };
    const Case cases[] = {
        {true, "肺癌", "肺癌", true},    // the search key pressed again: page 0 again
        {false, "肺癌", "肺癌", false},  // pulled up with the same text: the next page
        {false, "肺癌", "肺", true},     // the text was edited, then pulled up
        {false, "", "肺癌", true},       // the table never searched
        {false, "", "", true},          {true, "", "", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchResults::startsAfresh(c.drop, c.tableKeyword, c.text), c.afresh)
            << c.drop << " '" << c.tableKeyword << "' '" << c.text << "'";
}

// Two conditions must hold: the text isn't empty and differs from what the table last searched.
// Two empty strings give false here, whereas startsAfresh() gives true for them.
TEST(SearchRules, AScopeChangeSearchesOnlyForANewNonEmptyText) {
    struct Case {
        std::string tableKeyword;
        std::string text;
        bool searches;
    };
    const Case cases[] = {
        {"sepsis", "sepsis", false}, {"sepsis", "copd", true}, {"", "copd", true},
        {"sepsis", "", false},       {"", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SearchResults::searchesOnScopeChange(c.tableKeyword, c.text), c.searches)
            << "'" << c.tableKeyword << "' '" << c.text << "'";
}

TEST(SearchRules, ParametersCarryTheTextEncodedOnce) {
    struct Case {
        long scope;
        const char* method;
        const char* textKey;
    };
    // The PubMed scope differs from the other two in its text key as well as its method: searchKey
    // instead of keyword.
    const Case cases[] = {{NTSearchViewController::Site, "Search", "keyword"},
                          {NTSearchViewController::Pubmed, "searchFromPubmed", "searchKey"},
                          {NTSearchViewController::Journals, "searchJournal", "keyword"}};
    for (const auto& c : cases) {
        const Json params = SearchResults::searchParameters(c.scope, "a b&c=肺%", 2);
        EXPECT_EQ(params["m"], c.method);
        // The space becomes %20, "&" %26, "=" %3D, "%" %25, and 肺 its three UTF-8 bytes E8 82 BA.
        // A second encoding would turn %20 into %2520, and the single decoding below would then
        // return "a%20b" instead of the text.
        EXPECT_EQ(params[c.textKey], "a%20b%26c%3D%E8%82%BA%25");
        EXPECT_EQ(platform::percentUnescape(params[c.textKey].get<std::string>()), "a b&c=肺%")
            << "one decoding gives it back";
        // Page numbers and sizes are sent as strings; a JSON number 2 would not equal "2".
        EXPECT_EQ(params["pageIndex"], "2");
        EXPECT_EQ(params["pageSize"], "20");
        EXPECT_FALSE(params.contains("sessionKey")) << "the send adds the key";
        // The four are the method, the text, the page index and the page size. The exact count
        // catches a parameter added by accident.
        EXPECT_EQ(params.size(), 4u);
    }
    // With empty text the key is still present and holds an empty string, not null.
    EXPECT_EQ(SearchResults::searchParameters(NTSearchViewController::Pubmed, "", 0)["searchKey"], "");
}

TEST(SearchRules, PlaceholdersFollowTheScope) {
    EXPECT_EQ(SearchBar::placeholderFor(0), "标题/摘要");
    EXPECT_EQ(SearchBar::placeholderFor(1), "英文标题/摘要/作者/期刊名称");
    EXPECT_EQ(SearchBar::placeholderFor(2), "期刊名称");
}

TEST(SearchRules, TitlesTakeOneLineBelow25High) {
    // Titles in system font 16: about 16 points a Chinese character.
    const std::string shortTitle = "乳腺癌患者靶向治疗";            // 9 characters
    const std::string middle = "慢性阻塞性肺疾病患者早期康复训练";  // 16: fits 290, not 210
    const std::string longTitle = "急性缺血性脑卒中患者经皮冠状动脉介入治疗的多中心随机对照研究";
    struct Case {
        std::string title;
        bool picture;
        float width;
        float height;
        int lines;
    };
    // W - 40 gives 280 points without a picture and W - 110 gives 210 beside one. Nine characters
    // take about 144 and fit both; sixteen take about 256, so they fit 280 but need a second line
    // at 210.
    const float W = 320;
    // Lines are 20 high and stop at two: the thirty-character title is about 480 points, which
    // would need three lines at 210, yet its frame stays 40 high. An empty title keeps the height
    // of one line.
    const Case cases[] = {
        {shortTitle, false, W - 40, 20, 1}, {shortTitle, true, W - 110, 20, 1}, {middle, false, W - 40, 20, 1},
        {middle, true, W - 110, 40, 2},     {longTitle, false, W - 40, 40, 2},  {longTitle, true, W - 110, 40, 2},
        {"", false, W - 40, 20, 1},
    };
    for (const auto& c : cases) {
        const auto frame = SearchRows::siteTitleFrame(c.title, c.picture, W);
        EXPECT_EQ(frame.frame, Rect(20, 8, c.width, c.height)) << c.title << " picture " << c.picture;
        EXPECT_EQ(frame.lines, c.lines) << c.title << " picture " << c.picture;
    }
    // PubMed titles are measured across the row (W - 40).
    EXPECT_EQ(SearchRows::pubmedTitleFrame("Sepsis update", W).frame, Rect(20, 5, W - 40, 20));
    // PubMed titles start at y 5, not 8, but follow the same steps: 20 high for one line, 40 for
    // two.
    const auto two = SearchRows::pubmedTitleFrame(
        "Clinical outcomes of treatment in patients with acute myocardial infarction: a multicentre trial", W);
    EXPECT_EQ(two.frame, Rect(20, 5, W - 40, 40));
    EXPECT_EQ(two.lines, 2);
}

TEST(SearchRules, ThumbnailsAndAddresses) {
    // The PDF comes first and a second image last, so the expected thumbnail shows that other
    // types are skipped and the first image wins. The suffix ".m.jpg" is added after the full file
    // name, extension included.
    const Json row = {{"attachList", Json::array({{{"attachtype", "pdf"}, {"attachpath", "http://h/a.pdf"}},
                                                  {{"attachtype", "image"}, {"attachpath", "http://h/p/x.jpg"}},
                                                  {{"attachtype", "image"}, {"attachpath", "http://h/p/y.png"}}})}};
    EXPECT_EQ(SearchRows::thumbnailAddress(row), "http://h/p/x.jpg.m.jpg");
    EXPECT_TRUE(SearchRows::hasAttachment(row, "pdf"));
    // An attachList that is a string or null counts as having no attachments: the answers are
    // false and an empty address, not an exception.
    EXPECT_FALSE(SearchRows::hasAttachment(Json{{"attachList", "x"}}, "pdf"));
    EXPECT_EQ(SearchRows::thumbnailAddress(Json{{"attachList", nullptr}}), "");

    struct Case {
        Json url;
        std::optional<std::string> opened;
    };
    // Spaces are removed inside the address as well as at its ends, so "files/ article" closes up
    // and "2300 1" becomes 23001. What remains must be http or https; other schemes, blank text
    // and values that aren't strings give std::nullopt.
    const Case cases[] = {
        {" http://127.0.0.1/files/ article.html?pmid=2300 1 ", "http://127.0.0.1/files/article.html?pmid=23001"},
        {"https://pubmed.example/123", "https://pubmed.example/123"},
        {"javascript:alert(1)", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {" ", std::nullopt},
        {nullptr, std::nullopt},
        {12, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SearchRows::pubmedAddress(Json{{"url", c.url}}), c.opened) << c.url.dump();
}

TEST(SearchRules, FeedbackGoesOnlyToTheStaticPageHost) {
    auto& settings = platform::Settings::shared();
    settings.set("staticPageHost", "http://static.example:8080");
    // The key's "+", "/" and "=" must be escaped: a bare "+" in a query is commonly read as a
    // space, and the "&" inside the message would end the info parameter early.
    EXPECT_EQ(SearchNothingFound::feedbackAddress("K+1/=", "希望Morvenleaf添加与a&b关键字相关的文献"),
              "http://static.example:8080/feedback2.html?sessionKey=K%2B1%2F%3D&vPage=&info=" +
                  platform::percentEscape("希望Morvenleaf添加与a&b关键字相关的文献"));
    settings.set("staticPageHost", "ftp://static.example");
    EXPECT_EQ(SearchNothingFound::feedbackAddress("K", "x"), std::nullopt);
    // Settings are shared by the whole process, so the changed host has to be cleared for later
    // tests. The checks above are EXPECTs, so a failed one still reaches this line.
    settings.reset();
}

TEST(SelectViewRules, FiveColourStepsBetweenTwoPages) {
    struct Case {
        double f;
        const char* current;
        const char* next;
        bool both;
    };
    // The two colours walk the same five shades in opposite directions and meet at #C9CFC9
    // halfway. Values at 0.2 still belong to the first step and 0.8 to the fourth. bothStates
    // holds up to 0.5 and is off from 0.7 on.
    const Case cases[] = {
        {0.1, "#FFFFFF", "#94A094", true},   {0.2, "#FFFFFF", "#94A094", true},  {0.25, "#E4E7E4", "#AEB7AE", true},
        {0.5, "#C9CFC9", "#C9CFC9", true},   {0.7, "#AEB7AE", "#E4E7E4", false}, {0.8, "#AEB7AE", "#E4E7E4", false},
        {0.95, "#94A094", "#FFFFFF", false},
    };
    for (const auto& c : cases) {
        const auto fade = selectView::fadeAt(c.f);
        // The fade is optional, so an ASSERT has to come before it is dereferenced. The colours
        // are C strings, which is why the checks below compare contents and not pointers.
        ASSERT_TRUE(fade) << c.f;
        EXPECT_STREQ(fade->current, c.current) << c.f;
        EXPECT_STREQ(fade->next, c.next) << c.f;
        EXPECT_EQ(fade->bothStates, c.both) << c.f;
    }
    // Resting exactly on a page gives no fade at all, not the first colour step, so callers must
    // handle an empty result.
    EXPECT_FALSE(selectView::fadeAt(0));
    EXPECT_FALSE(selectView::fadeAt(-0.3)) << "the bounce before the first page";
}

TEST(SelectViewRules, StripSizeFollowsTheScreenMode) {
    struct Case {
        std::optional<platform::Size> mode;
        float height;
        float font;
    };
    // The mode is matched against 750 by 1334 and 1242 by 2208 for the larger strips. A 640 by
    // 1136 screen gets the same 37 and 14 as having no mode, so an unknown screen still has usable
    // sizes.
    const Case cases[] = {{platform::Size{750, 1334}, 40, 15},
                          {platform::Size{1242, 2208}, 42, 16},
                          {platform::Size{640, 1136}, 37, 14},
                          {std::nullopt, 37, 14}};
    for (const auto& c : cases) {
        const auto strip = selectView::stripMetricsFor(c.mode);
        EXPECT_EQ(strip.height, c.height);
        EXPECT_EQ(strip.fontSize, c.font);
    }
}

}  // namespace
