#include "article/CommentList.h"

#include <optional>
#include <utility>

#include "article/CommentRows.h"
#include "core/data/AppContext.h"
#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/ReplyEnvelope.h"
#include "core/net/ServletAddress.h"
#include "core/screens/SyncListFetch.h"
#include "core/screens/TableRows.h"
#include "core/views/ColorUtils.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TapGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {
constexpr const char* kNoComments = "还没有评论，快来说两句吧";
}  // namespace

std::shared_ptr<CommentList> CommentList::create(Calls calls) {
    auto list = std::shared_ptr<CommentList>(new CommentList(std::move(calls)));
    list->makeSource();
    return list;
}

CommentList::~CommentList() {
    if (refreshView_) refreshView_->setDelegate({});
}

std::string CommentList::cachePath(const std::string& uid) {
    return ReadPlist::listFolder() + "/comments/" + ReadPlist::fileNameFor(uid);
}

std::string CommentList::cacheTotalPath(const std::string& uid) {
    return ReadPlist::listFolder() + "/comments/totals/" + ReadPlist::fileNameFor(uid);
}

Json CommentList::cachedComments(const std::string& uid) {
    if (uid.empty()) return Json::array();
    auto list = PropertyList::read(cachePath(uid));
    return list && list->is_array() ? *list : Json::array();
}

void CommentList::makeSource() {
    auto weak = weak_from_this();
    // The key is left to the send: a device without one has the list wait for its registration.
    source_ = ListSource::create([weak](long page) -> Json {
        auto me = weak.lock();
        return {{"appName", "literature"},
                {"m", "GetReviewList"},
                {"itemid", percentEscape(me ? me->calls_.uid() : std::string())},
                {"source", "Literature"},
                {"pageIndex", std::to_string(page)},
                {"pageSize", std::to_string(kPageSize)}};
    });
    source_->setRowsOfReply([](const Json& reply) {
        Json records = Json::array();
        for (const auto& record : jsonArray(reply, "obj"))
            if (record.is_object()) records.push_back(record);
        return records;
    });
    // The key is added when the request goes (a device without one has the list wait for a registration,
    // and fail when that brings none); meanwhile the article's kept comments show.
    source_->setFetch(SyncListFetch::keyed(
        calls_.context, ServletAddress::url(ServletAddress::kReview),
        // A body that is no reply at all (an error page), or a reply without its list, says nothing about
        // the comments: it is a failed request, and the stored copy shows.
        [](const Json& reply) {
            const bool list = isReplyEnvelope(reply) && reply.contains("obj") && reply["obj"].is_array();
            return NTDataService::Outcome{
                reply, list ? std::nullopt : std::optional<std::string>(NTDataService::kFailureMessage)};
        },
        [](const NetError& error) {
            return std::string(error.code == NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                                              : NTDataService::kFailureMessage);
        },
        [weak](const Json&) -> Json {
            auto me = weak.lock();
            if (!me || !me->source_ || !me->source_->rows().empty()) return nullptr;
            const Json kept = cachedComments(me->calls_.uid());
            return kept.empty() ? Json(nullptr) : Json{{"obj", kept}};
        },
        true));
    source_->setKeptList(
        [weak] {
            auto me = weak.lock();
            const std::string uid = me ? me->calls_.uid() : std::string();
            ListSource::KeptList kept{cachedComments(uid), std::nullopt};
            if (uid.empty()) return kept;
            const Json total = PropertyList::readObject(cacheTotalPath(uid));
            // A total from another copy than the one read (or none) is not this copy's: the rows count.
            const long long num = jsonInt(total, "num");
            kept.total = num >= (long long)kept.rows.size() && jsonInt(total, "rows") == (long long)kept.rows.size()
                             ? num
                             : (long long)kept.rows.size();
            return kept;
        },
        [weak](const ListSource::KeptList& kept) {
            auto me = weak.lock();
            const std::string uid = me ? me->calls_.uid() : std::string();
            if (uid.empty()) return;
            // The writer thread keeps both files (and makes their folders); reads meanwhile give them
            // from memory.
            PropertyList::writeLater(cachePath(uid), kept.rows);
            PropertyList::writeLater(
                cacheTotalPath(uid),
                Json{{"num", kept.total.value_or((long long)kept.rows.size())}, {"rows", (long long)kept.rows.size()}});
        });
}

