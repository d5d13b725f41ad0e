/*
 * Shows a paged list of journals fed by one ListSource and sends subscriptions from its rows. A
 * choice in the filter and a change of log-in both end in requestFirstPage, and pageParameters
 * builds the request from specialityAry_. A tap on a row's button passes the log-in and account
 * checks of subscribeRow before subscribe sends anything, and the answer finds its row again by
 * itemID. Two stored lists hold what was opened: cellForRow draws from them and didSelectRow
 * updates them.
 */
#include "browse/JournalAllViewController.h"

#include <algorithm>

#include "account/Statistics.h"
#include "browse/JournalSubscription.h"
#include "browse/JournalSubscriptionCell.h"
#include "core/data/ReadPlist.h"
#include "core/data/Services.h"
#include "core/data/Session.h"
#include "core/net/ServletAddress.h"
#include "core/screens/ListFailure.h"
#include "core/screens/LoginFlows.h"
#include "core/screens/Navigator.h"
#include "core/views/ColorUtils.h"
#include "core/views/NTBarBtnView.h"
#include "core/views/ViewDisplay.h"
#include "core/views/ViewEnvironment.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/NetError.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/Application.h"
#include "platform/ui/SwipeGestureRecognizer.h"

namespace paperlark {

using namespace platform;

namespace {

constexpr const char* kAllCellIdentify = "CellIdentify";

void pageEvent(const std::string& type) {
    Statistics::insertEventWithEventController(JournalAllViewController::kPageName, type);
}

// An item that is not an object counts as null too, so a caller may use item.at(key) once this has
// returned false.
bool isNull(const Json& item, const char* key) {
    return !item.is_object() || !item.contains(key) || item.at(key).is_null();
}

// Compares ids by the integer jsonIntValue reads from them, so two ids of different JSON types
// still match when they give the same number.
bool sameItemId(const Json& a, const Json& b) {
    return jsonIntValue(a) == jsonIntValue(b);
}

}  // namespace

std::string JournalAllViewController::subscribersText(const Json& item) {
    // A count that is missing or null shows nothing rather than "(null)".
    if (isNull(item, "subscibe")) return {};
    // A count of 35 gives "已有35人订阅"; a value that has no text form leaves the number out.
    return formatPlaceholders("已有%@人订阅", {jsonTextValue(item.at("subscibe")).value_or("")});
}

std::optional<std::string> JournalAllViewController::impactText(const Json& item) {
    if (isNull(item, "impact_f_forIOS")) return std::nullopt;
    const auto value = jsonTextValue(item.at("impact_f_forIOS"));
    // The word "null" sent as text counts as no value. The caller then empties the label instead
    // of showing "影响因子 null".
    if (!value || *value == "null") return std::nullopt;
    return formatPlaceholders("影响因子 %@", {*value});
}

// The parameters come from a callback that reads specialityAry_ when it runs, so a new specialty
// needs no new source.
JournalAllViewController::JournalAllViewController(AppContext& context)
    : ScreenBase(context), journals_(ListSource::create([this](long page) { return pageParameters(page); })) {
    // A refresh keeps the rows shown until its reply.
    journals_->setStoredReplyOnlyWhileEmpty(true);
    // pageParameters sends the same constant as pageSize; the two must stay equal so that the
    // source and the service agree on the length of a full page.
    journals_->setPageSize(kPageSize);
}

void JournalAllViewController::viewDidLoad() {
    ScreenBase::viewDidLoad();
    const auto screen = ViewDisplay::of(*context()).screenSize();
    const float W = screen.width, H = screen.height;
    auto me = self<JournalAllViewController>();
    specialityAry_ = "0";
    setTitle("期刊订阅");
    setPageNames({kAnalyticsPage});
    // The handlers below hold the page weakly: they neither keep it alive nor act once it is gone.
    auto weak = weakSelf<JournalAllViewController>();
    // The rows were another reader's: the reader's own subscriptions show once the list is asked again
    // with the new key, after every change of who is reading.
    Session::onLoginChanged(weak, [weak] {
        if (auto self = weak.lock()) self->requestFirstPage();
    });
    auto swipe = SwipeGestureRecognizer::create(weak, [weak](GestureRecognizer&) {
        if (auto self = weak.lock()) self->backAction();
    });
    view()->addGestureRecognizer(swipe);

    // The table begins right under the 44-point filter. On a screen 568 points high it gets 568 -
    // 64 - 44 = 460 points.
    auto table = TableView::initWithFrame({0, 44, W, H - 64 - 44}, TableViewStyle::Plain);
    table->setRowHeight(JournalSubscriptionCell::kRowHeight);
    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table->setAlwaysBounceVertical(true);
    rows_ = TableRows::create(me, table);
    rows_->setCell([this](TableView& table, const Json&, long row) { return cellForRow(table, row); });
    rows_->setTap([this](const Json& item, long row) { didSelectRow(item, row); });
    rows_->setDeselectAnimated(false);
    list_ = ListBinding::create(me, rows_);
    list_->setSource(journals_);

    dropView_ = NTDropSelectView::initWithFrame({0, 0, W, 44}, screen);
    dropView_->setDelegate(std::weak_ptr<NTDropSelectViewDelegate>(me));
    view()->addSubview(dropView_);

    // A missing or malformed stored list becomes an empty array, because didSelectRow appends to
    // this member and needs it to be one.
    const Json read = ReadPlist().getPlistList(kReadListName);
    isReadArray_ = read.is_array() ? read : Json::array();

    // The header stops with the first page; a pull asks for it again even while a next page loads.
    auto& header = list_->pullDown(true);
    header.setLastUpdated([] { return RunLoop::main().clock().wallTime(); });
    // The pull has already opened the header, so this reloads directly instead of going through
    // requestFirstPage, which would open the header itself.
    header.setPulled([this] {
        AnalyticsClient::shared().event("Reload", kAnalyticsPage);
        pageEvent("下拉刷新");
        setNetworkActivity(true);
        journals_->reload();
    });
    const float tableHeight = table->frame().height();
    const auto mode = ViewDisplay::of(*context()).screenModePixels();
    // With a table 460 points high the footer starts at 548 on a 640 x 1136 pixel screen, and at
    // 460 on any other or when the screen mode is unknown.
    const float footerY = mode && *mode == Size{640, 1136} ? tableHeight + 88 : tableHeight;
    list_->loadMore(table, {0, footerY, W, tableHeight});
    list_->setWillLoadMore([this] {
        setNetworkActivity(true);
        pageEvent("上拉加载更多");
        AnalyticsClient::shared().event("ReloadMore", kAnalyticsPage);
    });
    list_->overlay().failureNotice();
    // A change of rows alone says nothing about a load having ended, so it leaves the network
    // indicator as it is; any other change switches it off.
    list_->setChanged([this](ListSource::Change change) {
        if (change != ListSource::Change::Rows) setNetworkActivity(false);
    });

    addBackButton();
    auto search = NTBarBtnView::initWithFrame({0, 0, 44, 44}, "icon_header_search_n.png", "icon_header_search_p.png");
    search->BarBtn()->addHandler(
        weak,
        [weak](Control&) {
            if (auto self = weak.lock()) self->searchAction();
        },
        TouchUpInside);
    navigationItem()->setRightBarButtonItems(search->items());

    // Comes last because showSpeciality uses the filter, the overlay and the header made above.
    requestWithRecommend();
}

// The indicator belongs to the whole application, not to this page, so the page has to switch it
// off when it disappears.
void JournalAllViewController::setNetworkActivity(bool on) {
    Application::shared().setNetworkActivityIndicatorVisible(on);
}

void JournalAllViewController::requestWithRecommend() {
    showSpeciality("0");
}

void JournalAllViewController::requestWithSpeciality(const std::string& param) {
    showSpeciality(param);
}

void JournalAllViewController::showSpeciality(const std::string& speciality) {
    // Another specialty's journals never stay under the new heading: its stored reply, its answer or
    // the failure words take their place.
    if (speciality != specialityAry_ && !journals_->rows().empty()) journals_->replaceRows(Json::array());
    // Must be set before requestFirstPage, since pageParameters reads it to choose the request.
    specialityAry_ = speciality;
    // A specialty that holds no journal says so instead of a blank page; the open filter stays above.
    list_->overlay().emptyText(speciality == "0" ? kNoRecommendedJournals : kNoJournalsInSpecialty);
    view()->bringSubviewToFront(dropView_);
    requestFirstPage();
}

// "0" is the page's own mark for the recommended journals and is not sent as a specialtyid. Page 0
// of specialty "12" asks getJournalBySpecialtyID with specialtyid "12", pageIndex 0 and pageSize
// 20.
Json JournalAllViewController::pageParameters(long page) const {
    Json params = specialityAry_ == "0" ? Json{{"m", "getRemmendJournalByLoginStatus"}, {"rtype", "3"}}
                                        : Json{{"m", "getJournalBySpecialtyID"}, {"specialtyid", specialityAry_}};
    params["pageIndex"] = page;
    params["pageSize"] = kPageSize;
    return params;
}

void JournalAllViewController::animateHeader() {
    // On the loop's next turn, and only if page 0 still loads then: a load that already ended (offline, or
    // the key it waited for could not be had) leaves the header back in place over its failure.
    if (const auto& header = list_->headerPart()) header->showRefreshingSoon();
}

// The indicator goes on before reload, so that a load which ends at once can still switch it off.
void JournalAllViewController::requestFirstPage() {
    animateHeader();
    setNetworkActivity(true);
    journals_->reload();
}

// Closes the header by hand for a first page cut off by leaving; without a header there is nothing
// to do.
void JournalAllViewController::finishHeader() {
    if (auto header = list_->header()) header->pullRefreshScrollViewDataSourceDidFinishedLoading(*rows_->table());
}

std::shared_ptr<TableViewCell> JournalAllViewController::cellForRow(TableView& table, long row) {
    auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(table.dequeueReusableCell(kAllCellIdentify));
    if (!cell)
        cell = JournalSubscriptionCell::initTableCellWithStyle(TableViewCellStyle::Default, kAllCellIdentify,
                                                               ViewDisplay::of(*context()).screenSize().width);
    const Json& rows = journals_->rows();
    // The table needs a cell for whatever row it asks, so a row outside the current list gets one
    // that is not filled in.
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return cell;
    const Json& item = rows[static_cast<std::size_t>(row)];
    const Json id = item.is_object() && item.contains("itemID") ? item.at("itemID") : Json();

    cell->titleLabel()->setText(jsonText(item, "itemName").value_or(""));
    const bool read = std::any_of(isReadArray_.begin(), isReadArray_.end(), [&](const Json& e) { return e == id; });
    cell->titleLabel()->setTextColor(colorWithHexString(read ? "#AAAAAA" : "#333333"));
    // Both branches set text and frame, because a reused cell still carries the values of the row
    // it showed before.
    if (auto impact = impactText(item)) {
        cell->influenceNumber()->setText(*impact);
        cell->influenceNumber()->setFrame({64, 35, 200, 20});
    } else {
        cell->influenceNumber()->setText("");
        cell->influenceNumber()->setFrame({});
    }
    cell->journalPicture()->setDevice(context()->stores().device);
    cell->journalPicture()->setImageURL(jsonText(item, "picUrl").value_or(""));
    cell->subscriptionLabel()->setText(subscribersText(item));
    // A journal marked new shows the "new" picture until its id is in the stored list of opened
    // ones, then the pin. The list is read from the store for each such row, not kept in a member
    // like isReadArray_.
    if (jsonInt(item, "isNew") == 1) {
        const Json opened = ReadPlist().getPlistList(kNewReadListName);
        const bool seen = opened.is_array() &&
                          std::any_of(opened.begin(), opened.end(), [&](const Json& e) { return sameItemId(e, id); });
        cell->backgroundImage()->setImage(
            ViewEnvironment::imageNamed(seen ? "journalall_pin.png" : "journalall_new.png"));
    } else {
        // Clears the picture a reused cell may have kept from a new journal.
        cell->backgroundImage()->setImage(nullptr);
    }
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);

