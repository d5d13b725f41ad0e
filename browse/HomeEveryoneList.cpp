/*
 * Binds one source of articles to the page's right table: the constructor makes the source, and
 * attach stores what the row lambdas need before it builds the rows and the binding. The lambdas
 * then supply cells and heights, while taps, pulls and ended loads go back to the page through
 * calls_. Until attach has run there is no binding, so showRefreshingSoon does nothing and header
 * gives a null pointer.
 */
#include "browse/HomeEveryoneList.h"

#include <utility>

#include "core/screens/TableRows.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using namespace platform;

std::shared_ptr<HomeEveryoneList> HomeEveryoneList::create() {
    return std::shared_ptr<HomeEveryoneList>(new HomeEveryoneList());
}

HomeEveryoneList::HomeEveryoneList()
    : hot_(ListSource::create([](long) {
          // The page number passed in is ignored, so a repeated load asks for index 0 again.
          return Json{{"m", "getEveryOneFocusListData"}, {"pageIndex", 0}, {"pageSize", 20}};
      })) {
    hot_->setStoredReplyAlwaysShows(true);
}

void HomeEveryoneList::attach(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<UNewTableView>& table,
                              std::shared_ptr<const HomeRows> rows, HomePageCalls calls) {
    context_ = page->context();
    table_ = table;
    rows_ = std::move(rows);
    calls_ = std::move(calls);
    makeEveryoneList(page, table);
}

void HomeEveryoneList::showRefreshingSoon() {
    if (everyone_) everyone_->headerPart()->showRefreshingSoon();
}

// Everyone's reading, on the kit's list binding.
void HomeEveryoneList::makeEveryoneList(const std::shared_ptr<ScreenBase>& page,
                                        const std::shared_ptr<UNewTableView>& table) {
    auto rows = TableRows::create(page, table);
    // The lambdas capture a plain this: a shared pointer would keep this list alive for as long as
    // the rows hold them.
    rows->setCell([this](TableView& table, const Json& row, long) {
        auto cell = HomeRows::dequeueCell(table, *context_);
        rows_->fillRightArticle(*cell, row, *context_);
        return cell;
    });
    rows->setRowHeight([this](const Json& row, long) {
        return HomeRows::rightArticleRowHeight(row, ViewDisplay::of(*context_).screenSize().width);
    });
    rows->setDeselectAnimated(false);
    rows->setTap([this](const Json& row, long index) {
        // Keeps this list alive until open returns, even if opening the article drops the last
        // other reference.
        auto keep = shared_from_this();
        if (auto right = table_.lock()) calls_.open(*right, row, IndexPath::indexPathForRow(index, 0));
    });
    everyone_ = ListBinding::create(page, rows);
    everyone_->setSource(hot_);
    auto& header = everyone_->pullDown();
    header.setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    header.setPulled([this] {
        calls_.pulled();
        calls_.record("下拉刷新");
    });
    // Why a load failed: where the rows would be while there are none, else in a short message over the window.
    everyone_->overlay().failureNotice();
    everyone_->overlay().endTextOverTheWindow();
    everyone_->setChanged([this](ListSource::Change change) {
        // New rows can show while a request still runs, so a Rows change does not count as an end.
        if (change != ListSource::Change::Rows) calls_.loadEnded();
    });
}

const std::shared_ptr<PullRefreshTableHeaderView>& HomeEveryoneList::header() const {
    // The method returns a reference, so the null pointer needs storage that outlives the call.
    static const std::shared_ptr<PullRefreshTableHeaderView> none;
    return everyone_ ? everyone_->header() : none;
}

}  // namespace paperlark