void CommentList::build(const std::shared_ptr<ScreenBase>& page, std::weak_ptr<RefreshViewDelegate> puller) {
    auto root = page->view();
    const float W = root->bounds().width(), V = root->bounds().height();
    buildTable(root, W, V);
    buildLoadMoreRow(W);
    buildEmptyPage(root, W, V);
    // The pull-down header only asks for a reload: it never holds the list open or moves it back, so
    // a page loaded by "查看更多评论" stays where the reader is.
    refreshView_ = RefreshView::create();
    refreshView_->setupWithOwner(commentTableView_, std::move(puller));
}

void CommentList::start(const std::shared_ptr<ScreenBase>& page) {
    bindList(page);
    // The first page comes under a spinner: the white table alone would look like an empty page.
    list_->load();
}

void CommentList::buildTable(const std::shared_ptr<View>& root, float W, float V) {
    commentTableView_ = TableView::initWithFrame({0, 0, W, V - 44});
    commentTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    commentTableView_->setBackgroundColor(Color::white());
    commentTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    commentTableView_->setAllowsSelection(false);
    std::weak_ptr<CommentList> weak = shared_from_this();
    auto tap = TapGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto me = weak.lock()) me->calls_.tapped();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<GestureRecognizerDelegate>(shared_from_this()));
    commentTableView_->addGestureRecognizer(tap);
    root->addSubview(commentTableView_);
}

void CommentList::buildLoadMoreRow(float W) {
    tableViewCell_ = TableViewCell::initWithStyle(TableViewCellStyle::Default, "loadMore");
    tableViewCell_->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto more = Button::buttonWithType(ButtonType::Custom);
    more->setFrame({0, 0, W, kLoadMoreHeight});
    more->setTitle("查看更多评论", StateNormal);
    more->setTitleColor(colorWithHexString("#666666"), StateNormal);
    more->setTitleFont(Font::systemFontOfSize(14));
    std::weak_ptr<CommentList> weak = shared_from_this();
    more->addHandler(
        weak,
        [weak](Control&) {
            if (auto me = weak.lock()) me->nextPage();
        },
        TouchUpInside);
    tableViewCell_->contentView()->addSubview(more);
    nextWating_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    nextWating_->setFrame({W / 2 - 70, 10, 20, 20});
    nextWating_->setHidden(true);
    tableViewCell_->contentView()->addSubview(nextWating_);
}

void CommentList::buildEmptyPage(const std::shared_ptr<View>& root, float W, float V) {
    bgImageView_ = View::create({0, 0, W, V - 44});
    bgImageView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    bgImageView_->setBackgroundColor(Color::clear());
    auto emptyPicture = ImageView::create({(W - 60) / 2, 90, 60, 50});
    emptyPicture->setImage(ViewEnvironment::imageNamed("pic_default.png"));
    bgImageView_->addSubview(emptyPicture);
    emptyText_ = Label::create();
    emptyText_->setFont(Font::systemFontOfSize(14));
    emptyText_->setTextColor(colorWithHexString("#999999"));
    emptyText_->setBackgroundColor(Color::clear());
    emptyText_->setFrame({0, 150, W, 20});
    emptyText_->setTextAlignment(TextAlignment::Center);
    emptyText_->setText(kNoComments);
    bgImageView_->addSubview(emptyText_);
    bgImageView_->setHidden(true);
    bgImageView_->setUserInteractionEnabled(false);
    root->addSubview(bgImageView_);
}

void CommentList::bindList(const std::shared_ptr<ScreenBase>& page) {
    auto rows = TableRows::create(page, commentTableView_);
    // The table reloads once a load ended (listChanged), never halfway.
    rows->setReloadsOnRows(false);
    rows->setExtraRows([this] { return moreRows(); });
    // The row after the comments is the "more" row.
    auto more = [this](long row) { return row >= long(this->rows().size()); };
    rows->setRowHeight([this, more](const Json& record, long row) {
        return more(row) ? kLoadMoreHeight : 60 + CommentRows::contentHeight(record, screenWidth());
    });
    rows->setCell([this, more](TableView& table, const Json&, long row) -> std::shared_ptr<TableViewCell> {
        if (more(row)) return tableViewCell_;
        auto cell = table.dequeueReusableCell(CommentRows::kCellIdentifier);
        return cell ? cell : makeCommentCell();
    });
    rows->setCellShows([this, more](TableViewCell& cell, const Json& record, long row) {
        if (!more(row) && &cell != tableViewCell_.get()) fillComment(cell, record, row);
    });
    rows->setScrollHooks({
        .scrolled = [this](ScrollView& scrollView) { refreshView_->scrollViewDidScroll(scrollView); },
        .willBeginDragging =
            [this](ScrollView& scrollView) {
                calls_.dragStarted();
                refreshView_->scrollViewWillBeginDragging(scrollView);
            },
        .endedDragging =
            [this](ScrollView& scrollView, bool willDecelerate) {
                refreshView_->scrollViewDidEndDragging(scrollView, willDecelerate);
            },
    });
    list_ = ListBinding::create(page, rows);
    list_->overlay().spinner();
    // A failure that leaves nothing to show is said by the empty page alone (listChanged).
    list_->overlay().failureText(
        [this](const std::string& failure) { return this->rows().empty() ? std::string() : failure; });
    list_->setChanged([this](ListSource::Change change) { listChanged(change); });
    list_->setSource(source_);
}

