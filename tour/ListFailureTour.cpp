#include "tour/TourSteps.h"

#include "account/SyncJsonRequest.h"
#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "browse/oneOfJournal.h"
#include "library/ArchiveListViewController.h"
#include "library/ArchiveTableViewCell.h"
#include "library/NTArchivesViewController.h"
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

// Waits for the screen on show to have its answers, lets the short message go, and pictures where the
// rows would be.
void snapFailed(TourDriver& d, const std::string& name, const std::string& caption) {
    d.waitForReplies();
    d.advance(3);
    d.snap(name, caption);
}

}  // namespace

void addListFailureTour(ScreenTour& tour) {
    tour.add("failure-lists", [](TourDriver& d) {
        d.backToTabs();
        // The Collections tab shows this reader's collections before the service fails (a change of reader
        // since its last visit took the former reader's away).
        if (!d.tapTab(NTArchivesViewController::kTitle)) return;
        d.waitForReplies();
        d.settle();
        if (!d.tapTab("期刊")) return;
        d.settle();
        auto tab = std::dynamic_pointer_cast<NTJournalViewController>(d.tabTopScreen());
        auto grid = findView<allOfJournal>(d.window());
        if (!tab || !grid || grid->itemViews().size() < 2) return d.missing("the reader's journals");
        literatureFails(true);
        // A journal of the reader's, opened while the service fails (the last of them: the earlier
        // steps opened the first ones, whose copies of the day would show).
        d.tap(grid->itemViews()[grid->itemViews().size() - 2]->Btn());
        d.advance(1);
        if (!std::dynamic_pointer_cast<JournalListViewController>(d.tabTopScreen()))
            return d.missing("the journal's article list");
        snapFailed(d, "failure-journal-list", "期刊文献列表：失败不显示“暂无文献”");
        d.tapBack();
        d.advance(1);
        // The catalogue tile.
        grid = findView<allOfJournal>(d.window());
        if (!grid || grid->itemViews().empty()) return d.missing("the catalogue tile");
        d.tap(grid->itemViews().back()->Btn());
        d.advance(1);
        if (!std::dynamic_pointer_cast<JournalAllViewController>(d.tabTopScreen()))
            return d.missing("the journal catalogue");
        snapFailed(d, "failure-catalogue", "期刊目录：加载失败时写明原因");
        d.tapBack();
        d.advance(1);

        // A collection further down the Collections tab.
        if (!d.tapTab(NTArchivesViewController::kTitle)) return;
        d.advance(1);
        auto cards = shownViews<ArchiveTableViewCell>(d.window());
        std::shared_ptr<ArchiveTableViewCell> card;
        // The lowest card wholly in view, above the tab bar.
        for (const auto& c : cards) {
            const platform::Rect r = c->convertRectToView(c->bounds(), nullptr);
            if (r.minX() >= 0 && r.minX() < d.window()->bounds().width() &&
                r.maxY() < d.window()->bounds().height() - 60)
                card = c;
        }
        if (!card) return d.missing("a collection card");
        d.tap(card->cellButton());
        d.advance(1);
        if (!std::dynamic_pointer_cast<ArchiveListViewController>(d.tabTopScreen()))
            return d.missing("the collection's article list");
        snapFailed(d, "failure-collection", "文献集：失败不显示“这个文献集还没有文献”");
        d.tapBack();
        d.advance(1);
        // The Journals tab's own failure words (under its 订阅 tile) show only on a first load without a
        // stored answer, which a reader of this tour no longer meets: not pictured.

        literatureFails(false);
        d.advance(1);
    });
}

}  // namespace paperlark