    const bool subscribed = jsonInt(item, "isSubscibe") != 0;
    // A reused cell may come with its button hidden, so a journal not yet subscribed shows it
    // explicitly.
    if (!subscribed) cell->subscriptionButton()->setHidden(false);
    auto weak = weakSelf<JournalAllViewController>();
    // The row is taken from the button's tag at the moment of the tap, so the handler keeps
    // neither the row nor the item.
    cell->showSubscription(row, subscribed, "#EEEEEE", weak, [weak](Control& sender) {
        if (auto self = weak.lock()) self->subscribeRow(sender.tag());
    });
    return cell;
}

// Searches from the top and returns the first match. There is none once the list was replaced by
// one without the journal, and callers then leave the rows alone.
std::optional<std::size_t> JournalAllViewController::rowOfJournal(const Json& id) const {
    const Json& rows = journals_->rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Json& item = rows[i];
        if (item.is_object() && item.contains("itemID") && sameItemId(item.at("itemID"), id)) return i;
    }
    return std::nullopt;
}

void JournalAllViewController::subscribeRow(long row) {
    // Holds the page until the method returns, in case the prompt or the account check lets go of
    // its last other reference.
    auto keep = self();
    const Json& rows = journals_->rows();
    if (row < 0 || static_cast<std::size_t>(row) >= rows.size()) return;
    auto& current = context()->session();
    if (!current.isLoggedIn()) {
        navigator()->showLoginPrompt(self<ViewController>());
        return;
    }
    // The subscription is the journal's, wherever its row is once the account's status is known.
    const Json& tapped = rows[static_cast<std::size_t>(row)];
    // The id is copied out of the row because the account check may answer later, when the list
    // has been reloaded and the reference to the item no longer holds.
    const Json journal = tapped.is_object() && tapped.contains("itemID") ? tapped.at("itemID") : Json();
    auto weak = weakSelf<JournalAllViewController>();
    LoginFlows::whenAccountComplete(self(), [weak, journal, row] {
        auto me = weak.lock();
        if (!me) return;
        // Without an id the row number is the only way back to the journal. The list may have
        // become shorter meanwhile, so the upper bound is checked again; the lower one was checked
        // before the wait.
        if (journal.is_null()) {
            if (static_cast<std::size_t>(row) < me->journals_->rows().size()) me->subscribe(row);
        } else if (auto now = me->rowOfJournal(journal)) {
            me->subscribe(static_cast<long>(*now));
        }
    });
}

