// The search page against the stand-in: scopes and placeholders, paging per table, suggestions, the
// no-result dialogs and the feedback page, failures, row taps, subscribing, and the two-row selector.
#include <algorithm>
#include <cmath>

#include "browse/JournalListViewController.h"
#include "browse/JournalSubscription.h"
#include "browse/JournalSubscriptionCell.h"
#include "browse/NTButton.h"
#include "browse/NTSearchViewController.h"
#include "browse/SearchRows.h"
#include "core/data/testing/FakeUserCentre.h"
#include "core/data/testing/TestSession.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/screens/testing/ScreenTest.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Text.h"
#include "platform/render/Renderer.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "stand-in/servlets/Paths.h"
#include "stand-in/servlets/SearchServlet.h"

using namespace platform;
using namespace paperlark;

namespace {

// Records what the page asks of the navigator beyond pushing and popping.
class SearchNavigator : public Navigator {
public:
    // Counts the request and reports it handled without calling the base class, so the search page
    // stays on top after a logged-out tap. The other three overrides record their arguments and
    // then forward to Navigator, because the tests go on to look at what was pushed and pop it
    // again.
    bool showLoginPrompt(const std::shared_ptr<ViewController>&) override {
        ++loginPrompts;
        return true;
    }
    bool openArticle(const std::shared_ptr<ViewController>& from, const std::string& itemID,
                     const Json& item) override {
        // The record is made before the base class runs, so a test can read what the page asked
        // for whatever the base call returns.
        articles.push_back({itemID, item});
        return Navigator::openArticle(from, itemID, item);
    }
    bool openWebPage(const std::shared_ptr<ViewController>& from, const std::string& url,
                     const std::string& title) override {
        pages.push_back(url);
        return Navigator::openWebPage(from, url, title);
    }
    bool openJournal(const std::shared_ptr<ViewController>& from, const Json& journal) override {
        journals.push_back(journal);
        return Navigator::openJournal(from, journal);
    }
    // None of these records is cleared during a test, so the expected counts are running totals:
    // the row-tap test expects one web page, still one after the refused address, then two.
    int loginPrompts = 0;
    std::vector<std::pair<std::string, Json>> articles;
    std::vector<std::string> pages;
    std::vector<Json> journals;
};

// GoogleTest builds a new fixture object for each test, so the navigator's records and nav start
// fresh. The session, the analytics client and the settings are reached through statics instead
// and outlive the object, which is why SetUp and TearDown deal with the first two by hand.
class SearchScreenTest : public paperlark::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Both screens go into the context's table because the tests reach them by kind: open()
        // makes the search page through ScreenTable, and the journal tap expects a real
        // JournalListViewController on top, not a placeholder.
        NTSearchViewController::registerScreen(*context);
        JournalListViewController::registerScreen(*context);
        Navigator::attachTo(*context, navigator);
        // saw() looks through every event held by the shared client, so events kept from an
        // earlier test could satisfy a later one.
        AnalyticsClient::shared().reset();
    }
    void TearDown() override {
        // One test installs its own FakeUserCentre as the session. The installation is static, so
        // it has to be undone here or the next test would run with that reader.
        paperlark::Session::install(nullptr);
        ScreenTest::TearDown();
    }
    // The page as an opener pushes it (home page: 0 and 1; journal catalogue: 2 and 2).
    std::shared_ptr<NTSearchViewController> open(long selectIndex = 0, long isFrom = 1) {
        // The page is made from the same JSON arguments an opener passes, so the reading of
        // selectIndex and isFrom is exercised along with the page itself.
        auto page = std::dynamic_pointer_cast<NTSearchViewController>(
            ScreenTable::of(*context).make(ScreenKind::kSearch, {{"selectIndex", selectIndex}, {"isFrom", isFrom}}));
        // Each call replaces the navigation controller with a new one that has this page as its
        // root. Tests that need a screen to go back to push the page onto a plain controller
        // instead of calling open().
        nav = showInNavigation(page);
        advance(1);
        return page;
    }
    // Replaces the search field's text as a person does: everything selected and deleted, then typed.
    void retype(const std::shared_ptr<NTSearchViewController>& page, const std::string& text) {
        // The field must hold the keyboard before the select-all and Backspace below, since keys
        // go to whatever has the focus. An ASSERT failing in a void helper ends only the helper,
        // and the calling test carries on with the next line.
        ASSERT_TRUE(typeText(page->searchBar(), ""));
        pressShortcut('a');
        pressKey(HostKey::Backspace);
        ASSERT_TRUE(typeText(page->searchBar(), text));
    }
    // The keyboard's search key in the field.
    void pressSearch(const std::shared_ptr<NTSearchViewController>& page) {
        // Focus is put in the field first, because a scope change or a tap elsewhere may have come
        // between the typing and this Return.
        ASSERT_TRUE(typeText(page->searchBar(), ""));
        ASSERT_TRUE(pressKey(HostKey::Return));
    }
    // Waits until the answer has been dealt with, so callers can check rows and dialogs on the
    // next line. Tests that need to catch a search in flight call retype and pressSearch
    // themselves and then wait for the held request.
    void searchFor(const std::shared_ptr<NTSearchViewController>& page, const std::string& text) {
        retype(page, text);
        pressSearch(page);
        ASSERT_TRUE(waitIdle());
    }
    std::vector<standin::Request> sent(const std::string& m) const {
        return services.server->requestsFor(standin::paths::kLiterature, m);
    }
    // Counts the rows the table holds as data, not the cells drawn, so rows scrolled out of view
    // are included.
    static std::size_t rows(const std::shared_ptr<UNewTableView>& table) { return table->TableData().size(); }
    // Pulls the table up, as a person keeps scrolling, until its footer sends the next search.
    ::testing::AssertionResult pullUp(const std::shared_ptr<NTSearchViewController>& page,
                                      const std::shared_ptr<UNewTableView>& table) {
        // A quick refusal can come back within the drag that asked for it: the stand-in's log tells.
        auto count = [&] { return sent("Search").size() + sent("searchJournal").size(); };
        // The count covers the site and journal searches but not searchFromPubmed. For the PubMed
        // table, only isSearching() would show that a pull had sent something.
        const auto before = count();
        auto asked = [&] { return page->isSearching() || count() > before; };
        // The condition is checked before every drag, so dragging stops at the first one that
        // sends a search and a pull normally stands for one request. The limit of twelve keeps a
        // table that never asks from looping for ever.
        for (int i = 0; i < 12 && !asked(); ++i) drag(table, 400);
        // The outcome is returned, not asserted here, so that the caller's ASSERT_TRUE can stop
        // the test itself and add its own message.
        if (!asked()) return ::testing::AssertionFailure() << "no search was sent";
        return ::testing::AssertionSuccess();
    }
    // The drawn subscribe button of the journal scope's row.
    static std::shared_ptr<Button> subscribeButton(const std::shared_ptr<NTSearchViewController>& page, long row) {
        // The result is null when the scope has no table, when the row has no cell at the moment,
        // or when its cell is of another type. Callers wrap the tap in ASSERT_TRUE so that such a
        // row shows up as a failure.
        auto table = page->tableOfScope(NTSearchViewController::Journals);
        auto cell = table ? std::dynamic_pointer_cast<JournalSubscriptionCell>(
                                table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)))
                          : nullptr;
        return cell ? cell->subscriptionButton() : nullptr;
    }
    // Compares the whole string, not a prefix. An event is held as its name, a space and its
    // label, for example "search zzzz-未找到", and the tests must spell out both parts.
    bool saw(const std::string& event) const {
        // The list is kept in a local so that begin() and end() belong to the same container even
        // if events() hands back a new one on each call.
        const auto all = AnalyticsClient::shared().events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

    // The test keeps its own pointer to the navigator that SetUp attaches to the context, which is
    // how it can read the records after the page has used it.
    std::shared_ptr<SearchNavigator> navigator = std::make_shared<SearchNavigator>();
    std::shared_ptr<NavigationController> nav;
    const std::string literature = standin::paths::kLiterature;
};

