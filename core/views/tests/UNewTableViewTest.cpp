/*
 * Exercises a table view that stores a list's paging state and shows a panel as its background
 * view when the list is empty. The fixture puts a three-row table with a footer in the window; the
 * tests then call haveNothingFav or haveNothingSetting with a login flag and find the panel's
 * label, button and picture by their accessibility labels. haveconnect undoes the panel. What
 * happens to rows and footer depends on the system version, so one test sets an older one before
 * showing the panel.
 */
#include "core/views/UNewTableView.h"
#include "core/views/tests/ListPageStub.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/Device.h"

using namespace platform;
using namespace paperlark;

namespace {

// One object serves as data source, delegate and login target, so a tap on the panel's button can
// be counted through the page the table already knows.
class LoginPageStub : public viewstest::ListPageStub, public UNewTableViewLoginTarget {
public:
    int logins = 0;
    void LoginAction() override { ++logins; }
};

class UNewTableViewTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        // The fixture holds its own reference to the page for the whole test, and the row count is
        // set before reloadData asks for it.
        page = std::make_shared<LoginPageStub>();
        page->rows = 3;
        table = UNewTableView::initWithFrame({0, 0, 320, 400});
        table->setDataSource(page);
        table->setDelegate(page);
        window()->addSubview(table);
        table->reloadData();
        footer = LoadMoreTableFooterView::initWithFrame({0, 132, 320, 65});
        // Adding the footer as a subview puts it on screen, while setLoadMoreView records it as
        // the table's footer; the sample screen takes both steps too.
        table->addSubview(footer);
        table->setLoadMoreView(footer);
    }
    std::vector<std::string> texts() { return viewstest::visibleTexts(table); }

    std::shared_ptr<LoginPageStub> page;
    std::shared_ptr<UNewTableView> table;
    std::shared_ptr<LoadMoreTableFooterView> footer;
};

TEST_F(UNewTableViewTest, KeepsAListsPagingState) {
    // A new table holds null rather than an empty array, which is why list code tests is_array()
    // before counting rows.
    EXPECT_TRUE(table->TableData().is_null());
    // The nested braces make an array with one object in it, so the push_back below brings the
    // size to 2.
    table->setTableData(nlohmann::json::array({{{"itemID", "1"}}}));
    table->TableData().push_back({{"itemID", "2"}});
    // The total is stored as given: 42 stands beside two loaded rows, since it counts the whole
    // list and not what has arrived.
    table->setRowNum(42);
    table->setIndex(2);
    table->setKeyWord("肺癌");
    EXPECT_EQ(table->TableData().size(), 2u);
    EXPECT_EQ(table->RowNum(), 42);
    EXPECT_EQ(table->index(), 2);
    EXPECT_EQ(table->keyWord(), "肺癌");
    EXPECT_EQ(table->loadMoreView(), footer);
}

// One row of the panel table: setting picks the method to call, loggedIn is its argument, and text
// is what the label must then say.
struct PanelCase {
    const char* name;
    bool loggedIn;
    bool setting;
    const char* text;
};

class UNewTablePanelTest : public UNewTableViewTest, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(UNewTablePanelTest, ShowsTheTextAndEitherPictureOrButton) {
    const auto& c = GetParam();
    // The conditional serves only to choose which of the two calls is made.
    c.setting ? table->haveNothingSetting(c.loggedIn) : table->haveNothingFav(c.loggedIn);
    auto panel = table->backgroundView();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(findLabelIn<Label>(table, "空列表说明")->text(), c.text);
    // The button shows only when logged out and the picture only when logged in, so exactly one of
    // them is visible.
    EXPECT_EQ(findLabelIn<Button>(table, "登录")->isHidden(), c.loggedIn);
    EXPECT_EQ(findLabelIn<ImageView>(table, "空列表图片")->isHidden(), !c.loggedIn);
    // All three are centred in the 320-wide table: 85 + 150 + 85, 125 + 70 + 125 and 15 + 290 +
    // 15. Button and picture overlap in height, which does no harm as they never show together.
    EXPECT_EQ(findLabelIn<Button>(table, "登录")->frame(), Rect(85, 110, 150, 30));
    EXPECT_EQ(findLabelIn<ImageView>(table, "空列表图片")->frame(), Rect(125, 85, 70, 70));
    EXPECT_EQ(findLabelIn<Label>(table, "空列表说明")->frame(), Rect(15, 160, 290, 60));
    EXPECT_TRUE(footer->isHidden()) << "from version 7 the rows, header and footer are hidden";
}