// The row must lie inside the current list: it is not checked here, and both calls in subscribeRow
// make sure of it first.
void JournalAllViewController::subscribe(long row) {
    const Json& item = journals_->rows()[static_cast<std::size_t>(row)];
    // The rows may have been loaded again during the account check and now show the journal as
    // subscribed, in which case no second request goes out.
    if (jsonInt(item, "isSubscibe") != 0) return;
    AnalyticsClient::shared().event("Subscibe", formatPlaceholders("更多%@", {title()}));
    setNetworkActivity(false);
    showWaitViewWith("订阅中...");
    const Json id = item.is_object() && item.contains("itemID") ? item.at("itemID") : Json();
    // One still waiting goes on (the service may have subscribed already): the page hears both.
    setSer_ =
        JournalSubscription::start(*context(), id, weakSelf<JournalAllViewController>(),
                                   {.succeeded = [this, id](const Json& reply) { subscriptionAnswered(id, reply); },
                                    .failed = [this](const NetError& error) { subscriptionFailed(error); }});
    // Marks the button at once, before the answer. A row scrolled out of sight has no cell, so the
    // cast gives null and the step is skipped.
    if (auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(
            rows_->table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0))))
        cell->subscriptionButton()->setSelected(true);
}

void JournalAllViewController::subscriptionAnswered(const Json& journal, const Json& reply) {
    auto keep = self();
    setSer_.reset();
    // A reply that arrived is not yet a success: only result 1 inside resultObj counts, and any
    // other value is reported as a failure.
    if (jsonInt(jsonObject(reply, "resultObj"), "result") != 1) {
        hideWaitView();
        showEndText("订阅失败");
        return;
    }
    hideWaitView();
    // The reply applies to the journal it was sent for, wherever its row is now.
    if (auto row = rowOfJournal(journal)) {
        // rows() is read-only, so a copy of the item is changed and put back with setRow. A count
        // of "35" becomes "36", and isSubscibe "1" makes subscribe turn down a later tap on the
        // same journal.
        Json item = journals_->rows()[*row];
        item["isSubscibe"] = "1";
        item["subscibe"] = std::to_string(jsonInt(item, "subscibe") + 1);
        journals_->setRow(*row, std::move(item));
        // Redraws this one row through cellForRow, which reads the item just stored; setRow
        // therefore has to come first.
        rows_->table()->reloadRowsAtIndexPaths({IndexPath::indexPathForRow(static_cast<long>(*row), 0)},
                                               TableViewRowAnimation::None);
    }
}

