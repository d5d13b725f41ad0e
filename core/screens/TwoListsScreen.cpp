/*
 * Builds the two lists and carries their events, with a left flag picking the table, binding and
 * source throughout. setUpTables has to run before setSource, which otherwise drops the source it
 * is given. Pulls and footer drags are queued on the main loop, where they drive the page's
 * source; the source's changes come back through willChange, which calls the derived screen's hook
 * before the table draws.
 */
#include "core/screens/TwoListsScreen.h"

#include <cstdio>

#include "account/Statistics.h"
#include "core/screens/Navigator.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

using namespace platform;

void TwoListsScreen::setUpBar(const std::string& title) {
    navigationItem()->setTitle(title);
    // The navigation item holds the button and the button its handler, so a strong pointer to the
    // screen here would be a cycle.
    std::weak_ptr<TwoListsScreen> weak = weakSelf<TwoListsScreen>();
    auto meButton = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_me_n.png", "icon_header_me_p.png");
    meButton->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto screen = weak.lock()) screen->moreAction();
        },
        TouchUpInside);
    navigationItem()->setLeftBarButtonItems(meButton->items());
}

void TwoListsScreen::setUpTables(const std::string& leftTitle, const std::string& rightTitle, float rowHeight,
                                 bool withFooters) {
    const auto& display = ViewDisplay::of(*context());
    const Size screen = display.screenSize();
    // The strip and its tables leave 112 points free at the bottom: a screen 480 high gives them
    // 368.
    scrollTable_ = scrollTableView::initWithTheFrame({0, 0, screen.width, screen.height - 112}, {leftTitle, rightTitle},
                                                     rowHeight, self<TwoListsScreen>(), display);
    view()->addSubview(scrollTable_);
    // A side without a table gets no list, and its header, footer and source then read as null.
    if (auto table = leftTable()) leftList_ = makeList(true, table, withFooters);
    if (auto table = rightTable()) rightList_ = makeList(false, table, withFooters);
}

// The functions set here capture this bare: the screen keeps the list, so a strong pointer would
// make a cycle. They are valid only while the screen lives.
std::shared_ptr<ListBinding> TwoListsScreen::makeList(bool left, const std::shared_ptr<UNewTableView>& table,
                                                      bool withFooter) {
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    auto rows = TableRows::create(self(), table);
    rows->setCell(
        [this, left](TableView& drawn, const Json& row, long index) { return cellFor(left, drawn, row, index); });
    rows->setCellShows(
        [this, left](TableViewCell& cell, const Json& row, long index) { cellShows(left, cell, row, index); });
    rows->setTap([this, left](const Json& row, long index) { tapped(left, row, index); });
    rows->setDeselectAnimated(false);
    auto list = ListBinding::create(self(), rows);
    // The header waits for the first page only, and goes back once the loop is free.
    list->setEndsLater(true);
    auto& header = list->pullDown(true);
    header.setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    header.setPulled([this, left] { pulledDown(left); });
    if (withFooter) {
        // The footer's frame starts one table height down, just under the first screenful: a table
        // 300 high gets it at y 300, also 300 high.
        const float width = ViewDisplay::of(*context()).screenSize().width, height = table->frame().height();
        auto& footer = list->loadMore(table, {0, height, width, height});
        footer.setUnderRows([this] { return view()->bounds().height(); });
        // An ended list's footer, and a waiting one, hear no drags until a reply shows more to come.
        footer.setQuietWhileLoading(true);
        footer.setPaging(
            [this, left] {
                // Looked up at each question, so a source set later is the one that answers.
                auto source = sourceOf(left);
                return source && source->canFetchMore();
            },
            [this, left] {
                queue([this, left] {
                    if (auto source = sourceOf(left)) source->fetchMore();
                });
                event("上拉加载更多");
            });
    }
    list->overlay().failureNotice();
    list->setWillChange([this, left](ListSource::Change change) { willChange(left, change); });
    // Rows may change while a request is still running, so only the end of a load, good or failed,
    // turns the indicator off.
    list->setChanged([](ListSource::Change change) {
        if (change != ListSource::Change::Rows) Application::shared().setNetworkActivityIndicatorVisible(false);
    });
    return list;
}

