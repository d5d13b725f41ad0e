#include "library/UserList.h"

#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/SyncListFetch.h"
#include "core/views/ColorUtils.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/Font.h"

namespace paperlark {

using namespace platform;

namespace {

Json acceptedUserList(const Json& reply) {
    if (!reply.is_object() || !jsonBool(jsonObject(reply, "resultObj"), "result")) return nullptr;
    const Json& list = jsonArray(reply, "obj");
    return list.is_array() ? list : Json();
}

}  // namespace

UserList::UserList(const std::shared_ptr<ScreenBase>& screen, const std::shared_ptr<TableViewDataSource>& rows,
                   const std::shared_ptr<TableViewDelegate>& delegate, std::string method, std::string copyName,
                   const std::string& emptyText)
    : screen_(screen), method_(std::move(method)), copyName_(std::move(copyName)) {
    auto view = screen->view();
    table_ = TableView::initWithFrame(view->bounds());
    table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    table_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table_->setRowHeight(40);
    table_->setDataSource(std::weak_ptr<TableViewDataSource>(rows));
    table_->setDelegate(std::weak_ptr<TableViewDelegate>(delegate));
    view->addSubview(table_);
    empty_ = Label::create({20, 120, view->bounds().width() - 40, 60});
    empty_->setText(emptyText);
    empty_->setNumberOfLines(0);
    empty_->setTextAlignment(TextAlignment::Center);
    empty_->setFont(Font::systemFontOfSize(15));
    empty_->setTextColor(colorWithHexString("#AAAAAA"));
    empty_->setHidden(true);
    view->addSubview(empty_);
    spinner_ = ActivityIndicator::create(ActivityIndicatorStyle::Gray);
    spinner_->setCenter({view->bounds().width() / 2, 60});
    spinner_->setHidden(true);
    view->addSubview(spinner_);
}

std::string UserList::offlineCopyName() const {
    // Each user's own copy; none while nobody is logged in.
    const std::string user = session().loggedInUserID();
    return user.empty() ? std::string() : copyName_ + user;
}

const Json& UserList::rows() const {
    static const Json none = Json::array();
    return source_ ? source_->rows() : none;
}

const Json* UserList::row(long index) const {
    return index >= 0 && std::size_t(index) < rows().size() ? &rows()[std::size_t(index)] : nullptr;
}

void UserList::makeSource() {
    const std::string method = method_;
    source_ = ListSource::create([method](long) -> Json {
        return {{"sessionKey", session().ensureSessionKey()}, {"m", method}};
    });
    // The stored reply stands in only until a list is shown: it may be older than what shows.
    source_->setStoredReplyOnlyWhileEmpty(true);
    source_->setFetch(SyncListFetch::make(
        ServletAddress::literature(),
        [](const Json& reply) -> NTDataService::Outcome {
            if (acceptedUserList(reply).is_array()) return {reply, std::nullopt};
            const std::string reason = jsonText(jsonObject(reply, "resultObj"), "reason").value_or("");
            return {reply, reason.empty() ? NTDataService::kFailureMessage : reason};
        },
        [](const NetError& error) { return NTDataService::failureMessage(error.code); },
        [](const Json& stored) -> Json {
            const Json list = acceptedUserList(stored);
            return list.is_array() ? Json{{"obj", list}} : Json();
        }));
    const std::string name = owner_.empty() ? std::string() : offlineCopyName();
    if (!name.empty())
        // On the kept-list shelf: the name holds the user's id, which the server gave.
        source_->setKeptList([name] { return ReadPlist().getShelfList(ReadPlist::kKeptListShelf, name, name); },
                             [name](const Json& rows) {
                                 PropertyList::write(ReadPlist().getShelfPath(ReadPlist::kKeptListShelf, name), rows);
                             });
    source_->setListener([this](ListSource::Change change) { changed(change); });
    changed(ListSource::Change::Rows);
}

void UserList::load() {
    // Rows of someone else never stay while this user's list loads.
    const std::string user = session().loggedInUserID();
    if (!source_ || user != owner_) {
        owner_ = user;
        makeSource();
    }
    if (!session().isLoggedIn()) return;
    spinner_->setHidden(false);
    spinner_->startAnimating();
    source_->stop();
    source_->refresh();
}

void UserList::stop() {
    if (!source_ || !source_->isLoading()) return;
    source_->stop();
    spinner_->stopAnimating();
    spinner_->setHidden(true);
}

void UserList::changed(ListSource::Change change) {
    if (change == ListSource::Change::Rows || change == ListSource::Change::Loaded)
        // Only an answer without rows makes the list empty: not the wait for the first one, nor a failure.
        empty_->setHidden(!source_->answeredEmpty());
    if (change == ListSource::Change::Rows) {
        table_->reloadData();
        return;
    }
    spinner_->stopAnimating();
    spinner_->setHidden(true);
    if (change == ListSource::Change::Loaded) {
        if (arrived_) arrived_(rows());
        return;
    }
    if (auto screen = screen_.lock()) screen->showEndText(source_->failure());
}

}  // namespace paperlark
