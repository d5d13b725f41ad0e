// A list screen put together from the shared widgets, refreshing and paging against the stand-in.
#include <filesystem>

#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/PullRefreshTableHeaderView.h"
#include "core/views/UNewTableView.h"
#include "core/views/tests/ViewsTestSupport.h"
#include "platform/foundation/Json.h"
#include "platform/net/TransferThreads.h"
#include "platform/net/URLConnection.h"
#include "stand-in/Services.h"
#include "stand-in/servlets/Paths.h"

using namespace platform;
using namespace paperlark;

namespace {

class SampleListPage : public TableViewDelegate,
                       public TableViewDataSource,
                       public PullRefreshTableHeaderDelegate,
                       public LoadMoreTableFooterDelegate,
                       public std::enable_shared_from_this<SampleListPage> {
public:
    static constexpr int kPageSize = 20;

    explicit SampleListPage(std::string servlet) : servlet_(std::move(servlet)) {}

    void build(const std::shared_ptr<View>& window) {
        table = UNewTableView::initWithFrame({0, 0, 320, 480});
        table->setDataSource(weak_from_this());
        table->setDelegate(weak_from_this());
        table->setRowHeight(60);
        window->addSubview(table);
        header = PullRefreshTableHeaderView::initWithFrame({0, -480, 320, 480});
        header->setDelegate(weak_from_this());
        table->addSubview(header);
        table->setLoadMoreView(LoadMoreTableFooterView::initWithFrame({0, 0, 320, 65}));
        table->loadMoreView()->setDelegate(weak_from_this());
        table->loadMoreView()->setHidden(true);
        table->addSubview(table->loadMoreView());
        // First appearance: the page starts its load and shows the header loading.
        header->startAnimatingWithScrollView(*table);
        request(0);
    }
    ~SampleListPage() override {
        if (connection_) connection_->cancel();
    }

    long tableViewNumberOfRowsInSection(TableView&, long) override {
        return table->TableData().is_array() ? long(table->TableData().size()) : 0;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tv, const IndexPath& path) override {
        auto cell = tv.dequeueReusableCell("article");
        if (!cell) cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, "article");
        const auto& row = table->TableData().at(std::size_t(path.row));
        cell->textLabel()->setText(jsonText(row, "itemName").value_or(""));
        return cell;
    }
    void scrollViewDidScroll(ScrollView& sv) override {
        header->pullRefreshScrollViewDidScroll(sv);
        if (!table->loadMoreView()->isHidden()) table->loadMoreView()->pullRefreshScrollViewDidScroll(sv);
    }
    void scrollViewDidEndDragging(ScrollView& sv, bool) override {
        header->pullRefreshScrollViewDidEndDragging(sv);
        if (!table->loadMoreView()->isHidden()) table->loadMoreView()->pullRefreshScrollViewDidEndDragging(sv);
    }

    void pullRefreshTableHeaderDidTriggerRefresh(PullRefreshTableHeaderView&) override { request(0); }
    bool pullRefreshTableHeaderDataSourceIsLoading(PullRefreshTableHeaderView&) override { return loading_; }
    std::optional<double> pullRefreshTableHeaderDataSourceLastUpdated(PullRefreshTableHeaderView&) override {
        return RunLoop::main().now();
    }
    void loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) override { request(table->index()); }

    bool loading() const { return loading_; }

    std::shared_ptr<UNewTableView> table;
    std::shared_ptr<PullRefreshTableHeaderView> header;

private:
    void request(long pageIndex) {
        if (connection_) connection_->cancel();
        loading_ = true;
        std::string form = "m=GetLiteratureByUserOrDeviceID&pageIndex=" + std::to_string(pageIndex) +
                           "&pageSize=" + std::to_string(kPageSize);
        std::weak_ptr<SampleListPage> weak = weak_from_this();
        connection_ = URLConnection::sendAsynchronous(
            URLRequest::formPost(servlet_, form, 15),
            [weak, pageIndex](const URLResponse&, const std::string& body, const std::optional<NetError>& error) {
                if (auto self = weak.lock()) self->received(pageIndex, body, error);
            });
    }
    void received(long pageIndex, const std::string& body, const std::optional<NetError>& error) {
        connection_.reset();
        loading_ = false;
        auto reply = nlohmann::json::parse(body, nullptr, false);
        if (!error && jsonBool(jsonObject(reply, "resultObj"), "result")) {
            auto rows = reply.value("obj", nlohmann::json::array());
            if (pageIndex == 0 || !table->TableData().is_array()) table->setTableData(nlohmann::json::array());
            for (auto& row : rows) table->TableData().push_back(row);
            table->setRowNum(jsonInt(reply, "numRows"));
            table->setIndex(pageIndex + 1);
            table->reloadData();
        }
        auto& footer = table->loadMoreView();
        footer->setFrame({0, table->contentSize().height, 320, 65});
        footer->setHidden(long(table->TableData().size()) >= table->RowNum());
        header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
        footer->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    }

    std::string servlet_;
    std::shared_ptr<URLConnection> connection_;
    bool loading_ = false;
};

class SampleListScreenTest : public viewstest::ViewsTest {
protected:
    void SetUp() override {
        ViewsTest::SetUp();
        services = standin::Services::start(std::filesystem::path(sandbox.path()) / "www");
        ASSERT_TRUE(services.server);
    }
    void TearDown() override {
        page.reset();
        TransferThreads::waitUntilIdle(20);
        RunLoop::main().runPending();
        if (services.server) services.server->stop();
        ViewsTest::TearDown();
    }
    bool waitLoaded() {
        bool done = RunLoop::main().runUntil([&] { return !page->loading(); }, 20);
        advance(1);  // the header and footer animations
        return done;
    }
    std::vector<std::string> pageIndexes() {
        std::vector<std::string> out;
        for (auto& r : services.server->requestsFor(standin::paths::kLiterature, "GetLiteratureByUserOrDeviceID"))
            out.push_back(r.param("pageIndex"));
        return out;
    }

    standin::Services services;
    std::shared_ptr<SampleListPage> page;
};

TEST_F(SampleListScreenTest, LoadsRefreshesAndPages) {
    page = std::make_shared<SampleListPage>(services.server->baseUrl() + standin::paths::kLiterature);
    page->build(window);
    EXPECT_EQ(page->header->statusLabel()->text(), "加载中...");
    ASSERT_TRUE(waitLoaded());
    auto& table = page->table;
    ASSERT_EQ(table->TableData().size(), 20u);
    long total = table->RowNum();
    ASSERT_GT(total, 40) << "the sample catalog has several pages";
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_FALSE(table->loadMoreView()->isHidden());
    auto texts = viewstest::visibleTexts(table);
    EXPECT_NE(std::find(texts.begin(), texts.end(), jsonText(table->TableData()[0], "itemName").value_or("?")),
              texts.end());

    // Dragging towards the end fetches the next page by itself.
    drag({160, 450}, {160, 50});
    drag({160, 450}, {160, 50});
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(table->TableData().size(), 40u);
    EXPECT_EQ(table->index(), 2);

    // Pulling down from the top reloads the first page.
    table->setContentOffset({0, 0});
    drag({160, 50}, {160, 250});
    EXPECT_TRUE(page->loading());
    ASSERT_TRUE(waitLoaded());
    EXPECT_EQ(table->TableData().size(), 20u);
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_EQ(page->header->state(), PullRefreshTableHeaderView::Normal);
    EXPECT_EQ(pageIndexes(), (std::vector<std::string>{"0", "1", "0"}));
}

}  // namespace