TEST_F(SearchScreenTest, TheOpenerChoosesTheFirstScope) {
    struct Case {
        long selectIndex;
        long isFrom;
        const char* placeholder;
    };
    for (const auto& c : {Case{0, 1, "标题/摘要"}, Case{2, 2, "期刊名称"}}) {
        auto page = open(c.selectIndex, c.isFrom);
        EXPECT_EQ(page->currentScope(), c.selectIndex);
        EXPECT_EQ(page->searchBar()->placeholder(), c.placeholder);
        EXPECT_TRUE(page->searchBar()->isFirstResponder()) << "the keyboard comes up";
        EXPECT_TRUE(page->selectview()->titleButton(c.selectIndex)->isSelected());
        // Each scope's table fills one page 320 wide in a horizontal strip, so the offset is the
        // scope number times the width: scope 0 opens at 0 and scope 2 at 640.
        EXPECT_EQ(page->selectview()->tableScrollView()->contentOffset().x, 320.f * static_cast<float>(c.selectIndex));
        EXPECT_TRUE(page->hidesBottomBarWhenPushed());
        EXPECT_TRUE(sent("Search").empty() && sent("searchJournal").empty()) << "nothing is sent before a text";
    }
    // The picture is of the last case in the loop, the journal scope opened from the catalogue, so
    // reordering the cases would change what is compared.
    EXPECT_SCREEN_GOLDEN("search-journals-empty");
}

// While the field has the keyboard its bar is drawn along the window's foot, its one button at the
// right; a tap on the button puts the keyboard away and the bar goes with it.
TEST_F(SearchScreenTest, TheKeyboardBarShowsWhileTheFieldEditsAndPutsTheKeyboardAway) {
    auto page = open();
    ASSERT_TRUE(page->searchBar()->isFirstResponder());
    const Rect shown = window()->bounds();
    // The spot lies 30 in from the right edge and 20 up from the foot. The button's own right edge
    // is expected 5 in from the window's, so the spot falls on the button and not in the margin
    // beside it.
    const Point spot{shown.maxX() - 30, shown.maxY() - 20};
    // The button is found by hit testing the window, not by searching the view tree, so the test
    // also fails if another view lies over it and would take the tap.
    auto button = std::dynamic_pointer_cast<Button>(window()->hitTest(spot));
    ASSERT_TRUE(button) << "nothing drawn there takes the tap";
    ASSERT_TRUE(button->currentImage());
    // Hit testing could return some other button at that spot, so the image path is what
    // identifies it.
    EXPECT_EQ(button->currentImage()->path(), ViewEnvironment::imageNamed("downKeyboardButton.png")->path());
    // Converting to a null view gives window coordinates, which can be compared directly with the
    // window's bounds.
    const Rect drawn = button->convertRectToView(button->bounds(), nullptr);
    EXPECT_FLOAT_EQ(drawn.maxY(), shown.maxY()) << "along the window's foot";
    EXPECT_FLOAT_EQ(drawn.maxX(), shown.maxX() - 5);
    // Beside the button the bar lets taps through to the page.
    const auto beside = window()->hitTest({shown.minX() + 30, shown.maxY() - 20});
    // Passes when the point hits nothing or hits a view outside the bar. The button's superview
    // stands for the bar, so a hit on the bar itself or on anything inside it fails.
    EXPECT_TRUE(!beside || !beside->isDescendantOfView(button->superview())) << "the bar took a tap beside its button";
    ASSERT_EQ(tapAt(spot), button);
    EXPECT_FALSE(page->searchBar()->isFirstResponder()) << "the keyboard went";
    // The test's own pointer keeps the button alive after the bar has gone, so a null window means
    // it was detached from the window, not destroyed.
    EXPECT_EQ(button->window(), nullptr) << "the bar went with it";
    // Back in the field, the bar is back.
    ASSERT_TRUE(tap(page->searchBar()));
    ASSERT_TRUE(page->searchBar()->isFirstResponder());
    // This is the same button object as before, so the bar put back on the window must be the
    // earlier one and not a new copy.
    EXPECT_NE(button->window(), nullptr);
}

