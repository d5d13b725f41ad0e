// The paged view strip on the window, driven as a reader does: taps on its titles, swipes of its
// pages and of its title strip, and what it then shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browse/NTScrollAnyView.h"
#include "browse/allOfJournal.h"
#include "browse/tests/BrowseTestSupport.h"
#include "core/views/UNewTableView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"

using namespace platform;
using namespace paperlark;

namespace {

// The owner of the strip: three rows a table page, and every change of the selected page.
class StripOwner : public NTScrollAnyViewDelegate, public TableViewDataSource, public TableViewDelegate {
public:
    // An entry is std::nullopt when the strip has no titles to report. Tests that clear the list
    // after show() count just what their own action caused, not reports made while the strip was
    // built.
    std::vector<std::optional<std::string>> changes;
    void changeSelectView(const std::optional<std::string>& title) override { changes.push_back(title); }
    long tableViewNumberOfRowsInSection(TableView&, long) override { return 3; }
    // path.row counts from 0, so row 0 reads "第1行". The tests look for that text as the sign that
    // a table page is on the window.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& path) override {
        auto cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "row");
        cell->textLabel()->setText("第" + std::to_string(path.row + 1) + "行");
        return cell;
    }
};

class NTScrollAnyViewTest : public browsetest::WidgetTest {
protected:
    // Titles and classes pair up by position. The fixed 320 by 400 frame is what the numbers in
    // the tests come from: a page is 320 wide, and a third of the width is 106.67.
    std::shared_ptr<NTScrollAnyView> show(std::vector<std::string> titles, std::vector<std::string> classes) {
        auto strip =
            NTScrollAnyView::initWithTheFrame({0, 0, 320, 400}, std::move(titles), std::move(classes), 44, owner);
        window()->addSubview(strip);
        window()->layoutIfNeeded();
        settle();
        return strip;
    }
    // The title button drawn with text, as a reader finds it.
    std::shared_ptr<Button> titleButton(const std::string& text) {
        // The text is drawn by a view inside the button, so the search climbs from that view
        // through its superviews to the first Button. It gives nullptr when the text isn't found
        // or no button encloses it.
        for (auto view = findText(text); view; view = view->superview())
            if (auto button = std::dynamic_pointer_cast<Button>(view)) return button;
        return nullptr;
    }
    // Whether the page at position i of the paged area shows on the window now.
    bool pageShows(const std::shared_ptr<NTScrollAnyView>& strip, long i) {
        auto page = strip->pageAt(i);
        if (!page) return false;
        // Converting to a null view gives window coordinates, so the scroll offset counts: page i
        // starts at x = 320 * i in the content and reaches x 0 when the offset equals that. Just
        // the corner is compared, not the size.
        const Rect onWindow = page->convertRectToView(page->bounds(), nullptr);
        return onWindow.x() == 0 && onWindow.y() == NTScrollAnyView::kStripHeight;
    }
    // The fixture holds the owner, so it outlives the strip's use of it within a test. GoogleTest
    // builds a new fixture per test, so changes starts out empty each time.
    std::shared_ptr<StripOwner> owner = std::make_shared<StripOwner>();
    // Ten characters of 15 points: a title 150 points wide in the strip's measuring font.
    const std::string longTitle = "一二三四五六七八九十";
};