void JournalAllViewController::subscriptionFailed(const NetError& error) {
    auto keep = self();
    setSer_.reset();
    hideWaitView();
    // Only a missing connection gets the offline words; every other error shows the general
    // failure message.
    showEndText(error.code == NetError::NotConnectedToInternet ? NTDataService::kOfflineMessage
                                                               : NTDataService::kFailureMessage);
}

void JournalAllViewController::didSelectRow(const Json& item, long row) {
    auto keep = self();
    const Json id = item.is_object() && item.contains("itemID") ? item.at("itemID") : Json();
    ReadPlist store;
    // The id is added once, and the stored list is written only when it grew.
    if (std::find(isReadArray_.begin(), isReadArray_.end(), id) == isReadArray_.end()) {
        isReadArray_.push_back(id);
        PropertyList::writeLater(store.getListPath(kReadListName), isReadArray_);
    }
    // Greys the title on the cell itself, so the row need not be reloaded; a later cellForRow gets
    // the same colour from isReadArray_.
    if (auto cell = std::dynamic_pointer_cast<JournalSubscriptionCell>(
            rows_->table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0))))
        cell->titleLabel()->setTextColor(colorWithHexString("#AAAAAA"));

    Json opened = store.getPlistList(kNewReadListName);
    const bool had = opened.is_array();
    if (!had) opened = Json::array();
    bool changed = false;
    auto match = std::find_if(opened.begin(), opened.end(), [&](const Json& e) { return sameItemId(e, id); });
    // Opening a new journal adds its id once. Opening it when it is no longer new removes the id,
    // so if the service marks it new again, the row starts over with the "new" picture rather than
    // the pin.
    if (jsonBool(item, "isNew")) {
        if (match == opened.end()) {
            opened.push_back(id);
            changed = true;
        }
    } else if (match != opened.end()) {
        opened.erase(match);
        changed = true;
    }
    // Without a stored list, a tap on a journal that is not new changes nothing and so creates no
    // file.
    if (had || changed) PropertyList::writeLater(store.getListPath(kNewReadListName), opened);

    Statistics::pageWithCurrentView(kPageName, "期刊列表页");
    pageEvent("期刊列表页");
    navigator()->openJournal(self<ViewController>(), item);
}