TEST_F(SearchScreenTest, ThePlaceholderKeepsAGapAfterTheMagnifier) {
    auto page = open();
    // The window is drawn at two pixels to the point. Frames are in points, so they are multiplied
    // by this to index pixels, and measured distances are divided by it before being compared.
    const float scale = 2;
    const Surface drawn = renderView(*window(), window()->bounds().size, scale);
    const Rect field = page->searchBar()->convertRectToView(page->searchBar()->bounds(), nullptr);
    // The colour is sampled 4 points in from the field's right edge at mid height, a part the
    // magnifier and the short placeholder do not reach. Everything that counts as ink is judged
    // against this one pixel.
    const Color background = drawn.pixelAt(int((field.maxX() - 4) * scale), int(field.midY() * scale));
    // Columns of the field's middle band that carry ink: the magnifier, then the caret and placeholder.
    auto inked = [&](int x) {
        // The band is 20 points high, which is 40 pixel rows at this scale. Staying near the
        // middle keeps the field's own upper and lower edges from counting as ink.
        for (int y = int((field.midY() - 10) * scale); y < int((field.midY() + 10) * scale); ++y) {
            const Color c = drawn.pixelAt(x, y);
            // The differences of the three channels are added up, so a grey that is 0.11 away in
            // each channel scores 0.33 and counts, while the faint fringe of a smoothed edge at
            // 0.05 each scores 0.15 and does not.
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 0.3f)
                return true;
        }
        return false;
    };
    // The scan moves right in three runs: over blank columns to the magnifier, across its ink,
    // then over the blank gap to the next ink. glassEnd is therefore the first blank column after
    // the magnifier, and x ends on the first inked column after the gap.
    int x = int(field.minX() * scale);
    // The scan gives up 120 points in from the left edge, so a field with no placeholder ends in a
    // failed assertion and does not run off the drawn surface.
    const int end = int((field.minX() + 120) * scale);
    while (x < end && !inked(x)) ++x;
    while (x < end && inked(x)) ++x;
    const int glassEnd = x;
    while (x < end && !inked(x)) ++x;
    ASSERT_LT(x, end) << "the placeholder is drawn";
    // Both positions are pixel columns, so with glassEnd at 60 and the next ink at 76 the gap is
    // 16 pixels, or exactly the 8 points required.
    EXPECT_GE(float(x - glassEnd) / scale, 8.f) << "gap between the magnifier and the placeholder";

    // The magnifier stands in the middle of the field's height, not at its top.
    int top = -1, bottom = -1;
    // Goes down the field's whole height but only through the columns left of glassEnd, so the
    // placeholder's letters cannot stretch the measured height. The first inked row sets top, and
    // each later one moves bottom down.
    for (int y = int(field.minY() * scale); y < int(field.maxY() * scale); ++y) {
        for (int column = int(field.minX() * scale); column < glassEnd; ++column) {
            const Color c = drawn.pixelAt(column, y);
            if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) <= 0.3f)
                continue;
            if (top < 0) top = y;
            bottom = y;
            break;
        }
    }
    ASSERT_GE(top, 0) << "the magnifier is drawn";
    // bottom is the last inked row itself, so one is added to reach its lower edge. With top 20
    // and bottom 39 the sum is 60, the middle is pixel 30, and that is 15 points.
    EXPECT_NEAR(float(top + bottom + 1) / 2 / scale, field.midY(), 2.f) << "centred in the field's height";
}

TEST_F(SearchScreenTest, TheFullTextMarkIsDrawnOnSiteRowsWithAFullText) {
    auto page = open();
    searchFor(page, "患者");
    auto table = page->tableOfScope(NTSearchViewController::Site);
    ASSERT_TRUE(table);
    // The new rows must be laid out before the window is rendered, since the cell frames read
    // below have to match the pixels already drawn.
    window()->layoutIfNeeded();
    const float scale = 2;
    const Surface drawn = renderView(*window(), window()->bounds().size, scale);
    // Red ink in the mark's place of a row (x 100, y 69, 30 x 15 in the row).
    auto redInk = [&](const std::shared_ptr<TableViewCell>& cell) {
        // The mark's place is given in the cell's content view and converted to the window, whose
        // pixels were rendered. At scale 2 it covers 60 by 30 pixels, 1800 in all, so the 20 asked
        // for below needs only thin red strokes.
        const Rect mark = cell->contentView()->convertRectToView({100, 69, 30, 15}, nullptr);
        int count = 0;
        for (int y = int(mark.minY() * scale); y < int(mark.maxY() * scale); ++y)
            for (int x = int(mark.minX() * scale); x < int(mark.maxX() * scale); ++x) {
                const Color c = drawn.pixelAt(x, y);
                if (c.r > 0.5f && c.g < 0.35f && c.b < 0.35f) ++count;
            }
        return count;
    };
    int withMark = 0, without = 0;
    const Rect shown = table->convertRectToView(table->bounds(), nullptr);
    for (long row = 0; row < long(table->TableData().size()); ++row) {
        auto cell = table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0));
        if (!cell) continue;
        const Rect frame = cell->convertRectToView(cell->bounds(), nullptr);
        // A row cut off by the table's edge may have its mark clipped, which would look like a
        // missing one.
        if (frame.minY() < shown.minY() || frame.maxY() > shown.maxY()) continue;  // only whole rows on show
        if (SearchRows::hasAttachment(table->TableData()[std::size_t(row)], "pdf")) {
            EXPECT_GT(redInk(cell), 20) << "row " << row << " has a full text";
            ++withMark;
        } else {
            EXPECT_EQ(redInk(cell), 0) << "row " << row << " has none";
            ++without;
        }
    }
    // Without this the test would pass with no marked row in view, as the loop would have checked
    // nothing of the kind. Rows without a full text are not required, since the answer need not
    // bring any into view.
    EXPECT_GT(withMark, 0);
}

TEST_F(SearchScreenTest, PagesAppendAndAFreshSearchReplaces) {
    auto page = open();
    auto table = page->tableOfScope(NTSearchViewController::Site);
    searchFor(page, "患者");
    ASSERT_EQ(rows(table), 20u);
    // index() is the page to ask for next, not the one last received: 1 once page 0 has come, and
    // 2 after the request with pageIndex 1.
    EXPECT_EQ(table->index(), 1);
    // RowNum() is the total the server reports, not the rows held. It has to exceed 40 here so
    // that the second page comes back with a full 20 rows.
    EXPECT_GT(table->RowNum(), 40);
    EXPECT_FALSE(table->loadMoreView()->isHidden()) << "more rows remain";
    EXPECT_EQ(sent("Search").back().param("keyword"), "患者");
    EXPECT_EQ(sent("Search").back().param("pageIndex"), "0");
    EXPECT_SCREEN_GOLDEN("search-site");

    // Pulled up: the next page is appended.
    ASSERT_TRUE(pullUp(page, table));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(rows(table), 40u);
    EXPECT_EQ(sent("Search").back().param("pageIndex"), "1");
    EXPECT_EQ(table->index(), 2);

    // The search key again with the same text: page 0 replaces the rows.
    searchFor(page, "患者");
    EXPECT_EQ(rows(table), 20u);
    EXPECT_EQ(sent("Search").back().param("pageIndex"), "0");

    // The text edited, then pulled up: a fresh start with the new text.
    retype(page, "中华眼科杂志");
    // The table would ask for page 1 next, but its rows belong to the old text. The pull has to
    // notice that the field has changed and begin again at page 0, or results of two searches
    // would be mixed in one list.
    ASSERT_TRUE(pullUp(page, table));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("Search").back().param("pageIndex"), "0");
    EXPECT_EQ(sent("Search").back().param("keyword"), "中华眼科杂志");
    EXPECT_EQ(static_cast<long>(rows(table)), table->RowNum()) << "all of them fit a page";
    EXPECT_TRUE(table->loadMoreView()->isHidden());
}