TEST_F(NTScrollAnyViewTest, ThreeTitlesAWideOneAndAStripThatScrolls) {
    auto strip = show({"推荐", longTitle, "订阅"}, {"UNewTableView", "allOfJournal", "UNewTableView"});
    // The button positions below all rest on this width, so a font that measures differently stops
    // the test here. The huge width limit keeps the text from wrapping.
    ASSERT_EQ(TextMetrics::sizeWithFont(longTitle, Font::systemFontOfSize(15), {1e6f, 30}, LineBreakMode::CharacterWrap)
                  .width,
              150);
    auto first = titleButton("推荐"), wide = titleButton(longTitle), third = titleButton("订阅");
    ASSERT_TRUE(first && wide && third);
    EXPECT_NEAR(strip->selectBtton()->frame().width(), 106.67f, 0.01f) << "the marker: a third of the width";
    EXPECT_NEAR(first->frame().width(), 106.67f, 0.01f);
    EXPECT_EQ(wide->frame().width(), 150) << "a title wider than its share widens its button";
    // 106.67 for the first button plus 150 for the wide one puts the third at 256.67. Its own
    // 106.67 then ends the content at 363.33.
    EXPECT_NEAR(third->frame().x(), 256.67f, 0.01f);
    EXPECT_NEAR(strip->titleScrollView()->contentSize().width, 363.33f, 0.01f);
    EXPECT_TRUE(std::dynamic_pointer_cast<UNewTableView>(strip->pageAt(0)));
    EXPECT_TRUE(std::dynamic_pointer_cast<allOfJournal>(strip->pageAt(1)));
    EXPECT_TRUE(isShowing("第1行")) << "the first page's table shows";

    // The strip is wider than the view: a swipe along it shows its end.
    drag(strip->titleScrollView(), 0, 100, 0);
    advance(1);
    // The content is 43.33 points wider than the 320 view, less than the 100 dragged, so the check
    // asks for movement and not for the drag's full distance.
    EXPECT_GT(strip->titleScrollView()->contentOffset().x, 0);
}

TEST_F(NTScrollAnyViewTest, TappingTheThirdTitleShowsItsPageAtOnceAndMovesTheMarker) {
    auto strip = show({"推荐", "期刊", "订阅"}, {"UNewTableView", "allOfJournal", "UNewTableView"});
    auto third = titleButton("订阅");
    ASSERT_TRUE(third);
    owner->changes.clear();
    ASSERT_TRUE(tap(third));
    // Two pages of 320 make 640. No advance() comes between the tap and this check, so a page move
    // that ran as an animation would fail it.
    EXPECT_EQ(strip->tableScrollView()->contentOffset().x, 640) << "the page shows at once";
    EXPECT_TRUE(pageShows(strip, 2));
    EXPECT_TRUE(third->isSelected());
    EXPECT_FALSE(titleButton("推荐")->isSelected());
    EXPECT_EQ(strip->selectIndex(), 2);
    ASSERT_EQ(owner->changes.size(), 1u);
    EXPECT_EQ(owner->changes.back(), std::optional<std::string>("订阅"));
    // Unlike the page, the marker takes time to arrive, so the clock must run for its duration
    // before the frames are compared.
    advance(NTScrollAnyView::kMarkerDuration);
    EXPECT_EQ(strip->selectBtton()->frame(), third->frame()) << "the marker under the tapped title";
}

TEST_F(NTScrollAnyViewTest, SwipingThePagesSelectsTheTitleWhereTheyComeToRest) {
    auto strip = show({"推荐", longTitle, "订阅"}, {"UNewTableView", "allOfJournal", "UNewTableView"});
    owner->changes.clear();
    // The finger covers 200 of the page's 320 points, so the strip has to finish the turn by
    // itself while the clock runs.
    drag(strip->tableScrollView(), 0, 200, 800);
    advance(2);
    EXPECT_EQ(strip->tableScrollView()->contentOffset().x, 320) << "one page on";
    // 320 / 3 = 106.67, which is also where the second title starts, since the first button has
    // exactly that width.
    EXPECT_NEAR(strip->selectBtton()->frame().x(), 106.67f, 0.01f) << "the marker followed: a third of the offset";
    EXPECT_TRUE(titleButton(longTitle)->isSelected());
    EXPECT_EQ(strip->selectIndex(), 1);
    // Calling back() on an empty vector is undefined, so this has to be an ASSERT. The number of
    // reports is left open.
    ASSERT_FALSE(owner->changes.empty());
    EXPECT_EQ(owner->changes.back(), std::optional<std::string>(longTitle));
}

