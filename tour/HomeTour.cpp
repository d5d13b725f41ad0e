/*
 * Registers the home page's steps of a screen tour: each drives the running application through
 * the driver, waits for the page to reach a state and takes a named picture. Every step looks the
 * page up afresh and returns without a picture when it is not there. What passes between steps is
 * the application's own state, so their order matters: the offline step turns to the right-hand
 * list, the next two work on that list, and the article step turns back to the left one that the
 * footer step drags.
 */
#include "tour/TourSteps.h"

#include "account/SyncJsonRequest.h"
#include "browse/NTHomeViewController.h"
#include "core/net/ServletAddress.h"
#include "core/views/LoadMoreTableFooterView.h"
#include "core/views/RemoteImageView.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"
#include "platform/testing/ViewQuery.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "usercenter/UMyViewController.h"

namespace paperlark {

using namespace platform;

namespace {

// Takes the bottom of the navigation stack, so the page is found even with an article pushed over
// it. Null when there is no navigation, the stack is empty or its root is another kind of screen.
std::shared_ptr<NTHomeViewController> homePage(TourDriver& driver) {
    auto navigation = driver.tabNavigation();
    if (!navigation || navigation->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<NTHomeViewController>(navigation->viewControllers().front());
}

bool filled(const Json& list) {
    return list.is_array() && !list.empty();
}

// Pictures come over the network: give them a moment, and go on without them if they do not come.
void waitForPictures(TourDriver& driver, const std::shared_ptr<View>& root) {
    // A std::function because the lambda calls itself for the subviews. A picture without an
    // address never counts as loading, so it cannot hold up the wait.
    std::function<bool(const View&)> loading = [&](const View& view) {
        if (auto picture = dynamic_cast<const RemoteImageView*>(&view))
            if (!picture->isHidden() && !picture->imageURL().empty() && picture->image() == picture->placeholderImage())
                return true;
        for (const auto& sub : view.subviews())
            if (loading(*sub)) return true;
        return false;
    };
    // With a null root the condition never holds and the wait runs to its limit of 5.
    driver.waitUntil([&] { return root && !loading(*root); }, 5);
}

}  // namespace

void addHomeTour(ScreenTour& tour) {
    tour.add("home", [](TourDriver& driver) {
        auto page = homePage(driver);
        if (!page) return;
        // Both lists and the banner view must be in. The result is ignored, so the step goes on
        // even if one of them stays away.
        driver.waitUntil([&] {
            return page->leftTable() && filled(page->picksSource()->rows()) && filled(page->feedSource()->rows()) &&
                   page->cycleScrollView();
        });
        driver.advance(1);
        waitForPictures(driver, page->view());
        // No message over the rows (a greeting of the log-in before, say).
        driver.waitForState("the home page without a message over it",
                            [] { return !platform::ViewQuery::findText(UMyViewController::kWelcome); });
        driver.snap("home", "首页：Morvenleaf精选");
    });
    tour.add("home-more", [](TourDriver& driver) {
        auto page = homePage(driver);
        if (!page || !page->leftTable()) return;
        for (const auto& cell : page->leftTable()->visibleCells()) {
            auto row = std::dynamic_pointer_cast<CleaningTableView0Cell>(cell);
            // A button of zero width counts as not offered. Only the first row that offers one is
            // expanded.
            if (row && row->ShowMoreBtn()->frame().width() > 0) {
                driver.tap(row->ShowMoreBtn());
                break;
            }
        }
        driver.advance(1);
        waitForPictures(driver, page->view());
        driver.snap("home-more", "首页：编辑推荐展开为十篇");
    });
    tour.add("failure-home", [](TourDriver& driver) {
        auto page = homePage(driver);
        if (!page) return;
        // Offline, the page not yet shown asks for its list and says why it has none.
        platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
        driver.tapText(NTHomeViewController::kRightTitle);
        driver.waitForReplies();
        driver.advance(3);
        driver.snap("failure-home", "首页：离线时列表处写明原因（下拉可以刷新）");
        // The status is shared by the whole application: left offline, the steps after this one
        // would fail to load.
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWiFi);
        driver.advance(1);
    });
    tour.add("home-everyone", [](TourDriver& driver) {
        auto page = homePage(driver);
        if (!page) return;
        // Online again: the title tapped once more asks again.
        driver.tapText(NTHomeViewController::kRightTitle);
        driver.waitUntil([&] { return page->rightTable() && filled(page->everyoneSource()->rows()); });
        driver.advance(1);
        driver.snap("home-everyone", "首页：大家都在看");
    });
    tour.add("home-article", [](TourDriver& driver) {
        auto page = homePage(driver);
        auto navigation = driver.tabNavigation();
        if (!page || !navigation || !page->rightTable()) return;
        auto cells = page->rightTable()->visibleCells();
        if (cells.empty()) return;
        driver.tap(cells.front());
        driver.advance(1);
        driver.snap("home-article", "从首页打开的文献");
        // Pops only if the tap really opened something; a stack of one is the home page itself.
        if (navigation->viewControllers().size() > 1) navigation->popViewController(false);
        driver.advance(1);
        driver.tapText(NTHomeViewController::kLeftTitle);
        driver.advance(1);
    });
    tour.add("home-footer", [](TourDriver& driver) {
        auto page = homePage(driver);
        if (!page || !page->leftTable() || !page->leftTableFooter()) return;
        // The next page answers slowly: the footer loads under the rows meanwhile.
        const std::string control = platform::Settings::shared().servicesHost() + "/standin/control?m=";
        // The delay keeps the footer in its loading state long enough to be pictured, and it holds
        // until clearFailures below.
        SyncJsonRequest::send(control + "setFailure&mode=delay&seconds=3&targetPath=" + ServletAddress::kLiterature +
                                  "&targetM=GetLiteratureByUserOrDeviceID",
                              "POST", 10);
        const auto loading = [&] { return page->leftTableFooter()->state() == LoadMoreTableFooterView::Loading; };
        // Gives up after 12 drags of 500, 6000 in all, if the footer never starts loading.
        for (int i = 0; i < 12 && !loading(); ++i) {
            driver.dragView(page->leftTable(), 500);
            driver.advance(0.5);
        }
        if (loading()) {
            // Held up past the end by hand: the footer's spinner under the last row.
            auto table = page->leftTable();
            const platform::Point start = table->convertPointToView(table->bounds().center(), nullptr);
            driver.pressAt(start);
            // Moves up in steps of 25, from 25 to 200. The release below is at the same 200, so
            // letting go adds no movement.
            for (int i = 1; i <= 8; ++i) driver.moveTo({start.x, start.y - 25.f * float(i)});
            driver.advance(0.3);
            driver.snap("home-footer", "首页：上拉加载更多（加载中）");
            driver.releaseAt({start.x, start.y - 200});
        }
        // Outside the if, so the delay is lifted even when the footer never loaded.
        SyncJsonRequest::send(control + "clearFailures", "POST", 10);
        driver.waitForReplies();
        driver.advance(1);
    });
}

}  // namespace paperlark