TEST_F(SearchScreenTest, FooterShowsUntilTheTotalIsHeld) {
    // 45 journals: the footer shows until all 45 are held.
    services.server->handle(literature, "searchJournal", [](const standin::Request& request) {
        Json all = Json::array();
        for (int i = 0; i < 45; ++i)
            all.push_back({{"itemID", std::to_string(1001 + i)}, {"itemName", "期刊" + std::to_string(i)}});
        // Pages start at 0 and hold 20 rows, so page 2 begins at row 40 and the upper bound of 45
        // cuts it to five. A page past the end would come back as an empty list.
        const long long page = request.intParam("pageIndex", 0);
        Json part = Json::array();
        for (long long i = page * 20; i < std::min<long long>(45, page * 20 + 20); ++i)
            part.push_back(all[static_cast<size_t>(i)]);
        // The second argument is the total over all pages, not the size of this part. The footer
        // is judged against it, so passing the part's size would hide the footer after the first
        // page.
        return standin::Reply::success(part, 45);
    });
    auto page = open(2, 2);
    auto table = page->tableOfScope(NTSearchViewController::Journals);
    searchFor(page, "期刊");
    // The first search has already brought 20 rows, so each round checks the footer before the
    // pull and the count after it: 20 to 40, then 40 to 45 with the short last page.
    for (std::size_t held : {40u, 45u}) {
        EXPECT_FALSE(table->loadMoreView()->isHidden()) << held;
        ASSERT_TRUE(pullUp(page, table)) << held;
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(rows(table), held);
    }
    EXPECT_TRUE(table->loadMoreView()->isHidden());
}

TEST_F(SearchScreenTest, ScopeChangesSearchOnlyForANewText) {
    auto page = open();
    searchFor(page, "sepsis");
    ASSERT_EQ(sent("Search").size(), 1u);

    // PubMed has not searched "sepsis": showing it searches.
    tapText("Pubmed");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page->searchBar()->placeholder(), "英文标题/摘要/作者/期刊名称");
    ASSERT_EQ(sent("searchFromPubmed").size(), 1u);
    EXPECT_EQ(sent("searchFromPubmed")[0].param("searchKey"), "sepsis");
    EXPECT_FALSE(page->tableOfScope(NTSearchViewController::Pubmed)->TableData().empty());
    EXPECT_SCREEN_GOLDEN("search-pubmed");

    // Back to the site scope, which last searched the same text: nothing is sent, the rows stay.
    const auto siteRows = page->tableOfScope(NTSearchViewController::Site)->TableData();
    tapText("站内文献");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(sent("Search").size(), 1u);
    EXPECT_EQ(page->tableOfScope(NTSearchViewController::Site)->TableData(), siteRows);

    // An empty text sends nothing on a scope change.
    retype(page, "");
    tapText("期刊");
    ASSERT_TRUE(waitIdle());
    // The journal scope has not searched at all in this test, so an already searched text cannot
    // be the reason for the silence. Only the empty field can.
    EXPECT_TRUE(sent("searchJournal").empty());
}

TEST_F(SearchScreenTest, PubmedTakesOnlyEnglish) {
    auto page = open(1, 1);
    // The text mixes Chinese and English on purpose: an English word in it is not enough to let
    // the search through.
    retype(page, "肺癌 cancer");
    pressSearch(page);
    advance(1);
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->title(), "pubmed只支持英文搜索");
    EXPECT_TRUE(sent("searchFromPubmed").empty());
    // The dialog has to be closed before the next search, because the field does not take typing
    // while a dialog shows.
    ASSERT_TRUE(tapAlertButton("确定"));

    // An empty text is sent, with an empty key; nothing found shows the PubMed dialog with one button.
    searchFor(page, "");
    ASSERT_EQ(sent("searchFromPubmed").size(), 1u);
    // The second argument is what param() gives for a missing parameter, so the check tells a key
    // sent empty from one not sent at all.
    EXPECT_EQ(sent("searchFromPubmed")[0].param("searchKey", "absent"), "");
    ASSERT_TRUE(topAlert());
    EXPECT_EQ(topAlert()->title(), "未搜索到任何结果");
    EXPECT_EQ(topAlert()->message(), "•您可以检查输入字词有无错误；\n•尝试减少查询字词的数量；");
    EXPECT_EQ(topAlert()->firstOtherButtonIndex(), -1) << "no feedback button";
}