// However the pages were moved (the keys, a drag let go right on the next page), the title where
// they come to rest is selected and the owner hears of it.
TEST_F(NTScrollAnyViewTest, EveryWayOfTurningThePagesSelectsTheTitleWhereTheyRest) {
    struct Case {
        const char* how;
        std::function<void(const std::shared_ptr<NTScrollAnyView>&)> turn;
        long index;
        const char* title;
    };
    // Builds a turn function from a list of keys. The inner lambda outlives this call, so it
    // copies the list; a reference to the parameter would dangle.
    const auto keys = [this](std::vector<HostKey> pressed) {
        return [this, pressed](const std::shared_ptr<NTScrollAnyView>& strip) {
            for (const auto key : pressed) {
                EXPECT_TRUE(pressKeyOver(strip->tableScrollView(), key));
                // Lets one page turn finish before the next key, so two presses of Right end at
                // offset 640.
                advance(1);
            }
        };
    };
    const Case cases[] = {
        {"a drag let go on the next page",
         [this](const std::shared_ptr<NTScrollAnyView>& strip) {
             // A drag of exactly one page width leaves no distance to travel after release, so
             // selection can't depend on a settling movement.
             drag(strip->tableScrollView(), 0, 320, 0);
             advance(1);
         },
         1, "期刊"},
        {"Right", keys({HostKey::Right}), 1, "期刊"},
        {"Right twice", keys({HostKey::Right, HostKey::Right}), 2, "订阅"},
        {"Right twice and Left", keys({HostKey::Right, HostKey::Right, HostKey::Left}), 1, "期刊"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // Removing a view changes the window's list of subviews, so the loop walks a copy. Without
        // this clearing, titleButton() could find the same title in the previous case's strip.
        for (const auto& view : std::vector<std::shared_ptr<View>>(window()->subviews())) view->removeFromSuperview();
        auto strip = show({"推荐", "期刊", "订阅"}, {"UNewTableView", "UNewTableView", "UNewTableView"});
        owner->changes.clear();
        c.turn(strip);
        EXPECT_EQ(strip->tableScrollView()->contentOffset().x, 320.f * float(c.index));
        EXPECT_TRUE(titleButton(c.title)->isSelected());
        EXPECT_EQ(strip->selectIndex(), c.index);
        ASSERT_FALSE(owner->changes.empty());
        EXPECT_EQ(owner->changes.back(), std::optional<std::string>(c.title));
    }
}

TEST_F(NTScrollAnyViewTest, AClassOfNeitherKindLeavesAnEmptyPageThatItsTitleStillSelects) {
    auto strip = show({"推荐", "订阅"}, {"UNewTableView", "NSObject"});
    EXPECT_FALSE(strip->pageAt(1)) << "nothing at the second position";
    EXPECT_EQ(strip->tableScrollView()->subviews().size(), 1u);
    ASSERT_TRUE(tapText("订阅"));
    // The empty position still takes up a full page width, so its title scrolls to 320 like any
    // second page, and the first page's rows move off the window.
    EXPECT_EQ(strip->tableScrollView()->contentOffset().x, 320);
    EXPECT_EQ(strip->selectIndex(), 1);
    EXPECT_EQ(owner->changes.back(), std::optional<std::string>("订阅"));
    EXPECT_FALSE(isShowing("第1行")) << "the empty position shows no rows";
}

TEST_F(NTScrollAnyViewTest, WithoutTitlesOneTableAndNoStrip) {
    auto strip = show({}, {});
    EXPECT_FALSE(strip->titleScrollView());
    EXPECT_FALSE(strip->selectBtton());
    ASSERT_EQ(strip->tableScrollView()->subviews().size(), 1u);
    auto table = std::dynamic_pointer_cast<UNewTableView>(strip->tableScrollView()->subviews()[0]);
    ASSERT_TRUE(table);
    // With no title strip the table begins at y 0 and gets the full height of 400, instead of
    // starting below kStripHeight.
    EXPECT_EQ(table->convertRectToView(table->bounds(), nullptr), Rect(0, 0, 320, 400)) << "the table fills the view";
    EXPECT_TRUE(isShowing("第1行"));
    // Index 1 has no title behind it here: the selection stays at 0, and the last report to the
    // owner carries no title.
    strip->selectTheOne(1);
    EXPECT_EQ(strip->selectIndex(), 0);
    ASSERT_FALSE(owner->changes.empty());
    EXPECT_EQ(owner->changes.back(), std::nullopt);
}

}  // namespace
