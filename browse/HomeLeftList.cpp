#include "browse/HomeLeftList.h"

#include <utility>

#include "core/screens/SectionRows.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"

namespace paperlark {

using namespace platform;

namespace {

long countOf(const Json& list) {
    return list.is_array() ? long(list.size()) : 0;
}

}  // namespace

std::shared_ptr<HomeLeftList> HomeLeftList::create() {
    return std::shared_ptr<HomeLeftList>(new HomeLeftList());
}

HomeLeftList::HomeLeftList()
    : picks_(ListSource::create([](long) {
          return Json{{"m", "GetLiteratureListByElite"}};
      })),
      feed_(ListSource::create([](long page) {
          return Json{{"m", "GetLiteratureByUserOrDeviceID"}, {"pageIndex", page}};
      })) {
    feed_->setStoredReplyOnlyWhileEmpty(true);
    picks_->setStoredReplyAlwaysShows(true);
}

void HomeLeftList::attach(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<scrollTableView>& pages,
                          std::shared_ptr<const HomeRows> rows, HomePageCalls calls) {
    context_ = page->context();
    pages_ = pages;
    rows_ = std::move(rows);
    calls_ = std::move(calls);
    if (auto table = pages->leftTable()) makeLeftList(page, table);
}

void HomeLeftList::addHeaderAndFooter(const Rect& footerFrame) {
    auto pages = pages_.lock();
    auto table = pages ? pages->leftTable() : nullptr;
    if (!left_ || !table) return;
    auto& header = left_->pullDown(true);
    header.setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    header.setPulled([this] {
        calls_.pulled();
        calls_.record("下拉刷新");
    });
    auto& footer = left_->loadMore(table, footerFrame);
    footer.setFollows([this] { return !reloadingMore(); });
    // The footer asks at the next turn, after it started spinning (an offline service answers at once).
    footer.setPaging([this] { return feed_->canFetchMore(); },
                     [this] {
                         calls_.record("上拉加载更多");
                         std::weak_ptr<HomeLeftList> weak = weak_from_this();
                         RunLoop::main().post([weak] {
                             if (auto list = weak.lock()) list->feed_->fetchMore();
                         });
                     });
}

void HomeLeftList::showRefreshingSoon() {
    if (left_ && left_->headerPart()) left_->headerPart()->showRefreshingSoon();
}

// The picks (section 0, with the more row) and the feed (section 1, after its heading row) in one table:
// the header waits for the picks and the feed's first page; the footer asks for the feed's next page.
void HomeLeftList::makeLeftList(const std::shared_ptr<ScreenBase>& page, const std::shared_ptr<UNewTableView>& table) {
    auto rows = SectionRows::create(
        page, table, [] { return 2L; }, [this](long section) { return leftRowCount(section); });
    rows->setCell([this](TableView& table, const IndexPath& path) -> std::shared_ptr<TableViewCell> {
        auto cell = HomeRows::dequeueCell(table, *context_);
        if (const Json* item = itemOfRow(path)) {
            rows_->fillLeftArticle(*cell, *item, *context_);
        } else if (path.section == 0) {
            std::weak_ptr<HomeLeftList> weak = weak_from_this();
            HomeRows::fillMore(*cell, ViewDisplay::of(*context_).screenSize().width, weak, [weak] {
                if (auto list = weak.lock()) list->showMore();
            });
        } else {
            HomeRows::fillHeading(*cell, ViewDisplay::of(*context_).screenSize().width);
        }
        return cell;
    });
    rows->setRowHeight([this](const IndexPath& path) {
        const Json* item = itemOfRow(path);
        return item ? HomeRows::leftArticleRowHeight(*item, ViewDisplay::of(*context_).screenSize().width)
                    : HomeRows::kHeadingRowHeight;
    });
    rows->setDeselectAnimated(false);
    rows->setTap([this](const IndexPath& path) {
        auto keep = shared_from_this();
        // The heading row and the more row open nothing.
        const Json* item = itemOfRow(path);
        auto pages = pages_.lock();
        auto left = pages ? pages->leftTable() : nullptr;
        if (!item || !left) return;
        const Json row = *item;
        calls_.open(*left, row, path);
    });
    left_ = ListBinding::create(page, rows);
    left_->setSource(feed_);
    // The network indicator goes off once a load ended and neither the picks nor the feed's first page
    // (any page of it before the header came) still load.
    auto loadEnded = [this] {
        if (!left_->headerWaits()) calls_.loadEnded();
    };
    left_->addSource(picks_, [loadEnded](ListSource::Change change) {
        if (change != ListSource::Change::Rows) loadEnded();
    });
    // The picks and the feed share the list: it says why the feed failed while neither has rows, and a
    // short message over the window says why a load failed when those words do not already say it.
    left_->overlay().failureNotice();
    left_->overlay().endTextOverTheWindow();
    left_->setChanged([this, loadEnded](ListSource::Change change) {
        if (change != ListSource::Change::Rows &&
            (change != ListSource::Change::Loaded || !left_->header() || feed_->requestedPage() == 0))
            loadEnded();
        // A stored page shows while its request runs: the footer goes under it.
        if (change == ListSource::Change::Rows && feed_->isLoading()) resetFooterFrame();
    });
}

const std::shared_ptr<PullRefreshTableHeaderView>& HomeLeftList::header() const {
    static const std::shared_ptr<PullRefreshTableHeaderView> none;
    return left_ ? left_->header() : none;
}

const std::shared_ptr<LoadMoreTableFooterView>& HomeLeftList::footer() const {
    static const std::shared_ptr<LoadMoreTableFooterView> none;
    return left_ ? left_->footer() : none;
}

void HomeLeftList::resetFooterFrame() {
    auto pages = pages_.lock();
    auto left = pages ? pages->leftTable() : nullptr;
    if (!left || !footer()) return;
    footer()->setFrame(
        {0, left->contentSize().height, ViewDisplay::of(*context_).screenSize().width, pages->frame().height()});
}

long HomeLeftList::leftRowCount(long section) const {
    if (section == 0) {
        const long picks = countOf(picks_->rows());
        if (picks == 0) return 0;
        return HomeRows::pickRowCount(showNum_, picks) + (HomeRows::showsMoreRow(showNum_, picks) ? 1 : 0);
    }
    const long feed = countOf(feed_->rows());
    return feed == 0 ? 0 : feed + 1;
}

const Json* HomeLeftList::itemOfRow(const IndexPath& path) const {
    if (path.section == 0)
        return path.row < HomeRows::pickRowCount(showNum_, countOf(picks_->rows()))
                   ? &HomeRows::itemAt(picks_->rows(), path.row)
                   : nullptr;
    return path.row > 0 ? &HomeRows::itemAt(feed_->rows(), path.row - 1) : nullptr;
}

void HomeLeftList::showMore() {
    if (showNum_ == 2)
        showNum_ = 10;
    else if (showNum_ == 10)
        showNum_ = 20;
    if (auto pages = pages_.lock())
        if (auto left = pages->leftTable()) left->reloadData();
    resetFooterFrame();
    calls_.record("编辑推荐更多");
}

}  // namespace paperlark