TEST_F(SearchScreenTest, SuggestedWordsBecomeButtonsAndSearch) {
    auto page = open();
    auto table = page->tableOfScope(NTSearchViewController::Site);
    struct Case {
        const char* text;
        std::vector<std::string> buttons;
        bool header;
    };
    // The cases run on one page in this order for a reason: "sepsis", which has no suggestions,
    // comes after three searches that leave a header, so it also shows that an old header is taken
    // away.
    const Case cases[] = {
        {"心梗", {"心肌梗死", "急性心肌梗死"}, true},  // suggestions and no rows: no dialog
        {"罕见病", {}, true},                          // an empty word: the label alone
        {"肺癌", {"非小细胞肺癌", "靶向治疗"}, true},  // rows and suggestions
        {"sepsis", {}, false},
    };
    for (const auto& c : cases) {
        searchFor(page, c.text);
        EXPECT_FALSE(topAlert()) << c.text;
        ASSERT_EQ(table->tableHeaderView() != nullptr, c.header) << c.text;
        // Collects the words of the header's NTButton children in the order they were added. The
        // label is not an NTButton and is passed over, so a header with the label alone gives an
        // empty list.
        std::vector<std::string> shown;
        if (auto header = table->tableHeaderView())
            for (const auto& sub : header->subviews())
                if (auto button = std::dynamic_pointer_cast<NTButton>(sub)) shown.push_back(button->keyWord());
        EXPECT_EQ(shown, c.buttons) << c.text;
    }
    // The loop ended on a search without suggestions, so this one brings the buttons back for the
    // picture and for the tap below.
    searchFor(page, "心梗");
    EXPECT_SCREEN_GOLDEN("search-suggestions");
    ASSERT_TRUE(tapText("急性心肌梗死"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(page->searchBar()->text(), "急性心肌梗死");
    EXPECT_EQ(sent("Search").back().param("keyword"), "急性心肌梗死");
    EXPECT_FALSE(table->TableData().empty());
}

TEST_F(SearchScreenTest, NothingFoundOffersFeedbackWithTheKeyEncoded) {
    Settings::shared().set("staticPageHost", baseUrl());
    struct Case {
        long scope;
        long isFrom;
        const char* event;
        const char* wish;
    };
    const Case cases[] = {{0, 1, "search", "希望Morvenleaf添加与zzzz关键字相关的文献"},
                          {2, 2, "JournalSearch", "希望Morvenleaf添加与zzzz关键字相关的期刊"}};
    // The static page with the call bridge is another folder's screen: here it records what it was given.
    std::vector<Json> feedbackPages;
    ScreenTable::of(*context).add(NTSearchViewController::kFeedbackScreen,
                                  [&feedbackPages](AppContext& made, const Json& args) {
                                      feedbackPages.push_back(args);
                                      return PlaceholderScreen::init(made, NTSearchViewController::kFeedbackScreen);
                                  });
    for (const auto& c : cases) {
        // "list feedback" and "NeedHelp zzzz" are expected in both cases, so events left from the
        // first round would satisfy the second.
        AnalyticsClient::shared().reset();
        feedbackPages.clear();
        auto page = open(c.scope, c.isFrom);
        searchFor(page, "zzzz");
        ASSERT_TRUE(topAlert()) << c.scope;
        EXPECT_EQ(topAlert()->title(), "未搜索到任何结果");
        EXPECT_TRUE(saw(std::string(c.event) + " zzzz-未找到"));
        ASSERT_TRUE(tapAlertButton("求助Morvenleaf"));
        advance(1);
        EXPECT_TRUE(navigator->pages.empty()) << "not the in-app browser";
        ASSERT_EQ(feedbackPages.size(), 1u);
        EXPECT_EQ(feedbackPages[0]["title"], "产品反馈");
        auto shown = std::dynamic_pointer_cast<PlaceholderScreen>(nav->topViewController());
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->kind(), NTSearchViewController::kFeedbackScreen);
        const std::string address = feedbackPages[0]["url"];
        // Calling rfind with position 0 can only match at the very start, so this is a test for
        // the prefix. The value of the session key is left open.
        EXPECT_EQ(address.rfind(baseUrl() + "/feedback2.html?sessionKey=", 0), 0u) << address;
        // The query is parsed back into pairs and compared by value, so the Chinese wish must
        // survive encoding. The count of three catches a key whose characters split the query into
        // extra parameters.
        const auto query = parseQuery(address.substr(address.find('?') + 1));
        ASSERT_EQ(query.size(), 3u);
        EXPECT_EQ(query[1], (std::pair<std::string, std::string>{"vPage", ""}));
        EXPECT_EQ(query[2].second, c.wish);
        EXPECT_TRUE(page->isGoBack());
        EXPECT_TRUE(saw("list feedback"));
        EXPECT_TRUE(saw(std::string(c.event) + " zzzz-求助Morvenleaf"));
        EXPECT_TRUE(saw("NeedHelp zzzz"));
    }
}

// A search starts from no rows, of a new text or of the same text sent again: an answer to it without a
// list leaves none of the rows shown before, and with no rows and no word the no-result dialog shows.
TEST_F(SearchScreenTest, ANewTextAnsweredWithoutAListShowsNoRowsAndTheNoResultDialog) {
    for (const char* again : {"qqqq", "患者"}) {
        SCOPED_TRACE(again);
        // The failure set in the previous round is still in force, and would leave this round's
        // first search without its 20 rows.
        services.server->clearFailures();
        auto page = open();
        auto table = page->tableOfScope(NTSearchViewController::Site);
        searchFor(page, "患者");
        ASSERT_EQ(rows(table), 20u);
        // The first row's name is noted while it is on screen, so the test can check that the old
        // row has gone from the drawing as well as from the data.
        const std::string first = jsonText(table->TableData()[0], "itemName").value_or("?");
        ASSERT_TRUE(isShowing(first));
        services.server->setFailure(literature, "Search", standin::Failure::body(R"({"resultObj":{"result":true}})"));
        searchFor(page, again);
        EXPECT_EQ(rows(table), 0u);
        EXPECT_FALSE(isShowing(first));
        ASSERT_TRUE(topAlert());
        EXPECT_EQ(topAlert()->title(), "未搜索到任何结果");
        // The dialog would otherwise keep the keyboard, and the next round's typing would not
        // reach its new page.
        ASSERT_TRUE(pressKey(HostKey::Escape));
        advance(1);
    }
}

TEST_F(SearchScreenTest, TheNoResultDialogTakesTheKeyboardWhileItShows) {
    Settings::shared().set("staticPageHost", baseUrl());
    int feedbackPages = 0;
    ScreenTable::of(*context).add(NTSearchViewController::kFeedbackScreen,
                                  [&feedbackPages](AppContext& made, const Json&) {
                                      ++feedbackPages;
                                      return PlaceholderScreen::init(made, NTSearchViewController::kFeedbackScreen);
                                  });
    auto page = open();
    ASSERT_TRUE(typeText(page->searchBar(), "zzzz"));
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(topAlert());
    ASSERT_EQ(topAlert()->title(), "未搜索到任何结果");
    ASSERT_EQ(sent("Search").size(), 1u);

    // Typing goes nowhere behind the dialog, and Return answers the dialog with its harmless button:
    // no feedback page, no second search.
    EXPECT_FALSE(typeText(page->searchBar(), "abc"));
    EXPECT_FALSE(pressKey(HostKey::Backspace));
    EXPECT_EQ(page->searchBar()->text(), "zzzz");
    EXPECT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitIdle());
    advance(1);
    EXPECT_FALSE(topAlert());
    EXPECT_EQ(feedbackPages, 0);
    // Return must not only close the dialog but also leave the page where it was, with no screen
    // pushed over it.
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_EQ(sent("Search").size(), 1u);

    // With the dialog gone the field has the keyboard again; the dialog's other button is one key away.
    ASSERT_TRUE(page->searchBar()->becomeFirstResponder());
    ASSERT_TRUE(pressKey(HostKey::Return));
    ASSERT_TRUE(waitIdle());
    // The text is unchanged, so this second request shows that the search key always asks again,
    // unlike a scope change, which skips a text already searched.
    EXPECT_EQ(sent("Search").size(), 2u);
    ASSERT_TRUE(topAlert());
    // Right moves the choice from the harmless button to the feedback button, and the Return after
    // it presses that one.
    EXPECT_TRUE(pressKey(HostKey::Right));
    EXPECT_TRUE(pressKey(HostKey::Return));
    advance(1);
    EXPECT_EQ(feedbackPages, 1);
}

TEST_F(SearchScreenTest, FailuresShowTheirReasonNotTheNoResultDialog) {
    auto page = open();
    auto table = page->tableOfScope(NTSearchViewController::Site);
    searchFor(page, "患者");
    ASSERT_EQ(rows(table), 20u);
    struct Case {
        standin::Failure failure;
        const char* message;
    };
    // Only a refusal carries words of its own for the reader. An unreadable reply, one in an
    // unexpected shape, a server error and a dropped connection all end in the same network
    // message.
    const Case cases[] = {
        {standin::Failure::refuse("关键词过长"), "关键词过长"},
        {standin::Failure::nonJson(), "亲，网络连接不畅"},
        {standin::Failure::body("{\"obj\":[]}"), "亲，网络连接不畅"},
        {standin::Failure::serverError(), "亲，网络连接不畅"},
        {standin::Failure::drop(), "亲，网络连接不畅"},
    };
    for (const auto& c : cases) {
        services.server->setFailure(literature, "Search", c.failure);
        ASSERT_TRUE(pullUp(page, table)) << c.message;
        // Waits only for the search to end, so the message is looked for straight after the
        // failure.
        ASSERT_TRUE(runUntil([&] { return !page->isSearching(); }));
        settle();
        EXPECT_TRUE(isShowing(c.message)) << c.message;
        EXPECT_FALSE(topAlert()) << "no no-result dialog for " << c.message;
        EXPECT_EQ(rows(table), 20u) << "the rows stay";
        // A hidden footer does not stop a retry: the next round, and the pull after the loop,
        // still send a search from this state.
        EXPECT_TRUE(table->loadMoreView()->isHidden());
        advance(1);
    }
    services.server->clearFailures();
    ASSERT_TRUE(pullUp(page, table));
    ASSERT_TRUE(waitIdle());
    // Twenty rows kept through five failed pulls plus twenty from this one. A failure that cleared
    // the rows or added to them would give another count.
    EXPECT_EQ(rows(table), 40u) << "the next page after the failures";
    EXPECT_FALSE(table->loadMoreView()->isHidden());
}

