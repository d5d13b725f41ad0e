/*
 * Shows a paged list of the articles found for a keyword. viewDidLoad joins three parts: rows_
 * draws the table and answers taps, list_ holds the loaded rows and the footer, and the source
 * turns a page number into a request. Cells are built by careCell and filled by fillCareCell,
 * which share nothing but the subview tags. The handlers are all set before refresh starts the
 * first load, and viewWillAppear redraws the table so that its marks are current.
 */
#include "library/CareTitleViewController.h"

#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/KeyWait.h"
#include "core/screens/Navigator.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "library/MeRows.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kCareCellIdentify = "CellIdentify";
constexpr long kFavouriteTag = 10004;
constexpr long kCareTitleTag = 10001;
constexpr long kCareReadTag = 10003;
constexpr float kCareRowHeight = 40;

// A row as wide as the screen, W points.
std::shared_ptr<TableViewCell> careCell(TableView& table, float W) {
    // A reused cell still shows its former row, so fillCareCell has to set the title, the read
    // mark and the favourite frame for blank rows as well as for filled ones.
    auto cell = table.dequeueReusableCell(kCareCellIdentify);
    if (cell) return cell;
    cell = TableViewCell::initWithStyle(TableViewCellStyle::Default, kCareCellIdentify);
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto content = cell->contentView();
    content->setBackgroundColor(colorWithHexString("#FFFFFF"));
    auto favourite = ImageView::create({10, 17, 10, 10});
    favourite->setTag(kFavouriteTag);
    favourite->setBackgroundColor(Color::clear());
    // The title (its "…" included) ends 5 points before the read mark at W - 30.
    auto title = Label::create({25, 6, W - 60, 30});
    title->setTag(kCareTitleTag);
    title->setFont(Font::boldSystemFontOfSize(16));
    title->setTextColor(colorWithHexString("#333333"));
    title->setBackgroundColor(Color::clear());
    auto read = ImageView::create({W - 30, 15, 10, 15});
    read->setTag(kCareReadTag);
    read->setBackgroundColor(Color::clear());
    // Fills the last half point of the 40-point row (39.5 + 0.5); viewDidLoad turns the table's
    // own separators off in its favour.
    auto line = View::create({0, 39.5f, W, 0.5f});
    line->setBackgroundColor(colorWithHexString("#DDDDDD"));
    // The spelled-out element type turns image views, label and plain view into one list of base
    // pointers.
    for (const std::shared_ptr<View>& v : std::vector<std::shared_ptr<View>>{favourite, title, read, line})
        content->addSubview(v);
    auto selected = View::create({0, 0, W, 40});
    selected->setBackgroundColor(colorWithHexString("#F3F3F3"));
    cell->setSelectedBackgroundView(selected);
    return cell;
}

// Fills a cell with row, or blank (row null); the marks are those of context's stores.
void fillCareCell(TableViewCell& cell, const Json* row, AppContext& context) {
    // The tags must be those given in careCell; a cell that lacks one of the three views is left
    // as it is.
    auto title = std::dynamic_pointer_cast<Label>(cell.contentView()->viewWithTag(kCareTitleTag));
    auto read = std::dynamic_pointer_cast<ImageView>(cell.contentView()->viewWithTag(kCareReadTag));
    auto favourite = std::dynamic_pointer_cast<ImageView>(cell.contentView()->viewWithTag(kFavouriteTag));
    if (!title || !read || !favourite) return;
    if (!row) {
        // The blank row under which the footer sits.
        title->setText("");
        read->setImage(nullptr);
        // The empty frame hides the mark although its picture stays set; a favourite row gives it
        // a size again.
        favourite->setFrame({});
        return;
    }
    const std::string uid = jsonText(*row, "itemUID").value_or("");
    title->setText(jsonText(*row, "itemName").value_or(""));
    // Without an itemUID the stores cannot be asked, so such a row gets the picture of an unread
    // article and no favourite mark.
    const bool known = !uid.empty();
    read->setImage(
        ViewEnvironment::imageNamed(known && context.replies().hasRead(uid) ? "outSign.png" : "overSign.png"));
    if (known && AppServices::of(context).favorites().hasFavoriteID(uid)) {
        favourite->setImage(ViewEnvironment::imageNamed("icon_content_sign_p.png"));
        favourite->setFrame({5, 13, 10, 10});
    } else {
        favourite->setFrame({});
    }
}

}  // namespace

void CareTitleViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    setPageNames({title()});
    addBackButton();
    // The recognizer belongs to the view and the view to the screen; a strong reference in the
    // handler would close the ring and keep the screen alive.
    auto weak = weakSelf<CareTitleViewController>();
    view()->addGestureRecognizer(SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->backAction();
    }));
    rows_ = TableRows::create(self());
    list_ = ListBinding::create(self(), rows_);
    rows_->table()->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    const Rect bounds = rows_->table()->bounds();
    // Below the table's end, further down on the tall 640 x 1136 screen; it hides after a failure.
    const float below = bounds.height() + (MeRows::isTallScreen(ViewDisplay::of(*context())) ? 88 : 0);
    list_->loadMore(rows_->table(), {0, below, bounds.width(), bounds.height()}, false);
    // The keyword is copied here, so a later setKeyword does not reach the requests; it has to be
    // set before the view loads.
    auto source = ListSource::create([keyword = keyword_](long page) -> Json {
        return {{"m", "Search"}, {"keyword", percentEscape(keyword)}, {"pageIndex", page}};
    });
    // The key is left to the send: a device without one has the list wait for its registration.
    source->setFetch(KeyWait::keyedFetch(
        context(), SyncListFetch::make(
                       ServletAddress::literature(),
                       [](const Json& reply) {
                           return NTDataService::Outcome{reply, std::nullopt};
                       },
                       [](const NetError& error) { return NTDataService::failureMessage(error.code); })));
    list_->setSource(std::move(source));
    // The blank row under which the footer sits.
    rows_->setExtraRows([this] { return noNext() ? 0 : 1; });
    // The row is ignored, which gives the blank extra row the same 40 points.
    rows_->setRowHeight([](const Json&, long) { return kCareRowHeight; });
    // The handlers kept by rows_ and list_ hold a bare this: the screen owns both, and a shared
    // pointer inside them would keep it from being freed.
    rows_->setCell([this](TableView& table, const Json&, long) {
        return careCell(table, ViewDisplay::of(*context()).screenSize().width);
    });
    // With 20 rows loaded, index 20 is the extra row: it is past the end, so a null row is passed
    // and the cell is blanked.
    rows_->setCellShows([this](TableViewCell& cell, const Json& row, long index) {
        fillCareCell(cell, index < long(rows().size()) ? &row : nullptr, *context());
    });
    rows_->setDeselectAnimated(false);
    rows_->setTap([this](const Json& row, long) {
        navigator()->openArticle(self<ViewController>(), jsonText(row, "itemID").value_or(""), row);
    });
    list_->setWillLoadMore([this] { showWaitViewWith("正在请求..."); });
    list_->setPageArrived([this] { hideWaitView(); });
    // Rows and Loaded leave the wait view to the page-arrived handler; other changes take it down
    // only after kMessageSeconds, half a second.
    list_->setChanged([this](ListSource::Change change) {
        if (change != ListSource::Change::Rows && change != ListSource::Change::Loaded && waitingView())
            waitingView()->hideAfterDelay(kMessageSeconds);
    });
    showWaitViewWith("正在请求...");
    list_->refresh();
}

// rows_ is made in viewDidLoad, so the null test covers a call that comes earlier.
void CareTitleViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    // Read and favourite marks follow what the article page changed.
    if (rows_) rows_->table()->reloadData();
}

}  // namespace paperlark
