#include "library/UserList.h"

#include "core/data/ReadPlist.h"
#include "core/data/Session.h"
#include "core/net/AppServices.h"
#include "core/net/NTDataService.h"
#include "core/net/ServletAddress.h"
#include "core/screens/SyncListFetch.h"
#include "platform/foundation/PropertyList.h"

namespace paperlark {

using namespace platform;

namespace {

// The list is the reply's "obj", whatever its "result" says; null when it carries none.
Json userListOf(const Json& reply) {
    if (!reply.is_object()) return nullptr;
    return reply.contains("obj") && reply["obj"].is_array() ? reply["obj"] : Json();
}

}  // namespace

UserList::UserList(const std::shared_ptr<ScreenBase>& screen, std::string method, std::string copyName,
                   const std::string& emptyText)
    : screen_(*screen),
      method_(std::move(method)),
      copyName_(std::move(copyName)),
      cells_(TableRows::create(screen)),
      binding_(ListBinding::create(screen, cells_)) {
    auto& table = *cells_->table();
    table.setSeparatorStyle(TableViewCellSeparatorStyle::None);
    table.setRowHeight(40);
    binding_->overlay().emptyText(emptyText);
    binding_->overlay().spinner();
    binding_->setPageArrived([this] {
        if (arrived_) arrived_(rows());
    });
}

UserList::UserList(const std::shared_ptr<ScreenBase>& screen, SyncListFetch::Ask ask, std::string copyName,
                   const std::string& emptyText)
    : UserList(screen, std::string(), std::move(copyName), emptyText) {
    ask_ = std::move(ask);
}

std::string UserList::offlineCopyName() const {
    // Each user's own copy; none while nobody is logged in.
    const std::string user = screen_.context()->session().loggedInUserID();
    return user.empty() ? std::string() : copyName_ + user;
}

std::shared_ptr<ListSource> UserList::makeSource(const std::weak_ptr<ScreenBase>& screen, std::string method,
                                                 SyncListFetch::JudgeReply judge, SyncListFetch::StoredReply stored) {
    auto host = screen.lock();
    const auto context = host ? host->context() : nullptr;
    auto source = ListSource::create([method = std::move(method)](long) -> Json { return {{"m", method}}; });
    // The stored reply stands in only until a list is shown: it may be older than what shows.
    source->setStoredReplyOnlyWhileEmpty(true);
    // The key is left to the send: a device without one has the list wait for it, the stored list
    // showing meanwhile.
    source->setFetch(SyncListFetch::keyed(
        context, ServletAddress::literature(), std::move(judge),
        [](const NetError& error) { return NTDataService::failureMessage(error.code); }, std::move(stored)));
    return source;
}

std::shared_ptr<ListSource> UserList::makeSource(SyncListFetch::Ask ask, SyncListFetch::JudgeReply judge,
                                                 SyncListFetch::StoredReply stored) {
    // Whoever asks makes the request's parameters.
    auto source = ListSource::create({});
    source->setStoredReplyOnlyWhileEmpty(true);
    source->setFetch(SyncListFetch::through(
        std::move(ask), std::move(judge),
        [](const NetError& error) { return NTDataService::failureMessage(error.code); }, std::move(stored)));
    return source;
}

SyncListFetch::Ask UserList::favourites(std::weak_ptr<ScreenBase> screen) {
    return [screen = std::move(screen)](SyncAnswers answers) -> std::function<void()> {
        auto host = screen.lock();
        if (!host) return [] {};
        return AppServices::of(*host->context()).favorites().askFavorites(std::move(answers));
    };
}

void UserList::makeUserSource() {
    SyncListFetch::JudgeReply judge = [](const Json& reply) -> NTDataService::Outcome {
        const Json list = userListOf(reply);
        if (list.is_array()) return {Json{{"resultObj", {{"result", true}}}, {"obj", list}}, std::nullopt};
        const std::string reason = jsonText(jsonObject(reply, "resultObj"), "reason").value_or("");
        return {reply, reason.empty() ? NTDataService::kFailureMessage : reason};
    };
    SyncListFetch::StoredReply stored = [](const Json& reply) -> Json {
        const Json list = userListOf(reply);
        return list.is_array() ? Json{{"obj", list}} : Json();
    };
    auto source = ask_ ? makeSource(ask_, std::move(judge), std::move(stored))
                       : makeSource(std::static_pointer_cast<ScreenBase>(screen_.shared_from_this()), method_,
                                    std::move(judge), std::move(stored));
    const std::string name = owner_.empty() ? std::string() : offlineCopyName();
    if (!name.empty())
        // On the kept-list shelf: the name holds the user's id, which the server gave.
        source->setKeptList(
            [name] {
                return ListSource::KeptList{ReadPlist().getShelfList(ReadPlist::kKeptListShelf, name, name),
                                            std::nullopt};
            },
            [name](const ListSource::KeptList& kept) {
                PropertyList::writeLater(ReadPlist().getShelfPath(ReadPlist::kKeptListShelf, name), kept.rows);
            });
    binding_->setSource(std::move(source));
}

void UserList::load() {
    // Rows of someone else never stay while this user's list loads.
    auto& current = screen_.context()->session();
    const std::string user = current.loggedInUserID();
    if (!binding_->source() || user != owner_) {
        owner_ = user;
        makeUserSource();
    }
    if (current.isLoggedIn()) binding_->load();
}

void UserList::stop() {
    binding_->stop();
}

}  // namespace paperlark