TEST_F(SearchScreenTest, AReplyLandsInTheTableItWasSentFor) {
    auto page = open();
    // Replies are held before the search is sent, so the title can be changed while the request is
    // certain to be unanswered.
    holdReplies(literature);
    retype(page, "sepsis");
    pressSearch(page);
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing("正在搜索..."));
    // The text cleared and the journals' title tapped meanwhile: no new search is sent.
    retype(page, "");
    ASSERT_TRUE(tapText("期刊"));
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(page->tableOfScope(NTSearchViewController::Site)->TableData().empty());
    // Null means this table was never given an answer. An empty list would mean that a reply had
    // been applied to it, so a plain check for emptiness would not be enough.
    EXPECT_TRUE(page->tableOfScope(NTSearchViewController::Journals)->TableData().is_null());
}

TEST_F(SearchScreenTest, LeavingCancelsTheSearchAndRestoresTheDarkBar) {
    // A plain controller sits beneath the search page so that cancelling has somewhere to return
    // to.
    auto home = ViewController::create();
    nav = showInNavigation(home);
    auto page = NTSearchViewController::init(*context);
    nav->pushViewController(page, false);
    advance(1);
    holdReplies(literature);
    retype(page, "sepsis");
    pressSearch(page);
    ASSERT_TRUE(waitHeld());
    tap(page->cancelButton());
    advance(1);
    EXPECT_EQ(nav->topViewController(), home);
    EXPECT_TRUE(page->isGoBack());
    // The reply is still held at this point, so the search can only have ended because leaving the
    // page cancelled it.
    EXPECT_FALSE(page->isSearching());
    // The held reply is let go after the page has been left, giving a late answer its chance to
    // arrive. The test's own pointer keeps the page alive so its table can be read afterwards.
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(page->tableOfScope(NTSearchViewController::Site)->TableData().is_null()) << "no reply reached the page";
}

TEST_F(SearchScreenTest, RowTapsOpenArticlePageAndJournal) {
    auto page = open();
    searchFor(page, "sepsis");
    auto site = page->tableOfScope(NTSearchViewController::Site);
    ASSERT_FALSE(site->visibleCells().empty());
    tap(site->visibleCells().front());
    advance(1);
    ASSERT_EQ(navigator->articles.size(), 1u);
    EXPECT_EQ(navigator->articles[0].first, site->TableData()[0]["itemID"]);
    EXPECT_EQ(navigator->articles[0].second, site->TableData()[0]) << "the row itself goes along";
    // The navigator override forwards to the real one, which pushed a screen, so the search page
    // has to be brought back before its titles can be tapped.
    nav->popToRootViewController(false);
    advance(1);

    tapText("Pubmed");
    ASSERT_TRUE(waitIdle());
    auto pubmed = page->tableOfScope(NTSearchViewController::Pubmed);
    ASSERT_FALSE(pubmed->visibleCells().empty());
    // The first row whose address the stand-in hands out with stray spaces.
    const Json& found = pubmed->TableData();
    std::size_t at = 0;
    while (at < found.size() && found[at].value("url", "").find(' ') == std::string::npos) ++at;
    // The index found in the data is also used on visibleCells(), which holds only drawn rows. The
    // two agree while the table is unscrolled and the row lies within the drawn ones.
    ASSERT_LT(at, pubmed->visibleCells().size()) << "an address with stray spaces in view";
    const std::string url = found[at]["url"];
    tap(pubmed->visibleCells()[at]);
    advance(1);
    ASSERT_EQ(navigator->pages.size(), 1u);
    // Every space is removed, inside the address as well as at its ends.
    EXPECT_EQ(navigator->pages[0], replaceAll(url, " ", ""));
    nav->popToRootViewController(false);
    advance(1);

    // An address that is not http or https is not opened, and the reader hears why; one without a scheme
    // beginning "www" is a web address.
    services.server->handle(literature, "searchFromPubmed", [](const standin::Request&) {
        return standin::Reply::success(
            Json::array({{{"itemUID", "p1"}, {"itemName", "Sepsis and the script"}, {"url", "javascript:alert(1)"}},
                         {{"itemUID", "p2"}, {"itemName", "Sepsis on the web"}, {"url", "www.example.org/p2"}}}),
            2);
    });
    searchFor(page, "script");
    ASSERT_EQ(pubmed->visibleCells().size(), 2u);
    tap(pubmed->visibleCells().front());
    advance(1);
    EXPECT_EQ(navigator->pages.size(), 1u);
    EXPECT_TRUE(isShowing(Application::kCannotOpenText));
    // Waits half a second beyond the time the notice stays up, so it is gone before the next row
    // is tapped.
    advance(Application::kCannotOpenSeconds + 0.5);
    tap(pubmed->visibleCells().back());
    advance(1);
    ASSERT_EQ(navigator->pages.size(), 2u);
    EXPECT_EQ(navigator->pages[1], "http://www.example.org/p2");
    nav->popToRootViewController(false);
    advance(1);

    // No search key is pressed here. The journal scope has not searched this text, so the tap on
    // its title starts the search by itself.
    retype(page, "中华外科");
    tapText("期刊");
    ASSERT_TRUE(waitIdle());
    auto journals = page->tableOfScope(NTSearchViewController::Journals);
    ASSERT_FALSE(journals->visibleCells().empty());
    tap(journals->visibleCells().front()->contentView());
    advance(1);
    ASSERT_EQ(navigator->journals.size(), 1u);
    auto list = std::dynamic_pointer_cast<JournalListViewController>(nav->topViewController());
    ASSERT_TRUE(list);
    // The list's index() holds the journal's itemID, not its row number.
    EXPECT_EQ(list->index(), journals->TableData()[0]["itemID"]);
    EXPECT_EQ(list->title(), journals->TableData()[0]["itemName"]);
}

