#include "library/CareTitleViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/Navigator.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kCareCellIdentify = "CellIdentify";
constexpr long kFavouriteTag = 10004;
constexpr long kCareTitleTag = 10001;
constexpr long kCareReadTag = 10003;
constexpr float kCareRowHeight = 40;

}  // namespace

void CareTitleViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setPageNames({title()});
    addBackButton();
    auto weak = weakSelf<CareTitleViewController>();
    view()->addGestureRecognizer(SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->backAction();
    }));
    tableView_ = TableView::initWithFrame(view()->bounds());
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(self<CareTitleViewController>()));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(self<CareTitleViewController>()));
    view()->addSubview(tableView_);
    const Rect bounds = tableView_->bounds();
    // Below the table's end, further down on the tall 640 x 1136 screen.
    const float below = bounds.height() + (MeRows::isTallScreen() ? 88 : 0);
    loadMoreFooterView_ = LoadMoreTableFooterView::initWithFrame({0, below, bounds.width(), bounds.height()});
    loadMoreFooterView_->setDelegate(std::weak_ptr<LoadMoreTableFooterDelegate>(self<CareTitleViewController>()));
    loadMoreFooterView_->setHidden(true);
    tableView_->addSubview(loadMoreFooterView_);

    source_ = ListSource::create([keyword = keyword_](long page) -> Json {
        return {{"sessionKey", session().ensureSessionKey()},
                {"m", "Search"},
                {"keyword", percentEscape(keyword)},
                {"pageIndex", page}};
    });
    source_->setFetch(SyncListFetch::make(
        ServletAddress::literature(),
        [](const Json& reply) {
            return NTDataService::Outcome{reply, std::nullopt};
        },
        [](const NetError& error) { return NTDataService::failureMessage(error.code); }));
    source_->setListener([weak](ListSource::Change change) {
        if (auto self = weak.lock()) self->listChanged(change);
    });
    showWaitViewWith("正在请求...");
    source_->refresh();
}

void CareTitleViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Read and favourite marks follow what the article page changed.
    if (tableView_) tableView_->reloadData();
}

void CareTitleViewController::showFooter(bool shown, bool reload) {
    // noNext() reads the footer: the blank row under it comes and goes with it.
    loadMoreFooterView_->setHidden(!shown);
    if (reload) tableView_->reloadData();
    loadMoreFooterView_->pullRefreshScrollViewDataSourceDidFinishedLoading(*tableView_);
    if (shown)
        loadMoreFooterView_->setFrame(
            {0, tableView_->contentSize().height, view()->bounds().width(), tableView_->bounds().height()});
}

void CareTitleViewController::listChanged(ListSource::Change change) {
    if (change == ListSource::Change::Rows) {
        tableView_->reloadData();
    } else if (change == ListSource::Change::Loaded) {
        hideWaitView();
        showFooter(source_->canFetchMore(), true);
    } else {
        showFooter(false, false);
        showEndText(source_->failure());
        if (waitingView()) waitingView()->hideAfterDelay(kMessageSeconds);
    }
}

long CareTitleViewController::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(rows().size()) + (noNext() ? 0 : 1);
}

float CareTitleViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kCareRowHeight;
}

std::shared_ptr<TableViewCell> CareTitleViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath&) {
    auto cell = table.dequeueReusableCell(kCareCellIdentify);
    if (cell) return cell;
    const float W = ViewEnvironment::screenSize().width;
    cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCareCellIdentify);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->setBackgroundColor(colorWithHexString("#FFFFFF"));
    auto favourite = ImageView::create({10, 17, 10, 10});
    favourite->setTag(kFavouriteTag);
    favourite->setBackgroundColor(Color::clear());
    auto title = Label::create({25, 6, W - 50, 30});
    title->setTag(kCareTitleTag);
    title->setFont(Font::boldSystemFontOfSize(16));
    title->setTextColor(colorWithHexString("#333333"));
    title->setBackgroundColor(Color::clear());
    auto read = ImageView::create({W - 30, 15, 10, 15});
    read->setTag(kCareReadTag);
    read->setBackgroundColor(Color::clear());
    auto line = View::create({0, 39.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    for (const std::shared_ptr<View>& v : std::vector<std::shared_ptr<View>>{favourite, title, read, line})
        content->addSubview(v);
    auto selected = View::create({0, 0, W, 40});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

void CareTitleViewController::tableViewWillDisplayCell(TableView&, const std::shared_ptr<TableViewCell>& cell,
                                                       const IndexPath& path) {
    auto title = std::dynamic_pointer_cast<Label>(cell->contentView()->viewWithTag(kCareTitleTag));
    auto read = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(kCareReadTag));
    auto favourite = std::dynamic_pointer_cast<ImageView>(cell->contentView()->viewWithTag(kFavouriteTag));
    if (!title || !read || !favourite) return;
    const bool data = path.row >= 0 && std::size_t(path.row) < rows().size();
    if (!data) {
        // The blank row under which the footer sits.
        title->setText("");
        read->setImage(nullptr);
        favourite->setFrame({});
        return;
    }
    const Json& row = rows()[std::size_t(path.row)];
    const std::string uid = jsonText(row, "itemUID").value_or("");
    title->setText(jsonText(row, "itemName").value_or(""));
    read->setImage(ViewEnvironment::imageNamed(services::hasRead(uid) ? "outSign.png" : "overSign.png"));
    if (services::hasFavoriteID(uid)) {
        favourite->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
        favourite->setFrame({5, 13, 10, 10});
    } else {
        favourite->setFrame({});
    }
}

void CareTitleViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || std::size_t(path.row) >= rows().size()) return;
    const Json row = rows()[std::size_t(path.row)];
    navigator()->openArticle(self<ViewController>(), jsonText(row, "itemID").value_or(""), row);
}

void CareTitleViewController::scrollViewDidScroll(ScrollView& scrollView) {
    if (!noNext()) loadMoreFooterView_->pullRefreshScrollViewDidScroll(scrollView);
}

void CareTitleViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool) {
    if (!noNext()) loadMoreFooterView_->pullRefreshScrollViewDidEndDragging(scrollView);
}

void CareTitleViewController::loadMoreTableFooterDidTriggerLoadMore(LoadMoreTableFooterView&) {
    if (noNext() || source_->isLoading() || !source_->canFetchMore()) return;
    showWaitViewWith("正在请求...");
    source_->fetchMore();
}

}  // namespace paperlark
