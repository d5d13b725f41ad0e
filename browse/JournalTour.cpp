/*
 * Registers the journal screen and scripts four tour steps, each of which finds a view in the
 * window, taps it, waits and takes a snapshot. The steps lean on one another: the catalogue is
 * opened from the grid that the tab shows, and the drop-down belongs to the catalogue. A step
 * whose starting view is absent returns without a snapshot.
 */
#include "browse/JournalTour.h"

#include "browse/JournalAllViewController.h"
#include "browse/JournalListViewController.h"
#include "browse/NTDropSelectView.h"
#include "browse/NTJournalViewController.h"
#include "browse/allOfJournal.h"
#include "platform/ui/TableView.h"

namespace paperlark {

void registerJournalScreens() { JournalListViewController::registerScreen(); }

void addJournalTour(ScreenTour& tour) {
    tour.add("journals", [](TourDriver& driver) {
        if (!driver.tapTab("期刊")) return;
        driver.settle();
        driver.snap("journals", "期刊：订阅的期刊（未登录时为推荐期刊）与更新数");
    });
    tour.add("journal-catalogue", [](TourDriver& driver) {
        auto grid = findView<allOfJournal>(driver.window());
        if (!grid || grid->itemViews().empty()) return;
        // The catalogue is opened through the last item of the grid, hence the check for an empty
        // one above.
        driver.tap(grid->itemViews().back()->Btn());
        driver.settle();
        driver.snap("journal-catalogue", "期刊订阅：推荐期刊");
    });
    tour.add("journal-dropdown", [](TourDriver& driver) {
        auto drop = findView<NTDropSelectView>(driver.window());
        if (!drop) return;
        driver.tap(drop->leftButton());
        driver.advance(0.5);
        if (!driver.tapText("内科")) return;
        driver.advance(0.5);
        // The panel stays open after a tap on an entry with children, so this snapshot can show
        // the second-level list.
        driver.snap("journal-dropdown", "期刊订阅：专科筛选");
        driver.tapText("呼吸内科");
        driver.settle();
        driver.snap("journal-catalogue-specialty", "期刊订阅：呼吸内科的期刊");
    });
    tour.add("journal-articles", [](TourDriver& driver) {
        auto table = findView<platform::TableView>(driver.window());
        if (!table || table->numberOfRowsInSection(0) == 0) return;
        driver.tap(table->visibleCells().front());
        driver.settle();
        driver.snap("journal-articles", "一本期刊的文献列表");
    });
}

}  // namespace paperlark