// Logged out, both methods give the same login hint; only the logged-in texts differ. The names
// become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, UNewTablePanelTest,
                         ::testing::Values(PanelCase{"FavLoggedIn", true, false, UNewTableView::kNothingFavText},
                                           PanelCase{"FavLoggedOut", false, false, UNewTableView::kLoginHint},
                                           PanelCase{"SettingLoggedIn", true, true, UNewTableView::kNothingSettingText},
                                           PanelCase{"SettingLoggedOut", false, true, UNewTableView::kLoginHint}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switches one panel from logged out to logged in and checks that its views are changed in place.
TEST_F(UNewTableViewTest, ThePanelFollowsLogInAndKeepsItsPicture) {
    table->haveNothingFav(false);
    auto panel = table->backgroundView();
    // The picture is already set while its view is hidden, so the later comparison can show that
    // the same image is kept.
    auto picture = findLabelIn<ImageView>(table, "空列表图片")->image();
    EXPECT_NE(picture, nullptr);
    tap(findLabelIn<Button>(table, "登录"));
    EXPECT_EQ(page->logins, 1);

    table->haveNothingSetting(true);
    EXPECT_EQ(table->backgroundView(), panel) << "the panel is built once";
    EXPECT_EQ(findLabelIn<ImageView>(table, "空列表图片")->image(), picture);
    EXPECT_TRUE(findLabelIn<Button>(table, "登录")->isHidden());
    EXPECT_FALSE(findLabelIn<ImageView>(table, "空列表图片")->isHidden());
    EXPECT_EQ(findLabelIn<Label>(table, "空列表说明")->text(), UNewTableView::kNothingSettingText);
}

// Clearing the background view takes the panel away from the table; the next call must put up one
// that is visible and fits the new state, not the earlier one.
TEST_F(UNewTableViewTest, APanelTheTableLostIsBuiltAgain) {
    table->haveNothingFav(true);
    table->setBackgroundView(nullptr);
    table->haveNothingSetting(false);
    auto panel = table->backgroundView();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(findLabelIn<Label>(table, "空列表说明")->text(), UNewTableView::kLoginHint);
    EXPECT_FALSE(findLabelIn<Button>(table, "登录")->isHidden());
}

// The footer is hidden by hand before the panel appears, which shows that haveconnect does not
// restore earlier states but unhides the subviews outright, and hides the panel itself.
TEST_F(UNewTableViewTest, HaveConnectShowsEverySubviewAgain) {
    footer->setHidden(true);
    table->haveNothingFav(true);
    table->haveconnect();
    EXPECT_TRUE(table->backgroundView()->isHidden());
    EXPECT_FALSE(footer->isHidden()) << "a footer the page had hidden shows again";
    EXPECT_FALSE(table->visibleCells().front()->isHidden());
}

TEST_F(UNewTableViewTest, BeforeVersion7TheRowsStay) {
    // Set before the panel is shown, as the choice to hide rows and footer is tested through that
    // call.
    Device::current().setSystemVersion("6.1");
    table->haveNothingFav(true);
    // The panel still appears on the older version; the difference is that the footer and rows
    // stay visible with it.
    EXPECT_FALSE(table->backgroundView()->isHidden());
    EXPECT_FALSE(footer->isHidden());
    EXPECT_FALSE(table->visibleCells().front()->isHidden());
}

}  // namespace
