/*
 * Builds a table screen whose two sections come from two sources. viewDidLoad makes the sources,
 * the section rows and the binding, then starts the loading; from then on the cell, height and tap
 * callbacks each pass their position to rowAt and take null to mean the heading.
 */
#include "core/screens/tests/SampleSectionedListScreen.h"

#include "core/screens/Navigator.h"
#include "core/screens/tests/SampleArticleCell.h"

namespace screenstest {

using platform::IndexPath;
using platform::Json;

namespace {

// Signed, to fit the row arithmetic in rowAt, where the heading gives -1.
long countOf(const Json& rows) {
    return long(rows.size());
}

}  // namespace

void SampleSectionedListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setTitle("推荐与最新");
    picks_ = paperlark::ListSource::create([](long) -> Json { return {{"m", kPicksMethod}}; });
    // Section 0: the heading, then the picks; section 1: the latest articles.
    rows_ = paperlark::SectionRows::create(
        self(), nullptr, [] { return 2L; },
        [this](long section) { return section == 0 ? 1 + countOf(picks_->rows()) : countOf(list_->rows()); });
    rows_->setCell([this](platform::TableView& table, const IndexPath& path) {
        auto cell = std::dynamic_pointer_cast<SampleArticleCell>(
            table.dequeueReusableCell(SampleArticleCell::kReuseIdentifier));
        if (!cell) cell = SampleArticleCell::make(context()->stores().device);
        // The heading is drawn by the same cell class as an article, so it is given as a row with
        // only an itemName.
        static const Json heading = {{"itemName", kHeading}};
        const Json* row = rowAt(path);
        cell->show(row ? *row : heading);
        return cell;
    });
    rows_->setRowHeight([this](const IndexPath& path) { return rowAt(path) ? SampleArticleCell::kHeight : 30.f; });
    rows_->setTap([this](const IndexPath& path) {
        const Json* row = rowAt(path);
        if (!row) return;
        // row points into a source's own rows; the copy stays valid whatever happens to those
        // during the call.
        const Json shown = *row;
        navigator()->openArticle(self<platform::ViewController>(), platform::jsonText(shown, "itemID").value_or(""),
                                 shown);
    });
    // The callbacks in rows_ read list_ when they run, so none that needs section 1 may run before
    // this assignment.
    list_ = paperlark::ListBinding::create(self(), rows_);
    list_->setSource(paperlark::ListSource::create([](long page) -> Json {
        return {{"m", kLatestMethod}, {"pageIndex", page}, {"pageSize", 20}};
    }));
    list_->addSource(picks_);
    auto& header = list_->pullDown(true);
    list_->loadMore(rows_->table(), {0, 0, view()->bounds().width(), 65});
    list_->overlay().failureNotice();
    list_->start();
    picks_->start();
    header.showRefreshing();
}

const Json* SampleSectionedListScreen::rowAt(const IndexPath& path) const {
    if (path.section == 0) {
        // Row 0 is the heading, so with 3 picks the section has 4 rows: row 3 gives index 2, row 0
        // gives -1 and so null.
        const long index = path.row - 1;
        return index >= 0 && index < countOf(picks_->rows()) ? &picks_->rows()[std::size_t(index)] : nullptr;
    }
    return list_->row(path.row);
}

}  // namespace screenstest