std::shared_ptr<TableViewCell> CommentList::makeCommentCell() {
    std::weak_ptr<CommentList> weak = shared_from_this();
    return CommentRows::makeCell(*calls_.context, weak, [weak](long row) {
        if (auto me = weak.lock()) me->calls_.voteTapped(row);
    });
}

float CommentList::screenWidth() const {
    return ViewDisplay::of(*calls_.context).screenSize().width;
}

void CommentList::fillComment(TableViewCell& cell, const Json& record, long row) {
    // The floors count down from the total; without one, up from the last row shown.
    const long floors = long(source_->knownTotal().value_or((long long)rows().size()));
    CommentRows::fill(cell, record, row, floors - row, calls_.voted(CommentRows::idText(record)), screenWidth());
}

void CommentList::nextPage() {
    nextWating_->setHidden(false);
    nextWating_->startAnimating();
    if (source_->isLoading()) return;
    // The page after the last one shown (the first when none came yet).
    if (source_->canFetchMore())
        source_->fetchMore();
    else
        source_->refresh();
}

void CommentList::reloadFromStart() {
    source_->stop();
    source_->refresh();
}

void CommentList::reloadFromTop() {
    // The new first page replaces whatever was scrolled to: it shows from its top.
    showFromTop_ = true;
    scrollListToTop();
    reloadFromStart();
}

void CommentList::resume() {
    source_->resume();
}

void CommentList::interrupt() {
    source_->interrupt();
    nextWating_->stopAnimating();
    nextWating_->setHidden(true);
}

void CommentList::reloadData() {
    commentTableView_->reloadData();
}

void CommentList::countVote(const std::string& commentId, bool up) {
    const char* field = up ? "support" : "oppose";
    for (std::size_t i = 0; i < rows().size(); ++i) {
        Json record = rows()[i];
        if (CommentRows::idText(record) != commentId) continue;
        record[field] = std::to_string(CommentRows::countOf(record, field) + 1);
        source_->setRow(i, std::move(record));
    }
}

void CommentList::listChanged(ListSource::Change change) {
    if (change == ListSource::Change::Rows) return;
    nextWating_->stopAnimating();
    nextWating_->setHidden(true);
    if (change == ListSource::Change::Loaded) {
        emptyText_->setText(kNoComments);
        calls_.loaded(source_->knownTotal());
        commentTableView_->reloadData();
        if (showFromTop_) scrollListToTop();
        return;
    }
    // With nothing to show, the empty page tells why instead of claiming there are no comments (the
    // binding shows the failure's short message).
    emptyText_->setText(source_->failure());
    commentTableView_->reloadData();
}

long CommentList::moreRows() {
    // The empty page is for an answer without comments (or, with its words, a failure that left nothing
    // to show); while the first page is still to come the list is not empty, only not loaded.
    const bool empty = rows().empty() && (source_->answeredEmpty() || !source_->failure().empty());
    if (!source_->canFetchMore()) {
        bgImageView_->setHidden(!empty);
        commentTableView_->setBackgroundColor(empty ? Color::clear() : Color::white());
        return 0;
    }
    bgImageView_->setHidden(true);
    commentTableView_->setBackgroundColor(Color::white());
    return 1;
}

void CommentList::scrollListToTop() {
    commentTableView_->setContentOffset({0, -commentTableView_->contentInset().top});
    if (!source_->isLoading()) showFromTop_ = false;
}

bool CommentList::shouldReceiveTouch(GestureRecognizer&, const Touch& touch) {
    // Taps on the rows' vote buttons stay with the buttons.
    for (auto v = touch.view.lock(); v; v = v->superview())
        if (std::dynamic_pointer_cast<Button>(v)) return false;
    return true;
}

}  // namespace paperlark
