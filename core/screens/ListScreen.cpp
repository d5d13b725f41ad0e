/*
 * Joins one paged source to a table: the source asks this screen for its request parameters and
 * rows, and the binding draws them and reports back through the hooks. The source exists from
 * construction, the table and the binding only from viewDidLoad(), which also starts the first
 * load. Appearing and disappearing resume or end a running request.
 */
#include "core/screens/ListScreen.h"

#include "core/net/ServletAddress.h"

namespace paperlark {

using platform::Json;
using platform::TableView;

namespace {

constexpr float kFooterHeight = 65;

}  // namespace

ListScreen::ListScreen(AppContext& context)
    : ScreenBase(context), source_(ListSource::create([this](long page) { return requestParameters(page); })) {
    // With this set, the source's reloadShownPages() asks for page 0 alone instead of collecting
    // the pages shown.
    source_->setRowsOfReply([this](const Json& reply) { return rowsOfReply(reply); });
}

ListScreen::~ListScreen() {
    // The source may be held elsewhere: it forgets this screen.
    source_->stop();
    // These closures hold a bare this, so a source that outlives the screen would call into a
    // destroyed object.
    source_->setParameters({});
    source_->setRowsOfReply({});
    source_->setListener({});
}

std::string ListScreen::servletAddress() const {
    return ServletAddress::literature();
}

Json ListScreen::rowsOfReply(const Json& reply) const {
    // Null is not an empty list: for {"obj": []} the source empties page 0, while for a reply
    // without "obj" it normally keeps the rows shown.
    if (!reply.is_object() || !reply.contains("obj") || !reply["obj"].is_array()) return nullptr;
    return reply["obj"];
}

void ListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    const platform::Rect bounds = view()->bounds();
    table_ = UNewTableView::initWithFrame(bounds);
    table_->setAutoresizingMask(platform::FlexibleWidth | platform::FlexibleHeight);
    table_->setAlwaysBounceVertical(true);
    table_->setRowHeight(rowHeight_);
    view()->addSubview(table_);
    auto rows = TableRows::create(self(), table_);
    rows->setCell([this](TableView& table, const Json& row, long index) { return cellForRow(table, row, index); });
    // list_ is still null here; the closure reads it when called, and an index without a row gets
    // the default height.
    rows->setRowHeight([this](const Json&, long index) {
        const Json* row = list_->row(index);
        return row ? heightForRow(*row, index) : rowHeight_;
    });
    rows->setTap([this](const Json& row, long index) { didSelectRow(row, index); });
    list_ = ListBinding::create(self(), rows);
    list_->setWillRefresh([this] { willRefresh(); });
    list_->setWillLoadMore([this] { willLoadMore(); });
    list_->setChanged([this](ListSource::Change) { rowsDidChange(); });
    auto& header = list_->pullDown();
    list_->loadMore(table_, {0, 0, bounds.width(), kFooterHeight});
    // The table's paging state names its footer too.
    table_->setLoadMoreView(list_->footer());
    list_->overlay().failureNotice();
    // Asked here rather than in the constructor, where a subclass's override would not be reached
    // yet, and before start(), which may send a request.
    source_->setServletAddress(servletAddress());
    list_->setSource(source_);
    list_->start();
    // The first load shows the header's spinner as if the user had pulled.
    header.showRefreshing();
}

void ListScreen::refresh() {
    if (list_) list_->refresh();
}

void ListScreen::loadMore() {
    if (list_) list_->more();
}

void ListScreen::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Does nothing unless a request was interrupted; then the same page is asked for with the same
    // rows kept. With 20 rows shown and page 1 interrupted, its rows again follow the first 20.
    if (list_) source_->resume();
}

void ListScreen::viewWillDisappear(bool animated) {
    if (list_ && isLoading()) {
        if (isLeaving())
            list_->stop();
        else
            list_->interrupt();
    }
    ScreenBase::viewWillDisappear(animated);
}

}  // namespace paperlark
