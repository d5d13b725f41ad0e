#include "tour/TourSteps.h"

#include "account/SyncJsonRequest.h"
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTHomeViewController.h"
#include "browse/NTJournalViewController.h"
#include "library/ArchiveListViewController.h"
#include "platform/foundation/Reachability.h"
#include "platform/foundation/Settings.h"

namespace paperlark {

namespace {

constexpr const char* kLiteratureServlet = "/MorvenleafWirelessServiceForLiterature/LiteratureDataServlet";

// Every method of the literature servlet answers 500 (failing), or as usual again.
void literatureFails(bool failing) {
    const std::string base = platform::Settings::shared().servicesHost() + "/standin/control?m=";
    if (!failing) {
        SyncJsonRequest::send(base + "clearFailures", "POST", 10);
        return;
    }
    SyncJsonRequest::send(base + "setFailure&mode=500&targetPath=" + kLiteratureServlet + "&targetM=", "POST", 10);
}

// Pushes screen while its lists fail, lets the short message go, and pictures where the rows would be.
void snapFailing(TourDriver& d, const std::shared_ptr<platform::ViewController>& screen, const std::string& name,
                 const std::string& caption) {
    d.pushAndWait(screen);
    d.waitForReplies();
    d.advance(3);
    d.snap(name, caption);
    d.goBack();
    d.advance(1);
}

}  // namespace

void addListFailureTour(ScreenTour& tour) {
    tour.add("failure-home", [](TourDriver& d) {
        d.backToTabs();
        platform::Reachability::shared().setStatus(platform::NetworkStatus::NotReachable);
        snapFailing(d, NTHomeViewController::init(), "failure-home", "首页：离线时列表处写明原因（下拉可以刷新）");
        platform::Reachability::shared().setStatus(platform::NetworkStatus::ViaWiFi);
        d.advance(1);
    });
    tour.add("failure-lists", [](TourDriver& d) {
        literatureFails(true);
        snapFailing(d, JournalAllViewController::init(), "failure-catalogue", "期刊目录：加载失败时写明原因");
        snapFailing(d, NTJournalViewController::init(), "failure-journals", "期刊标签：加载失败时写在订阅块下");
        snapFailing(d, JournalListViewController::initWithJournal({{"itemID", "1999"}, {"itemName", "中华罕见病杂志"}}),
                    "failure-journal-list", "期刊文献列表：失败不显示“暂无文献”");
        snapFailing(d, ArchiveListViewController::initWithCollection({{"itemID", "9001"}, {"itemName", "文献集"}}),
                    "failure-collection", "文献集：失败不显示“这个文献集还没有文献”");
        literatureFails(false);
        d.advance(1);
    });
}

}  // namespace paperlark
