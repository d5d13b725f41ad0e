/*
 * Loads a logged-in user's list from the server each time the screen appears and shows it in a
 * table, or a text when the list is empty. One request counts at a time, the one in sync_: leaving
 * or reloading cancels it, and a live reply or failure that does not match it is dropped. A stored
 * reply can fill an empty screen meanwhile. An accepted live list replaces it and is written as
 * the offline copy, which a failed request falls back to. Rows change through showList, which also
 * records whose they are.
 */
#include "library/PersonalListScreen.h"

#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/views/ColorUtils.h"
#include "library/LibraryAccount.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Font.h"

namespace paperlark {

using namespace platform;

namespace {

// Gives null for a refused reply, but an empty array for an accepted list with no rows. Callers
// test is_array() to tell the two apart: the first is a failure, the second a list to show.
Json acceptedList(const Json& reply) {
    if (!reply.is_object() || !jsonBool(jsonObject(reply, "resultObj"), "result")) return nullptr;
    const Json& list = jsonArray(reply, "obj");
    return list.is_array() ? list : Json();
}

}  // namespace

PersonalListScreen::~PersonalListScreen() {
    if (sync_) sync_->requestCancel();
}

// Writing and reading both take the name from here, so they cannot drift apart. An empty name
// means that no copy is written or read.
std::string PersonalListScreen::offlineCopyName() const {
    return libraryaccount::perUserName(offlineName());
}

void PersonalListScreen::viewDidLoad() {
    ScreenBase::viewDidLoad();
    addBackButton();
    auto me = self<PersonalListScreen>();
    tableView_ = TableView::initWithFrame(view()->bounds());
    tableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setDataSource(std::weak_ptr<TableViewDataSource>(me));
    tableView_->setDelegate(std::weak_ptr<TableViewDelegate>(me));
    view()->addSubview(tableView_);
    textView_ = Label::create({20, 120, view()->bounds().width() - 40, 60});
    textView_->setText(emptyText());
    textView_->setNumberOfLines(0);
    textView_->setTextAlignment(TextAlignment::Center);
    textView_->setFont(Font::systemFontOfSize(15));
    textView_->setTextColor(colorWithHexString("#AAAAAA"));
    // Stays hidden until showList knows that the list is empty, so it does not show before
    // anything has been decided.
    textView_->setHidden(true);
    view()->addSubview(textView_);
    waitingSpinner_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    waitingSpinner_->setCenter({view()->bounds().width() / 2, 60});
    waitingSpinner_->setHidden(true);
    view()->addSubview(waitingSpinner_);
}

void PersonalListScreen::viewWillAppear(bool animated) {
    ScreenBase::viewWillAppear(animated);
    loadData();
}

void PersonalListScreen::viewWillDisappear(bool animated) {
    if (sync_) {
        sync_->requestCancel();
        // Clearing sync_ as well as cancelling makes the live reply handlers turn away an answer
        // that is already on its way.
        sync_.reset();
        stopSpinner();
    }
    ScreenBase::viewWillDisappear(animated);
}

void PersonalListScreen::backAction() {
    if (sync_) sync_->requestCancel();
    sync_.reset();
    ScreenBase::backAction();
}

void PersonalListScreen::stopSpinner() {
    waitingSpinner_->stopAnimating();
    waitingSpinner_->setHidden(true);
}

void PersonalListScreen::showList(const Json& list) {
    // Anything but an array becomes an empty one, so the row count and the tests for emptiness can
    // rely on it.
    resultData_ = list.is_array() ? list : Json::array();
    shownFor_ = libraryaccount::userID();
    textView_->setHidden(!resultData_.empty());
    tableView_->reloadData();
}

void PersonalListScreen::loadData() {
    if (!session().isLoggedIn()) {
        showList(Json::array());
        return;
    }
    // Rows of someone else never stay while this user's list loads.
    if (shownFor_ != libraryaccount::userID()) showList(Json::array());
    waitingSpinner_->setHidden(false);
    waitingSpinner_->startAnimating();
    // Cancelled before sync_ is overwritten, as the old request could not be reached through it
    // afterwards.
    if (sync_) sync_->requestCancel();
    sync_ = SyncConnection::initWithParams({{"sessionKey", session().ensureSessionKey()}, {"m", method()}},
                                           ServletAddress::literature(),
                                           std::weak_ptr<SyncConnectionDelegate>(self<PersonalListScreen>()));
}

void PersonalListScreen::urlConnectionDidFinishLoadingUseCatchWithData(const std::shared_ptr<SyncConnection>&,
                                                                       const Json& cached) {
    // The stored reply stands in only until a list is shown: it may be older than what the screen holds.
    const Json list = acceptedList(cached);
    // A refused stored reply passes without a message and the spinner keeps turning, since the
    // live reply is still to come.
    if (list.is_array() && resultData_.empty()) showList(list);
}

void PersonalListScreen::urlConnectionDidFinishLoadingDidSuccessWithData(const std::shared_ptr<SyncConnection>& request,
                                                                         const Json& reply) {
    if (request != sync_) return;
    // Keeps the screen alive to the end of the handler, even if a call below drops its last other
    // owner.
    auto keep = self();
    sync_.reset();
    stopSpinner();
    const Json list = acceptedList(reply);
    // A refusal leaves the shown rows and the offline copy as they were. The reader sees the
    // server's reason, or the general failure message when it is missing or empty.
    if (!list.is_array()) {
        const std::string reason = jsonText(jsonObject(reply, "resultObj"), "reason").value_or("");
        showEndText(reason.empty() ? NTDataService::kFailureMessage : reason);
        return;
    }
    showList(list);
    listArrived(list);
    const std::string name = offlineCopyName();
    // An accepted empty list is written too, so a later offline visit does not bring back rows
    // that are gone.
    if (!name.empty()) PropertyList::write(ReadPlist().getListPath(name), list);
}

void PersonalListScreen::urlConnectionDidFinishLoadingDidFailWithError(const std::shared_ptr<SyncConnection>& request,
                                                                       const NetError& error) {
    if (request != sync_) return;
    auto keep = self();
    sync_.reset();
    stopSpinner();
    const std::string name = offlineCopyName();
    const Json copy = name.empty() ? Json() : ReadPlist().getPlistList(name);
    // The copy replaces whatever is shown, even rows from an earlier load. Without a usable copy
    // the list becomes empty, and the empty text appears along with the failure message.
    showList(copy.is_array() ? copy : Json::array());
    showEndText(libraryaccount::failureText(error.code));
}

long PersonalListScreen::tableViewNumberOfRowsInSection(TableView&, long) {
    return long(resultData_.size());
}

}  // namespace paperlark
