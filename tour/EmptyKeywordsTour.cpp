/*
 * Registers a tour step that empties the reader's keyword list through the screens themselves,
 * then pictures the edit page, My literature and the followed-keywords page without keywords. The
 * deletions must come first, since the later pictures rely on them. A control that isn't found
 * ends the step there, with its name reported.
 */
#include "tour/TourSteps.h"

#include "core/screens/Navigator.h"
#include "library/KeywordViewController.h"
#include "library/NTMyViewController.h"
#include "library/SetKeywordViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"

namespace paperlark {

void addEmptyKeywordsTour(ScreenTour& tour) {
    tour.add("keywords-empty", [](TourDriver& d) {
        d.backToTabs();
        if (!d.tapTab(NTMyViewController::kTitle)) return d.missing("the My-literature tab");
        d.settle();
        if (!d.tapText(NTMyViewController::kRightTitle)) return d.missing("the keyword page of My literature");
        d.settle();
        // The reader removes every keyword on the edit page, one row at a time.
        d.tap(d.barButtonAtEnd(true));
        d.advance(1);
        d.settle();
        auto edit = std::dynamic_pointer_cast<SetKeywordViewController>(d.tabTopScreen());
        if (!edit) return d.missing("the keyword edit page");
        // Row 0 is deleted each round, so no index has to follow the shrinking list. The count
        // caps the rounds at 60 should rows stop going away; with 3 keywords, left ends at 57.
        for (int left = 60; left > 0 && edit->tableView()->numberOfRowsInSection(0) > 0; --left) {
            auto cell = edit->tableView()->cellForRowAtIndexPath(platform::IndexPath::indexPathForRow(0, 0));
            if (!cell || !cell->editingControl()) return d.missing("the delete control of a keyword row");
            // This tap only brings out the row's 删除 button; the tap on that button deletes.
            d.tap(cell->editingControl());
            d.advance(0.5);
            if (!d.tapText("删除")) return d.missing("the delete button of a keyword row");
            d.settle();
        }
        d.snap("keyword-edit-empty", "整理主题词：没有主题词");
        d.goBack();
        d.settle();
        d.snap("my-literature-keywords-empty", "我的文献：没有主题词");
        // The followed-keywords page has no way in: pushed over the tab, pictured once its hint is gone.
        Navigator::of(d.screenContext())
            ->push(d.tabTopScreen(), KeywordViewController::init(*contextOf(d.tabTopScreen())), false);
        d.advance(0.3);
        d.waitForReplies();
        // Counted after the replies, so a slow answer doesn't cut into the hint's time.
        d.advance(3);
        d.snap("keyword-list-empty", "关注主题：没有主题词");
        d.goBack();
        d.settle();
    });
}

}  // namespace paperlark