TEST_F(SearchScreenTest, SubscribingPassesTheGatesAndAppliesById) {
    // Three journals not subscribed; once moved, the second comes first.
    bool moved = false;
    // The handler captures moved by reference, so the test can change the order of later answers
    // without installing another handler.
    services.server->handle(literature, "searchJournal", [&moved](const standin::Request&) {
        const Json a = {{"itemID", "2001"}, {"itemName", "中华甲杂志"}, {"isSubscibe", 0}, {"subscibe", 3}};
        const Json b = {{"itemID", "2002"}, {"itemName", "中华乙杂志"}, {"isSubscibe", 0}, {"subscibe", 12}};
        const Json c = {{"itemID", "2003"}, {"itemName", "中华丙杂志"}, {"isSubscibe", 0}, {"subscibe", 5}};
        return standin::Reply::success(moved ? Json::array({b, a, c}) : Json::array({a, b, c}), 3);
    });
    auto page = open(2, 2);
    searchFor(page, "中华");
    auto table = page->tableOfScope(NTSearchViewController::Journals);
    ASSERT_GT(rows(table), 2u);

    // The gates are tried in order, each tap stopping at the first that fails: not logged in
    // prompts for log-in, status -1 asks for an identity, status 0 asks for activation, and status
    // 1 lets the request go out.
    paperlark::testing::testSession().loggedIn = false;
    ASSERT_TRUE(tap(subscribeButton(page, 1)));
    EXPECT_EQ(navigator->loginPrompts, 1) << "logged out: the log-in prompt";
    paperlark::testing::testSession().loggedIn = true;
    struct Gate {
        long long status;
        const char* screen;
    };
    for (const auto& gate : {Gate{-1, ScreenKind::kSelectIdentity}, Gate{0, ScreenKind::kActivate}}) {
        paperlark::testing::testSession().status = gate.status;
        ASSERT_TRUE(tap(subscribeButton(page, 1)));
        advance(1);
        auto pushed = std::dynamic_pointer_cast<PlaceholderScreen>(nav->topViewController());
        ASSERT_TRUE(pushed) << gate.status;
        EXPECT_EQ(pushed->kind(), gate.screen);
        // The pushed screen covers the page, so it is popped before the next gate taps the same
        // row again.
        nav->popViewController(false);
        advance(1);
    }
    EXPECT_TRUE(sent("subscibeJournal").empty());

    // A complete account. The rows move before the reply: it still applies to the journal it was for.
    paperlark::testing::testSession().status = 1;
    services.server->handle(literature, "subscibeJournal",
                            [](const standin::Request&) { return standin::Reply::success("订阅成功"); });
    int posted = 0;
    auto observer =
        NotificationCenter::defaultCenter()->addObserver("isJournalSubscibe", [&](const Notification&) { ++posted; });
    // A copy, not a reference, because the search below replaces the table's rows and row 1 will
    // then be another journal.
    const Json journal = table->TableData()[1];
    // The request stays unanswered until releaseReplies(), which leaves time to reorder the rows.
    // The handler set above then supplies the success.
    services.server->setFailure(literature, "subscibeJournal", standin::Failure::hang());
    ASSERT_TRUE(tap(subscribeButton(page, 1)));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing("订阅中..."));
    // The page remembers the tapped row as 1, but after the move row 1 is journal 2001. Applying
    // the reply by that number would mark the wrong journal, which is why it has to go by itemID.
    EXPECT_EQ(page->currentIndex(), 1);
    // Searched again meanwhile, the journal's row moves to the top.
    moved = true;
    // searchFor is not used because its waitIdle would wait on the subscription still held. Only
    // the end of the search is waited for.
    pressSearch(page);
    ASSERT_TRUE(runUntil([&] { return !page->isSearching(); }));
    ASSERT_EQ(table->TableData()[0]["itemID"], journal["itemID"]);
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    // The observer's lambda refers to the local counter, so it must be removed before the test
    // ends.
    NotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(sent("subscibeJournal").back().param("idArr"), journal["itemID"].get<std::string>());
    EXPECT_EQ(sent("subscibeJournal").back().param("doWhat"), "add");
    EXPECT_EQ(table->TableData()[0]["itemID"], journal["itemID"]);
    // The server sent the numbers 0 and 12, and the page writes back text: "1" for subscribed and
    // "13" for one reader more. A comparison with numbers would fail here.
    EXPECT_EQ(table->TableData()[0]["isSubscibe"], "1");
    EXPECT_EQ(table->TableData()[0]["subscibe"], "13");
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(isShowing("已有13人订阅"));
    EXPECT_FALSE(isShowing("订阅中..."));

    // A subscribed row sends nothing; a refusal or a dead server shows "订阅失败" and can be tried again.
    ASSERT_TRUE(tap(subscribeButton(page, 0)));
    EXPECT_EQ(sent("subscibeJournal").size(), 1u);
    for (const auto& failure : {standin::Failure::refuse("请先登录"), standin::Failure::drop()}) {
        services.server->setFailure(literature, "subscibeJournal", failure);
        // Since the move the order is 2002, 2001, 2003, so row 2 is a journal that has not been
        // subscribed to. Both failures use the same row, which shows that it can be tried again
        // after the first.
        ASSERT_TRUE(tap(subscribeButton(page, 2)));
        ASSERT_TRUE(runUntil([&] { return !page->setSer(); }));
        settle();
        EXPECT_TRUE(isShowing("订阅失败"));
        EXPECT_NE(table->TableData()[2]["isSubscibe"], "1");
        advance(1);
    }
}

TEST_F(SearchScreenTest, ASubscriptionLeftThroughCancelStillFinishesAndIsAnnounced) {
    paperlark::testing::testSession().loggedIn = true;
    services.server->handle(literature, "subscibeJournal",
                            [](const standin::Request&) { return standin::Reply::success("订阅成功"); });
    int posted = 0;
    auto observer =
        NotificationCenter::defaultCenter()->addObserver("isJournalSubscibe", [&](const Notification&) { ++posted; });
    nav = showInNavigation(ViewController::create());
    auto page = std::dynamic_pointer_cast<NTSearchViewController>(
        ScreenTable::of(*context).make(ScreenKind::kSearch, {{"selectIndex", 2}, {"isFrom", 2}}));
    nav->pushViewController(page, false);
    advance(1);
    searchFor(page, "中华");
    auto table = page->tableOfScope(NTSearchViewController::Journals);
    ASSERT_GT(rows(table), 1u);
    ASSERT_EQ(jsonInt(table->TableData()[1], "isSubscibe"), 0);

    holdReplies(literature);
    ASSERT_TRUE(tap(subscribeButton(page, 1)));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing("订阅中..."));
    ASSERT_TRUE(tapText("取消"));
    advance(1);
    ASSERT_NE(nav->topViewController(), page);
    // Drops the test's own hold on the page before the reply comes. The subscription must finish
    // and post its notification without relying on the test to keep the page alive.
    page.reset();
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    NotificationCenter::defaultCenter()->removeObserver(observer);
    EXPECT_EQ(sent("subscibeJournal").size(), 1u);
    EXPECT_EQ(posted, 1) << "the Journals tab hears of the new journal";
    // The request in flight is kept track of outside the page, and its entry must be gone once the
    // reply has been handled, or finished subscriptions would pile up.
    EXPECT_EQ(JournalSubscription::pending(), 0u);
}

