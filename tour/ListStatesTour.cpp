#include "tour/TourSteps.h"

#include <cstddef>

#include "account/SyncJsonRequest.h"
#include "browse/JournalListViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/allOfJournal.h"
#include "core/net/ServletAddress.h"
#include "core/views/UNewTableView.h"
#include "library/ArchiveListViewController.h"
#include "library/ArchiveTableViewCell.h"
#include "library/NTArchivesViewController.h"
#include "platform/foundation/Settings.h"
#include "platform/net/TransferThreads.h"
#include "platform/ui/NavigationController.h"

namespace paperlark {

namespace {

void listStatesControl(const std::string& query) {
    SyncJsonRequest::send(platform::Settings::shared().servicesHost() + "/standin/control?m=" + query, "POST", 10);
}

// The service holds every answer of the literature servlet's method m until releaseAnswers.
void holdAnswers(const std::string& m) {
    listStatesControl("setFailure&mode=hang&targetPath=" + std::string(ServletAddress::kLiterature) + "&targetM=" + m);
}

// The held answers go out; the page takes them in and comes to rest.
void releaseAnswers(TourDriver& d) {
    listStatesControl("clearFailures");
    listStatesControl("release");
    d.settle();
}

// A list pulled down by hand from near its top: pictured held at the header's first state ("下拉可以
// 刷新"), pulled further to its second ("松开即刷新") and let go with the list's answer held by the
// service: the header loading ("加载中"). Leaves the answer held.
void pullAndLetGoWhileHeld(TourDriver& d, const std::shared_ptr<platform::TableView>& table, const std::string& method,
                           const std::string& name, const std::string& page) {
    holdAnswers(method);
    const platform::Point top = table->convertPointToView({table->bounds().width() / 2, 40}, nullptr);
    d.pressAt(top);
    for (int i = 1; i <= 8; ++i) d.moveTo({top.x, top.y + 12.f * float(i)});
    d.advance(0.2);
    d.snap(name + "-pull", page + "：下拉刷新（下拉可以刷新）");
    for (int i = 9; i <= 20; ++i) d.moveTo({top.x, top.y + 12.f * float(i)});
    d.advance(0.2);
    d.snap(name + "-pull-release", page + "：下拉刷新（松开即刷新）");
    d.releaseAt({top.x, top.y + 240.f});
    d.advance(1);
    d.snap(name + "-refreshing", page + "：下拉刷新后等待答复（加载中）");
}

std::shared_ptr<NTHomeViewController> homeListPage(TourDriver& d) {
    auto navigation = d.tabNavigation();
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<NTHomeViewController>(navigation->viewControllers().front());
}

// The lowest collection card wholly in view above the tab bar.
std::shared_ptr<ArchiveTableViewCell> lowestCollectionCard(TourDriver& d) {
    std::shared_ptr<ArchiveTableViewCell> card;
    for (const auto& c : shownViews<ArchiveTableViewCell>(d.window())) {
        const platform::Rect r = c->convertRectToView(c->bounds(), nullptr);
        if (r.minX() >= 0 && r.minX() < d.window()->bounds().width() && r.maxY() < d.window()->bounds().height() - 60)
            card = c;
    }
    return card;
}

}  // namespace

void snapLoadMoreWhileHeld(TourDriver& d, const std::shared_ptr<platform::ScrollView>& list, const std::string& method,
                           const std::string& name, const std::string& caption) {
    if (!list || !list->window()) return d.missing("the list of " + caption);
    // Held from the start: the first pull past the end asks for the next page and waits there.
    holdAnswers(method);
    for (int i = 0; i < 40 && list->contentOffset().y + list->bounds().height() < list->contentSize().height - 4; ++i) {
        d.dragView(list, 300);
        d.advance(1);
    }
    // Pulled up past the end and held there: the footer in view under the last row.
    const platform::Point start = list->convertPointToView(list->bounds().center(), nullptr);
    d.pressAt(start);
    for (int i = 1; i <= 8; ++i) d.moveTo({start.x, start.y - 20.f * float(i)});
    d.advance(0.2);
    d.waitForPictures();
    d.snap(name, caption);
    d.releaseAt({start.x, start.y - 160.f});
    d.advance(1);
    releaseAnswers(d);
}

void addListStatesTour(ScreenTour& tour) {
    tour.add("list-states-home", [](TourDriver& d) {
        d.backToTabs();
        if (!d.tapTab("首页")) return d.missing("the home tab");
        d.settle();
        auto page = homeListPage(d);
        if (!page) return d.missing("the home page");
        d.tapText(NTHomeViewController::kLeftTitle);
        d.settle();
        auto table = page->leftTable();
        if (!table) return d.missing("the home page's list");
        pullAndLetGoWhileHeld(d, table, "GetLiteratureByUserOrDeviceID", "list-home", "首页");
        releaseAnswers(d);
    });
    tour.add("list-states-journal", [](TourDriver& d) {
        d.backToTabs();
        if (!d.tapTab("期刊")) return d.missing("the Journals tab");
        d.settle();
        auto grid = findView<allOfJournal>(d.window());
        if (!grid || grid->itemViews().size() < 2) return d.missing("the reader's journals");
        // A journal opened while its articles are held: the page before its first answer. A journal read
        // today shows its copy of the day without asking: the reader goes back and opens the next one.
        holdAnswers("GetLiteratureListByMagazineName");
        std::shared_ptr<JournalListViewController> list;
        for (std::size_t i = 0; i + 1 < grid->itemViews().size(); ++i) {
            d.tap(grid->itemViews()[i]->Btn());
            d.advance(1);
            list = std::dynamic_pointer_cast<JournalListViewController>(d.tabTopScreen());
            if (!list || platform::TransferThreads::running() > 0) break;
            d.tapBack();
            d.advance(1);
            grid = findView<allOfJournal>(d.window());
            if (!grid) break;
        }
        if (!list) {
            releaseAnswers(d);
            return d.missing("the journal's article list");
        }
        if (platform::TransferThreads::running() > 0) d.snap("list-journal-opening", "期刊文献列表：打开后等待第一页");
        releaseAnswers(d);
        pullAndLetGoWhileHeld(d, list->table(), "GetLiteratureListByMagazineName", "list-journal", "期刊文献列表");
        releaseAnswers(d);
        d.tapBack();
        d.advance(1);
    });
    tour.add("list-states-collection", [](TourDriver& d) {
        d.backToTabs();
        if (!d.tapTab(NTArchivesViewController::kTitle)) return d.missing("the Collections tab");
        d.settle();
        auto card = lowestCollectionCard(d);
        if (!card) return d.missing("a collection card");
        holdAnswers("GetLiteratureListByGroupID");
        d.tap(card->cellButton());
        d.advance(1);
        auto list = std::dynamic_pointer_cast<ArchiveListViewController>(d.tabTopScreen());
        if (!list) {
            releaseAnswers(d);
            return d.missing("the collection's article list");
        }
        if (platform::TransferThreads::running() > 0) d.snap("list-collection-opening", "文献集：打开后等待第一页");
        releaseAnswers(d);
        pullAndLetGoWhileHeld(d, list->table(), "GetLiteratureListByGroupID", "list-collection", "文献集的文献");
        releaseAnswers(d);
        d.tapBack();
        d.advance(1);
    });
}

}  // namespace paperlark