void TwoListsScreen::viewWillDisappear(bool animated) {
    // Read before the base class handles the disappearance, so nothing it does there can alter the
    // figure.
    const double seconds = secondsSinceAppeared();
    ScreenBase::viewWillDisappear(animated);
    char text[64];
    // %f writes six decimals: 12.5 seconds become "12.500000".
    std::snprintf(text, sizeof text, "%f", seconds);
    Statistics::pageWithView(statisticsTitle_, text);
}

std::shared_ptr<UNewTableView> TwoListsScreen::leftTable() const {
    return scrollTable_ ? scrollTable_->leftTable() : nullptr;
}

std::shared_ptr<UNewTableView> TwoListsScreen::rightTable() const {
    return scrollTable_ ? scrollTable_->rightTable() : nullptr;
}

// The lock is held while work runs, so work may capture this bare and still find the screen alive
// to its end.
void TwoListsScreen::queue(std::function<void()> work) {
    std::weak_ptr<TwoListsScreen> weak = weakSelf<TwoListsScreen>();
    RunLoop::main().post([weak, work = std::move(work)] {
        if (auto screen = weak.lock()) work();
    });
}

void TwoListsScreen::event(const std::string& type) const {
    Statistics::insertEventWithEventController(statisticsTitle_, type);
}

// The event and the page are counted even when there is no navigation controller and nothing
// flips.
void TwoListsScreen::moreAction() {
    event("我");
    if (auto navigation = navigationController()) {
        auto me = self<ViewController>();
        // The block captures locals by reference and so must run before transition returns. The
        // push itself is unanimated because the flip is the animation.
        Animation::transition(navigation->view(), 0.5, ViewTransition::FlipFromRight,
                              [&] { navigator()->push(me, ScreenTable::of(*context()).make(ScreenKind::kMe), false); });
    }
    Statistics::pageWithCurrentView(statisticsTitle_, "我");
}

void TwoListsScreen::setSource(bool left, std::shared_ptr<ListSource> source) {
    if (const auto& list = this->list(left)) list->setSource(std::move(source));
}

// The load comes last, so a source that answers at once finds the header and the indicator already
// on. The indicator goes off in the setChanged function of makeList.
void TwoListsScreen::reloadPage(bool left) {
    auto table = left ? leftTable() : rightTable();
    if (auto header = headerOf(left); table && header) header->startAnimatingWithScrollView(*table);
    Application::shared().setNetworkActivityIndicatorVisible(true);
    if (const auto& list = this->list(left)) list->load();
}

void TwoListsScreen::finishHeader(bool left) {
    auto header = headerOf(left);
    auto table = left ? leftTable() : rightTable();
    // Holds the header and table themselves, so the ones ended are those of the moment of the
    // call.
    queue([header, table] {
        if (header && table) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*table);
    });
}

void TwoListsScreen::pulledDown(bool left) {
    queue([this, left] {
        if (auto source = sourceOf(left)) {
            // Stopping first gives up a running request, so the refresh starts with none under
            // way.
            source->stop();
            source->refresh();
        }
    });
    // Counted at once, whether or not the queued work finds a source.
    event("下拉刷新");
}

void TwoListsScreen::willChange(bool left, ListSource::Change change) {
    // A hook may let go of the screen's last owner; this keeps it alive until the hook returns.
    auto keep = self();
    auto table = left ? leftTable() : rightTable();
    if (!table) return;
    if (change == ListSource::Change::Rows)
        rowsShown(left, *table);
    else if (change == ListSource::Change::Loaded)
        pageLoaded(left, *table);
    else
        loadFailed(left, *table);
}

}  // namespace paperlark