TEST_F(SearchScreenTest, LeavingWhileTheSubscriptionsGateWaitsForTheStatusSendsNothing) {
    // The reader's status is the user centre's, and its server holds the answer.
    auto reader = std::make_shared<paperlark::testing::FakeUserCentre>();
    reader->loggedIn = true;
    reader->storedKey = services.accounts->issueKey(standin::UserAccounts::kDoctorId);
    paperlark::Session::install(reader);
    services.server->handle(literature, "searchJournal", [](const standin::Request&) {
        return standin::Reply::success(
            Json::array({{{"itemID", "2001"}, {"itemName", "中华甲杂志"}, {"isSubscibe", 0}, {"subscibe", 3}},
                         {{"itemID", "2002"}, {"itemName", "中华乙杂志"}, {"isSubscibe", 0}, {"subscibe", 12}}}),
            2);
    });
    nav = showInNavigation(ViewController::create());
    auto page = std::dynamic_pointer_cast<NTSearchViewController>(
        ScreenTable::of(*context).make(ScreenKind::kSearch, {{"selectIndex", 2}, {"isFrom", 2}}));
    nav->pushViewController(page, false);
    advance(1);
    searchFor(page, "中华");
    auto table = page->tableOfScope(NTSearchViewController::Journals);
    ASSERT_GT(rows(table), 1u);
    ASSERT_EQ(jsonInt(table->TableData()[1], "isSubscibe"), 0);

    // The user path is held, not the literature path, so the tap stops at the account check and
    // the subscription itself has not been sent yet.
    holdReplies(standin::paths::kUserNew);
    ASSERT_TRUE(tap(subscribeButton(page, 1)));
    ASSERT_TRUE(waitHeld());
    EXPECT_TRUE(isShowing(paperlark::LoginFlows::kCheckingAccount));
    ASSERT_TRUE(tapText("取消"));
    advance(1);
    ASSERT_NE(nav->topViewController(), page);
    page.reset();
    releaseReplies();
    ASSERT_TRUE(waitIdle());
    // Proves that the tap reached the account check. Without this, the absence of a subscription
    // below could simply mean that the tap did nothing.
    EXPECT_EQ(services.server->requestsFor(standin::paths::kUserNew, "GetLoginBasicUserInfo").size(), 1u);
    EXPECT_TRUE(sent("subscibeJournal").empty()) << "no subscription for the search left";
    // Only the root controller is left, so the late status pushed no identity or activation screen
    // onto the screen the reader went back to.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

TEST_F(SearchScreenTest, JournalRowsDrawTheirLineOnce) {
    auto page = open(2, 2);
    searchFor(page, "中华");
    auto table = page->tableOfScope(NTSearchViewController::Journals);
    // Reloading configures the cells again and again. A row that added its line on every pass
    // would collect several, which a single load would not show.
    for (int i = 0; i < 3; ++i) {
        table->reloadData();
        table->layoutIfNeeded();
    }
    for (const auto& cell : table->visibleCells()) {
        // The line is recognised by its frame alone, one point high at y 79, so moving it in the
        // cell means changing this test too.
        int lines = 0;
        for (const auto& sub : cell->contentView()->subviews())
            if (sub->frame().y() == 79 && sub->frame().height() == 1) ++lines;
        EXPECT_EQ(lines, 1);
    }
    EXPECT_SCREEN_GOLDEN("search-journals");
}

TEST_F(SearchScreenTest, TheSelectorFollowsTapsAndSwipes) {
    auto page = open();
    auto selector = page->selectview();
    std::vector<std::string> told;
    // Each title button is a third of the width (wider titles would widen theirs).
    for (long i = 0; i < 3; ++i) {
        auto button = selector->titleButton(i);
        ASSERT_TRUE(button);
        // A third of 320 is not a whole number, about 106.67, so the width is compared with a
        // tolerance.
        EXPECT_NEAR(button->frame().width(), 320.f / 3, 0.01);
        EXPECT_EQ(button->frame().height(), 37);
    }
    EXPECT_EQ(selector->titleButton(0)->superview(), selector->titleScrollView())
        << "tags are looked up in the title strip";
    EXPECT_EQ(selector->table(0)->tag(), selector->titleButton(0)->tag());

    tap(selector->titleButton(2));
    advance(1);
    EXPECT_EQ(selector->selectIndex(), 2);
    EXPECT_EQ(selector->selectType(), "期刊");
    EXPECT_EQ(selector->tableScrollView()->contentOffset().x, 640);
    // The marker moves a third as far as the tables do, since three titles share the width of one
    // page: an offset of 640 puts it at about 213.33.
    EXPECT_NEAR(selector->selectBtton()->frame().x(), 640.f / 3, 0.01);

    // Half way back to the PubMed page both titles show the middle colour.
    auto area = selector->tableScrollView();
    area->setContentOffset({320 * 1.5f, 0});
    // Title 2 is still the selected one while the strip is moved by hand, so its colour is read
    // for the selected state and title 1's for the normal state. Halfway, the two must be equal.
    EXPECT_EQ(selector->titleButton(1)->titleColorForState(StateNormal), colorWithHexString("#C9CFC9"));
    EXPECT_EQ(selector->titleButton(2)->titleColorForState(StateSelected), colorWithHexString("#C9CFC9"));
    area->setContentOffset({320 * 1.25f, 0});
    // A quarter of the way from page 1 to page 2, the figures fit a blend from #94A094 to white,
    // rounded down. Title 1 has 75% of the way to white: 148 + 0.75 × 107 = 228, which is E4.
    // Title 2 has 25%: 174, which is AE.
    EXPECT_EQ(selector->titleButton(1)->titleColorForState(StateNormal), colorWithHexString("#E4E7E4"));
    EXPECT_EQ(selector->titleButton(2)->titleColorForState(StateNormal), colorWithHexString("#AEB7AE"));
    EXPECT_NEAR(selector->selectBtton()->frame().x(), 320 * 1.25f / 3, 0.01);

    // A swipe that settles tells the page.
    area->setContentOffset({320, 0});
    // The strip rests on the PubMed page at 320, so this drag back to the left lands on page 0.
    // The selection still stands at 2 from the earlier tap, so the new index can only come from
    // the swipe.
    drag(area, 0, -200, 600);
    advance(1);
    EXPECT_EQ(selector->selectIndex(), 0);
    EXPECT_EQ(page->searchBar()->placeholder(), "标题/摘要");
    EXPECT_TRUE(selector->titleButton(0)->isSelected());
    EXPECT_EQ(selector->titleButton(1)->titleColorForState(StateNormal), colorWithHexString("#94A094"));
    // The remembered marker position must match the drawn one after a swipe, not only after a tap.
    EXPECT_EQ(selector->selectXValue(), selector->selectBtton()->frame().x());
}

}  // namespace
