#include "core/screens/tests/SampleBoundListScreen.h"

#include "core/screens/ListSource.h"
#include "core/screens/Navigator.h"
#include "core/screens/tests/SampleArticleCell.h"

namespace screenstest {

using platform::Json;

void SampleBoundListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("最新文献");
    list_ = paperlark::ListBinding::create(self());
    list_->setSource(paperlark::ListSource::create([](long page) -> Json {
        return {{"m", kMethod}, {"pageIndex", page}, {"pageSize", 20}};
    }));
    list_->table()->setRowHeight(SampleArticleCell::kHeight);
    list_->setCell([](platform::TableView& table, const Json& row, long) {
        auto cell = std::dynamic_pointer_cast<SampleArticleCell>(
            table.dequeueReusableCell(SampleArticleCell::kReuseIdentifier));
        if (!cell) cell = SampleArticleCell::make();
        cell->show(row);
        return cell;
    });
    list_->setTap([this](const Json& row, long) {
        navigator()->openArticle(self<platform::ViewController>(), platform::jsonText(row, "itemID").value_or(""), row);
    });
    list_->pullDown();
    list_->loadMore({0, 0, view()->bounds().width(), 65});
    list_->emptyText(kEmpty);
    list_->failureNotice();
    list_->start();
    list_->showRefreshing();
}

}  // namespace screenstest