void JournalAllViewController::searchAction() {
    pageEvent("搜索");
    // Checked before the search screen is made: offline, the reader stays here and gets the
    // message.
    if (!context()->device().isConnect()) {
        showEndText(NTDataService::kOfflineMessage);
        return;
    }
    navigator()->push(self<ViewController>(),
                      ScreenTable::of(*context()).make(kSearchScreen, {{"selectIndex", 2}, {"isFrom", 2}}));
    Statistics::pageWithCurrentView(kPageName, "搜索");
}

// The session announces the log-in; the page follows the announcement (see viewDidLoad).
void JournalAllViewController::UserInfoSucceedwithData(const Json&, int) {}

void JournalAllViewController::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    if (journals_->isInterrupted()) {
        // Only a first page shows in the header; an interrupted next page resumes without it.
        if (journals_->requestedPage() == 0) animateHeader();
        setNetworkActivity(true);
        journals_->resume();
    }
}

void JournalAllViewController::viewWillDisappear(bool animated) {
    setNetworkActivity(false);
    Statistics::pageWithView(kPageName, std::to_string(secondsSinceAppeared()));
    // A page load cut off by leaving runs again on return; meanwhile no spinner or flag stays on.
    if (journals_->isLoading()) {
        // Read before stop or interrupt, because isReloading depends on isLoading and could no
        // longer tell afterwards which page was under way.
        const bool firstPage = isReloading();
        // Leaving for good drops the load. Being covered by another screen only interrupts it,
        // which is the state viewWillAppear looks for.
        if (isLeaving())
            journals_->stop();
        else
            journals_->interrupt();
        if (firstPage) finishHeader();
        list_->footer()->pullRefreshScrollViewDataSourceDidFinishedLoading(*rows_->table());
    }
    // A subscription under way runs on: the service may already have subscribed, and its answer
    // reaches the Journals tab.
    ScreenBase::viewWillDisappear(animated);
}

void JournalAllViewController::backAction() {
    // Ends the load before the base takes the page away, as nobody is left to see its rows.
    journals_->stop();
    AnalyticsClient::shared().event("LookAllJournal", "back");
    ScreenBase::backAction();
}

}  // namespace paperlark
