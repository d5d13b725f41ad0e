/*
 * Fills in a list screen's hooks: the request for a page, the cell for a row and what a tap opens.
 * make sets the title, row height, page name and, when asked, the name of the offline copy before
 * handing the screen out.
 */
#include "core/screens/tests/SampleListScreen.h"

#include "core/screens/Navigator.h"
#include "core/screens/tests/SampleArticleCell.h"

namespace screenstest {

using platform::Json;

std::shared_ptr<SampleListScreen> SampleListScreen::make(paperlark::AppContext& context, bool keepsOfflineCopy) {
    auto screen = paperlark::ScreenBase::make<SampleListScreen>(context);
    screen->setTitle("最新文献");
    screen->setRowHeight(SampleArticleCell::kHeight);
    if (keepsOfflineCopy) screen->setOfflineCopyName("最新文献");
    screen->setPageNames({"最新文献"});
    return screen;
}

Json SampleListScreen::requestParameters(long pageIndex) {
    return {{"m", kMethod}, {"pageIndex", pageIndex}, {"pageSize", 20}};
}

std::shared_ptr<platform::TableViewCell> SampleListScreen::cellForRow(platform::TableView& table, const Json& row,
                                                                      long) {
    auto cell =
        std::dynamic_pointer_cast<SampleArticleCell>(table.dequeueReusableCell(SampleArticleCell::kReuseIdentifier));
    // Nothing to reuse yet, so a new cell is made; either kind goes through show, which replaces
    // all it displayed.
    if (!cell) cell = SampleArticleCell::make(context()->stores().device);
    cell->show(row);
    return cell;
}

void SampleListScreen::didSelectRow(const Json& row, long) {
    navigator()->openArticle(self<platform::ViewController>(), platform::jsonText(row, "itemID").value_or(""), row);
}

}  // namespace screenstest
