/*
 * Shows a paged article list by joining a table adapter and a list binding. The closures for
 * cells, taps and requests are set before the binding starts, and the header is set spinning last.
 * Requests ask for 20 rows of the page the binding names.
 */
#include "core/screens/tests/SampleBoundListScreen.h"

#include "core/screens/ListSource.h"
#include "core/screens/Navigator.h"
#include "core/screens/tests/SampleArticleCell.h"

namespace screenstest {

using platform::Json;

void SampleBoundListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("最新文献");
    rows_ = paperlark::TableRows::create(self());
    rows_->table()->setRowHeight(SampleArticleCell::kHeight);
    // The screen owns rows_, which holds this closure; a shared pointer to the screen in it would
    // be a cycle.
    rows_->setCell([this](platform::TableView& table, const Json& row, long) {
        auto cell = std::dynamic_pointer_cast<SampleArticleCell>(
            table.dequeueReusableCell(SampleArticleCell::kReuseIdentifier));
        if (!cell) cell = SampleArticleCell::make(context()->stores().device);
        cell->show(row);
        return cell;
    });
    rows_->setTap([this](const Json& row, long) {
        navigator()->openArticle(self<platform::ViewController>(), platform::jsonText(row, "itemID").value_or(""), row);
    });
    list_ = paperlark::ListBinding::create(self(), rows_);
    list_->setSource(paperlark::ListSource::create([](long page) -> Json {
        return {{"m", kMethod}, {"pageIndex", page}, {"pageSize", 20}};
    }));
    auto& header = list_->pullDown();
    list_->loadMore(rows_->table(), {0, 0, view()->bounds().width(), 65});
    list_->overlay().emptyText(kEmpty);
    list_->overlay().failureNotice();
    list_->start();
    header.showRefreshing();
}

}  // namespace screenstest
